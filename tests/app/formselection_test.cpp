/*
 * Drives FORMSELECTION from two sides: the list of chosen forms with their destination names, and
 * the cache of opened library forms. The cache tests save small forms into a temporary directory,
 * open them through OpenSourceForm and read the returned documents back, so a check covers saving,
 * loading and customizing together. The details passed at the first opening decide what a cached
 * document holds until EmptyCache or eviction drops it. The list tests use bare paths and need no
 * files. A recording user interface stands behind the cache tests, to show that opening forms
 * raises no message.
 */
#include "app/model/formselection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/model/wizardstrings.h"
#include "document/core/enginestrings.h"
#include "document/core/userdetails.h"
#include "document/fdocument.h"
#include "document/fieldaccess.h"
#include "document/image.h"
#include "fields/datatype.h"
#include "formbuilder.h"
#include "objects/ftextobj.h"
#include "platform/strings/stringtable.h"
#include "support/brokenforms.h"
#include "support/formcontents.h"
#include "support/picturefixtures.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

namespace {

// The texts of a document's top-level text objects, in list order.
std::vector<std::string> Texts(FDOCUMENT& doc)
{
    // Walks the top-level list alone: an object that is not an FTEXTOBJ is skipped by the cast,
    // and a text inside a group would not be found. The result keeps list order, which lets the
    // tests index it by the order in which Form placed the texts.
    std::vector<std::string> texts;
    for (FORMOBJ* o = doc.GetMainObjects().GetHead(); o; o = o->GetNext())
        if (auto* text = dynamic_cast<FTEXTOBJ*>(o))
            texts.emplace_back(text->GetText());
    return texts;
}

// Library forms in a temporary directory, each with text objects holding the given texts.
class FormCacheTest : public ::testing::Test {
protected:
    // Init has to succeed before the texts are set. The tests compare against these two values, so
    // a change here must be followed in their expectations.
    FormCacheTest()
    {
        EXPECT_TRUE(details.Init(WizardStrings()));
        EXPECT_TRUE(details.SetText(detailids::Name, "Halvard Ltd"));
        EXPECT_TRUE(details.SetText(detailids::Tel, "01632 960000"));
    }

    // Saves a form with one text object for each entry, stacked down page 1 in steps of 500, so
    // three texts start at 100, 600 and 1100. The writing document is local and gone when the path
    // is returned, so it does not hold the file while the selection opens it.
    std::string Form(const std::string& name, const std::vector<std::string>& texts = {"Plain"})
    {
        const std::string path = dir.File(name);
        FDOCUMENT doc;
        int32_t top = 100;
        for (const std::string& t : texts) {
            auto* text = new FTEXTOBJ();
            EXPECT_TRUE(text->CreateAttributes());
            text->SetText(t);
            text->SetRect(100, top, 4000, top + 400);
            top += 500;
            doc.GetMainObjects().PlaceOnPage(text, 1);
        }
        EXPECT_TRUE(doc.SaveFormStorage(path)) << path;
        return path;
    }

    // Members are destroyed in reverse order, so the selection and its cached documents go first
    // and the directory last. Moving dir below selection would remove the files while forms may
    // still be open.
    TempDir dir;
    RecordingUi ui;
    USERDETAILS details;
    FORMSELECTION selection;
};

}  // namespace

TEST_F(FormCacheTest, AFormEnteringTheCacheIsCustomized)
{
    // The four texts cover the tag rules: an exact tag, a tag in lower case with more text after
    // it, a text without a tag, and a tag cut short. The second is replaced whole, so nothing of
    // ": 123" remains, while "@Nam" matches no tag and stays.
    const std::string path = Form("invoice.cla", {"@Name", "@tel: 123", "Invoice", "@Nam"});
    FDOCUMENT* doc = nullptr;
    ASSERT_TRUE(selection.OpenSourceForm(path, &details, &doc));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"Halvard Ltd", "01632 960000", "Invoice", "@Nam"}));

    // A hit hands back the document as it was customized, whatever the details are now.
    ASSERT_TRUE(details.SetText(detailids::Name, "Other"));
    FDOCUMENT* again = nullptr;
    ASSERT_TRUE(selection.OpenSourceForm(path, &details, &again));
    // Comparing the pointers proves the hit: a form opened a second time would be another document
    // beside the one still cached.
    EXPECT_EQ(again, doc);
    EXPECT_EQ(Texts(*again)[0], "Halvard Ltd");

    // Emptied, the cache opens the form afresh with the details of the moment.
    selection.EmptyCache();
    // From here on the test reads the form through again and leaves doc alone, since doc came from
    // the cache that was just emptied.
    EXPECT_TRUE(selection.CachedPaths().empty());
    ASSERT_TRUE(selection.OpenSourceForm(path, &details, &again));
    EXPECT_EQ(Texts(*again)[0], "Other");

    // Without details the form is left as stored.
    selection.EmptyCache();
    // Null details are a valid argument: the form opens and its tags stay. The cache has to be
    // emptied first, or the hit would return the document already customized with "Other".
    ASSERT_TRUE(selection.OpenSourceForm(path, nullptr, &again));
    EXPECT_EQ(Texts(*again)[0], "@Name");
}

