/*
 * Checks that the barcode table is sorted by number, that lookups find its entries, and that the
 * sizes and data lengths reported for known symbologies are right.
 */
#include "platform/barcode/symbologytable.h"

#include <gtest/gtest.h>

#include "platform/barcode/barcodesymbol.h"

TEST(SymbologyTable, SortedUniqueAndFound)
{
    // Starting at -1 lets the first number be 0, and the strict comparison rules out duplicates.
    int32_t last = -1;
    for (const barcode::SymbologyEntry& e : barcode::Symbologies()) {
        EXPECT_GT(e.number, last);
        last = e.number;
        // Compares addresses, so the loop must bind by reference: a copied entry would never
        // match.
        EXPECT_EQ(barcode::FindSymbology(e.number), &e);
        EXPECT_GT(e.width, 0);
        EXPECT_GT(e.height, 0);
        // An added digit goes with a fixed length, as in EAN-13 with 12 + 1.
        EXPECT_EQ(e.dataLength == 0, e.added == 0) << e.name;
    }
    EXPECT_EQ(barcode::FindSymbology(-1), nullptr);
    EXPECT_EQ(barcode::FindSymbology(last + 1), nullptr);
}

TEST(SymbologyTable, InfoOfTheFixedLengthsAndSizes)
{
    struct Case {
        int32_t number;
        barcode::SymbologyInfo info;
    };
    const Case cases[] = {
        {4, {12, 3729, 2593, 1}},  // EAN-13
        {5, {7, 2673, 2131, 1}},   // EAN-8
        {19, {11, 3729, 2593, 1}}, // UPC-A
        {20, {7, 2211, 2593, 1}},  // UPC-E
        {8, {0, 3000, 1500, 0}},   // Code 128
    };
    for (const Case& c : cases) {
        barcode::SymbologyInfo info;
        ASSERT_TRUE(barcode::GetSymbologyInfo(c.number, info)) << c.number;
        EXPECT_EQ(info.dataLength, c.info.dataLength) << c.number;
        EXPECT_EQ(info.width, c.info.width) << c.number;
        EXPECT_EQ(info.height, c.info.height) << c.number;
        EXPECT_EQ(info.added, c.info.added) << c.number;
    }
    // Filled with fives to show that a failed lookup clears the info.
    barcode::SymbologyInfo none{5, 5, 5, 5};
    EXPECT_FALSE(barcode::GetSymbologyInfo(30, none));
    EXPECT_EQ(none.dataLength + none.width + none.height + none.added, 0);
}
