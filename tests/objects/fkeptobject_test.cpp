#include "objects/fkeptobject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/fdocument.h"
#include "document/fobjlist.h"
#include "objects/fbdry.h"
#include "objects/fbox.h"
#include "objects/fcell.h"
#include "objects/formole.h"
#include "document/border.h"
#include "objects/ftable.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/compoundstorage.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/tempdir.h"
#include "support/testcanvas.h"

namespace {

constexpr uint8_t kListTag = 41;

std::string Text(const std::string& s)
{
    return Le16(int(s.size() + 1)) + s + std::string(1, '\0');
}

// Sub-group 1 with a name, and a style source when one is given.
std::string Base(uint16_t page, RECT r, const std::string& name, const std::string& style = "")
{
    std::string base = Leaf(0x81, Le16(page) + Le32(r.left) + Le32(r.top) + Le32(r.right) + Le32(r.bottom));
    base += Leaf(0x82, Text(name));
    if (!style.empty())
        base += Leaf(0x83, Text(style));
    return Bytes({1}) + base + Leaf(0x84, Le16(0)) + Bytes({0xFF});
}

// Records of the classes the engine keeps, with leaves and groups of their own after the base.
std::string Button(uint16_t page, const std::string& name = "Send")
{
    return Bytes({13}) + Base(page, {100, 100, 1500, 500}, name) + Leaf(0x85, Bytes({1, 2, 3})) +
           Bytes({7}) + Leaf(0x81, Text("mailto:office")) + Bytes({8, 0x82, 1, 0, 9, 0xFF, 0xFF, 0xFF});
}

// A table's record: the parts' records come from the parts' own writers, the lines on the
// table's page as a read table gives them.
std::string Table(uint16_t page, const std::string& name = "Grid", const std::string& style = "")
{
    FCELL cell;
    EXPECT_TRUE(cell.Init(nullptr, 0, 0));
    cell.SetFieldId(1);
    cell.StoreRect(200, 2000, 2200, 2400);
    FBDRY line;
    EXPECT_TRUE(line.Init(nullptr, FBDRY::kNone, FBDRY::kNone));
    line.SetPage(page);
    const std::string cellRecord = Write([&](RECORDARCHIVE& ra) { cell.Save(ra, objtag::Cell); });
    const std::string lineRecord = Write([&](RECORDARCHIVE& ra) { line.Save(ra, objtag::Boundary); });
    return Bytes({15}) + Base(page, {200, 2000, 2200, 2400}, name, style) +
           Leaf(0x81, Le16(1) + Le16(1) + Le16(0) + Le16(0) + Le16(0)) +
           Leaf(0x82, Le16(200) + Le16(2200) + Le16(2000) + Le16(2400)) + Bytes({0x42}) + cellRecord + lineRecord +
           lineRecord + lineRecord + lineRecord + Bytes({0xFF, 0x4E}) + Leaf(0x83, Text("Amount")) + Bytes({0xFF, 5}) +
           Leaf(0x81, Le32(0) + Le32(0)) + Bytes({0xFF, 0xFF});
}

// A barcode object has a class of its own; it stands in the lists beside the kept ones.
std::string Barcode(uint16_t page)
{
    std::string settings;
    for (uint16_t word : {8, 1, 0, 0, 0, 0, 0, 0, 0})
        settings += Le16(word);
    return Bytes({16}) + Base(page, {3000, 300, 6000, 1300}, "Code") + Bytes({2}) + Leaf(0x82, std::string(12, '\0')) +
           Bytes({0xFF, 0x31, 4}) + Leaf(0x81, settings) + Leaf(0x82, Le16(4) + "1234") +
           Leaf(0x83, Le16(8) + "01234567") + Bytes({0xFF, 0xFF, 4}) +
           Leaf(0x81, Bytes({0, 0, 0, 0}) + Le32(0) + Le16(0) + Le16(240)) + Bytes({0xFF, 0xFF});
}

// Frames of embedded objects have a class of their own; one without its item draws nothing
// when it has no border.
std::string OleFrame(uint16_t page)
{
    FORMOLE frame;
    EXPECT_TRUE(frame.CreateAttributes());
    BORDER none;
    none.SetStyle(BORDER::kStyleNone);
    frame.SetBorder(&none);
    frame.SetRect(500, 500, 3500, 2500);
    frame.SetPage(page);
    frame.SetStoredName("Chart");
    frame.SetItemId(1);
    frame.SetExtent(1000, 2000);
    return Save(frame);
}

std::string BoxRecord(uint16_t page)
{
    FBOX box;
    EXPECT_TRUE(box.CreateAttributes());
    box.SetRect(100, 100, 900, 900);
    box.SetPage(page);
    box.SetStoredName("Frame");
    return Save(box);
}

std::string List(const std::vector<std::string>& records)
{
    std::string bytes = Bytes({kListTag});
    for (const std::string& r : records)
        bytes += r;
    return bytes + Bytes({0xFF});
}

void Load(const std::string& bytes, FOBJLIST& list)
{
    ReadGroup(bytes, [&](RECORDARCHIVE& ra) { list.Load(ra, nullptr); });
}

std::string SaveList(FOBJLIST& list)
{
    return Write([&](RECORDARCHIVE& ra) { list.Save(ra, kListTag, false); });
}

struct Placed {
    uint8_t tag;
    uint16_t page;
    std::string name;
};

std::vector<Placed> Outline(const FOBJLIST& list)
{
    std::vector<Placed> out;
    for (FORMOBJ* o = list.GetHead(); o; o = o->GetNext())
        out.push_back({o->GetTypeTag(), o->GetPage(), o->GetStoredName()});
    return out;
}

bool operator==(const Placed& a, const Placed& b)
{
    return a.tag == b.tag && a.page == b.page && a.name == b.name;
}

FKEPTOBJECT* Kept(FORMOBJ* o)
{
    return dynamic_cast<FKEPTOBJECT*>(o);
}

}  // namespace

