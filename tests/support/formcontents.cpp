/*
 * Collects what a form holds by walking its main object list with GetNextDeep, and moves files and
 * image data into memory for comparison. DeepTexts passes one vector through helpers that only
 * append, so the texts keep the order of the walk. LogoImageSize uses the same walk but stops at
 * the first picture of that name. TreeBytes reads its files through FileBytes.
 */
#include "support/formcontents.h"

#include <fstream>
#include <iterator>

#include "document/fdocument.h"
#include "document/fieldaccess.h"
#include "document/image.h"
#include "document/imageinterface.h"
#include "fields/datatype.h"
#include "objects/fcell.h"
#include "objects/fheader.h"
#include "objects/fpicture.h"
#include "objects/ftable.h"
#include "objects/ftextobj.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"

namespace {

void AddDefaultText(std::vector<std::string>& texts, FieldAccess* field)
{
    // An object that is no field, or a field without a data type, adds no entry at all, so the
    // texts after it move up.
    if (!field || !field->GetDataType())
        return;
    std::string value;
    field->GetDataType()->GetDefaultText(value, 0);
    texts.push_back(std::move(value));
}

// Absent headers are skipped. With all headers and typed cells, a table of 2 columns and 3 rows
// gives 2 + 3 + 6 = 11 texts.
void AddTableTexts(std::vector<std::string>& texts, const FTABLE& table)
{
    for (int c = 0; c < table.GetColumnCount(); ++c)
        if (FHEADER* header = table.GetColumnHeader(c))
            texts.emplace_back(header->GetText());
    for (int r = 0; r < table.GetRowCount(); ++r)
        if (FHEADER* header = table.GetRowHeader(r))
            texts.emplace_back(header->GetText());
    for (int c = 0; c < table.GetColumnCount(); ++c)
        for (int r = 0; r < table.GetRowCount(); ++r)
            AddDefaultText(texts, table.GetCell(c, r));
}

}  // namespace

std::vector<std::string> DeepTexts(FDOCUMENT& doc)
{
    std::vector<std::string> texts;
    FOBJLIST& list = doc.GetMainObjects();
    for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o)) {
        if (auto* text = dynamic_cast<FTEXTOBJ*>(o))
            texts.emplace_back(text->GetText());
        else if (o->GetTypeTag() == objtag::Table)
            AddTableTexts(texts, *static_cast<FTABLE*>(o));
        else
            AddDefaultText(texts, o->AsField());
    }
    return texts;
}

uint32_t LogoImageSize(FDOCUMENT& doc)
{
    FOBJLIST& list = doc.GetMainObjects();
    for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o))
        if (auto* picture = dynamic_cast<FPICTURE*>(o); picture && picture->GetStoredName() == "Logo") {
            IMAGEINTERFACE* link = picture->GetImageLink();
            IMAGE* image = link ? link->GetImage() : nullptr;
            if (image && !image->IsLoaded())
                image->LoadFromStorage(doc.OpenImagesStorage(false).get());
            return image ? image->GetSize() : 0;
        }
    return 0;
}

std::vector<uint8_t> SavedData(IMAGE& image)
{
    stg::MemoryStream stream;
    stg::CArchive ar(stream, stg::CArchive::store);
    image.SaveData(&ar);
    // Closed before the bytes are taken, so that nothing is still held back in the archive.
    ar.Close();
    return stream.Bytes();
}

std::string FileBytes(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty string, like an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::string> TreeBytes(const std::filesystem::path& root)
{
    std::map<std::string, std::string> files;
    // The keys start with root as it was passed, so a copy of the tree elsewhere has other keys. A
    // missing root throws.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[entry.path().string()] = FileBytes(entry.path());
    return files;
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
