/*
 * Runs MergeForms on forms built in code and compares its result, the report text, the files in
 * the destination and the library before and after. A selection supplies the sources and
 * destination names, the user's details customize them, and a fake progress window answers
 * questions and asks for a stop. The checks after a merge follow one rule: a form is written whole
 * or its target stays as it was, with no temporary file left. Messages are expected in the report
 * and not on the screen, which the recording user interface confirms.
 */
#include "app/model/formsmerge.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/model/formselection.h"
#include "app/model/wizardstrings.h"
#include "document/core/enginestrings.h"
#include "document/core/userdetails.h"
#include "document/fdocument.h"
#include "document/fieldaccess.h"
#include "document/image.h"
#include "document/imageinterface.h"
#include "fields/textdatatype.h"
#include "formbuilder.h"
#include "objects/fcontainer.h"
#include "objects/formole.h"
#include "objects/fpicture.h"
#include "objects/ftextobj.h"
#include "platform/strings/stringtable.h"
#include "support/brokenforms.h"
#include "support/formcontents.h"
#include "support/picturefixtures.h"
#include "support/olefixtures.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;
using namespace sampleforms;

namespace {

// The names in a directory, temporary files (".name.XXXXXX") included.
std::vector<std::string> Names(const fs::path& dir)
{
    // Sorted because a directory is listed in no fixed order, while the tests compare the whole
    // list.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The progress window as the merge sees it: records what it is told, answers overwrite
// questions from a queue (Yes when empty) and asks to stop once it has been told of
// stopAfter forms.
class FAKEPROGRESS : public MERGEPROGRESS {
public:
    // The number of pairs kept here also drives StopRequested, so it serves as the count of forms
    // announced so far.
    void SetFromTo(const std::string& from, const std::string& to) override { fromTo.emplace_back(from, to); }
    int AskOverwrite(const std::string& target) override
    {
        // Recorded before the answer is chosen, so questions answered by the default Yes are kept
        // as well.
        asked.push_back(target);
        if (answers.empty())
            return ui::IDYES;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // A negative stopAfter never stops. With 0 the first request already gets yes, and with 1 the
    // answer turns to yes once the first form has been announced.
    bool StopRequested() override { return stopAfter >= 0 && int(fromTo.size()) >= stopAfter; }
    void ProcessEvents() override { ++events; }

    std::vector<std::pair<std::string, std::string>> fromTo;
    std::vector<std::string> asked;
    std::deque<int> answers;
    int stopAfter = -1;
    int events = 0;
};

// A library of forms made in code, each with the five tags, a plain text and the "Logo"
// picture grouped with a box as the sample forms have it; a destination directory beside it.
class FormsMergeTest : public ::testing::Test {
protected:
    // Creates both directories before a form is saved or merged, since neither saving nor merging
    // is relied on to make them.
    FormsMergeTest()
    {
        fs::create_directories(library);
        fs::create_directories(out);
        EXPECT_TRUE(details.Init(WizardStrings()));
        details.SetText(detailids::Name, "Ann Smith");
        details.SetText(detailids::Tel, "0113 496 0000");
        details.SetImage(detailids::Logo, logo);
    }

    // The texts are placed as name, telephone and body, and the tests read them back from a merged
    // form by these positions, 0, 1 and 2. The picture is grouped with its box, so replacing the
    // logo has to reach into a group.
    std::string Form(const std::string& title, const std::string& body = "Plain")
    {
        const std::string path = library + "/" + title + ".cla";
        FDOCUMENT doc;
        EXPECT_TRUE(doc.GetImageList().AddNew(PlaceholderLogo(1)));
        FORMBUILDER b(doc.GetMainObjects(), 1);
        b.Text(RECT{1500, 200, 4000, 500}, "@Name");
        b.Text(RECT{1500, 600, 4000, 900}, "@Tel");
        b.Text(RECT{200, 2000, 4000, 2400}, body);
        FORMOBJ* box = b.Box(RECT{100, 100, 1400, 1400}, Frame{});
        FORMOBJ* picture = b.Picture(RECT{200, 200, 1300, 1300}, Frame{0, 0, 0, 0}, doc.GetImageList(), 1, "Logo");
        b.Group({box, picture});
        EXPECT_TRUE(doc.SaveFormStorage(path)) << path;
        return path;
    }
    // Forms selected under their own names.
    void Select(const std::vector<std::string>& titles)
    {
        // The body names its source form, which lets a test tell which form ended up in a renamed
        // target.
        for (const std::string& title : titles)
            ASSERT_TRUE(selection.AddForm(Form(title, "Body of " + title)));
    }
    std::string Target(const std::string& name) const { return out + "/" + name + ".qvm"; }
    MERGERESULT Merge() { return MergeForms(selection, &details, out, progress); }
    static std::string Report(const MERGERESULT& result, unsigned expectedId)
    {
        // Starts at 1, which none of the tests expects, so a MergeReport that left the id unset
        // would be noticed. The id is read after the call that fills it.
        unsigned id = 1;
        std::string text = MergeReport(result, &id);
        EXPECT_EQ(id, expectedId);
        return text;
    }

    TempDir dir;
    RecordingUi ui;
    // Members are initialized in the order they are declared. dir has to stay above these paths,
    // and above logo, which writes a file into it.
    const std::string library = dir.Path() + "/FormsLib/Accounts";
    const std::string out = dir.Path() + "/out";
    const std::string logo = WriteFixture(dir, "logo.bmp", "BMP", Pattern::TrueColor, 48, 32);
    USERDETAILS details;
    FORMSELECTION selection;
    FAKEPROGRESS progress;
};

const std::string& Text(unsigned id)
{
    // Loads a text the first time its id is asked for and keeps it. Map entries do not move when
    // others are added, so references returned earlier stay valid when several are used in one
    // expression.
    static std::map<unsigned, std::string> texts;
    auto [it, added] = texts.try_emplace(id);
    if (added)
        it->second = WizardStrings().Load(id);
    return it->second;
}

}  // namespace

TEST_F(FormsMergeTest, EveryFormIsWrittenCustomizedAndTheLibraryIsLeftAlone)
{
    Select({"Invoice", "Statement", "Order"});
    ASSERT_TRUE(selection.RenameDest("Statement", "My Statement"));
    // Taken after the forms are saved and before any is opened, so it holds the library exactly as
    // the merge finds it.
    const auto before = TreeBytes(dir.Path() + "/FormsLib");
    uint32_t libraryLogo = 0;
    {
        // Reads the size of the library's own logo from a document that is closed again at the end
        // of the block. The merged forms have to differ from it to prove that the picture was
        // replaced.
        FDOCUMENT source;
        ASSERT_TRUE(source.LoadFormStorage(library + "/Invoice.cla"));
        libraryLogo = LogoImageSize(source);
    }
    // A form opened for a preview is merged as it is cached.
    FDOCUMENT* cached = nullptr;
    ASSERT_TRUE(selection.OpenSourceForm(library + "/Invoice.cla", &details, &cached));
    // Changed after the invoice was cached and before the others are opened. The merge therefore
    // writes "Ann Smith" into the invoice and "Changed Later" into the other two.
    details.SetText(detailids::Name, "Changed Later");

    const MERGERESULT result = Merge();
    EXPECT_EQ(result.written, (std::vector<std::string>{"Invoice.qvm", "My Statement.qvm", "Order.qvm"}));
    EXPECT_TRUE(result.failed.empty());
    EXPECT_TRUE(result.logoFailed.empty());
    EXPECT_FALSE(result.stopped || result.cancelled);
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(Report(result, 131), "The merge operation was successful");
    EXPECT_EQ(progress.fromTo, (std::vector<std::pair<std::string, std::string>>{
                                   {library + "/Invoice.cla", Target("Invoice")},
                                   {library + "/Statement.cla", Target("My Statement")},
                                   {library + "/Order.cla", Target("Order")}}));
    // Events are processed once for each of the three forms, so the window stays responsive
    // between them.
    EXPECT_EQ(progress.events, 3);
    EXPECT_TRUE(progress.asked.empty());
    EXPECT_TRUE(ui.shown.empty());

    // The written files can be opened while the cache still holds the library forms.
    EXPECT_EQ(Names(out), (std::vector<std::string>{"Invoice.qvm", "My Statement.qvm", "Order.qvm"}));
    for (const char* name : {"Invoice", "My Statement", "Order"}) {
        SCOPED_TRACE(name);
        FDOCUMENT doc;
        ASSERT_TRUE(doc.LoadFormStorage(Target(name)));
        const std::vector<std::string> texts = DeepTexts(doc);
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0], name == std::string("Invoice") ? "Ann Smith" : "Changed Later");
        EXPECT_EQ(texts[1], "0113 496 0000");
        // The renamed target must still hold the text of its source: "My Statement" contains "Body
        // of Statement".
        EXPECT_EQ(texts[2], std::string("Body of ") + (name == std::string("My Statement") ? "Statement" : name));
        EXPECT_GT(LogoImageSize(doc), 0u);
        EXPECT_NE(LogoImageSize(doc), libraryLogo);
    }
    // The cached documents are closed before the comparison, so anything written to the library
    // while closing would show as well.
    selection.EmptyCache();
    EXPECT_EQ(TreeBytes(dir.Path() + "/FormsLib"), before);
}