TEST(KeptObject, TheFactoryKeepsButtonsAndMakesOleFrames)
{
    std::unique_ptr<FORMOBJ> frame(StandardObjectFactory().Create(objtag::Ole));
    EXPECT_TRUE(dynamic_cast<FORMOLE*>(frame.get()));
    for (uint8_t tag : {objtag::Button}) {
        SCOPED_TRACE(int(tag));
        EXPECT_TRUE(StandardObjectFactory().Makes(tag));
        std::unique_ptr<FORMOBJ> o(StandardObjectFactory().Create(tag));
        ASSERT_TRUE(Kept(o.get()));
        EXPECT_EQ(o->GetTypeTag(), tag);
    }
    // Table parts never stand in a list; fields and tables have classes of their own.
    for (uint8_t tag : {objtag::Header, objtag::Cell, objtag::Boundary})
        EXPECT_FALSE(StandardObjectFactory().Makes(tag)) << int(tag);
    std::unique_ptr<FORMOBJ> field(StandardObjectFactory().Create(objtag::Field));
    EXPECT_FALSE(Kept(field.get()));
    std::unique_ptr<FORMOBJ> table(StandardObjectFactory().Create(objtag::Table));
    EXPECT_TRUE(dynamic_cast<FTABLE*>(table.get()));
}

