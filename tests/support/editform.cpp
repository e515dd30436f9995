/*
 * Builds a one-page form in memory and reads back what its fields hold. Fields go from AddField
 * into the document's main object list, which the destructor walks again to close open editors.
 * The value and the editor text are both reached through a field's data type.
 */
#include "support/editform.h"

#include <gtest/gtest.h>

#include "fields/datatype.h"
#include "fields/datatypes.h"
#include "fields/fieldvalues.h"
#include "text/fedithandle.h"

EditForm::EditForm()
{
    view.document = &doc;
}

// Members are destroyed in reverse order, so m_hosts goes before doc and its fields; an editor
// still open would outlive its host factory. Objects that are not fields, or have no type, are
// passed over.
EditForm::~EditForm()
{
    // The editors go before their windows' factory and hosts' factory.
    for (FORMOBJ* o = doc.GetMainObjects().GetHead(); o; o = doc.GetMainObjects().GetNextDeep(o))
        if (FieldAccess* field = o->AsField())
            if (DATATYPE* type = field->GetDataType())
                type->DestroyEditor();
}

FFIELD* EditForm::AddField(int16_t id, const std::string& name, uint8_t type, RECT rect)
{
    auto* field = new FFIELD();
    EXPECT_TRUE(field->CreateAttributes());
    std::unique_ptr<DATATYPE> dataType(CreateDataType(type));
    // A failed expectation does not stop the test: the field is still added, perhaps with a null
    // type, which Value and EditorText allow for.
    EXPECT_TRUE(dataType && dataType->InitDefaults());
    field->SetDataType(dataType.release());
    field->SetRect(rect.left, rect.top, rect.right, rect.bottom);
    field->SetPage(1);
    field->SetFieldId(id);
    field->SetStoredName(name);
    doc.GetMainObjects().AddTail(field);
    return field;
}

void EditForm::GiveList(FFIELD& field, std::initializer_list<const char*> values, bool listOnly)
{
    auto* list = new LISTBOXVALUES();
    for (const char* v : values)
        list->Add(v);
    list->SetListOnly(listOnly);
    field.SetValues(list);
    field.SetListBottom(field.GetListRect().top + 900);
}

std::string EditForm::Value(FFIELD& field)
{
    std::string text;
    if (field.GetDataType())
        field.GetDataType()->GetValueText(text);
    return text;
}

std::string EditForm::EditorText(FFIELD& field)
{
    FEDITHANDLE* editor = field.GetDataType() ? field.GetDataType()->GetEditor() : nullptr;
    return editor ? editor->GetText() : std::string();
}