TEST_F(FormsMergeTest, AnExistingTargetIsAskedAboutWhateverItHolds)
{
    struct Case {
        const char* what;
        bool compound;  // else a plain file
        int answer;
    };
    const Case cases[] = {
        {"plain file, Yes", false, ui::IDYES}, {"plain file, No", false, ui::IDNO},
        {"plain file, Cancel", false, ui::IDCANCEL}, {"form, Yes", true, ui::IDYES},
        {"form, No", true, ui::IDNO}, {"form, Cancel", true, ui::IDCANCEL},
    };
    // The second form has no target yet. It shows whether the merge goes on after the answer for
    // the first.
    Select({"Invoice", "Order"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh destination for each case. Otherwise the targets of the round before would raise
        // questions of their own.
        fs::remove_all(out);
        fs::create_directories(out);
        if (c.compound) {
            FDOCUMENT old;
            ASSERT_TRUE(old.SaveFormStorage(Target("Invoice")));
        } else {
            std::ofstream(Target("Invoice")) << "notes, not a form";
        }
        // The bytes of the old target, to prove that No and Cancel leave it untouched whether it
        // was a form or a plain file.
        const std::string old = FileBytes(Target("Invoice"));
        // Replaces the whole object, which clears the recorded questions and pairs together with
        // unused answers.
        progress = FAKEPROGRESS();
        progress.answers.push_back(c.answer);

        const MERGERESULT result = Merge();
        // One question for two forms: a target that does not exist is written without asking.
        EXPECT_EQ(progress.asked, std::vector<std::string>{Target("Invoice")});
        EXPECT_EQ(result.Succeeded(), c.answer == ui::IDYES);
        switch (c.answer) {
        case ui::IDYES: {
            EXPECT_EQ(result.written, (std::vector<std::string>{"Invoice.qvm", "Order.qvm"}));
            FDOCUMENT doc;
            ASSERT_TRUE(doc.LoadFormStorage(Target("Invoice")));
            EXPECT_EQ(DeepTexts(doc).front(), "Ann Smith");
            break;
        }
        case ui::IDNO:
            // No passes over this form alone. It is listed as skipped rather than failed, yet the
            // merge does not count as succeeded, and the report says 1 of 2.
            EXPECT_EQ(result.written, std::vector<std::string>{"Order.qvm"});
            EXPECT_EQ(result.skipped, std::vector<std::string>{"Invoice.qvm"});
            EXPECT_EQ(FileBytes(Target("Invoice")), old);
            EXPECT_EQ(Report(result, 3001), "1 of 2 forms were written.");
            break;
        default:
            // Cancel ends the whole merge: the second form is not written although nothing stood
            // in its way. The report has id 0, so there is no closing message to show.
            EXPECT_TRUE(result.cancelled);
            EXPECT_TRUE(result.written.empty());
            EXPECT_EQ(FileBytes(Target("Invoice")), old);
            EXPECT_FALSE(fs::exists(Target("Order")));
            EXPECT_EQ(Report(result, 0), "");
            break;
        }
        // Nothing half-written is left.
        for (const std::string& name : Names(out))
            EXPECT_NE(name[0], '.') << name;
    }
}

TEST_F(FormsMergeTest, StopEndsTheMergeBeforeTheNextForm)
{
    Select({"Invoice", "Statement", "Order"});
    // The request turns to yes once the invoice has been announced. That form is still finished,
    // and the merge ends before the statement is announced.
    progress.stopAfter = 1;
    const MERGERESULT result = Merge();
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.written, std::vector<std::string>{"Invoice.qvm"});
    EXPECT_EQ(progress.fromTo.size(), 1u);
    EXPECT_EQ(Names(out), std::vector<std::string>{"Invoice.qvm"});
    EXPECT_EQ(Report(result, 3000), "The merge was stopped.\n1 of 3 forms were written.");

    // Asked for before the first form, nothing is written.
    fs::remove(Target("Invoice"));
    // A new object forgets the pair recorded by the first merge, so the stop comes from the limit
    // of 0 and not from the old count.
    progress = FAKEPROGRESS();
    progress.stopAfter = 0;
    const MERGERESULT none = Merge();
    EXPECT_TRUE(none.stopped);
    EXPECT_TRUE(Names(out).empty());
    EXPECT_EQ(Report(none, 3000), "The merge was stopped.\n0 of 3 forms were written.");
}

