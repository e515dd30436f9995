/*
 * Checks how a user's details take the place of tags such as @Name in forms, and which image
 * streams a written form ends up with. The customizing tests call Customize on the form's main
 * objects, save the form into a temporary folder and read it back in a second FDOCUMENT, so the
 * comparisons are made on what reached the file. Apart from the table test, which builds its own
 * form, the tests read library files that the build must already have produced. The library files
 * are inputs that must keep their bytes. Each test holds a RecordingUi and ends by requiring that
 * nothing was recorded as shown.
 */
#include "sampleforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/model/wizardstrings.h"
#include "document/core/userdetails.h"
#include "document/fdocument.h"
#include "document/fieldaccess.h"
#include "document/formobj.h"
#include "document/image.h"
#include "document/imagelist.h"
#include "formbuilder.h"
#include "objects/ftextobj.h"
#include "platform/storage/compoundstorage.h"
#include "support/formcontents.h"
#include "support/picturefixtures.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// An unset PELMO_BIN_DIR falls back to bin/FormsLib, a relative path, so the tests then depend on
// the folder they are started from.
std::string LibraryDir()
{
    const char* bin = std::getenv("PELMO_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/FormsLib";
}

// Compares whole strings, so a tag embedded in a longer text is not counted: "@Name" matches
// "@Name" but not "Dear @Name".
size_t Count(const std::vector<std::string>& texts, const std::string& text)
{
    return size_t(std::count(texts.begin(), texts.end(), text));
}

// The hex escape ends before the n because n is not a hex digit. A letter from a to f in that
// place would be read as part of the escape.
const char kName[] = "Halvard & S\xF8n Ltd";  // Windows-1252: o with stroke
// The address goes in with CR LF line ends, as typed, and is expected back from a saved form with
// plain LF. The two constants must otherwise stay the same text.
const char kAddressTyped[] = "12 Quay Road\r\nPortside\r\nPS4 9ZZ";
const char kAddress[] = "12 Quay Road\nPortside\nPS4 9ZZ";
const char kTel[] = "+44 1632 960000";
const char kFax[] = "+44 1632 960001";
const char kEMail[] = "office@halvard.example";

// Uses EXPECT rather than ASSERT because a fatal GoogleTest assertion can stand only in a function
// that returns void. A failed SetText is therefore reported and the details are still returned.
USERDETAILS Details()
{
    USERDETAILS details;
    EXPECT_TRUE(details.Init(WizardStrings()));
    EXPECT_TRUE(details.SetText(detailids::Name, kName));
    EXPECT_TRUE(details.SetText(detailids::Address, kAddressTyped));
    EXPECT_TRUE(details.SetText(detailids::Tel, kTel));
    EXPECT_TRUE(details.SetText(detailids::Fax, kFax));
    EXPECT_TRUE(details.SetText(detailids::EMail, kEMail));
    return details;
}

// The names of the elements under "Images" of a form file, as the storage layer reads them.
std::vector<std::string> ImagesElements(const std::string& path)
{
    // The failure texts in brackets differ from those of ListedStreams, so when the two results
    // are compared, a file that neither can read shows up as a mismatch instead of two equal empty
    // lists.
    std::vector<std::string> names;
    std::unique_ptr<stg::Storage> root = stg::Storage::Open(path, stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READ);
    if (!root)
        return {"(no file)"};
    std::unique_ptr<stg::Storage> images = root->OpenStorage("Images", stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READ);
    if (!images)
        return {"(no Images)"};
    // A nested storage gets a trailing slash, so it cannot pass for a stream of the same name when
    // compared with the image list.
    for (const stg::ElementInfo& element : images->Elements())
        names.push_back(element.isStorage ? element.name + "/" : element.name);
    std::sort(names.begin(), names.end());
    return names;
}

// The stream names that a form's image list names, sorted.
std::vector<std::string> ListedStreams(const std::string& path)
{
    FDOCUMENT doc;
    if (!doc.LoadFormStorage(path))
        return {"(not loaded)"};
    // Entries are not merged: an image listed twice gives its stream name twice, and the
    // comparison with the elements of the file fails.
    std::vector<std::string> names;
    for (const IMAGELIST::Entry& entry : doc.GetImageList().Entries())
        names.push_back(IMAGE::StreamName(entry.id));
    std::sort(names.begin(), names.end());
    doc.CloseFormStorage();
    return names;
}

}  // namespace

