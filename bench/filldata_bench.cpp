// Saving a filled form's fill data into its "DataStream", which commits the whole form file,
// against the floor of any safe save of that file: a copy to a temporary name beside it,
// synced and renamed over it. The form has 100 fields, half of them image fields whose
// pictures (about 1 MB in all) lie in its image-field storage.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/filldocument.h"
#include "fields/datatypes.h"
#include "fields/imagedatatype.h"
#include "objects/ffield.h"
#include "platform/storage/compoundstorage.h"
#include "platform/storage/localfile.h"
#include "platform/uiservices/uiservices.h"
#include "support/silentui.h"
#include "support/tempdir.h"

namespace {

constexpr int kFields = 100;
constexpr size_t kPictureBytes = 20 * 1024;  // 50 pictures: about 1 MB

// Text fields and image fields in turn; the image fields refer to pictures 1 to 50.
void AddFields(FILLDOCUMENT& doc)
{
    for (int i = 0; i < kFields; ++i) {
        auto* field = new FFIELD();
        field->CreateAttributes();
        field->SetRect(0, i * 300, 2000, i * 300 + 280);
        field->SetPage(1);
        field->SetFieldId(int16_t(i + 1));
        field->SetStoredName("Field" + std::to_string(i + 1));
        if (i % 2) {
            auto* image = static_cast<IMAGEDATATYPE*>(CreateDataType(typeid_::Image));
            image->InitDefaults();
            image->SetImageId(uint32_t(i / 2 + 1));
            image->SetImageKind(0xA0);
            field->SetDataType(image);
        } else {
            field->GetDataType()->SetValueText("Value of field " + std::to_string(i + 1));
        }
        doc.GetMainObjects().AddTail(field);
        doc.GetFieldOrder().Add(field);
    }
}

// The form's file with its pictures in the image-field storage; false when it cannot be made.
bool MakeForm(const std::string& path)
{
    {
        FILLDOCUMENT doc;
        AddFields(doc);
        if (!doc.SaveFormStorage(path))
            return false;
    }
    auto root = stg::Storage::Open(path, stg::STGM_TRANSACTED | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE);
    if (!root)
        return false;
    auto pictures = root->CreateStorage("ImageFieldStorage", stg::STGM_CREATE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE);
    if (!pictures)
        return false;
    std::vector<uint8_t> bytes(kPictureBytes);
    for (int id = 1; id <= kFields / 2; ++id) {
        for (size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = uint8_t(k * 131 + size_t(id) * 7 + (k >> 9));
        auto stream = pictures->CreateStream(std::to_string(id), stg::STGM_CREATE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_WRITE);
        if (!stream || !stream->Write(bytes.data(), bytes.size()))
            return false;
    }
    pictures.reset();
    return root->Commit() == stg::StgResult::Ok;
}

void BM_SaveFillDataToStream(benchmark::State& state)
{
    SilentUi silent;
    ui::ScopedServices scoped(silent);
    TempDir dir;
    const std::string path = dir.File("filled.qvm");
    if (!MakeForm(path)) {
        state.SkipWithError("the form could not be made");
        return;
    }
    FILLDOCUMENT doc;
    if (!doc.LoadFormStorage(path)) {
        state.SkipWithError("the form could not be opened");
        return;
    }
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    for (auto _ : state) {
        if (!doc.SaveFillDataToStream(FILLDOCUMENT::kModeById)) {
            state.SkipWithError("save failed");
            return;
        }
    }
}
BENCHMARK(BM_SaveFillDataToStream)->Unit(benchmark::kMillisecond);

void BM_CopyFormFileSafely(benchmark::State& state)
{
    TempDir dir;
    const std::string path = dir.File("filled.qvm");
    {
        SilentUi silent;
        ui::ScopedServices scoped(silent);
        if (!MakeForm(path)) {
            state.SkipWithError("the form could not be made");
            return;
        }
    }
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    for (auto _ : state) {
        std::vector<uint8_t> bytes(std::filesystem::file_size(path));
        std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
        std::string temp;
        const int fd = stg::CreateTemporary(path, 0644, &temp);
        const bool ok = fd >= 0 && stg::WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
            state.SkipWithError("copy failed");
            return;
        }
    }
}
BENCHMARK(BM_CopyFormFileSafely)->Unit(benchmark::kMillisecond);

}  // namespace
