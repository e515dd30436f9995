/*
 * Makes a field with attributes, a place and a data type, then enters it in the document.
 */
#include "support/formfield.h"

#include <gtest/gtest.h>

#include "document/fdocument.h"
#include "fields/datatype.h"
#include "fields/datatypes.h"
#include "objects/ffield.h"

FFIELD* AddFormField(FDOCUMENT& doc, int16_t id, const std::string& name, uint8_t type, RECT rect)
{
    auto* field = new FFIELD();
    EXPECT_TRUE(field->CreateAttributes());
    field->SetRect(rect.left, rect.top, rect.right, rect.bottom);
    field->SetPage(1);
    field->SetFieldId(id);
    field->SetStoredName(name);
    if (type != typeid_::Text) {
        DATATYPE* t = CreateDataType(type);
        EXPECT_TRUE(t && t->InitDefaults());
        field->SetDataType(t);
    }
    // The same object enters both lists, after its id, name and type are set.
    doc.GetMainObjects().AddTail(field);
    doc.GetFieldOrder().Add(field);
    return field;
}