// The previews show a form as it starts: its fields and its tables' cells hold their
// defaults; a table is not customized, so a tag in a cell stays as it is.
TEST_F(FormCacheTest, ACachedFormsFieldsAndCellsHoldTheirDefaults)
{
    const std::string path = dir.File("order.cla");
    {
        // The inner block ends the writing document before the selection opens the same path.
        FDOCUMENT doc;
        sampleforms::FORMBUILDER b(doc, 1);
        ASSERT_NE(b.Field(RECT{100, 100, 4000, 400}, "From", "@Name", {}, {}, {}), nullptr);
        // Two rows and two columns give four cells. The Number column checks that a default passes
        // through a typed cell, and the Note column carries a tag that a customized table would
        // have replaced with the telephone number.
        sampleforms::TableGrid grid;
        grid.rows = 2;
        grid.columns.resize(2);
        grid.columns[0].name = "Qty";
        grid.columns[0].cells.type = typeid_::Number;
        grid.columns[0].defaultText = "5";
        grid.columns[1].name = "Note";
        grid.columns[1].defaultText = "@Tel";
        ASSERT_NE(b.Table(RECT{100, 600, 4000, 1600}, "Items", grid, {}), nullptr);
        ASSERT_TRUE(doc.SaveFormStorage(path));
    }
    FDOCUMENT* doc = nullptr;
    ASSERT_TRUE(selection.OpenSourceForm(path, &details, &doc));
    ASSERT_NE(doc, nullptr);
    // Looks a field up by name, then by id, and returns its value as text. The text starts as
    // "(none)", so a name that is not found gives a readable mismatch instead of a null access.
    const auto value = [&](const std::string& name) {
        uint16_t id = 0;
        std::string text = "(none)";
        if (doc->FindFieldIdByName(name, &id))
            if (FieldAccess* field = doc->FindFieldById(id))
                field->GetDataType()->GetValueText(text);
        return text;
    };
    // The same kind of tag gives two results: "@Name" in the plain field becomes the name, while
    // "@Tel" in the table cell below stays. Cell names count rows from 1, so [2] is the last row
    // of this grid.
    EXPECT_EQ(value("From"), "Halvard Ltd");
    EXPECT_EQ(value("Items.Qty[1]"), "5");
    EXPECT_EQ(value("Items.Qty[2]"), "5");
    EXPECT_EQ(value("Items.Note[2]"), "@Tel");
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FormCacheTest, TheLeastRecentlyUsedFormMakesWayForTheNinth)
{
    std::vector<std::string> paths;
    // Keeps the pointers of the first openings so that a later hit can be told from a fresh load.
    // A pointer in here may be compared as long as its form has not been evicted.
    std::vector<FDOCUMENT*> docs;
    for (int i = 0; i < 10; ++i)
        paths.push_back(Form("form" + std::to_string(i) + ".cla"));
    // Fills the cache exactly to its limit of eight, so nothing has been evicted yet and the next
    // new path has to push one out.
    for (int i = 0; i < 8; ++i) {
        FDOCUMENT* doc = nullptr;
        ASSERT_TRUE(selection.OpenSourceForm(paths[size_t(i)], &details, &doc));
        docs.push_back(doc);
    }
    // CachedPaths lists the most recently used form first, so opening 0 to 7 in turn gives 7 down
    // to 0.
    EXPECT_EQ(selection.CachedPaths(), (std::vector<std::string>{paths[7], paths[6], paths[5], paths[4], paths[3],
                                                                 paths[2], paths[1], paths[0]}));

    // A hit moves the form to the front without reading it again.
    FDOCUMENT* doc = nullptr;
    ASSERT_TRUE(selection.OpenSourceForm(paths[0], &details, &doc));
    EXPECT_EQ(doc, docs[0]);
    // The order is now 0, 7, 6, 5, 4, 3, 2, 1. That leaves form 1 at the back, although form 0 was
    // opened before it.
    EXPECT_EQ(selection.CachedPaths().front(), paths[0]);

    // The ninth form closes the least recently used one, now the second.
    ASSERT_TRUE(selection.OpenSourceForm(paths[8], &details, &doc));
    EXPECT_EQ(selection.CachedPaths(), (std::vector<std::string>{paths[8], paths[0], paths[7], paths[6], paths[5],
                                                                 paths[4], paths[3], paths[2]}));
    // The tenth form pushes out form 2, the last one in the list above. The size stays at the
    // limit and form 3 is next in line.
    ASSERT_TRUE(selection.OpenSourceForm(paths[9], &details, &doc));
    EXPECT_EQ(selection.CachedPaths().size(), FORMSELECTION::kCacheSize);
    EXPECT_EQ(selection.CachedPaths().back(), paths[3]);

    // An evicted form comes back as a new document.
    ASSERT_TRUE(selection.OpenSourceForm(paths[1], &details, &doc));
    // Form 1 was evicted earlier, so opening it counts as a new entry and costs form 3 its place,
    // which leaves form 4 at the back.
    EXPECT_EQ(selection.CachedPaths().front(), paths[1]);
    EXPECT_EQ(selection.CachedPaths().back(), paths[4]);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FormCacheTest, PathsCompareExactly)
{
    // The two names differ in letter case alone, so the test needs a file system that keeps them
    // apart. On one that folds case the second save would replace the first file.
    const std::string lower = Form("quote.pro", {"lower"});
    const std::string upper = Form("Quote.pro", {"upper"});
    FDOCUMENT* first = nullptr;
    FDOCUMENT* second = nullptr;
    ASSERT_TRUE(selection.OpenSourceForm(lower, &details, &first));
    ASSERT_TRUE(selection.OpenSourceForm(upper, &details, &second));
    EXPECT_NE(first, second);
    // The first document is read after the second was opened: both entries fit in the cache, so
    // the earlier pointer still holds.
    EXPECT_EQ(Texts(*first)[0], "lower");
    EXPECT_EQ(Texts(*second)[0], "upper");
    EXPECT_EQ(selection.CachedPaths(), (std::vector<std::string>{upper, lower}));
}

