/*
 * Loads a form and appends an image field to it, and turns a document's fill data into bytes in
 * memory through a store archive.
 */
#include "fillform.h"

#include "document/filldocument.h"
#include "fields/datatype.h"
#include "fields/datatypes.h"
#include "objects/ffield.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"

namespace fillform {

bool Load(FILLDOCUMENT& doc, const std::string& path)
{
    doc.SetShareRead(true);
    if (!doc.LoadFormStorage(path))
        return false;
    auto* field = new FFIELD();
    DATATYPE* type = CreateDataType(typeid_::Image);
    if (!field->CreateAttributes() || !type || !type->InitDefaults()) {
        // The document has neither the field nor its type yet, so both are deleted here; deleting
        // a null type does nothing.
        delete type;
        delete field;
        return false;
    }
    field->SetRect(0, 0, 1440, 1440);
    field->SetPage(1);
    field->SetFieldId(int16_t(doc.NextFieldId()));
    field->SetStoredName("Photo");
    field->SetDataType(type);
    doc.GetMainObjects().AddTail(field);
    doc.GetFieldOrder().Add(field);
    return true;
}

std::vector<uint8_t> Written(FILLDOCUMENT& doc, uint32_t mode)
{
    stg::MemoryStream out;
    stg::CArchive ar(out, stg::CArchive::store);
    doc.WriteFillData(ar, mode);
    // Closed before the bytes are taken, as an archive may hold some back.
    ar.Close();
    return out.Bytes();
}

}  // namespace fillform
