/*
 * Checks the headers of a table: their text, the area their shade fills, their hit codes and their
 * copies. Apart from the text test, which needs no table, each test takes a header from the table
 * that Headed builds, since the lines around it set its area. These headers are raw pointers, good
 * only while the table lives.
 */
#include "objects/fheader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/dc/viewdc.h"
#include "document/shade.h"
#include "objects/fbdry.h"
#include "objects/ftable.h"
#include "support/recordbytes.h"
#include "support/tablefixture.h"
#include "support/testcanvas.h"

namespace {

// Three edges each way make two columns and two rows, so the valid indexes are 0 and 1.
std::unique_ptr<FTABLE> Headed()
{
    return MakeTable({{Tw(60), Tw(140), Tw(220)}, {Tw(60), Tw(100), Tw(140)}, true, true, Tw(20), Tw(20)});
}

}  // namespace

TEST(Header, ItsTextIsNeverEmpty)
{
    FHEADER header;
    ASSERT_TRUE(header.Init(nullptr, 0, FHEADER::kNone));
    EXPECT_EQ(header.GetText(), " ");
    EXPECT_EQ(header.TakeEditorText(""), 1);
    EXPECT_EQ(header.GetText(), " ");
    header.TakeEditorText("Qty");
    EXPECT_EQ(header.GetText(), "Qty");
    // A stored empty text reads as one space.
    header.SetText("");
    const std::string bytes = Write([&](RECORDARCHIVE& ra) { header.Save(ra, objtag::Header); });
    FHEADER back;
    ASSERT_TRUE(back.Init(nullptr, 0, FHEADER::kNone));
    Read(bytes, back);
    EXPECT_EQ(back.GetText(), " ");
}

TEST(Header, ItsShadeFillsOnlyTheAreaInsideItsLines)
{
    std::unique_ptr<FTABLE> table = Headed();
    FHEADER* header = table->GetColumnHeader(0);
    BASICSHADE green;
    // Both colours are the same, so the fill is plain green whichever of them the pattern paints.
    green.SetForeground(0x00C000);
    green.SetBackground(0x00C000);
    header->SetOwnShade(green);
    TestCanvas canvas(260, 180);
    table->Draw(&canvas.Dc());
    RECT inside;
    header->GetBoundingRect(&inside, &canvas.Dc());
    const RECT px{inside.left / 15, inside.top / 15, inside.right / 15, inside.bottom / 15};
    EXPECT_EQ(canvas.InkBox(0x00C000), px);
    // The fill starts where the left line ends and stops where the line below begins.
    EXPECT_EQ(px.left, table->GetColumnHeaderLine(0)->GetOuterRight(&canvas.Dc()) / 15);
    EXPECT_EQ(px.bottom, table->GetHorizontalLine(0)->GetOuterTop(&canvas.Dc()) / 15);
}

TEST(Header, ItAnswersNoResizeHandle)
{
    std::unique_ptr<FTABLE> table = Headed();
    TestCanvas canvas(260, 180);
    FHEADER* header = table->GetRowHeader(1);
    // Row 1 runs from 100 to 140, so 120 is inside and 170 below it.
    EXPECT_EQ(header->HitTestHandles(&canvas.Dc(), Tw(40), Tw(120)), 8);
    EXPECT_EQ(header->HitTestHandles(&canvas.Dc(), Tw(40), Tw(170)), -1);
    EXPECT_EQ(header->GetHandleMask(), 0x0Fu);
    EXPECT_FALSE(header->QueryPermissionB());
}

TEST(Header, ACopyKeepsTheTextShadeAndPageOfItsSource)
{
    std::unique_ptr<FTABLE> table = Headed();
    // Set on the table, yet read back from the header's copy: the page reaches the headers through
    // their table.
    table->SetPage(4);
    FHEADER* header = table->GetColumnHeader(1);
    header->SetText("Price");
    BASICSHADE blue;
    blue.SetBackground(0xFF0000);
    header->SetOwnShade(blue);
    std::unique_ptr<FORMOBJ> copy(header->Clone());
    auto* h = dynamic_cast<FHEADER*>(copy.get());
    ASSERT_TRUE(h);
    EXPECT_EQ(h->GetText(), "Price");
    EXPECT_EQ(h->GetPage(), 4);
    // The copy still points to the source's table and doesn't get one of its own.
    EXPECT_EQ(h->GetTable(), table.get());
    EXPECT_EQ(h->GetColumn(), 1);
    EXPECT_EQ(*h->OwnShade(), blue);
}
