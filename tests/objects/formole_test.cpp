/*
 * Checks OLE frames (FORMOLE) and the items (FCONTAINER) they show. The document owns the items
 * while a frame merely refers to one, and the item points back to its frame, so tests take care
 * over which side goes first. Linking an item also settles whether the frame keeps its aspect
 * ratio, judged by the application name in the item's storage. That flag and the extent then
 * decide the item rectangle, which drawing and in-place positioning both depend on.
 */
#include "objects/formole.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/border.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/documentwindows.h"
#include "document/fdocument.h"
#include "document/shadow.h"
#include "objects/fcontainer.h"
#include "platform/storage/compoundstorage.h"
#include "platform/strings/stringtable.h"
#include "support/goldenimage.h"
#include "support/olefixtures.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/testcanvas.h"
#include "support/testview.h"

namespace {

// A frame without border or shadow over the rectangle.
std::unique_ptr<FORMOLE> Frame(const RECT& r)
{
    auto frame = std::make_unique<FORMOLE>();
    EXPECT_TRUE(frame->CreateAttributes());
    // With no border lines, ink on a canvas comes from the item alone, and a frame without an item
    // can be expected to leave exactly 0 pixels.
    BORDER none;
    none.SetStyle(BORDER::kStyleNone);
    none.SetLineCount(0);
    frame->SetBorder(&none);
    frame->SetRect(r.left, r.top, r.right, r.bottom);
    frame->SetPage(1);
    return frame;
}

// An item of the document over a storage written with the fixture writer (none: no storage).
FCONTAINER* AddItem(FDOCUMENT& doc, uint32_t number, uint16_t id, const OLEITEMWRITER* writer)
{
    auto item = std::make_unique<FCONTAINER>(&doc);
    // The number must be set before OpenStorage, which is handed just the item home and has to
    // find there the storage written under the same number. The id is separate: it is what a
    // frame's record stores.
    item->SetItemNumber(number);
    item->SetItemId(id);
    if (writer) {
        EXPECT_EQ(writer->Write(*doc.GetItemHome(), number), stg::StgResult::Ok);
        EXPECT_TRUE(item->OpenStorage(*doc.GetItemHome()));
    }
    // Ownership moves to the document here; the returned pointer is borrowed and must not outlive
    // the document.
    return static_cast<FCONTAINER*>(doc.AddOleItem(std::move(item)));
}

// Stands in for the document's windows and keeps the hint of each update in call order, so a test
// can tell no update from one for the wrong object.
class CountingWindows : public DOCUMENTWINDOWS {
public:
    std::vector<FORMOBJ*> hints;
    void UpdateAllViews(FORMOBJ* hint) override { hints.push_back(hint); }
};

}  // namespace

TEST(OleFrame, ItemRectTable)
{
    struct Case {
        const char* what;
        bool keep;
        SIZE extent;
        bool inPlace;
        POINT origin;
        RECT expected;
    };
    const RECT frame{1000, 2000, 4000, 5000};  // 3000 x 3000
    // A tall item keeps the full height: 3000 * 1000 / 2000 = 1500 wide, centred at 1000 + 750 =
    // 1750. A wide one keeps the full width and is 1500 high at the top, but in place it gets the
    // whole height. An extent that is zero or negative falls back to the frame, as does 1 x
    // 2147483647, whose height at full width would be about 6.4 trillion. The origin comes off
    // last: 1750 - 500 = 1250.
    const Case cases[] = {
        {"tall item centred", true, {1000, 2000}, false, {0, 0}, {1750, 2000, 3250, 5000}},
        {"tall item in place", true, {1000, 2000}, true, {0, 0}, {1750, 2000, 3250, 5000}},
        {"wide item at the top", true, {2000, 1000}, false, {0, 0}, {1000, 2000, 4000, 3500}},
        {"wide item in place keeps the height", true, {2000, 1000}, true, {0, 0}, {1000, 2000, 4000, 5000}},
        {"without keep aspect", false, {1000, 2000}, false, {0, 0}, frame},
        {"zero extent", true, {0, 0}, false, {0, 0}, frame},
        {"zero width", true, {0, 5}, false, {0, 0}, frame},
        {"negative width", true, {-2, 3}, false, {0, 0}, frame},
        {"ratio beyond 32 bits", true, {1, 2147483647}, false, {0, 0}, frame},
        {"origin subtracted", true, {1000, 2000}, false, {500, 1500}, {1250, 500, 2750, 3500}},
    };
    for (const Case& c : cases) {
        auto f = Frame(frame);
        f->SetKeepAspect(c.keep);
        f->SetExtent(c.extent.cx, c.extent.cy);
        TestCanvas canvas(10, 10);
        canvas.Dc().SetOrigin(c.origin.x, c.origin.y);
        RECT r;
        f->GetItemRect(&r, &canvas.Dc(), c.inPlace);
        EXPECT_EQ(r, c.expected) << c.what;
    }
}

