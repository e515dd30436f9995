/*
 * Takes a details set filled from the wizard strings through its five text items and its one image
 * item, then sets and reads values by item name. A text item's tag is its name behind an @, the
 * image's tag is the bare name.
 */
#include "app/model/wizardstrings.h"
#include "document/core/userdetails.h"

#include <gtest/gtest.h>

TEST(UserDetails, ItemsInTheirOrderWithTheirTags)
{
    USERDETAILS details;
    ASSERT_TRUE(details.Init(WizardStrings()));
    ASSERT_EQ(details.TextCount(), 5);
    ASSERT_EQ(details.ImageCount(), 1);
    const char* names[] = {"Name", "Address", "Tel", "Fax", "EMail"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(details.TextItems()[size_t(i)].name, names[i]);
        EXPECT_EQ(details.TextItems()[size_t(i)].tag, std::string("@") + names[i]);
        EXPECT_EQ(details.TextItems()[size_t(i)].value, "");
    }
    EXPECT_EQ(details.ImageItems()[0].name, "Logo");
    EXPECT_EQ(details.ImageItems()[0].tag, "Logo");

    EXPECT_TRUE(details.SetText(detailids::Address, "1 High Street\r\nSpringfield"));
    // The marker text shows that a getter really wrote its answer here, and further down that a
    // refused one did not.
    std::string out = "unchanged";
    EXPECT_TRUE(details.GetText(detailids::Address, out));
    EXPECT_EQ(out, "1 High Street\r\nSpringfield");
    EXPECT_TRUE(details.SetImage(detailids::Logo, "/tmp/logo.bmp"));
    EXPECT_TRUE(details.GetImage(detailids::Logo, out));
    EXPECT_EQ(out, "/tmp/logo.bmp");
    // A name that is no item of that kind leaves the caller's text alone.
    out = "unchanged";
    EXPECT_FALSE(details.GetText(detailids::Logo, out));
    EXPECT_FALSE(details.GetImage(detailids::Name, out));
    EXPECT_EQ(out, "unchanged");
    // Setters keep the two kinds apart as well: an image's name takes no text.
    EXPECT_FALSE(details.SetText(detailids::Logo, "x"));
}