TEST(KeptObject, AListRoundTripsByteForByteInPageOrder)
{
    const std::vector<std::string> records = {BoxRecord(1), Button(1), Table(2), Barcode(3), OleFrame(3)};
    const std::string bytes = List(records);
    FOBJLIST list;
    Load(bytes, list);
    EXPECT_EQ(Outline(list), (std::vector<Placed>{{19, 1, "Frame"}, {13, 1, "Send"}, {15, 2, "Grid"},
                                                  {16, 3, "Code"}, {23, 3, "Chart"}}));
    EXPECT_EQ(SaveList(list), bytes);

    // Each keeps its own record, and its base part is the record's.
    size_t i = 0;
    for (FORMOBJ* o = list.GetHead(); o; o = o->GetNext(), ++i) {
        if (FKEPTOBJECT* kept = Kept(o)) {
            EXPECT_EQ(kept->GetRecord(), records[i]) << i;
        }
    }
    FORMOBJ* table = list.FindByTagAndName(objtag::Table, "GRID");
    ASSERT_TRUE(table);
    RECT r;
    table->GetRect(&r);
    EXPECT_EQ(r, (RECT{200, 2000, 2200, 2400}));
    EXPECT_EQ(list.FindByTagAndName(objtag::Table, "Cell1"), nullptr);  // parts are not objects of the list

    // Inside a group too.
    std::string group = Bytes({33}) + Base(4, {}, "Both") + List({Button(4, "Inner"), Table(4, "Nested")}) + Bytes({0xFF});
    std::string grouped = List({group});
    FOBJLIST withGroup;
    Load(grouped, withGroup);
    EXPECT_EQ(SaveList(withGroup), grouped);
    EXPECT_TRUE(withGroup.FindByTagAndName(objtag::Button, "Inner"));
}

TEST(KeptObject, KeepsItsPlaceDrawsNothingAndIsNotHit)
{
    FOBJLIST list;
    Load(List({Button(1), OleFrame(1)}), list);
    FORMOBJ* button = list.GetHead();
    button->SetRect(0, 0, 50, 50);
    RECT r;
    button->GetRect(&r);
    EXPECT_EQ(r, (RECT{100, 100, 1500, 500}));
    EXPECT_TRUE(button->Customize(nullptr));

    TestCanvas canvas(200, 200);
    EXPECT_FALSE(button->IsDrawnIn(&canvas.Dc()));
    EXPECT_TRUE(list.DrawPage(&canvas.Dc(), 1));
    button->Draw(&canvas.Dc());
    EXPECT_EQ(canvas.InkCount(), 0);
    EXPECT_FALSE(button->HitTest(&canvas.Dc(), 20, 10));
    EXPECT_EQ(SaveList(list), List({Button(1), OleFrame(1)}));
}

TEST(KeptObject, AnObjectMovedToAnotherPageWritesThatPageAndNothingElseNew)
{
    FOBJLIST list;
    Load(List({BoxRecord(1), Button(1), OleFrame(2)}), list);
    FORMOBJ* button = list.FindByTagAndName(objtag::Button, "Send");
    list.PlaceOnPage(button, 3);

    // Only the page of the base leaf changes; the rest keeps what it had.
    std::string moved = Button(1);
    PutLe16(moved, 5, 3);
    std::string saved = SaveList(list);
    EXPECT_EQ(saved, List({BoxRecord(1), OleFrame(2), moved}));
    FOBJLIST back;
    Load(saved, back);
    EXPECT_EQ(Outline(back), (std::vector<Placed>{{19, 1, "Frame"}, {23, 2, "Chart"}, {13, 3, "Send"}}));
}

TEST(KeptObject, ADamagedRecordFailsTheLoadCleanly)
{
    const std::string good = Button(1);
    struct Case {
        const char* what;
        std::string record;
    };
    std::string shortBase = good;
    shortBase.replace(2, 21, Leaf(0x81, Le16(1)));  // a base leaf without its rectangle
    std::string longName = good;
    PutLe16(longName, 26, 200);  // the name claims more than its leaf
    const Case cases[] = {{"short base leaf", shortBase}, {"name past its leaf", longName}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FOBJLIST list;
        EXPECT_EQ(IntExceptionCode([&] { Load(List({BoxRecord(1), c.record}), list); }), int32_t(ids::DamagedRecord));
        ASSERT_EQ(list.GetCount(), 1);  // what was read before stays
        EXPECT_EQ(list.GetHead()->GetTypeTag(), objtag::Box);
    }

    // A record cut short ends the read as a short stream does for every object.
    FOBJLIST cut;
    std::string truncated = List({good}).substr(0, 40);
    EXPECT_THROW(Load(truncated, cut), stg::CArchiveException);
    EXPECT_EQ(cut.GetCount(), 0);

    // Groups nested deep inside a kept record are passed over without recursion.
    FOBJLIST deep;
    std::string record =
        Bytes({13}) + Base(1, {}, "Deep") + std::string(300, char(7)) + std::string(300, char(0xFF)) + Bytes({0xFF});
    Load(List({record}), deep);
    EXPECT_EQ(SaveList(deep), List({record}));
}

