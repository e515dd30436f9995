/*
 * Checks how a form document turns its field values into bytes and back, and how its open, save,
 * command and close steps treat them. Fill data is a 32-bit mode, then a record per field (id or
 * name, value class, length, payload), then an end mark; the expected bytes are spelled out by
 * hand. Values travel from a Form to memory, to a separate file or to the DataStream stream in the
 * form's own file. TestWindows stands in for the screen and RecordingUi collects the messages
 * told. A reading that fails must leave field values as they were, and a failed save must leave
 * the stored record alone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "database/databasecontrol.h"
#include "document/core/enginestrings.h"
#include "document/core/hvlist.h"
#include "document/documentwindows.h"
#include "document/filldocument.h"
#include "fields/datatype.h"
#include "fields/datatypes.h"
#include "fields/imagedatatype.h"
#include "fields/numberdatatype.h"
#include "objects/ffield.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/compoundstorage.h"
#include "platform/storage/filestream.h"
#include "platform/strings/stringtable.h"
#include "support/formfield.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

namespace {

// The windows of a document as a test sees them: redraws are counted, an editor may be open.
class TestWindows : public DOCUMENTWINDOWS {
public:
    bool HasFillView() override { return fillView; }
    FieldAccess* GetActiveField() override { return active; }
    bool IsEditorTextChanged() override { return editorChanged; }
    // Ending an edit never refuses here. Both flags go into the call log as words, so skipCheck
    // true with discard false is logged as "end skip keep", which tests compare literally.
    bool EndFieldEdit(bool skipCheck, bool discard) override
    {
        calls.push_back(std::string("end ") + (skipCheck ? "skip " : "check ") + (discard ? "drop" : "keep"));
        // Plays the part of a real editor: the typed text reaches the field's value only when the
        // edit is kept. Without this a save could not be seen to pick up text that is still in the
        // editor.
        if (active && !discard && active->GetDataType())
            active->GetDataType()->SetValueText(editorText);
        return true;
    }
    void BeginFieldEdit(FieldAccess* field) override { calls.push_back("begin " + std::to_string(field->GetFieldId())); }
    void RedrawField(FieldAccess* field) override { redrawn.push_back(field->GetFieldId()); }
    void ActivateFirstField() override { calls.push_back("first"); }
    void ActivateView() override { calls.push_back("activate"); }
    void EnableViews(bool enable) override { calls.push_back(enable ? "enable" : "disable"); }
    // Commands are only noted, not run. A test that wants the effect of a posted command has to
    // send it through OnCmdMsg itself.
    void PostCommand(uint32_t command) override { posted.push_back(command); }

    bool fillView = false;
    // Borrowed from the document under test, and null while no field is being edited.
    FieldAccess* active = nullptr;
    bool editorChanged = false;
    std::string editorText;
    std::vector<std::string> calls;
    std::vector<int> redrawn;
    std::vector<uint32_t> posted;
};

// A fill document whose fields are made here, in field order.
struct Form {
    Form() { doc.SetWindows(&windows); }

    // Fields stay in the order they are added, whatever their ids, and mode 0 data is written in
    // that same order.
    FFIELD* Add(int16_t id, const std::string& name, uint8_t type = typeid_::Text)
    {
        return AddFormField(doc, id, name, type);
    }

    // Declared before doc, so it is destroyed after it. The document holds a plain pointer to
    // these windows, which must stay good for as long as the document lives.
    TestWindows windows;
    FILLDOCUMENT doc;
};

std::string Text(FFIELD* field)
{
    std::string out;
    field->GetDataType()->GetValueText(out);
    return out;
}

// Gives the fill data as a string without touching a file. Mode 0 names each field by its id, mode
// 1 by its name.
std::string Write(FILLDOCUMENT& doc, uint32_t mode)
{
    stg::MemoryStream out;
    stg::CArchive ar(out, stg::CArchive::store);
    doc.WriteFillData(ar, mode);
    // The archive is closed before the stream is looked at, so that nothing it may still hold back
    // is missing from the returned bytes.
    ar.Close();
    return out.Text();
}

// Feeds the bytes to ReadFillData as if they came from a file. With asChanges, loaded fields are
// also marked as changed and redrawn.
bool Read(FILLDOCUMENT& doc, const std::string& bytes, bool asChanges = false)
{
    stg::MemoryStream in(bytes);
    stg::CArchive ar(in, stg::CArchive::load);
    // The result is kept before the archive is given up, and Abort ends good and failed readings
    // alike, wherever in the input they stopped.
    const bool ok = doc.ReadFillData(ar, asChanges);
    ar.Abort();
    return ok;
}

// A file that cannot be opened comes back as an empty string, so a comparison with non-empty bytes
// fails instead of the test crashing.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads a stream straight from the form's file, apart from the document, to see what really
// reached the disk. The two texts in parentheses make a missing file or stream readable in a
// failed comparison.
std::string StreamBytes(const std::string& path, const std::string& name)
{
    // This opening denies writers, so the tests close or destroy the document that wrote the file
    // before they call it.
    auto root = stg::Storage::Open(path, stg::STGM_SHARE_DENY_WRITE | stg::STGM_READ);
    if (!root)
        return "(no file)";
    auto stream = root->OpenStream(name, stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READ);
    if (!stream)
        return "(no stream)";
    std::string bytes(stream->Size(), '\0');
    stream->Read(bytes.data(), bytes.size());
    return bytes;
}

// A field name as mode 1 stores it: a 16-bit length that leaves out the closing zero byte, the
// characters, then that zero. "Total" gives 05 00 54 6F 74 61 6C 00, eight bytes for a length of
// 5.
std::string Key(const std::string& name)
{
    return Le16(int(name.size())) + name + std::string(1, '\0');
}

// A complete text value: class 2 in 16 bits, the byte count in 32 bits, then the text with no
// closing zero. "Hi" gives 02 00 02 00 00 00 48 69.
std::string TextValue(const std::string& text)
{
    return Le16(2) + Le32(int32_t(text.size())) + text;
}

// Ends mode 0 data. It stands where the next field id would, and as a signed 16-bit id it reads as
// -1.
const std::string kEnd = Bytes({0xFF, 0xFF});
const std::string kMode0 = Le32(0);
const std::string kMode1 = Le32(1);

// Ends mode 1 data. It has the same shape as a field name, so the reader tells it from a field
// only by its text, which comes from the string table.
std::string EndKey()
{
    return Key(EngineStrings().Load(ids::FillDataEndKey));
}

// ---- the bytes of fill data ----

struct WriteCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char* name;
    uint32_t mode;
    // Makes the form's fields; with values, fills them in.
    std::function<void(Form&, bool values)> build;
    std::string expected;
};

class FillDataBytes : public ::testing::TestWithParam<WriteCase> {};

// Checks three things in turn: the bytes match the hand-made ones, an empty form with the same
// fields accepts them, and that form writes them out again unchanged. The last step shows that
// reading loses nothing that writing stores.
TEST_P(FillDataBytes, WritesReadsAndWritesTheSameBytes)
{
    const WriteCase& c = GetParam();
    Form filled;
    c.build(filled, true);
    const std::string bytes = Write(filled.doc, c.mode);
    EXPECT_EQ(bytes, c.expected);

    Form fresh;
    // The same fields are made again but left without values, so whatever the second writing holds
    // can only have come from the reading.
    c.build(fresh, false);
    ASSERT_TRUE(Read(fresh.doc, bytes));
    EXPECT_EQ(Write(fresh.doc, c.mode), bytes);
}

// Number payloads are eight-byte doubles, lowest byte first: 2.5 is 0x4004000000000000 and so ends
// in 04 40. A number without a value still gets a record, with length 0, and so does an empty
// text. A form without fields is just the mode and the end mark, six bytes.
INSTANTIATE_TEST_SUITE_P(
    Records, FillDataBytes,
    ::testing::Values(
        WriteCase{"NoFields", 0, [](Form&, bool) {}, Bytes({0, 0, 0, 0, 0xFF, 0xFF})},
        WriteCase{"Text", 0,
                  [](Form& f, bool values) {
                      FFIELD* hi = f.Add(7, "Greeting");
                      if (values)
                          hi->GetDataType()->SetValueText("Hi");
                  },
                  kMode0 + Bytes({0x07, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x48, 0x69}) + kEnd},
        WriteCase{"EmptyNumber", 0, [](Form& f, bool) { f.Add(3, "Amount", typeid_::Number); },
                  kMode0 + Le16(3) + Le16(4) + Le32(0) + kEnd},
        WriteCase{"Number", 0,
                  [](Form& f, bool values) {
                      auto* n = static_cast<NUMBERDATATYPE*>(f.Add(3, "Amount", typeid_::Number)->GetDataType());
                      if (values)
                          n->SetNumber(2.5);
                  },
                  kMode0 + Le16(3) + Le16(4) + Le32(8) + Bytes({0, 0, 0, 0, 0, 0, 0x04, 0x40}) + kEnd},
        WriteCase{"Image", 0,
                  [](Form& f, bool values) {
                      auto* image = static_cast<IMAGEDATATYPE*>(f.Add(9, "Photo", typeid_::Image)->GetDataType());
                      if (values) {
                          // The image payload is five bytes: this id with its lowest byte first,
                          // 04 03 02 01, then the kind, A0.
                          image->SetImageId(0x01020304);
                          image->SetImageKind(0xA0);
                      }
                  },
                  kMode0 + Le16(9) + Bytes({0x07, 0x00, 0x05, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01, 0xA0}) +
                      kEnd},
        WriteCase{"ByName", 1,
                  [](Form& f, bool values) {
                      // Left empty in both passes, so the record of a field without a value is
                      // also covered when fields go by name.
                      f.Add(3, "Total", typeid_::Number);
                      FFIELD* name = f.Add(4, "Name");
                      if (values)
                          name->GetDataType()->SetValueText("Ann");
                  },
                  kMode1 + Bytes({0x05, 0x00, 0x54, 0x6F, 0x74, 0x61, 0x6C, 0x00}) + Le16(4) + Le32(0) + Key("Name") +
                      TextValue("Ann") + EndKey()},
        WriteCase{"SeveralInOrder", 0,
                  [](Form& f, bool values) {
                      // Id 2 is added before id 1 to show that records follow the order of the
                      // fields and are not sorted by id.
                      FFIELD* a = f.Add(2, "A");
                      FFIELD* b = f.Add(1, "B");
                      if (values) {
                          a->GetDataType()->SetValueText("first");
                          b->GetDataType()->SetValueText("");
                      }
                  },
                  kMode0 + Le16(2) + TextValue("first") + Le16(1) + TextValue("") + kEnd}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// In mode 1 a field whose name equalled the end key would stop the reading early. One character
// outside letters, digits and the underscore is enough to keep the key apart from such names.
TEST(FillData, TheEndKeyHoldsACharacterNoFieldNameHolds)
{
    const std::string key = EngineStrings().Load(ids::FillDataEndKey);
    ASSERT_FALSE(key.empty());
    bool foreign = false;
    for (unsigned char ch : key)
        foreign = foreign || !(std::isalnum(ch) || ch == '_');
    EXPECT_TRUE(foreign);

    // Fields named like the words of the key still load, and so does the one after them.
    Form filled;
    filled.Add(1, "End")->GetDataType()->SetValueText("x");
    filled.Add(2, "END")->GetDataType()->SetValueText("y");
    // Comes last on purpose: if "End" or "END" were taken for the end key, this field would stay
    // empty.
    filled.Add(3, "After")->GetDataType()->SetValueText("z");
    const std::string bytes = Write(filled.doc, 1);
    Form fresh;
    FFIELD* a = fresh.Add(1, "End");
    FFIELD* b = fresh.Add(2, "END");
    FFIELD* c = fresh.Add(3, "After");
    ASSERT_TRUE(Read(fresh.doc, bytes));
    EXPECT_EQ(Text(a), "x");
    EXPECT_EQ(Text(b), "y");
    EXPECT_EQ(Text(c), "z");
}

// ---- reading what others wrote ----

struct ReadCase {
    const char* name;
    std::string bytes;
    bool result;
    const char* seven;  // what field 7 ("Seven") holds afterwards; it held "old"
    const char* eight;  // and field 8 ("Eight"), which held "was"
};

class FillDataInput : public ::testing::TestWithParam<ReadCase> {};

// Each case starts from the same two known values. A good reading changes just the fields it
// names; a failed one must change neither, even when a complete record came before the damage.
TEST_P(FillDataInput, LoadsWhatItCanUseOrChangesNothing)
{
    const ReadCase& c = GetParam();
    RecordingUi ui;
    Form form;
    FFIELD* seven = form.Add(7, "Seven");
    FFIELD* eight = form.Add(8, "Eight");
    seven->GetDataType()->SetValueText("old");
    eight->GetDataType()->SetValueText("was");
    // Setting the text marks the value as modified, so the mark is cleared here. Otherwise a
    // failed reading that wrongly set it could not be noticed.
    seven->GetDataType()->m_modified = 0;
    EXPECT_EQ(Read(form.doc, c.bytes), c.result);
    EXPECT_EQ(Text(seven), c.seven);
    EXPECT_EQ(Text(eight), c.eight);
    if (!c.result) {
        EXPECT_EQ(seven->GetDataType()->m_modified, 0u);
    }
    EXPECT_TRUE(ui.Ids().empty());  // reading tells nothing itself
}

// Unknown ids and names are stepped over by their length, and the record behind them still loads.
// An empty first name counts as no data and succeeds. Most failing cases put a good record for
// field 8 before the damage, so "was" proves it was not kept. ShortPayload promises 10 bytes and
// has 2; LengthBeyondTheEnd promises 0xFFFFFFFF and has 3. Two complete records still fail when
// the end mark is missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillDataInput,
    ::testing::Values(
        ReadCase{"UnknownIdIsSkipped", kMode0 + Le16(99) + TextValue("zz") + Le16(7) + TextValue("Hi") + kEnd, true,
                 "Hi", "was"},
        ReadCase{"UnknownNameIsSkipped",
                 kMode1 + Key("Gone") + TextValue("zz") + Key("Eight") + TextValue("new") + EndKey(), true, "old",
                 "new"},
        ReadCase{"EmptyFirstNameReadsNothing", kMode1 + Key("") + Key("Seven") + TextValue("no"), true, "old", "was"},
        ReadCase{"AnyOtherModeIsByName", Le32(5) + Key("Seven") + TextValue("five") + EndKey(), true, "five",
                 "was"},
        ReadCase{"ShortPayload", kMode0 + Le16(8) + TextValue("new") + Le16(7) + Le16(2) + Le32(10) + "ab", false,
                 "old", "was"},
        ReadCase{"LengthBeyondTheEnd", kMode0 + Le16(8) + TextValue("new") + Le16(7) + Le16(2) + Le32(-1) + "abc",
                 false, "old", "was"},
        ReadCase{"ShortValueHead", kMode0 + Le16(8) + TextValue("new") + Le16(7) + Le16(2), false, "old", "was"},
        ReadCase{"MissingEndMark", kMode0 + Le16(8) + TextValue("new") + Le16(7) + TextValue("Hi"), false, "old",
                 "was"},
        ReadCase{"MissingEndKey", kMode1 + Key("Eight") + TextValue("new"), false, "old", "was"},
        ReadCase{"NameBeyondTheEnd", kMode1 + Key("Eight") + TextValue("new") + Le16(300) + "Sev", false, "old",
                 "was"},
        ReadCase{"NoMode", Bytes({0, 0}), false, "old", "was"},
        ReadCase{"Nothing", "", false, "old", "was"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Field 3 holds a number, class 4, but the data offers text, class 2. The record is skipped by its
// length rather than failing the reading, so 12 stays and the next record is found in the right
// place.
TEST(FillData, AValueOfTheWrongClassIsPassedOver)
{
    Form form;
    auto* amount = static_cast<NUMBERDATATYPE*>(form.Add(3, "Amount", typeid_::Number)->GetDataType());
    FFIELD* name = form.Add(4, "Name");
    amount->SetNumber(12);
    ASSERT_TRUE(Read(form.doc, kMode0 + Le16(3) + TextValue("text") + Le16(4) + TextValue("Bo") + kEnd));
    EXPECT_EQ(amount->Value(), 12.0);
    EXPECT_EQ(Text(name), "Bo");
}

TEST(FillData, ALockedFieldKeepsItsValueUnlessItIsReadOnly)
{
    Form form;
    FFIELD* locked = form.Add(1, "Locked");
    FFIELD* readOnly = form.Add(2, "ReadOnly");
    FFIELD* next = form.Add(3, "Next");
    locked->GetDataType()->SetValueText("kept");
    // Locks all three fields. Field 2 then becomes read-only as well, and field 3 is unlocked
    // again, which gives one field for each outcome: kept, loaded although locked, and loaded.
    form.doc.SetAllFieldsLocked(true);
    readOnly->SetReadOnly(1);
    form.doc.SetFieldLocked(3, false);
    ASSERT_TRUE(Read(form.doc, kMode0 + Le16(1) + TextValue("a") + Le16(2) + TextValue("b") + Le16(3) +
                                   TextValue("c") + kEnd));
    EXPECT_EQ(Text(locked), "kept");
    EXPECT_EQ(Text(readOnly), "b");
    EXPECT_EQ(Text(next), "c");
}

// A type that takes its record and then refuses it.
class REFUSINGTYPE : public DATATYPE {
public:
    // The same class as text, so the record is not passed over as foreign and really reaches
    // LoadValue.
    uint16_t GetValueClass() const override { return 2; }
    bool LoadValue(stg::CArchive& ar) override
    {
        // Takes the value first and refuses afterwards, so the field may already be changed when
        // the failure is seen. Restoring only the earlier fields would not cover that.
        DATATYPE::LoadValue(ar);
        return false;
    }
};

// By the time the third field refuses, the first has been given a new text and the number has been
// emptied by a record of length 0. Both have to return, along with the modified mark and the
// value-set mark.
TEST(FillData, AReadingThatFailsHalfWayPutsEveryFieldBack)
{
    Form form;
    FFIELD* first = form.Add(1, "First");
    auto* number = static_cast<NUMBERDATATYPE*>(form.Add(2, "Number", typeid_::Number)->GetDataType());
    FFIELD* refusing = form.Add(3, "Refusing");
    refusing->SetDataType(new REFUSINGTYPE);
    first->GetDataType()->SetValueText("before");
    first->GetDataType()->m_modified = 0;
    first->SetValueSet(0);
    number->SetNumber(4);

    const std::string bytes = kMode0 + Le16(1) + TextValue("after") + Le16(2) + Le16(4) + Le32(0) + Le16(3) +
                              TextValue("no") + kEnd;
    // Read as changes, the mode that would mark and redraw fields. The checks below show that a
    // failed reading leaves no such traces.
    EXPECT_FALSE(Read(form.doc, bytes, true));
    EXPECT_EQ(Text(first), "before");
    EXPECT_EQ(first->GetDataType()->m_modified, 0u);
    EXPECT_EQ(first->GetValueSet(), 0u);
    EXPECT_EQ(number->Value(), 4.0);
    EXPECT_TRUE(form.windows.redrawn.empty());
}

// The data lists field 2 before field 1, with the unknown id 99 between them. The redraws come out
// as 2, 1, so they follow the data and not the form, and a skipped record causes none.
TEST(FillData, ReadAsChangesMarksAndRedrawsEachLoadedField)
{
    const std::string bytes = kMode0 + Le16(2) + TextValue("b") + Le16(99) + TextValue("x") + Le16(1) +
                              TextValue("a") + kEnd;
    for (bool asChanges : {false, true}) {
        Form form;
        FFIELD* a = form.Add(1, "A");
        FFIELD* b = form.Add(2, "B");
        // Cleared so that the 1 expected after a reading as changes can only come from that
        // reading.
        a->SetValueSet(0);
        ASSERT_TRUE(Read(form.doc, bytes, asChanges));
        EXPECT_EQ(form.windows.redrawn, asChanges ? std::vector<int>({2, 1}) : std::vector<int>());
        EXPECT_EQ(a->GetDataType()->m_modified, asChanges ? 1u : 0u);
        EXPECT_EQ(a->GetValueSet(), asChanges ? 1u : 0u);
        EXPECT_EQ(Text(b), "b");
    }
}

// ---- files and streams ----

TEST(FillDataFile, SavesBesideTheFormAndLoadsBack)
{
    RecordingUi ui;
    TempDir dir;
    Form filled;
    filled.Add(7, "Seven")->GetDataType()->SetValueText("Hi");
    // Gives the document its path, from which the name of the fill data file is later made. Only
    // the last extension is replaced: order.form.qvm becomes order.form.qvx.
    ASSERT_TRUE(filled.doc.SaveFormStorage(dir.File("order.form.qvm")));
    ASSERT_TRUE(filled.doc.SaveFillData(0, nullptr, false));  // into the form
    ASSERT_TRUE(filled.doc.SaveFillDataToFile(0, nullptr));
    const std::string expected = kMode0 + Le16(7) + TextValue("Hi") + kEnd;
    EXPECT_EQ(FileBytes(dir.File("order.form.qvx")), expected);

    const std::string other = dir.File("other.qvx");
    // With a path given, the data goes to that file and not into the form, here by field name.
    ASSERT_TRUE(filled.doc.SaveFillData(1, &other, false));
    EXPECT_EQ(FileBytes(other), kMode1 + Key("Seven") + TextValue("Hi") + EndKey());

    Form fresh;
    FFIELD* seven = fresh.Add(7, "Seven");
    ASSERT_TRUE(fresh.doc.LoadFillData(false, &other));
    EXPECT_EQ(Text(seven), "Hi");
    EXPECT_TRUE(ui.Ids().empty());
    // Written, read and written again, byte for byte.
    const std::string again = dir.File("again.qvx");
    ASSERT_TRUE(fresh.doc.SaveFillDataToFile(1, &again));
    EXPECT_EQ(FileBytes(again), FileBytes(other));
}

// A save over an existing file must either replace it whole or leave it alone. The file is held
// open so that the save fails, and then both its content and its folder are checked.
TEST(FillDataFile, AFailedWriteKeepsTheOldFile)
{
    RecordingUi ui;
    TempDir dir;
    Form form;
    form.Add(7, "Seven")->GetDataType()->SetValueText("new");
    const std::string path = dir.File("kept.qvx");
    {
        std::ofstream(path, std::ios::binary) << "old data";
    }
    {
        // Another open holds the file share-exclusive.
        auto holder = stg::FileStream::OpenRead(path, true);
        ASSERT_TRUE(holder);
        EXPECT_FALSE(form.doc.SaveFillDataToFile(0, &path));
        EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::InvalidFileName});
        EXPECT_FALSE(form.doc.LoadFillDataFromFile(false, &path));
    }
    EXPECT_EQ(FileBytes(path), "old data");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"kept.qvx"});  // no temporary left behind
}

TEST(FillDataFile, AFormWithoutAPathHasNoFillDataFile)
{
    RecordingUi ui;
    TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    // A path made from an empty document path would land in the working directory. Moving to an
    // empty folder makes such a stray file visible to the check below.
    std::filesystem::current_path(dir.Path());
    Form form;
    form.Add(7, "Seven");
    // Loading fails quietly, since having no fill data is no error, while the save further down
    // does tell the user.
    EXPECT_FALSE(form.doc.LoadFillDataFromFile(false, nullptr));
    EXPECT_TRUE(ui.Ids().empty());
    EXPECT_FALSE(form.doc.SaveFillDataToFile(0, nullptr));
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::InvalidFileName});
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    // Has to be reached even when a check above fails, which is why those checks are EXPECT and
    // not ASSERT: an ASSERT would leave the test and keep the whole process in the temporary
    // folder.
    std::filesystem::current_path(before);
}

TEST(FillDataStream, IsWrittenFreshAndCommitted)
{
    RecordingUi ui;
    TempDir dir;
    const std::string path = dir.File("form.qvm");
    Form form;
    FFIELD* seven = form.Add(7, "Seven");
    // Saved first and then replaced by two letters. If the stream were written over in place, the
    // rest of this longer text would remain behind the new end mark.
    seven->GetDataType()->SetValueText("a long value that leaves a tail");
    ASSERT_TRUE(form.doc.SaveFormStorage(path));
    seven->GetDataType()->SetValueText("Hi");
    ASSERT_TRUE(form.doc.SaveFillDataToStream(0));
    form.doc.CloseFormStorage();
    EXPECT_EQ(StreamBytes(path, "DataStream"), kMode0 + Le16(7) + TextValue("Hi") + kEnd);
    EXPECT_TRUE(ui.Ids().empty());
}

TEST(FillDataStream, WithoutAFileTheStreamCannotBeMade)
{
    RecordingUi ui;
    Form form;
    EXPECT_FALSE(form.doc.SaveFillDataToStream(0));
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::FillStreamFailed});
    EXPECT_FALSE(form.doc.LoadFillDataFromStream(false));
}

// The third argument says whether the save is a new record. With true the counter goes up by one,
// and the plain save that follows leaves it there.
TEST(FillDataStream, ANewRecordRaisesTheCounterFirst)
{
    RecordingUi ui;
    TempDir dir;
    Form form;
    form.Add(7, "Seven");
    ASSERT_TRUE(form.doc.SaveFormStorage(dir.File("form.qvm")));
    const uint32_t counter = form.doc.GetCounter();
    ASSERT_TRUE(form.doc.SaveFillData(0, nullptr, true));
    EXPECT_EQ(form.doc.GetCounter(), counter + 1);
    ASSERT_TRUE(form.doc.SaveFillData(0, nullptr, false));
    EXPECT_EQ(form.doc.GetCounter(), counter + 1);
}

TEST(FillDataStream, SavingStoresTheOpenEditorsText)
{
    RecordingUi ui;
    TempDir dir;
    Form form;
    FFIELD* seven = form.Add(7, "Seven");
    ASSERT_TRUE(form.doc.SaveFormStorage(dir.File("form.qvm")));
    form.windows.active = seven;
    form.windows.editorText = "typed";
    ASSERT_TRUE(form.doc.SaveFillData(0, nullptr, false));
    // The edit is ended without a check and with its text kept, then started again on the same
    // field, so the user can go on typing after the save.
    EXPECT_EQ(form.windows.calls, (std::vector<std::string>{"end skip keep", "begin 7"}));
    form.doc.CloseFormStorage();
    EXPECT_EQ(StreamBytes(dir.File("form.qvm"), "DataStream"), kMode0 + Le16(7) + TextValue("typed") + kEnd);
}

// A filled form saved with the document keeps its values in its own file, read-write or read-only.
TEST(FillDataStream, AFilledFormSavedAndReopenedShowsItsValues)
{
    RecordingUi ui;
    TempDir dir;
    const std::string path = dir.File("filled.qvm");
    {
        // This inner form is gone at the end of the block, which releases the file before it is
        // opened again.
        Form form;
        form.Add(7, "Seven")->GetDataType()->SetValueText("Hi");
        static_cast<NUMBERDATATYPE*>(form.Add(8, "Eight", typeid_::Number)->GetDataType())->SetNumber(3);
        auto* image = static_cast<IMAGEDATATYPE*>(form.Add(9, "Photo", typeid_::Image)->GetDataType());
        image->SetImageId(5);
        image->SetImageKind(0xA0);
        ASSERT_TRUE(form.doc.SaveFormStorage(path));
    }
    const std::string stored = StreamBytes(path, "DataStream");
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "read-write");
        FILLDOCUMENT doc;
        // Has to come before loading, because it decides whether the storage is opened for
        // writing.
        doc.SetShareRead(readOnly);
        ASSERT_TRUE(doc.LoadFormStorage(path));
        EXPECT_EQ(doc.GetRootStorage()->IsWritable(), !readOnly);
        // Loading the form brings back its fields; their values come in this separate step, from
        // the form's own stream because no path is given.
        ASSERT_TRUE(doc.LoadFillData(false, nullptr));
        auto* seven = static_cast<FFIELD*>(doc.FindFieldById(7)->AsObject());
        EXPECT_EQ(Text(seven), "Hi");
        auto* eight = static_cast<NUMBERDATATYPE*>(doc.FindFieldById(8)->GetDataType());
        EXPECT_EQ(eight->Value(), 3.0);
        auto* photo = static_cast<IMAGEDATATYPE*>(doc.FindFieldById(9)->GetDataType());
        EXPECT_EQ(photo->GetImageId(), 5u);
        // Compares all three fields at once, including the image kind, which is not checked on its
        // own.
        EXPECT_EQ(Write(doc, 0), stored);
    }
    EXPECT_TRUE(ui.Ids().empty());
}

// ---- the document's steps ----

// A form saved through the document with its fill data: field 7 "Hi", field 8 the number 3.
std::string SaveFilledForm(TempDir& dir, const std::string& name = "filled.qvm")
{
    const std::string path = dir.File(name);
    Form form;
    form.Add(7, "Seven")->GetDataType()->SetValueText("Hi");
    static_cast<NUMBERDATATYPE*>(form.Add(8, "Eight", typeid_::Number)->GetDataType())->SetNumber(3);
    // An EXPECT, because ASSERT can only be used in functions that return nothing and this one
    // returns the path.
    EXPECT_TRUE(form.doc.OnSaveDocument(path));
    return path;
}

TEST(FillDocumentOpen, ShowsTheFormsValuesReadWriteAndReadOnly)
{
    RecordingUi ui;
    TempDir dir;
    const std::string path = SaveFilledForm(dir);
    const std::string stored = kMode0 + Le16(7) + TextValue("Hi") + Le16(8) + Le16(4) + Le32(8) +
                               Bytes({0, 0, 0, 0, 0, 0, 0x08, 0x40}) + kEnd;
    EXPECT_EQ(StreamBytes(path, "DataStream"), stored);
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "read-write");
        // Here the file's own permissions make it read-only, and the document has to notice this
        // by itself. No sharing flag is set beforehand.
        ASSERT_EQ(::chmod(path.c_str(), readOnly ? 0444 : 0644), 0);
        TestWindows windows;
        FILLDOCUMENT doc;
        doc.SetWindows(&windows);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_EQ(doc.GetRootStorage()->IsWritable(), !readOnly);
        ASSERT_TRUE(doc.GetDatabaseControl());
        EXPECT_EQ(Text(static_cast<FFIELD*>(doc.FindFieldById(7)->AsObject())), "Hi");
        EXPECT_EQ(static_cast<NUMBERDATATYPE*>(doc.FindFieldById(8)->GetDataType())->Value(), 3.0);
        EXPECT_EQ(Write(doc, 0), stored);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(windows.redrawn.empty());  // loading at open redraws nothing
        // After opening, the views stay disabled until the query has run.
        EXPECT_EQ(windows.calls.back(), "disable");

        // The query the shown form posts enables the views again and keeps the values.
        doc.OnShowDocument(true);
        EXPECT_EQ(windows.posted, std::vector<uint32_t>{cmd::OpenQuery});
        // TestWindows has only noted the posted command, so it is sent by hand here. The control
        // attached at opening takes it.
        EXPECT_TRUE(doc.OnCmdMsg(cmd::OpenQuery, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(windows.calls.back(), "enable");
        EXPECT_EQ(Text(static_cast<FFIELD*>(doc.FindFieldById(7)->AsObject())), "Hi");
    }
    EXPECT_TRUE(ui.Ids().empty());
}

// Field 7 has a complete new text, but field 8 promises 8 bytes and has 2. Opening goes on with
// one message, and field 7 stays empty instead of showing "Changed".
TEST(FillDocumentOpen, DamagedFillDataIsToldAndTheFormStillOpens)
{
    RecordingUi ui;
    TempDir dir;
    const std::string path = SaveFilledForm(dir);
    {
        auto root = stg::Storage::Open(path, stg::STGM_TRANSACTED | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE);
        ASSERT_TRUE(root);
        auto stream = root->CreateStream("DataStream", stg::STGM_CREATE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_WRITE);
        ASSERT_TRUE(stream);
        const std::string damaged = kMode0 + Le16(7) + TextValue("Changed") + Le16(8) + Le16(4) + Le32(8) + "ab";
        ASSERT_TRUE(stream->Write(damaged.data(), damaged.size()));
        // The stream is let go before the commit. The storage is transacted, so without that
        // commit the damaged data would not reach the file.
        stream.reset();
        ASSERT_EQ(root->Commit(), stg::StgResult::Ok);
    }
    FILLDOCUMENT doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::FillDataDamaged});
    EXPECT_EQ(Text(static_cast<FFIELD*>(doc.FindFieldById(7)->AsObject())), "");
}

TEST(FillDocumentOpen, AFormWithoutFillDataOpensQuietly)
{
    RecordingUi ui;
    TempDir dir;
    const std::string path = dir.File("plain.qvm");
    {
        FDOCUMENT plain;
        ASSERT_TRUE(plain.SaveFormStorage(path));
    }
    FILLDOCUMENT doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(ui.Ids().empty());
    EXPECT_TRUE(doc.GetDatabaseControl());
    // A file that does not exist fails to open, and no database control is left attached to the
    // document.
    FILLDOCUMENT missing;
    EXPECT_FALSE(missing.OnOpenDocument(dir.File("missing.qvm")));
    EXPECT_FALSE(missing.GetDatabaseControl());
}

// A document without a control reports each command as taken yet disabled, so nothing else picks
// it up. Once a control is attached, the same save command becomes enabled.
TEST(FillDocumentCommands, WithoutAControlEveryCommandIsTakenAndNothingHappens)
{
    RecordingUi ui;
    Form form;
    CCmdUI save(cmd::FileSave);
    EXPECT_TRUE(UpdateCommand(form.doc, save));
    EXPECT_FALSE(save.m_enabled);
    EXPECT_TRUE(form.doc.OnCmdMsg(cmd::FileSaveAs, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(ui.Ids().empty());

    // An activation attaches a control, which takes its query; the rest goes the form's way.
    form.doc.OnFrameWindowActivate(true);
    ASSERT_TRUE(form.doc.GetDatabaseControl());
    CCmdUI query(cmd::OpenQuery);
    EXPECT_TRUE(UpdateCommand(form.doc, query));
    EXPECT_TRUE(query.m_enabled);
    CCmdUI saveAgain(cmd::FileSave);
    EXPECT_TRUE(UpdateCommand(form.doc, saveAgain));
    EXPECT_TRUE(saveAgain.m_enabled);
}

TEST(FillDocumentCommands, DeactivationStoresANewRecordAndDropsTheControl)
{
    RecordingUi ui;
    TempDir dir;
    const std::string path = SaveFilledForm(dir);
    FILLDOCUMENT doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    const uint32_t counter = doc.GetCounter();
    static_cast<FFIELD*>(doc.FindFieldById(7)->AsObject())->GetDataType()->SetValueText("Bye");
    EXPECT_TRUE(doc.OnUpdateDocument());
    EXPECT_EQ(doc.GetCounter(), counter + 1);
    doc.OnDeactivate();
    // Leaving the document stores another new record, which makes two since opening: one from the
    // update and one from here.
    EXPECT_EQ(doc.GetCounter(), counter + 2);
    EXPECT_FALSE(doc.GetDatabaseControl());
    doc.OnCloseDocument();
    // The first 15 bytes are the mode (4), the id (2), the class (2), the length (4) and "Bye"
    // (3). The record of field 8 follows and is not compared.
    EXPECT_EQ(StreamBytes(path, "DataStream").substr(0, 15), kMode0 + Le16(7) + TextValue("Bye"));
    EXPECT_TRUE(ui.Ids().empty());
}

// A type whose value cannot be written.
class UNWRITABLETYPE : public DATATYPE {
public:
    // Counts as text, so only the writing goes wrong and not the kind of value.
    uint16_t GetValueClass() const override { return 2; }
    bool SaveValue(stg::CArchive&) const override
    {
        // Thrown in the middle of a save, after the mode and perhaps other records have been
        // written, so the save has to undo a half-written stream.
        throw stg::CArchiveException(stg::CArchiveException::writeFault);
    }
};

// How the save of a new record is kept from finishing.
enum class Breaks { Commit, Record };

struct FailedRecordCase {
    const char* name;
    Breaks breaks;
    // The messages for one failed attempt. The test makes three attempts and expects this list
    // three times over.
    std::vector<unsigned> told;
};

class FailedNewRecord : public ::testing::TestWithParam<FailedRecordCase> {};

// The record and the raised counter reach the file together or not at all; nothing of a
// failed save is left pending for a later commit of the form.
TEST_P(FailedNewRecord, LeavesTheCounterAndTheRecordAsTheyWere)
{
    const FailedRecordCase& c = GetParam();
    RecordingUi ui;
    TempDir dir;
    const std::string folder = dir.File("forms");
    const std::string away = dir.File("away");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string path = SaveFilledForm(dir, "forms/filled.qvm");
    TestWindows windows;
    FILLDOCUMENT doc;
    doc.SetWindows(&windows);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // A first save that succeeds, so the file holds a known record and a raised counter to compare
    // with after the failures.
    ASSERT_TRUE(doc.SaveFillData(0, nullptr, true));
    const uint32_t counter = doc.GetCounter();
    FFIELD* seven = static_cast<FFIELD*>(doc.FindFieldById(7)->AsObject());
    seven->GetDataType()->SetValueText("Changed");
    // Either the folder is moved, so that the open document can no longer commit to its path, or
    // field 7 gets a value that throws when written.
    if (c.breaks == Breaks::Commit)
        std::filesystem::rename(folder, away);
    else
        seven->SetDataType(new UNWRITABLETYPE);

    // The same failure is tried by three ways: a direct save, an update and an embedding. The
    // counter must be back at its old value after each of them, not just at the end.
    EXPECT_FALSE(doc.SaveFillData(0, nullptr, true));
    EXPECT_EQ(doc.GetCounter(), counter);
    EXPECT_FALSE(doc.OnUpdateDocument());
    EXPECT_EQ(doc.GetCounter(), counter);
    // An embedding is not saved over a fill save that failed.
    std::unique_ptr<stg::Storage> embedding = stg::Storage::Create("", stg::STGM_READWRITE);
    ASSERT_TRUE(embedding);
    EXPECT_FALSE(doc.OnSaveEmbedding(embedding.get()));
    EXPECT_FALSE(embedding->HasElement("Contents"));
    EXPECT_EQ(doc.GetCounter(), counter);
    std::vector<unsigned> told;
    for (int i = 0; i < 3; ++i)
        told.insert(told.end(), c.told.begin(), c.told.end());
    EXPECT_EQ(ui.Ids(), told);

    // The folder returns before the document closes. If a failed save had left something pending,
    // closing could now write it, and the two stream checks below would show it.
    if (c.breaks == Breaks::Commit)
        std::filesystem::rename(away, folder);
    const std::string record = kMode0 + Le16(7) + TextValue("Hi");
    doc.OnCloseDocument();
    EXPECT_EQ(StreamBytes(path, "DataStream").substr(0, record.size()), record);
    EXPECT_EQ(StreamBytes(path, "CounterStream"), Le32(int32_t(counter)));
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedNewRecord,
                         ::testing::Values(FailedRecordCase{"CommitFails", Breaks::Commit, {ids::CounterSaveFailed}},
                                           FailedRecordCase{"RecordCannotBeWritten", Breaks::Record, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- fields and the database control ----

TEST(FillDocumentFields, ChangeFlagsModificationAndTheOpenEditor)
{
    Form form;
    FFIELD* a = form.Add(1, "A");
    FFIELD* b = form.Add(2, "B");
    EXPECT_EQ(form.doc.GetCurrentFieldId(), -1);
    EXPECT_FALSE(form.doc.IsAnyFieldModified());
    b->GetDataType()->SetValueText("changed");
    EXPECT_TRUE(form.doc.IsAnyFieldModified());
    EXPECT_TRUE(form.doc.IsFieldModified(2));
    EXPECT_FALSE(form.doc.IsFieldModified(1));
    EXPECT_FALSE(form.doc.IsFieldModified(42));

    form.doc.SetModifiedFlag(true);
    // Clears the marks of the fields and of the document together, and then asks the windows for
    // the first field.
    form.doc.ResetFieldChangeFlags();
    EXPECT_FALSE(form.doc.IsAnyFieldModified());
    EXPECT_FALSE(form.doc.IsModified());
    EXPECT_EQ(form.windows.calls, std::vector<std::string>{"first"});

    form.windows.active = a;
    form.windows.editorChanged = true;
    EXPECT_EQ(form.doc.GetCurrentFieldId(), 1);
    // The value of field 1 was never marked; the changed text in its open editor is enough to
    // count as modified.
    EXPECT_TRUE(form.doc.IsFieldModified(1));
    EXPECT_FALSE(form.doc.IsFieldModified(2));
    EXPECT_TRUE(form.doc.IsAnyFieldModified());

    EXPECT_TRUE(form.doc.RedrawField(2));
    EXPECT_FALSE(form.doc.RedrawField(42));
    EXPECT_EQ(form.windows.redrawn, std::vector<int>{2});
    EXPECT_FALSE(form.doc.IsDatabaseOpening());
    EXPECT_FALSE(form.doc.IsDatabaseTableMissing());
}

// The second call finds a fill view already there and does nothing, so "activate" is logged once.
TEST(FillDocumentFields, ActivatingTheFillViewOnlyWithoutOne)
{
    Form form;
    form.doc.ActivateFillView(nullptr);
    form.windows.fillView = true;
    form.doc.ActivateFillView(nullptr);
    EXPECT_EQ(form.windows.calls, std::vector<std::string>{"activate"});
}

TEST(FillDocumentFields, ResetDefaultsGivesEveryFieldItsDefaultAndRedraws)
{
    RecordingUi ui;
    Form form;
    FFIELD* a = form.Add(1, "A");
    auto* number = static_cast<NUMBERDATATYPE*>(form.Add(2, "N", typeid_::Number)->GetDataType());
    std::string error;
    ASSERT_TRUE(a->GetDataType()->SetDefaultText("Default", error, 1));
    a->GetDataType()->SetValueText("typed");
    number->SetNumber(9);
    form.doc.ResetFieldDefaults(true);
    EXPECT_EQ(Text(a), "Default");
    // This field has no default of its own, so a reset empties it, which is not the same as
    // setting it to zero.
    EXPECT_FALSE(number->Value().has_value());
    EXPECT_EQ(form.windows.redrawn, (std::vector<int>{1, 2}));
    EXPECT_TRUE(ui.Ids().empty());
}

TEST(DatabaseControl, WithoutADatabaseTheQueryOnlyRefreshesTheForm)
{
    Form form;
    FFIELD* a = form.Add(1, "A");
    a->GetDataType()->SetValueText("loaded");
    DATABASECONTROL control;
    EXPECT_TRUE(control.IsNoAccess());
    EXPECT_FALSE(control.IsNewRecord());
    // With no database there is nothing to store, and that counts as success, so a caller is not
    // held back.
    EXPECT_TRUE(control.SaveIfModified(true));
    ASSERT_TRUE(control.AttachDatabase(&form.doc.GetDataLinks(), &form.doc));

    CCmdUI state(cmd::OpenQuery);
    EXPECT_TRUE(UpdateCommand(control, state));
    EXPECT_TRUE(state.m_enabled);
    // Not taken by the control, which leaves the command free to go the form's way.
    EXPECT_FALSE(control.OnCmdMsg(cmd::FileSave, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(control.OnCmdMsg(cmd::OpenQuery, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(Text(a), "loaded");
    // The query keeps the loaded text but clears its modified mark, so the values shown count as
    // the unchanged starting point.
    EXPECT_EQ(a->GetDataType()->m_modified, 0u);
    EXPECT_EQ(form.windows.calls, (std::vector<std::string>{"first", "enable"}));
    EXPECT_EQ(form.windows.redrawn, std::vector<int>{1});
}

// ---- the formula library's owned lists ----

struct CountedElement : HVELEMENT {
    // Counts through a pointer to the test's own variable, since the number has to outlive the
    // deleted element.
    explicit CountedElement(int* deleted) : m_deleted(deleted) {}
    ~CountedElement() override { ++*m_deleted; }
    int* m_deleted;
};

TEST(OwnedList, EmptyingAndDestroyingDeleteEveryElement)
{
    int deleted = 0;
    HVLIST list;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(list.Append(new CountedElement(&deleted)));
    // Deletes the elements but not the list, which is a local variable here and must stay usable.
    FILLDOCUMENT::EmptyOwnedList(list);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(deleted, 3);

    auto* owned = new HVLIST;
    ASSERT_TRUE(owned->Append(new CountedElement(&deleted)));
    // Deletes the list along with its elements, so it must have been made with new. The one
    // element raises the count from 3 to 4.
    FILLDOCUMENT::DestroyOwnedList(owned);
    EXPECT_EQ(deleted, 4);
    // Null is accepted and does nothing.
    FILLDOCUMENT::DestroyOwnedList(nullptr);
}

}  // namespace
