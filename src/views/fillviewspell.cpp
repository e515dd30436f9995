/*
 * Runs the two spelling dialogs over a form being filled in. Both commands give up quietly without
 * a dialog factory, a view, a dialog or opened dictionaries. Otherwise they wrap the view and the
 * active field in a FILLVIEWSPELLDOCIFACE on the stack, hand the dialog its address and run it.
 */
#include "views/fillviewspell.h"

#include "fields/datatype.h"
#include "objects/ffield.h"
#include "text/fedithandle.h"
#include "text/feditwnd.h"
#include "text/spelldialogs.h"
#include "views/core/ffillview.h"
#include "views/fillviewspelldociface.h"

void RunSpellCheck(FFILLVIEW* view, FFIELD* active, bool allFields) {
    SPELLDIALOGFACTORY* factory = SpellDialogFactory();
    if (!factory || !view) return;
    std::unique_ptr<SPELLDIALOG> dialog = factory->MakeSpellCheck(view->GetWindow());
    if (!dialog || !dialog->OpenDictionaries()) return;
    FILLVIEWSPELLDOCIFACE document;
    document.Init(view, active, allFields);
    // The edit ends only once the dictionaries are open, so a failed start leaves the user's
    // editor as it was.
    if (active) active->EndEdit(view, false, false);
    dialog->SetDocument(&document);
    dialog->Run();
}

void RunWordLookup(FFILLVIEW* view, FFIELD* active) {
    SPELLDIALOGFACTORY* factory = SpellDialogFactory();
    if (!factory || !view) return;
    std::string word;
    if (active && active->GetDataType())
        if (FEDITHANDLE* editor = active->GetDataType()->GetEditor(); editor && editor->GetWindow())
            word = editor->GetWindow()->GetCurrentWord();
    std::unique_ptr<SPELLDIALOG> dialog = factory->MakeWordLookup(view->GetWindow());
    if (!dialog || !dialog->OpenDictionaries()) return;
    FILLVIEWSPELLDOCIFACE document;
    document.Init(view, active, false);
    dialog->SetWord(word);
    dialog->SetDocument(&document);
    dialog->Run();
}