TEST(Customize, EveryLibraryFormCarriesTheFiveTags)
{
    RecordingUi ui;
    for (const auto& form : sampleforms::Catalogue()) {
        for (const std::string& style : sampleforms::Styles()) {
            // The layout is category folder, then form name with the style as extension, for
            // example FormsLib/Office/Letterhead.stk.
            const fs::path path = fs::path(LibraryDir()) / form.category / (form.name + "." + style);
            SCOPED_TRACE(path.string());
            FDOCUMENT doc;
            // A form that fails to load ends the whole test here, while the EXPECT checks below
            // let the remaining forms and styles run.
            ASSERT_TRUE(doc.LoadFormStorage(path.string()));
            const std::vector<std::string> texts = DeepTexts(doc);
            // The letterhead shows each once; a field may take a detail again (the fax's From).
            for (const char* tag : {"@Name", "@Address", "@Tel", "@Fax", "@EMail"})
                EXPECT_GE(Count(texts, tag), 1u) << tag;
            EXPECT_EQ(Count(texts, form.name), 1u);  // the heading
            doc.CloseFormStorage();
        }
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST(Customize, ACustomizedLibraryFormHoldsTheDetailsInPlaceOfTheTags)
{
    RecordingUi ui;
    const USERDETAILS details = Details();
    TempDir dir;
    for (const auto& form : sampleforms::Catalogue()) {
        const fs::path source = fs::path(LibraryDir()) / form.category / (form.name + ".cla");
        const std::string target = dir.File(form.name + ".cla");
        SCOPED_TRACE(source.string());
        const std::string before = FileBytes(source);
        ASSERT_FALSE(before.empty());

        // The texts are taken before Customize, which changes the objects in place. They are the
        // reference for everything compared after the reload.
        std::vector<std::string> original;
        {
            FDOCUMENT doc;
            ASSERT_TRUE(doc.LoadFormStorage(source.string()));
            original = DeepTexts(doc);
            FOBJLIST& list = doc.GetMainObjects();
            // Groups hand the details on to their members.
            for (FORMOBJ* o = list.GetHead(); o; o = o->GetNext())
                EXPECT_TRUE(o->Customize(&details));
            ASSERT_TRUE(doc.SaveFormStorage(target));
            doc.CloseFormStorage();
        }
        // Loading, customizing and saving under another name must leave the library file byte for
        // byte as it was.
        EXPECT_EQ(FileBytes(source), before);

        FDOCUMENT reloaded;
        ASSERT_TRUE(reloaded.LoadFormStorage(target));
        const std::vector<std::string> texts = DeepTexts(reloaded);
        // Each tag, in a text or a field's default, became its detail.
        const std::pair<const char*, const char*> tags[] = {
            {"@Name", kName}, {"@Address", kAddress}, {"@Tel", kTel}, {"@Fax", kFax}, {"@EMail", kEMail}};
        // Sums the occurrences of the five tags in the untouched form. A form with each tag once
        // and @Name a second time gives 6.
        size_t tagged = 0;
        for (const auto& [tag, detail] : tags) {
            EXPECT_GE(Count(original, tag), 1u) << tag;
            // Equal counts hold only while no library text already reads like one of the details,
            // so the constants above must stay unlike anything in the library.
            EXPECT_EQ(Count(texts, detail), Count(original, tag)) << tag;
            tagged += Count(original, tag);
        }
        // Searching backwards from position 0 looks at the first character alone. The e-mail
        // address has its @ further in and passes, while a leftover "@Tel" is found at 0 and
        // fails.
        for (const std::string& text : texts)
            EXPECT_NE(text.rfind('@', 0), 0u) << "a tag is left: " << text;
        // Everything else is as the library has it.
        ASSERT_EQ(texts.size(), original.size());
        size_t changed = 0;
        // Texts are compared position by position, so customizing must keep their order. With the
        // check below, the number of differing positions has to equal the number of tags, which
        // leaves no room for a change to any other text.
        for (size_t i = 0; i < texts.size(); ++i)
            changed += texts[i] != original[i];
        EXPECT_EQ(changed, tagged);
        EXPECT_EQ(Count(texts, form.name), 1u);
        reloaded.CloseFormStorage();
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST(Customize, EmptyDetailsEmptyTheirTexts)
{
    RecordingUi ui;
    // Only the name is set. The address, telephone, fax and e-mail stay as Init left them.
    USERDETAILS details;
    ASSERT_TRUE(details.Init(WizardStrings()));
    ASSERT_TRUE(details.SetText(detailids::Name, kName));
    TempDir dir;
    const fs::path source = fs::path(LibraryDir()) / "Office" / "Letterhead.stk";
    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(source.string()));
    for (FORMOBJ* o = doc.GetMainObjects().GetHead(); o; o = o->GetNext())
        o->Customize(&details);
    ASSERT_TRUE(doc.SaveFormStorage(dir.File("letter.stk")));
    doc.CloseFormStorage();

    FDOCUMENT reloaded;
    ASSERT_TRUE(reloaded.LoadFormStorage(dir.File("letter.stk")));
    const std::vector<std::string> texts = DeepTexts(reloaded);
    EXPECT_EQ(Count(texts, kName), 1u);
    // The four tags without a detail become empty texts rather than staying as tags or vanishing
    // with their objects. The count also relies on the letterhead having no other empty text.
    EXPECT_EQ(Count(texts, ""), 4u);
    reloaded.CloseFormStorage();
    EXPECT_TRUE(ui.shown.empty());
}

// Customizing reaches the form's own fields but not into a table: its cells keep their
// defaults and its headers their texts, tags included.
TEST(Customize, ATableKeepsTheTagsInItsCellsAndHeaders)
{
    RecordingUi ui;
    TempDir dir;
    {
        FDOCUMENT doc;
        sampleforms::FORMBUILDER b(doc, 1);
        const sampleforms::TextLook text;
        ASSERT_NE(b.Field(RECT{720, 720, 4320, 1020}, "From", "@Name", {}, {}, text), nullptr);
        sampleforms::TableGrid grid;
        grid.rows = 3;
        grid.columns.resize(2);
        grid.columns[0].name = "Signed";
        grid.columns[0].header = "@Name";
        grid.columns[0].defaultText = "@Name";
        grid.columns[1].name = "Tel";
        grid.columns[1].header = "Telephone";
        grid.columns[1].defaultText = "@Tel";
        grid.columnHeaderHeight = 360;
        grid.rowHeaderWidth = 720;
        // One text is given for three rows. The headers of the other rows fall back to their row
        // numbers, which is why "2" and "3" are expected below.
        grid.rowHeaders = {"@EMail"};
        ASSERT_NE(b.Table(RECT{720, 1440, 8640, 3600}, "People", grid, {}), nullptr);
        ASSERT_TRUE(sampleforms::SetReadingOrder(doc));
        ASSERT_TRUE(doc.SaveFormStorage(dir.File("table.cla")));
        doc.CloseFormStorage();
    }
    // The order is that of DeepTexts: two column headers, three row headers, then the cells column
    // by column, three of Signed and three of Tel.
    const std::vector<std::string> tableTexts{"@Name", "Telephone", "@EMail", "2", "3",
                                              "@Name", "@Name", "@Name", "@Tel", "@Tel", "@Tel"};
    std::vector<std::string> before{"@Name"};
    before.insert(before.end(), tableTexts.begin(), tableTexts.end());
    {
        FDOCUMENT doc;
        ASSERT_TRUE(doc.LoadFormStorage(dir.File("table.cla")));
        // Confirms the expected order on the saved form first, so a difference after customizing
        // can come only from customizing.
        ASSERT_EQ(DeepTexts(doc), before);
        const USERDETAILS details = Details();
        for (FORMOBJ* o = doc.GetMainObjects().GetHead(); o; o = o->GetNext())
            EXPECT_TRUE(o->Customize(&details));
        ASSERT_TRUE(doc.SaveFormStorage(dir.File("customized.cla")));
        doc.CloseFormStorage();
    }
    FDOCUMENT reloaded;
    ASSERT_TRUE(reloaded.LoadFormStorage(dir.File("customized.cla")));
    // The field above the table is the one text that changes. The table's texts are expected
    // exactly as before.
    std::vector<std::string> after{kName};
    after.insert(after.end(), tableTexts.begin(), tableTexts.end());
    EXPECT_EQ(DeepTexts(reloaded), after);
    // The cells are still the form's fields.
    uint16_t id = 0;
    // The cell is found by its column's name, Signed, not by the header text, with rows counted
    // from 1.
    ASSERT_TRUE(reloaded.FindFieldIdByName("People.Signed[3]", &id));
    ASSERT_NE(reloaded.FindFieldById(id), nullptr);
    // One field above the table and 3 rows of 2 cells make 7.
    EXPECT_EQ(reloaded.GetFieldOrder().GetCount(), 7);
    reloaded.CloseFormStorage();
    EXPECT_TRUE(ui.shown.empty());
}

// The wizard writes a copy of each customized library form; a copy and a form saved under a
// new name hold the streams their image lists name and no other: the library logo that the
// user's logo replaced stays behind, the stamp goes with the form.
TEST(Customize, AWrittenFormHoldsExactlyTheImagesItsListNames)
{
    RecordingUi ui;
    TempDir dir;
    USERDETAILS details = Details();
    details.SetImage(detailids::Logo, WriteFixture(dir, "logo.bmp", "BMP", Pattern::TrueColor, 48, 32));
    struct Case {
        const char* what;
        bool copy;  // the document keeps its library file, as the merge has it
    };
    const Case cases[] = {{"copy", true}, {"save as", false}};
    for (const auto& form : sampleforms::Catalogue()) {
        const fs::path source = fs::path(LibraryDir()) / form.category / (form.name + ".pro");
        // The library file must itself keep the rule first, or a mismatch in the target could have
        // been inherited from it.
        ASSERT_EQ(ImagesElements(source.string()), ListedStreams(source.string())) << source;
        for (const Case& c : cases) {
            SCOPED_TRACE(source.string() + ", " + c.what);
            // The case goes into the file name so that the two saves of one form do not land on
            // the same file.
            const std::string target = dir.File(form.name + "." + c.what + ".qvm");
            const std::string before = FileBytes(source);
            {
                FDOCUMENT doc;
                ASSERT_TRUE(doc.LoadFormStorage(source.string()));
                for (FORMOBJ* o = doc.GetMainObjects().GetHead(); o; o = o->GetNext())
                    EXPECT_TRUE(o->Customize(&details));
                doc.SetRemember(!c.copy);
                ASSERT_TRUE(doc.SaveFormStorage(target));
                // A copy leaves the document with its library file and the library's logo.
                if (c.copy) {
                    // After a copy the image list must still read from the library file, where
                    // stream "1" exists. The storage pointer is tested first because HasElement is
                    // called through it.
                    EXPECT_TRUE(doc.GetImageList().GetStorage() && doc.GetImageList().GetStorage()->HasElement("1"));
                }
                doc.CloseFormStorage();
            }
            EXPECT_EQ(FileBytes(source), before);
            const std::vector<std::string> listed = ListedStreams(target);
            EXPECT_EQ(ImagesElements(target), listed);
            // The user's logo (an imported picture file, a negative id) in place of the library's.
            EXPECT_EQ(std::count(listed.begin(), listed.end(), "1"), 0);
            // A negative id gives a stream name that starts with a minus sign. Exactly one is
            // expected, as the details carry a single picture.
            EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [](const std::string& n) { return n[0] == '-'; }),
                      1);
        }
    }
    EXPECT_TRUE(ui.shown.empty());
}