TEST(OleFrame, RecordRoundTripsAndSkipsUnknownLeaves)
{
    auto f = Frame({100, 200, 1100, 1200});
    f->SetItemId(7);
    f->SetKeepAspect(true);
    f->SetExtent(2540, -5);
    f->SetStoredName("Logo");
    const std::string bytes = Save(*f);
    // The item id is a 16-bit leaf. The next leaf holds the aspect flag in 16 bits and the two
    // extents in 32 bits each, so -5 is stored in two's complement and must come back negative.
    EXPECT_NE(bytes.find(Leaf(0x81, Le16(7))), std::string::npos);
    EXPECT_NE(bytes.find(Leaf(0x82, Le16(1) + Le32(2540) + Le32(uint32_t(-5)))), std::string::npos);

    // An unknown leaf before the end is skipped.
    std::string extended = bytes.substr(0, bytes.size() - 1) + Leaf(0x90, "xyz") + Bytes({0xFF});
    // This frame gets no CreateAttributes call, yet it must save the same bytes as one that did,
    // so loading has to supply whatever is written.
    FORMOLE back;
    ReadGroup(extended, [&](RECORDARCHIVE& ra) { back.Load(ra, nullptr); });
    EXPECT_EQ(back.GetItemId(), 7);
    EXPECT_TRUE(back.GetKeepAspect());
    EXPECT_EQ(back.GetExtent().cx, 2540);
    EXPECT_EQ(back.GetExtent().cy, -5);
    // Equal to the bytes before the extension: an unknown leaf is dropped on loading and not
    // written back.
    EXPECT_EQ(Save(back), bytes);
}

TEST(OleFrame, ApplicationNameTest)
{
    struct Case {
        const char* what;
        std::string userType;  // empty: no CompObj
        bool before;
        bool after;
    };
    const std::string listed = EngineStrings().Load(ids::FirstKeepAspectApp + 3);
    // Swapping the case of the letters gives a name that is found when the comparison ignores
    // case.
    std::string otherCase = listed;
    for (char& ch : otherCase)
        ch = char(std::islower(static_cast<unsigned char>(ch)) ? std::toupper(ch) : std::tolower(ch));
    // A listed name sets the flag and an unlisted one clears it; with no name to judge by, the
    // flag keeps its earlier value. The last entry of the list guards the upper bound of the
    // search.
    const Case cases[] = {
        {"listed, another case", otherCase, false, true},
        {"last listed", EngineStrings().Load(ids::FirstKeepAspectApp + ids::KeepAspectAppCount - 1), false, true},
        {"unlisted", "Spreadsheet Worksheet", true, false},
        {"no CompObj keeps set", "", true, true},
        {"no CompObj keeps clear", "", false, false},
    };
    for (const Case& c : cases) {
        FDOCUMENT doc;
        OLEITEMWRITER w = olefix::Item("metafile", c.userType);
        FCONTAINER* item = AddItem(doc, 1, 1, &w);
        auto f = Frame({0, 0, 100, 100});
        // Must come before SetClientItem, which may overwrite the flag; afterwards it would hide
        // the result under test.
        f->SetKeepAspect(c.before);
        f->SetClientItem(item);
        EXPECT_EQ(f->GetKeepAspect(), c.after) << c.what;
        EXPECT_TRUE(f->HasClientItem(item));
        EXPECT_TRUE(f->ShowsClientItem(item));
        EXPECT_FALSE(f->HasClientItem(nullptr));
        f->SetClientItem(nullptr);
    }
}

