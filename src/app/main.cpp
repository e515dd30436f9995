// The customization wizard: takes the user's details, lets the user choose library forms and
// writes one customized copy of each into a directory of the user's choice.
#include <QApplication>

#include "app/wizardapp.h"
#include "database/ui/qtodbcdialogs.h"
#include "document/ui/qtsenddialogs.h"
#include "fields/ui/checkfocuswnd.h"
#include "fields/ui/fieldpromptwnd.h"
#include "platform/paths/datadirectory.h"
#include "platform/uiservices/ui/qtuiservices.h"
#include "text/editorwindow.h"
#include "text/ui/editorwidget.h"
#include "text/ui/qtphrasedialogs.h"
#include "text/ui/qtspelldialogs.h"
#include "views/fviewedithost.h"

// Sets up the Qt application, installs the dialog and window providers for the other modules, then
// runs the wizard and returns its exit result as the process's exit code. Each provider is a local
// followed by a scope object that takes it. Locals are destroyed in reverse order, so the wizard
// goes first, then each scope before its provider, and the QApplication last.
int main(int argc, char** argv)
{
    // Qt needs its application object before any widget is created, so this stays ahead of
    // everything that may build one.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelmo"));
    ui::QtUiServices services;
    ui::ScopedServices installed(services);
    QTFIELDPROMPTFACTORY prompts;
    ScopedPromptFactory promptsInstalled(prompts);
    VIEWEDITHOSTFACTORY editHosts;
    ScopedEditHostFactory editHostsInstalled(editHosts);
    QTCHECKFOCUSFACTORY checkFocus;
    ScopedCheckFocusFactory checkFocusInstalled(checkFocus);
    QTEDITORWINDOWFACTORY editors;
    ScopedEditorWindowFactory editorsInstalled(editors);
    QTPHRASEDIALOGS phraseDialogs;
    ScopedPhraseDialogs phraseDialogsInstalled(phraseDialogs);
    QTSPELLDIALOGFACTORY spellDialogs(paths::DataDirectory());
    ScopedSpellDialogFactory spellDialogsInstalled(spellDialogs);
    QTSENDDIALOGS sendDialogs;
    InstalledSendDialogs::Scope sendDialogsInstalled(sendDialogs);
    QTODBCDIALOGS odbcDialogs;
    ScopedOdbcDialogs odbcDialogsInstalled(odbcDialogs);
    // Declared after the scopes, so the providers are installed before the wizard is constructed.
    WIZARDAPP wizard;
    wizard.InitInstance();
    return wizard.ExitInstance();
}