TEST_F(FormsMergeTest, FormsThatCannotBeWrittenAreNamedWithTheReason)
{
    Select({"Invoice", "Statement", "Order"});
    // Not a form file at all.
    std::ofstream(library + "/Broken.cla") << "this is not a compound file";
    // Added last, so the selection runs invoice, statement, order, broken. The failures below are
    // listed in that order, whatever their cause.
    ASSERT_TRUE(selection.AddForm(library + "/Broken.cla"));
    // A directory where the target would go.
    fs::create_directory(Target("Statement"));

    const MERGERESULT result = Merge();
    EXPECT_EQ(result.written, (std::vector<std::string>{"Invoice.qvm", "Order.qvm"}));
    ASSERT_EQ(result.failed.size(), 2u);
    EXPECT_EQ(result.failed[0].name, "Statement.qvm");
    EXPECT_EQ(result.failed[0].reason, Text(3004));
    EXPECT_EQ(result.failed[1].name, "Broken.qvm");
    EXPECT_EQ(result.failed[1].reason, EngineStrings().Load(ids::OpenFailed));
    // The source is given for a form that could not be read and not for a target that could not be
    // written. The report adds "from the library form" and the path just for the former.
    EXPECT_EQ(result.failed[0].source, "");
    EXPECT_EQ(result.failed[1].source, library + "/Broken.cla");
    // A directory at the target cannot be overwritten, so it counts as a failure at once and no
    // question is put.
    EXPECT_TRUE(progress.asked.empty());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(Report(result, 3001), "2 of 4 forms were written.\n\nThese forms could not be written:\n"
                                    "Statement.qvm: " + Text(3004) + "\nBroken.qvm from the library form " +
                                        library + "/Broken.cla: " + EngineStrings().Load(ids::OpenFailed));
    // The statement's name is still there because the directory is. The check below it shows that
    // nothing was put inside.
    EXPECT_EQ(Names(out), (std::vector<std::string>{"Invoice.qvm", "Order.qvm", "Statement.qvm"}));
    EXPECT_TRUE(fs::is_empty(Target("Statement")));

    // A destination that cannot be written to: every form fails with the document's reason.
    const std::string gone = dir.Path() + "/gone";
    progress = FAKEPROGRESS();
    // The directory was never created, and the merge does not make it. All four forms fail, the
    // broken one among them, and the merge carries on through the list instead of giving up at the
    // first.
    const MERGERESULT none = MergeForms(selection, &details, gone, progress);
    EXPECT_TRUE(none.written.empty());
    ASSERT_EQ(none.failed.size(), 4u);
    EXPECT_EQ(none.failed[0].name, "Invoice.qvm");
    EXPECT_EQ(none.failed[0].reason, EngineStrings().Load(ids::SaveFailed));
    EXPECT_EQ(Report(none, 3001).substr(0, 26), "0 of 4 forms were written.");
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FormsMergeTest, ALibraryFormThatCannotBeReadIsNamedWithTheReasonAndLeftAlone)
{
    for (BrokenForm kind : kBrokenForms) {
        SCOPED_TRACE(Describe(kind));
        progress = FAKEPROGRESS();
        fs::remove_all(out);
        fs::create_directories(out);
        // A selection of the round's own, so neither the list nor a cached form from an earlier
        // kind of damage has a part in the result.
        FORMSELECTION chosen;
        ASSERT_TRUE(chosen.AddForm(Form("Invoice")));
        const std::string broken = Form("Broken");
        BreakForm(kind, broken);
        ASSERT_TRUE(chosen.AddForm(broken));
        // Taken after the damage, so it describes the broken file as the merge meets it.
        const std::map<std::string, std::string> before = TreeBytes(library);

        const MERGERESULT result = MergeForms(chosen, &details, out, progress);
        EXPECT_EQ(result.written, std::vector<std::string>{"Invoice.qvm"});
        // The sound invoice before it is written all the same: one unreadable form costs that form
        // alone.
        ASSERT_EQ(result.failed.size(), 1u);
        const MERGEFAILURE& failure = result.failed[0];
        EXPECT_EQ(failure.name, "Broken.qvm");
        EXPECT_EQ(failure.source, broken);
        EXPECT_NE(failure.reason, "");
        EXPECT_EQ(Report(result, 3001), "1 of 2 forms were written.\n\nThese forms could not be written:\n"
                                        "Broken.qvm from the library form " + broken + ": " + failure.reason);
        EXPECT_EQ(Names(out), std::vector<std::string>{"Invoice.qvm"});
        EXPECT_EQ(TreeBytes(library), before);
        // Where the damage puts a directory at the form's path, the merge must leave it there.
        EXPECT_EQ(fs::is_directory(broken), kind == BrokenForm::Directory);
        EXPECT_TRUE(ui.shown.empty());
        // Clears the path whether it is a file or a directory, so the next round can save a sound
        // form under the same name before breaking it.
        fs::remove_all(broken);
    }
}