TEST_F(FormCacheTest, AFormThatCannotBeOpenedLeavesNoEntry)
{
    const std::string good = Form("good.cla");
    FDOCUMENT* doc = nullptr;
    // One good form is cached first, so the failures below can show that they neither add an entry
    // nor drop an existing one.
    ASSERT_TRUE(selection.OpenSourceForm(good, &details, &doc));

    // The pointer is given a value that is not null and is never followed. Only then does the null
    // check after the call prove that a failed open clears the caller's pointer.
    doc = reinterpret_cast<FDOCUMENT*>(&doc);
    EXPECT_FALSE(selection.OpenSourceForm("", &details, &doc));
    EXPECT_EQ(doc, nullptr);

    doc = reinterpret_cast<FDOCUMENT*>(&doc);
    EXPECT_FALSE(selection.OpenSourceForm(dir.File("missing.cla"), &details, &doc));
    EXPECT_EQ(doc, nullptr);
    {
        // The file exists and can be read but has no form structure, which takes the failure past
        // the point where a missing file stops. The block closes it before it is opened as a form.
        std::FILE* f = std::fopen(dir.File("broken.cla").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a compound file", f);
        std::fclose(f);
    }
    EXPECT_FALSE(selection.OpenSourceForm(dir.File("broken.cla"), &details, &doc));
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(selection.CachedPaths(), std::vector<std::string>{good});
    // What the document would have said is kept for whoever reports the failure.
    EXPECT_EQ(selection.LastOpenFailure(), EngineStrings().Load(ids::OpenFailed));
    EXPECT_TRUE(ui.shown.empty());
    // The good form is still cached, so this is a hit. A hit also resets the stored failure, so
    // LastOpenFailure speaks of the latest call and must be read before the next open.
    ASSERT_TRUE(selection.OpenSourceForm(good, &details, &doc));
    EXPECT_EQ(selection.LastOpenFailure(), "");
}

TEST_F(FormCacheTest, ALogoThatCannotBeImportedIsRememberedWithTheCachedForm)
{
    // The "Logo" picture inside a group, as the library forms have it.
    const std::string path = dir.File("letter.cla");
    {
        // The image goes into the list before the picture that names it is built. Grouping the
        // picture with the box means that customizing has to look inside groups to find "Logo".
        FDOCUMENT doc;
        ASSERT_TRUE(doc.GetImageList().AddNew(sampleforms::PlaceholderLogo(1)));
        sampleforms::FORMBUILDER b(doc.GetMainObjects(), 1);
        FORMOBJ* box = b.Box(RECT{100, 100, 1400, 1400}, sampleforms::Frame{});
        FORMOBJ* logo = b.Picture(RECT{200, 200, 1300, 1300}, sampleforms::Frame{}, doc.GetImageList(), 1, "Logo");
        b.Group({box, logo});
        ASSERT_TRUE(doc.SaveFormStorage(path));
    }
    const std::string plain = Form("plain.cla");
    const std::string good = WriteFixture(dir, "good.bmp", "BMP", Pattern::TrueColor);
    FDOCUMENT* doc = nullptr;
    // A path without a cache entry reports no failure, so a false result does not by itself tell
    // that the form was customized.
    EXPECT_FALSE(selection.CustomizeFailed(path));  // not cached

    struct Case {
        std::string logo;
        bool failed;
    };
    // The missing file is the failing case. The good bitmap follows it, which shows that a failure
    // from one round does not stick to the path.
    for (const Case& c : {Case{dir.File("missing.bmp"), true}, Case{good, false}, Case{"", false}}) {
        SCOPED_TRACE(c.logo);
        // A cached form keeps its document and its logo result, so without this the second round
        // would hit the entry of the first and repeat its answer.
        selection.EmptyCache();
        ASSERT_TRUE(details.SetImage(detailids::Logo, c.logo));
        ASSERT_TRUE(selection.OpenSourceForm(path, &details, &doc));
        // Opening a second form before asking shows that the result belongs to the entry of its
        // path and is not just the outcome of the latest open. From here on doc is the plain form.
        ASSERT_TRUE(selection.OpenSourceForm(plain, &details, &doc));
        EXPECT_EQ(selection.CustomizeFailed(path), c.failed);
        // The plain form has no "Logo" picture, so it reports no failure even in the round where
        // the logo file is missing.
        EXPECT_EQ(AnyLogoFailed(*doc), false);
        EXPECT_FALSE(selection.CustomizeFailed(plain));
    }
    // Forms are opened while previews paint: the picture's message is not shown.
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FormCacheTest, BrokenLibraryFilesFailWithAReasonAndAreLeftAsTheyWere)
{
    const std::string good = Form("good.cla");
    // Each round saves a sound form at the same path and then damages it in one way, so the kinds
    // do not build on each other.
    for (BrokenForm kind : kBrokenForms) {
        SCOPED_TRACE(Describe(kind));
        const std::string path = Form("broken.cla", {"@Name", "A text long enough to be cut"});
        BreakForm(kind, path);
        // Taken after the damage and before the first open. It covers the whole directory, so a
        // change to good.cla or a stray temporary file would also show.
        const std::map<std::string, std::string> before = TreeBytes(dir.Path());
        FDOCUMENT* doc = reinterpret_cast<FDOCUMENT*>(&doc);
        EXPECT_FALSE(selection.OpenSourceForm(path, &details, &doc));
        EXPECT_EQ(doc, nullptr);
        EXPECT_NE(selection.LastOpenFailure(), "");
        // Tried again, it fails again: a failure is not cached.
        EXPECT_FALSE(selection.OpenSourceForm(path, &details, &doc));
        EXPECT_NE(selection.LastOpenFailure(), "");
        // A good form opens right after the two failures. From the second round on this is a hit,
        // and the broken path never appears in the list beside it.
        ASSERT_TRUE(selection.OpenSourceForm(good, &details, &doc));
        EXPECT_EQ(selection.CachedPaths(), std::vector<std::string>{good});
        EXPECT_EQ(TreeBytes(dir.Path()), before);
        // For the kind that puts a directory at the path, opening must neither replace nor remove
        // it. For the others the path must not have become one.
        EXPECT_EQ(std::filesystem::is_directory(path), kind == BrokenForm::Directory);
        EXPECT_TRUE(ui.shown.empty());
        // remove_all also takes a directory, which a plain remove would refuse if it had contents.
        // The path has to be free for the next round's save.
        std::filesystem::remove_all(path);
    }
}

// Destination names may hold dots: each stands for itself, never for the name before its
// last dot.
TEST(FormSelection, DottedDestinationNamesAreNamesOfTheirOwn)
{
    // None of these paths is created on disk: AddForm takes the path and derives the destination
    // name from it without needing the file.
    FORMSELECTION selection;
    const std::string quote = "/lib/Sales/Quote.pro", statement = "/lib/Accounts/Statement.cla",
                      order = "/lib/Office/Order.v2.jaz";
    ASSERT_TRUE(selection.AddForm(quote));
    ASSERT_TRUE(selection.AddForm(statement));
    ASSERT_TRUE(selection.AddForm(order));
    std::string out;
    // Indexes count from 0 in the order of adding, so 2 is the third form. Just the last extension
    // is cut: "Order.v2.jaz" gives "Order.v2" and not "Order".
    ASSERT_TRUE(selection.GetDestName(2, out));
    EXPECT_EQ(out, "Order.v2");
    EXPECT_FALSE(selection.IsDestNameSelected("Order"));
    ASSERT_TRUE(selection.GetSourceForDestName("Order.v2", out));
    EXPECT_EQ(out, order);

    // After this the list holds "Quote", "Quote.2024" and "Order.v2". A lookup that cut names at
    // their last dot would confuse the first two.
    ASSERT_TRUE(selection.RenameDest("Statement", "Quote.2024"));
    // Taken by the renamed form itself, not by Quote.
    EXPECT_TRUE(selection.IsDestNameTaken("Quote.2024", "Order.v2"));
    EXPECT_FALSE(selection.IsDestNameTaken("Quote.2025", "Order.v2"));
    ASSERT_TRUE(selection.GetSourceForDestName("Quote.2024", out));
    EXPECT_EQ(out, statement);
    // Renaming again under the current name, then removing by the newest one, must reach the
    // statement and leave the quote. Lookups follow the destination name while the source path
    // stays as it was added.
    ASSERT_TRUE(selection.RenameDest("Quote.2024", "Statement.old"));
    ASSERT_TRUE(selection.RemoveByDestName("Statement.old"));
    EXPECT_FALSE(selection.IsSourceSelected(statement));
    EXPECT_TRUE(selection.IsSourceSelected(quote));
    EXPECT_EQ(selection.GetCount(), 2);
}

TEST(FormSelection, LookupsAndChanges)
{
    // An empty selection answers all the queries without a failure, so callers need not check the
    // count first.
    FORMSELECTION selection;
    EXPECT_EQ(selection.GetCount(), 0);
    EXPECT_EQ(selection.GetCurrentStyle(), "");
    EXPECT_EQ(selection.GetCurrentCategory(), "");
    EXPECT_FALSE(selection.IsDestNameSelected("Invoice"));

    const std::string invoice = "/lib/Sales/Invoice.cla", quote = "/lib/Sales/Quote.pro", order = "/lib/Office/Order.jaz";
    ASSERT_TRUE(selection.AddForm(invoice));
    ASSERT_TRUE(selection.AddForm(quote));
    ASSERT_TRUE(selection.AddForm(order));
    ASSERT_TRUE(selection.AddForm("/lib/Office/Invoice.stk"));  // a taken name is not refused here
    ASSERT_EQ(selection.GetCount(), 4);
    std::string out;
    ASSERT_TRUE(selection.GetDestName(1, out));
    EXPECT_EQ(out, "Quote");
    ASSERT_TRUE(selection.GetSourcePath(2, out));
    EXPECT_EQ(out, order);
    out = "unchanged";
    // With four forms, 4 is one past the end and -1 lies before the start. Both calls leave the
    // caller's text alone, so the single check after them covers the pair.
    EXPECT_FALSE(selection.GetDestName(4, out));
    EXPECT_FALSE(selection.GetSourcePath(-1, out));
    EXPECT_EQ(out, "unchanged");

    // Destination lookups compare exactly; the first match wins.
    ASSERT_NE(selection.FindByDestName("Invoice"), nullptr);
    // Two forms now carry the name "Invoice". The one added first, from Sales, is found, and the
    // one from Office stays hidden behind it.
    EXPECT_EQ(selection.FindByDestName("Invoice")->sourcePath, invoice);
    EXPECT_EQ(selection.FindByDestName("invoice"), nullptr);
    // Destination names are held without the extension that the written file gets, so a lookup
    // with ".qvm" finds nothing.
    EXPECT_EQ(selection.FindByDestName("Invoice.qvm"), nullptr);
    EXPECT_TRUE(selection.IsDestNameSelected("Quote"));
    // The second argument is the present name of the form being renamed. A match with it does not
    // count as taken, so confirming a name unchanged is allowed.
    EXPECT_TRUE(selection.IsDestNameTaken("Quote", "Order"));
    EXPECT_FALSE(selection.IsDestNameTaken("Quote", "Quote"));  // renaming to itself
    EXPECT_TRUE(selection.IsSourceSelected(order));
    EXPECT_FALSE(selection.IsSourceSelected("/lib/office/Order.jaz"));
    ASSERT_TRUE(selection.GetSourceForDestName("Order", out));
    EXPECT_EQ(out, order);
    // Unlike the index lookups above, a miss here does not leave the caller's text: out held the
    // order's path just before.
    EXPECT_FALSE(selection.GetSourceForDestName("Nothing", out));
    EXPECT_EQ(out, "");

    ASSERT_TRUE(selection.RenameDest("Quote", "My Quote"));
    // The old name went with the first rename, so there is nothing left to rename and the call
    // fails without touching the list.
    EXPECT_FALSE(selection.RenameDest("Quote", "Again"));
    ASSERT_TRUE(selection.GetSourceForDestName("My Quote", out));
    EXPECT_EQ(out, quote);

    // Removing from the middle keeps the order of the rest; the first of two equal names goes.
    ASSERT_TRUE(selection.RemoveByDestName("My Quote"));
    EXPECT_FALSE(selection.RemoveByDestName("My Quote"));
    // Takes the Sales invoice, the first of the two. With the quote gone already, the order moves
    // to index 0 and the Office invoice to index 1.
    ASSERT_TRUE(selection.RemoveByDestName("Invoice"));
    ASSERT_EQ(selection.GetCount(), 2);
    EXPECT_EQ(selection.Forms()[0].sourcePath, order);
    EXPECT_EQ(selection.Forms()[1].sourcePath, "/lib/Office/Invoice.stk");
    ASSERT_TRUE(selection.RemoveByDestName("Order"));
    // The same name works once more, because the second form called "Invoice" is now the first
    // match. The attempt after it finds none and fails.
    ASSERT_TRUE(selection.RemoveByDestName("Invoice"));
    EXPECT_EQ(selection.GetCount(), 0);
    EXPECT_FALSE(selection.RemoveByDestName("Invoice"));

    selection.SetCurrentStyle("Classic");
    selection.SetCurrentCategory("Sales");
    EXPECT_EQ(selection.GetCurrentStyle(), "Classic");
    EXPECT_EQ(selection.GetCurrentCategory(), "Sales");
}

// Library forms are only read: two wizards may have one open at the same time, and nobody can
// write it meanwhile.
TEST_F(FormCacheTest, ACachedFormStaysOpenToOtherReadersOnly)
{
    const std::string path = Form("shared.cla", {"@Name"});
    FDOCUMENT* first = nullptr;
    ASSERT_TRUE(selection.OpenSourceForm(path, &details, &first));
    // A selection of its own stands for the second wizard. The caches are separate, so this open
    // really reads the file again instead of returning the first document.
    FORMSELECTION other;
    FDOCUMENT* second = nullptr;
    ASSERT_TRUE(other.OpenSourceForm(path, &details, &second));
    EXPECT_EQ(Texts(*second)[0], "Halvard Ltd");
    {
        // Both caches hold the form at this point. The load has to fail outright, since this
        // document asks for the file with the right to write.
        FDOCUMENT writer;
        EXPECT_FALSE(writer.LoadFormStorage(path));
    }
    // Messages recorded up to here, including what the refused load may have shown, are dropped.
    // The last check then speaks for the openings that follow.
    ui.shown.clear();
    // Both caches must let go: one remaining reader would be enough to refuse the writer below.
    other.EmptyCache();
    selection.EmptyCache();
    FDOCUMENT writer;
    EXPECT_TRUE(writer.LoadFormStorage(path));
    // A load that fell back to reading would also succeed, so the root storage is asked whether it
    // can be written.
    EXPECT_TRUE(writer.GetRootStorage() && writer.GetRootStorage()->IsWritable());
    EXPECT_TRUE(ui.shown.empty());
}