TEST(OleFrame, CloningTable)
{
    // Without an item: the frame alone, id 0, nothing added to any document.
    {
        auto f = Frame({0, 0, 1000, 1000});
        f->SetItemId(5);
        f->SetExtent(3, 4);
        f->SetKeepAspect(true);
        std::unique_ptr<FORMOBJ> copy(f->Clone());
        auto* frame = dynamic_cast<FORMOLE*>(copy.get());
        ASSERT_TRUE(frame);
        // The id 5 is not copied: the clone has no item, so it must not claim the id of one.
        EXPECT_EQ(frame->GetItemId(), 0);
        EXPECT_EQ(frame->GetClientItem(), nullptr);
        EXPECT_EQ(frame->GetExtent().cx, 3);
        EXPECT_TRUE(frame->GetKeepAspect());
    }
    struct Case {
        const char* what;
        uint16_t counter;
        std::vector<uint16_t> heldIds;
        uint16_t expectedId;
    };
    // The search starts one above the counter and passes over ids in use: from 1 it tries 2 and 3,
    // both held, and settles on 4. From 0xFFFE it skips 0xFFFF and, after wrapping, 0, finds 1
    // held and takes 2.
    const Case cases[] = {
        {"next after the counter", 4, {1, 2}, 5},
        {"skips an id an item holds", 1, {1, 2, 3}, 4},
        {"skips 0xFFFF and 0", 0xFFFE, {1}, 2},
    };
    for (const Case& c : cases) {
        FDOCUMENT doc;
        doc.SetLastOleItemId(c.counter);
        OLEITEMWRITER w = olefix::Item("dib", "Picture");
        FCONTAINER* source = nullptr;
        // Numbers go up in steps of 2 and leave gaps, so a clone that filled a gap would be told
        // apart from one placed above the highest. With two items, 3 and 5 are used and the clone
        // must get 6.
        uint32_t number = 3;
        for (uint16_t id : c.heldIds) {
            FCONTAINER* item = AddItem(doc, number, id, &w);
            number += 2;
            if (!source)
                source = item;
        }
        auto f = Frame({0, 0, 1000, 1000});
        f->SetItemId(source->GetItemId());
        ASSERT_TRUE(f->LinkClientItem(source));
        const size_t itemsBefore = doc.GetOleItems().size();
        std::unique_ptr<FORMOBJ> copy(f->Clone());
        auto* frame = dynamic_cast<FORMOLE*>(copy.get());
        ASSERT_TRUE(frame) << c.what;
        EXPECT_EQ(frame->GetItemId(), c.expectedId) << c.what;
        EXPECT_EQ(doc.GetLastOleItemId(), c.expectedId) << c.what;
        ASSERT_EQ(doc.GetOleItems().size(), itemsBefore + 1);
        FCONTAINER* cloned = frame->GetClientItem();
        ASSERT_TRUE(cloned);
        EXPECT_EQ(cloned->GetFormObject(), frame);
        EXPECT_EQ(cloned->GetItemId(), c.expectedId);
        EXPECT_EQ(cloned->GetItemNumber(), number - 2 + 1) << c.what;  // above the highest
        ASSERT_TRUE(cloned->GetStorage());
        EXPECT_EQ(cloned->GetStorage()->GetClass(), source->GetStorage()->GetClass());
        EXPECT_TRUE(frame->GetKeepAspect());  // "Picture" is listed
        // Cloning must leave the original link alone: the source item still answers to the first
        // frame.
        EXPECT_EQ(source->GetFormObject(), f.get());
        // From here on the frame pointer dangles, while the cloned item stays valid because the
        // document owns it.
        copy.reset();
        EXPECT_EQ(cloned->GetFormObject(), nullptr);  // a destroyed frame lets go of its item
        f.reset();
    }
}

