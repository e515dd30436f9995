// Image fields in a filled form: pictures pasted into a field live in the form's image-field
// storage, the fill data names them, and a picture given up stays until the values are saved.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>
#include <QMimeData>
#include <memory>
#include <string>

#include "document/core/cmdtarget.h"
#include "document/filldocument.h"
#include "document/image.h"
#include "fields/datatype.h"
#include "fields/datatypes.h"
#include "fields/imagedatatype.h"
#include "objects/ffield.h"
#include "platform/mail/simplemapi.h"
#include "platform/storage/compoundstorage.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

namespace {

constexpr uint16_t kPhotoId = 9;

// A picture of one colour on the clipboard.
void PutPicture(RecordingUi& ui, Qt::GlobalColor color)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    ui.clipboard = std::make_unique<QMimeData>();
    ui.clipboard->setImageData(image);
}

// A new form with one image field, saved at path.
void SaveEmptyPhotoForm(const std::string& path)
{
    FILLDOCUMENT doc;
    auto* field = new FFIELD();
    ASSERT_TRUE(field->CreateAttributes());
    field->SetRect(0, 0, 2000, 2000);
    field->SetPage(1);
    field->SetFieldId(int16_t(kPhotoId));
    field->SetStoredName("Photo");
    DATATYPE* type = CreateDataType(typeid_::Image);
    ASSERT_TRUE(type && type->InitDefaults());
    field->SetDataType(type);
    doc.GetMainObjects().AddTail(field);
    doc.GetFieldOrder().Add(field);
    ASSERT_TRUE(doc.OnSaveDocument(path));
}

// A filled form opened from its file, as the user opens it.
struct OpenForm {
    explicit OpenForm(const std::string& path) { opened = doc.OnOpenDocument(path); }
    ~OpenForm() { doc.OnCloseDocument(); }

    IMAGEDATATYPE* Photo() { return static_cast<IMAGEDATATYPE*>(doc.FindFieldById(kPhotoId)->GetDataType()); }
    // The user's Paste on the image field.
    bool Paste()
    {
        bool modified = false;
        return doc.GetImageCache().OnImageCommand(cmd::EditPaste, CN_COMMAND, nullptr, nullptr, Photo(), &modified) &&
               modified;
    }
    bool ShowsPicture() { return doc.GetImageCache().GetImage(Photo()->GetImageId(), Photo()->GetImageKind()); }

    FILLDOCUMENT doc;
    bool opened = false;
};

// The form with a green picture pasted and its values saved; id gets the picture's id.
void SavePhotoFormWithPicture(RecordingUi& ui, const std::string& path, uint32_t* id)
{
    SaveEmptyPhotoForm(path);
    OpenForm form(path);
    PutPicture(ui, Qt::green);
    ASSERT_TRUE(form.Paste());
    *id = form.Photo()->GetImageId();
    ASSERT_TRUE(form.doc.SaveFillData(0, nullptr, false));
}

// Whether the form's image-field storage holds the stream of that id.
bool HasImageStream(const std::string& path, uint32_t id)
{
    auto root = stg::Storage::Open(path, stg::STGM_TRANSACTED | stg::STGM_SHARE_DENY_WRITE | stg::STGM_READ);
    if (!root)
        return false;
    auto images = root->OpenStorage("ImageFieldStorage", stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READ);
    return images && images->OpenStream(IMAGE::StreamName(id), stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READ);
}

TEST(FillImages, APastedPictureIsKeptWithTheFormAndShownReadWriteAndReadOnly)
{
    RecordingUi ui;
    TempDir dir;
    const std::string path = dir.File("photo.qvm");
    SaveEmptyPhotoForm(path);

    uint32_t first = 0;
    {
        OpenForm form(path);
        ASSERT_TRUE(form.opened);
        PutPicture(ui, Qt::green);
        ASSERT_TRUE(form.Paste());
        first = form.Photo()->GetImageId();
        EXPECT_EQ(first, 1u);
        EXPECT_EQ(form.Photo()->GetImageKind(), kImageKindRaster);
        ASSERT_TRUE(form.doc.SaveFillData(0, nullptr, false));
    }
    EXPECT_TRUE(HasImageStream(path, first));

    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "read-write");
        ASSERT_EQ(::chmod(path.c_str(), readOnly ? 0444 : 0644), 0);
        OpenForm form(path);
        ASSERT_TRUE(form.opened);
        EXPECT_EQ(form.Photo()->GetImageId(), first);
        EXPECT_TRUE(form.ShowsPicture());
    }
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_TRUE(ui.Ids().empty());
}