TEST_F(FormsMergeTest, AFailedSaveLeavesTheOldTargetAndNoTemporaryFile)
{
    Select({"Invoice"});
    // The existing target raises the overwrite question, and the fake window answers Yes as its
    // queue is empty. The save is therefore really tried.
    std::ofstream(Target("Invoice")) << "the old target";
    // Writes past a few bytes fail, as on a full disk.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // returns an error instead, which the save can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Just the soft limit is lowered, since a process without special rights may raise that back
    // up to the hard limit. The library form was saved before this, so the limit affects the merge
    // alone.
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const MERGERESULT result = Merge();
    // Limit and signal are restored before the first check, so a failed check cannot leave them
    // changed for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].reason, EngineStrings().Load(ids::SaveFailed));
    // The old text is intact, so the new form cannot have been written over it in place. The list
    // below then shows that no partly written file stayed behind.
    EXPECT_EQ(FileBytes(Target("Invoice")), "the old target");
    EXPECT_EQ(Names(out), std::vector<std::string>{"Invoice.qvm"});
}

TEST_F(FormsMergeTest, FormsThatKeepTheLibraryLogoAreNamed)
{
    Select({"Invoice", "Order"});
    // A complete picture is written first and then cut to half its bytes. It exists and starts
    // like a real picture, so it fails at a later point than the missing file does.
    const std::string jpeg = FileBytes(WriteFixture(dir, "whole.jpg", "JPEG", Pattern::TrueColor, 64, 48));
    WriteFileBytes(dir.File("truncated.jpg"), jpeg.substr(0, jpeg.size() / 2));
    for (const std::string& bad : {dir.File("no such logo.bmp"), dir.File("truncated.jpg")}) {
        SCOPED_TRACE(bad);
        // The cached forms carry the logo result of the round before, so the second picture would
        // not be tried without this.
        selection.EmptyCache();
        fs::remove_all(out);
        fs::create_directories(out);
        details.SetImage(detailids::Logo, bad);
        const MERGERESULT result = Merge();
        EXPECT_EQ(result.written, (std::vector<std::string>{"Invoice.qvm", "Order.qvm"}));
        // The same forms appear in both lists: a logo that cannot be imported does not stop the
        // form from being written, but it does keep the merge from counting as a success.
        EXPECT_EQ(result.logoFailed, (std::vector<std::string>{"Invoice.qvm", "Order.qvm"}));
        EXPECT_FALSE(result.Succeeded());
        EXPECT_EQ(Report(result, 3001),
                  "2 of 2 forms were written.\n\n" + Text(3003) + "\nInvoice.qvm\nOrder.qvm");
        // The picture's own message is kept back for the closing message.
        EXPECT_TRUE(ui.shown.empty());
        FDOCUMENT doc;
        ASSERT_TRUE(doc.LoadFormStorage(Target("Order")));
        // The name is filled in although the logo failed, so the rest of the customizing goes
        // ahead.
        EXPECT_EQ(DeepTexts(doc).front(), "Ann Smith");
    }
}