TEST(KeptObject, ACloneKeepsTheRecord)
{
    FOBJLIST list;
    Load(List({Button(2)}), list);
    std::unique_ptr<FORMOBJ> copy(list.GetHead()->Clone());
    ASSERT_TRUE(Kept(copy.get()));
    EXPECT_EQ(Kept(copy.get())->GetRecord(), Button(2));
    EXPECT_EQ(copy->GetTypeTag(), objtag::Button);
    EXPECT_EQ(copy->GetPage(), 2);
    EXPECT_EQ(copy->GetStoredName(), "Send");
    EXPECT_EQ(copy->GetNext(), nullptr);
    EXPECT_EQ(Save(*copy), Button(2));
}

TEST(KeptObject, TheStyleSourceIsFoundAndItsNameWrittenBack)
{
    FDOCUMENT doc;
    {
        RecordReader styles(List({Table(0, "Lined")}), &doc);
        styles.ra.ReadTag();
        doc.GetStyleObjects().Load(styles.ra, nullptr);
    }
    const std::string bytes = List({Table(1, "Grid", "Lined")});
    RecordReader main(bytes, &doc);
    main.ra.ReadTag();
    doc.GetMainObjects().Load(main.ra, nullptr);
    FORMOBJ* table = doc.GetMainObjects().GetHead();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->GetStyleSource(), doc.GetStyleObjects().GetHead());
    EXPECT_EQ(SaveList(doc.GetMainObjects()), bytes);
}

// A form with kept objects, an OLE frame among them, and a table saves and loads as it was:
// the frame keeps its record though the form holds no embedded items, and the table finds
// the style it names while the form is read.
TEST(KeptObject, AFormWithKeptObjectsSavesAsItWasRead)
{
    TempDir dir;
    RecordingUi ui;
    const std::string first = dir.File("first.qvm"), second = dir.File("second.qvm");
    {
        FDOCUMENT doc;
        RecordReader styles(List({Table(0, "Lined")}), &doc);
        styles.ra.ReadTag();
        doc.GetStyleObjects().Load(styles.ra, nullptr);
        RecordReader main(List({BoxRecord(1), Button(1), OleFrame(1), Table(2, "Grid", "Lined"), Barcode(2)}), &doc);
        main.ra.ReadTag();
        doc.GetMainObjects().Load(main.ra, nullptr);
        ASSERT_TRUE(doc.SaveFormStorage(first));
    }
    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(first));
    EXPECT_EQ(Outline(doc.GetMainObjects()), (std::vector<Placed>{{19, 1, "Frame"}, {13, 1, "Send"}, {23, 1, "Chart"},
                                                                  {15, 2, "Grid"}, {16, 2, "Code"}}));
    FORMOBJ* table = doc.GetMainObjects().FindByTagAndName(objtag::Table, "Grid");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->GetStyleSource(), doc.GetStyleObjects().GetHead());
    ASSERT_TRUE(doc.SaveFormStorage(second));
    doc.CloseFormStorage();

    auto contents = [](const std::string& path) {
        std::unique_ptr<stg::Storage> root =
            stg::Storage::Open(path, stg::STGM_TRANSACTED | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READ);
        return root ? StreamBytes(*root, "Contents") : std::string("<no file>");
    };
    std::string saved = contents(second);
    EXPECT_EQ(saved, contents(first));
    EXPECT_NE(saved.find(OleFrame(1)), std::string::npos);
    EXPECT_NE(saved.find(Table(2, "Grid", "Lined")), std::string::npos);
    EXPECT_NE(saved.find(Table(0, "Lined")), std::string::npos);
    EXPECT_TRUE(ui.shown.empty());
}