TEST(OleContainer, VerbPositionAndChange)
{
    RecordingUi ui;
    FDOCUMENT doc;
    CountingWindows windows;
    doc.SetWindows(&windows);
    OLEITEMWRITER w = olefix::Item("metafile", "Spreadsheet Worksheet");
    FCONTAINER* item = AddItem(doc, 1, 1, &w);

    EXPECT_FALSE(item->DoVerb(0));
    // An ASSERT, since the next line reads the first recorded message and needs it to exist.
    ASSERT_EQ(ui.Ids(), std::vector<unsigned>{ids::OleCannotOpen});
    EXPECT_NE(ui.shown[0].text.find("(Spreadsheet Worksheet)"), std::string::npos);
    EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);

    RECT r;
    item->OnGetItemPosition(r);
    // A fixed fallback rectangle, used until the item has both a frame and an active view.
    EXPECT_EQ(r, (RECT{10, 10, 410, 410}));
    auto f = Frame({0, 0, 1000, 1000});
    ASSERT_TRUE(f->LinkClientItem(item));
    item->OnGetItemPosition(r);  // a frame but no active view
    EXPECT_EQ(r, (RECT{10, 10, 410, 410}));
    EXPECT_FALSE(item->OnChangeItemPosition(RECT{0, 0, 5, 5}));
    EXPECT_FALSE(item->CanActivate());

    // In an active view: the item's rectangle in place, in the view's pixels, scrolled.
    f->SetExtent(2000, 1000);
    // Set after linking, because linking an item whose application is not listed clears the flag.
    // The wide extent then tests the in-place rule: the rectangle keeps its full height instead of
    // half.
    f->SetKeepAspect(true);
    TestBaseView view;
    view.originX = Tw(10);
    item->SetActiveView(&view);
    item->OnGetItemPosition(r);
    // The view is scrolled by 10 pixels, so the left edge is 0 - 10 = -10 and the right edge -10 +
    // 66 = 56.
    EXPECT_EQ(r, (RECT{-10, 0, 56, 66}));  // 1000 twips are 66 whole pixels
    EXPECT_TRUE(item->OnScrollBy(SIZE{30, 45}));
    ASSERT_EQ(view.scrolled.size(), 1u);
    EXPECT_EQ(view.scrolled[0].dx, 30);
    // The view is a local that dies before the document and its item, so the item must drop the
    // pointer first.
    item->SetActiveView(nullptr);

    item->OnChange(0, 0);
    // A first argument of 0 reaches no window; 1 sends one update with the linked frame as its
    // hint.
    EXPECT_TRUE(windows.hints.empty());
    item->OnChange(1, 0);
    EXPECT_EQ(windows.hints, std::vector<FORMOBJ*>{f.get()});
    // The windows object is declared after the document and destroyed before it, so it has to be
    // detached here.
    doc.SetWindows(nullptr);
}

TEST(OleFrame, PicturesDrawOnlyInsideTheItemRectangle)
{
    struct Case {
        const char* kind;
        const char* golden;
    };
    const Case cases[] = {{"metafile", "oleframe_metafile.png"}, {"dib", "oleframe_dib.png"}};
    for (const Case& c : cases) {
        FDOCUMENT doc;
        OLEITEMWRITER w = olefix::Item(c.kind, "Picture");
        FCONTAINER* item = AddItem(doc, 1, 1, &w);
        auto f = Frame(TwRect(10, 10, 150, 90));
        f->SetExtent(1000, 1000);
        ASSERT_TRUE(f->LinkClientItem(item));
        ASSERT_TRUE(f->GetKeepAspect());
        TestCanvas canvas(160, 100);
        f->Draw(&canvas.Dc());
        RECT itemRect;
        f->GetItemRect(&itemRect, &canvas.Dc(), false);
        // The frame is 140 x 80 pixels and the extent is square, so the item is 80 x 80 and starts
        // at 10 + (140 - 80) / 2 = 40.
        EXPECT_EQ(itemRect, TwRect(40, 10, 120, 90)) << c.kind;
        EXPECT_TRUE(canvas.InkWithin(RECT{40, 10, 120, 90})) << c.kind;
        // At least 5600 of the item's 6400 pixels must be inked, which a mere outline would not
        // reach.
        EXPECT_GT(canvas.InkCount(), 80 * 70) << c.kind;
        EXPECT_TRUE(golden::Matches(canvas.Image(), c.golden)) << c.kind;
    }
}

TEST(OleFrame, AnItemWithoutItsStorageDrawsThePlaceholder)
{
    FDOCUMENT doc;
    // Without a writer no storage is written or opened, yet the item can still be linked to a
    // frame.
    FCONTAINER* item = AddItem(doc, 4, 1, nullptr);
    auto f = Frame(TwRect(0, 0, 200, 60));
    ASSERT_TRUE(f->LinkClientItem(item));
    TestCanvas canvas(200, 60);
    f->Draw(&canvas.Dc());
    EXPECT_GT(canvas.InkCount(), 0);
    EXPECT_TRUE(canvas.InkWithin(RECT{0, 0, 200, 60}));

    // A frame without an item draws its shadow and border only.
    auto bare = Frame(TwRect(0, 0, 200, 60));
    TestCanvas empty(200, 60);
    bare->Draw(&empty.Dc());
    EXPECT_EQ(empty.InkCount(), 0);
}