TEST_F(FormsMergeTest, NoFormSelected)
{
    // With nothing selected there is nothing to fail, so the merge counts as a success and reports
    // the ordinary success message.
    const MERGERESULT result = Merge();
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(result.total, 0);
    EXPECT_EQ(Report(result, 131), "The merge operation was successful");
    EXPECT_TRUE(Names(out).empty());
}

// New targets are written without a sync of their own and a replaced one with it; either way
// a target holds what a plain save of the customized form writes.
TEST_F(FormsMergeTest, NewAndReplacedTargetsHoldWhatASaveWrites)
{
    Select({"Invoice", "Order"});
    // Gives the order an old target while the invoice has none, so one merge takes both ways of
    // writing. The single question below confirms that split.
    std::ofstream(Target("Order")) << "the old target";
    const MERGERESULT result = Merge();
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(progress.asked, std::vector<std::string>{Target("Order")});
    EXPECT_EQ(Names(out), (std::vector<std::string>{"Invoice.qvm", "Order.qvm"}));

    const std::string copies = dir.Path() + "/copies";
    fs::create_directories(copies);
    for (const char* name : {"Invoice", "Order"}) {
        SCOPED_TRACE(name);
        FDOCUMENT* cached = nullptr;
        // Opened through the same selection with the same details, so the document is customized
        // just as the merge had it. A second save of it can then be compared byte for byte.
        ASSERT_TRUE(selection.OpenSourceForm(library + "/" + name + ".cla", &details, &cached));
        cached->SetRemember(false);
        ASSERT_TRUE(cached->SaveFormStorage(copies + "/" + name + ".qvm"));
        EXPECT_EQ(FileBytes(Target(name)), FileBytes(copies + "/" + name + ".qvm"));
    }
}

