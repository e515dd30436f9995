#include "sampleforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/model/wizardstrings.h"
#include "document/fdocument.h"
#include "document/formobj.h"
#include "document/userdetails.h"
#include "objects/ftextobj.h"
#include "support/formcontents.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

std::string LibraryDir()
{
    const char* bin = std::getenv("PELMO_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/FormsLib";
}

size_t Count(const std::vector<std::string>& texts, const std::string& text)
{
    return size_t(std::count(texts.begin(), texts.end(), text));
}

const char kName[] = "Halvard & S\xF8n Ltd";  // Windows-1252: o with stroke
const char kAddressTyped[] = "12 Quay Road\r\nPortside\r\nPS4 9ZZ";
const char kAddress[] = "12 Quay Road\nPortside\nPS4 9ZZ";
const char kTel[] = "+44 1632 960000";
const char kFax[] = "+44 1632 960001";
const char kEMail[] = "office@halvard.example";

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

}  // namespace

TEST(Customize, EveryLibraryFormCarriesTheFiveTags)
{
    RecordingUi ui;
    for (const auto& form : sampleforms::Catalogue()) {
        for (const std::string& style : sampleforms::Styles()) {
            const fs::path path = fs::path(LibraryDir()) / form.category / (form.name + "." + style);
            SCOPED_TRACE(path.string());
            FDOCUMENT doc;
            ASSERT_TRUE(doc.LoadFormStorage(path.string()));
            const std::vector<std::string> texts = DeepTexts(doc);
            for (const char* tag : {"@Name", "@Address", "@Tel", "@Fax", "@EMail"})
                EXPECT_EQ(Count(texts, tag), 1u) << tag;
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
        EXPECT_EQ(FileBytes(source), before);

        FDOCUMENT reloaded;
        ASSERT_TRUE(reloaded.LoadFormStorage(target));
        const std::vector<std::string> texts = DeepTexts(reloaded);
        EXPECT_EQ(Count(texts, kName), 1u);
        EXPECT_EQ(Count(texts, kAddress), 1u);
        EXPECT_EQ(Count(texts, kTel), 1u);
        EXPECT_EQ(Count(texts, kFax), 1u);
        EXPECT_EQ(Count(texts, kEMail), 1u);
        for (const std::string& text : texts)
            EXPECT_NE(text.rfind('@', 0), 0u) << "a tag is left: " << text;
        // Everything else is as the library has it.
        ASSERT_EQ(texts.size(), original.size());
        size_t changed = 0;
        for (size_t i = 0; i < texts.size(); ++i)
            changed += texts[i] != original[i];
        EXPECT_EQ(changed, 5u);
        EXPECT_EQ(Count(texts, form.name), 1u);
        reloaded.CloseFormStorage();
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST(Customize, EmptyDetailsEmptyTheirTexts)
{
    RecordingUi ui;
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
    EXPECT_EQ(Count(texts, ""), 4u);
    reloaded.CloseFormStorage();
    EXPECT_TRUE(ui.shown.empty());
}