TEST(FillImages, AReplacedPictureStaysUntilTheValuesAreSavedAndAnUnsavedCloseKeepsIt)
{
    RecordingUi ui;
    TempDir dir;
    const std::string path = dir.File("photo.qvm");
    uint32_t first = 0;
    ASSERT_NO_FATAL_FAILURE(SavePhotoFormWithPicture(ui, path, &first));

    // A second picture pasted over the first, and the form closed without saving.
    uint32_t second = 0;
    {
        OpenForm form(path);
        PutPicture(ui, Qt::red);
        ASSERT_TRUE(form.Paste());
        second = form.Photo()->GetImageId();
        EXPECT_NE(second, first);
    }
    EXPECT_TRUE(HasImageStream(path, first));
    EXPECT_FALSE(HasImageStream(path, second));
    {
        OpenForm form(path);
        EXPECT_EQ(form.Photo()->GetImageId(), first);
        EXPECT_TRUE(form.ShowsPicture());

        // Pasted again and saved: only now does the first picture go. The id given out before
        // is not handed out again.
        PutPicture(ui, Qt::blue);
        ASSERT_TRUE(form.Paste());
        EXPECT_GT(form.Photo()->GetImageId(), second);
        EXPECT_TRUE(form.doc.GetImageCache().OpenImageStream(first, false));
        ASSERT_TRUE(form.doc.SaveFillData(0, nullptr, false));
        second = form.Photo()->GetImageId();
    }
    EXPECT_FALSE(HasImageStream(path, first));
    EXPECT_TRUE(HasImageStream(path, second));
    OpenForm form(path);
    EXPECT_EQ(form.Photo()->GetImageId(), second);
    EXPECT_TRUE(form.ShowsPicture());
    EXPECT_TRUE(ui.Ids().empty());
}

// The picture id the saved fill data gives the image field; 0 when the form does not open.
uint32_t SavedPhotoId(const std::string& path)
{
    OpenForm form(path);
    return form.opened ? form.Photo()->GetImageId() : 0;
}

struct SaveAsCase {
    const char* name;
    bool pasteAfter;  // a picture pasted and saved after the save under the new name
};

class FillImagesSaveAs : public ::testing::TestWithParam<SaveAsCase> {};

TEST_P(FillImagesSaveAs, TheNewFileKeepsThePicturesAndTheCounterAndTakesLaterPictures)
{
    RecordingUi ui;
    TempDir dir;
    const std::string path = dir.File("photo.qvm");
    const std::string renamed = dir.File("renamed.qvm");
    SaveEmptyPhotoForm(path);
    uint32_t first = 0, second = 0, shown = 0;
    {
        OpenForm form(path);
        ASSERT_TRUE(form.opened);
        PutPicture(ui, Qt::green);
        ASSERT_TRUE(form.Paste());
        first = form.Photo()->GetImageId();
        ASSERT_TRUE(form.doc.SaveFillData(0, nullptr, true));
        ASSERT_TRUE(form.doc.SaveFillData(0, nullptr, true));
        ASSERT_EQ(form.doc.GetCounter(), 3u);
        // Replaced since the last save: the new name takes the new picture, not the old one.
        PutPicture(ui, Qt::red);
        ASSERT_TRUE(form.Paste());
        second = form.Photo()->GetImageId();
        ASSERT_TRUE(form.doc.OnSaveDocument(renamed));
        shown = second;
        if (GetParam().pasteAfter) {
            PutPicture(ui, Qt::blue);
            ASSERT_TRUE(form.Paste());
            shown = form.Photo()->GetImageId();
            EXPECT_GT(shown, second);
            ASSERT_TRUE(form.doc.SaveFillData(0, nullptr, false));
        }
    }
    EXPECT_TRUE(HasImageStream(renamed, shown));
    EXPECT_FALSE(HasImageStream(renamed, first));
    EXPECT_EQ(HasImageStream(renamed, second), shown == second);
    {
        OpenForm form(renamed);
        ASSERT_TRUE(form.opened);
        EXPECT_EQ(form.Photo()->GetImageId(), shown);
        EXPECT_TRUE(form.ShowsPicture());
        EXPECT_EQ(form.doc.GetCounter(), 3u);
    }
    // The file left behind is as it was last saved.
    EXPECT_TRUE(HasImageStream(path, first));
    EXPECT_FALSE(HasImageStream(path, second));
    EXPECT_EQ(SavedPhotoId(path), first);
    EXPECT_TRUE(ui.Ids().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, FillImagesSaveAs,
                         ::testing::Values(SaveAsCase{"SavedAs", false}, SaveAsCase{"PastedAfter", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FillImages, SendingTheWholeFormKeepsThePictureTheFormsOwnFileNames)
{
    RecordingUi ui;
    TempDir dir;
    const std::string path = dir.File("photo.qvm");
    uint32_t first = 0;
    ASSERT_NO_FATAL_FAILURE(SavePhotoFormWithPicture(ui, path, &first));
    uint32_t second = 0;
    {
        // A new picture over the saved one, the whole form sent, and the form closed unsaved.
        OpenForm form(path);
        PutPicture(ui, Qt::red);
        ASSERT_TRUE(form.Paste());
        second = form.Photo()->GetImageId();
        ASSERT_TRUE(form.doc.SaveTempCopy(true));
        const std::string copy = form.doc.GetSendMessage().lpFiles.at(0).lpszPathName;
        ASSERT_NE(copy, path);
        EXPECT_TRUE(HasImageStream(copy, second));
        EXPECT_EQ(SavedPhotoId(copy), second);
        // The document goes on with its own file's pictures.
        EXPECT_TRUE(form.doc.GetImageCache().OpenImageStream(first, false));
    }
    EXPECT_TRUE(HasImageStream(path, first));
    EXPECT_FALSE(HasImageStream(path, second));
    OpenForm form(path);
    EXPECT_EQ(form.Photo()->GetImageId(), first);
    EXPECT_TRUE(form.ShowsPicture());
    EXPECT_TRUE(ui.Ids().empty());
}

}  // namespace