// The merge writes the details into the fields' default texts, which a filled-in copy starts
// with: the name in the "@Name" field, the address with its typed line breaks as LF in the memo.
TEST_F(FormsMergeTest, FieldsWithTagsKeepTheDetailsAsTheirDefaults)
{
    // Typed with CR and LF between the lines. The memo's default is expected with LF alone, so the
    // conversion happens on the way into the field.
    details.SetText(detailids::Address, "1 High Street\r\nLeeds LS1 4AA");
    const std::string path = library + "/Fields.cla";
    {
        FDOCUMENT doc;
        FORMBUILDER b(doc, 1);
        FieldOptions memo;
        memo.memo = true;
        ASSERT_TRUE(b.Field(RECT{200, 200, 4000, 500}, "Sender", "@Name", Frame{}, Fill{}, TextLook{}));
        ASSERT_TRUE(b.Field(RECT{200, 600, 4000, 1400}, "Sender_Address", "@Address", Frame{}, Fill{}, TextLook{}, memo));
        // A field without a tag stands beside the other two, to show that details go only where a
        // tag asks for them.
        ASSERT_TRUE(b.Field(RECT{200, 1500, 4000, 1800}, "Reference", "", Frame{}, Fill{}, TextLook{}));
        ASSERT_TRUE(SetReadingOrder(doc));
        ASSERT_TRUE(doc.SaveFormStorage(path));
    }
    ASSERT_TRUE(selection.AddForm(path));
    const MERGERESULT result = Merge();
    ASSERT_EQ(result.written, std::vector<std::string>{"Fields.qvm"});

    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(Target("Fields")));
    const struct {
        const char* field;
        uint8_t type;
        const char* defaultText;
    } cases[] = {
        {"Sender", typeid_::Text, "Ann Smith"},
        {"Sender_Address", typeid_::Memo, "1 High Street\nLeeds LS1 4AA"},
        {"Reference", typeid_::Text, ""},
    };
    ASSERT_EQ(doc.GetFieldCount(), 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        FieldAccess* field = doc.FindOrderedFieldByName(c.field);
        ASSERT_NE(field, nullptr);
        // Text and memo fields are both expected to use this class. The check reads the stored
        // default and not the current value, because the default is what a new filled-in copy
        // starts from.
        const auto* type = dynamic_cast<const TEXTDATATYPE*>(field->GetDataType());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->GetTypeId(), c.type);
        EXPECT_EQ(type->DefaultText(), c.defaultText);
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FormsMergeTest, AMergedFormKeepsItsEmbeddedObjects)
{
    const std::string path = library + "/Chart.cla";
    {
        FDOCUMENT doc;
        // The item has number 4 for its storage and id 9 for its frame. The two differ on purpose
        // of the check: code that mixed them up would find no item.
        OLEITEMWRITER writer = olefix::Item("metafile", "Graph Chart");
        ASSERT_EQ(writer.Write(*doc.GetItemHome(), 4), stg::StgResult::Ok);
        auto item = std::make_unique<FCONTAINER>(&doc);
        item->SetItemNumber(4);
        item->SetItemId(9);
        // The storage has to be written under number 4 before this, and the item has to know its
        // number, or there would be nothing to open.
        ASSERT_TRUE(item->OpenStorage(*doc.GetItemHome()));
        // The document takes the item over here, and the local pointer is empty afterwards.
        doc.AddOleItem(std::move(item));
        auto* frame = new FORMOLE();
        ASSERT_TRUE(frame->CreateAttributes());
        frame->SetRect(200, 3000, 2200, 4000);
        // The frame refers to the item by id alone. That reference has to survive the merge for
        // the two to be joined again on loading.
        frame->SetItemId(9);
        doc.GetMainObjects().PlaceOnPage(frame, 1);
        ASSERT_TRUE(doc.SaveFormStorage(path));
    }
    ASSERT_TRUE(selection.AddForm(path));
    const MERGERESULT result = Merge();
    ASSERT_EQ(result.written, std::vector<std::string>{"Chart.qvm"});
    // Closes the library form, so what is read below comes from the merged file.
    selection.EmptyCache();

    FDOCUMENT merged;
    ASSERT_TRUE(merged.LoadFormStorage(Target("Chart")));
    ASSERT_EQ(merged.GetOleItems().size(), 1u);
    FDOCITEM* item = merged.FindOleItem(9);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetItemNumber(), 4u);
    ASSERT_TRUE(item->GetStorage());
    std::string type;
    EXPECT_TRUE(item->GetUserType(&type));
    EXPECT_EQ(type, "Graph Chart");
    // The class id is compared with a freshly made item of the same kind. The storage's own
    // identity must survive along with the readable type name.
    EXPECT_EQ(item->GetStorage()->GetClass(), olefix::Item("metafile", "Graph Chart").clsid);
    // Finding the frame from the item shows that the link was rebuilt on loading, and the id
    // confirms that it is the right frame.
    ASSERT_TRUE(item->GetFrame());
    EXPECT_EQ(item->GetFrame()->GetOleItemId(), 9);
}
