/*
 * Tests how font family names are looked up and listed, first against the fonts Qt knows and then
 * against a fixed list of faces. A lookup ignores case and answers with the stored spelling, a
 * pitch and family byte and a charset, or with nothing. The listing is checked against the lookup,
 * so that what is offered can also be found. The last test swaps the process-wide screen and
 * printer sources and has to put the defaults back, since other tests in the process share them.
 */
#include "platform/faces/facesource.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QStringList>
#include <set>
#include <string>

#include "platform/codepage/cp1252.h"
#include "platform/faces/qtfacesource.h"
#include "support/fakefacesource.h"

using faces::FaceInfo;
using faces::FakeFaceSource;
using faces::QtFaceSource;

namespace {

// Lets a test skip a family that is not installed, where a missing face would say nothing about
// the lookup.
bool HasFamily(const char* family)
{
    return QFontDatabase::families().contains(QString::fromLatin1(family));
}

}  // namespace

// ---- the real fonts ----

TEST(QtFaceSource, WindowsFacesAnswerWithTheirWindowsNameAndPitchByte)
{
    struct Case {
        const char* query;
        const char* name;
        uint8_t pitchAndFamily;
    };
    const Case cases[] = {
        {"Arial", "Arial", 0x22},
        {"Times New Roman", "Times New Roman", 0x12},
        {"Courier New", "Courier New", 0x31},
        {"arial", "Arial", 0x22},
        {"TIMES NEW ROMAN", "Times New Roman", 0x12},
        {"cOURIER nEW", "Courier New", 0x31},
    };
    QtFaceSource source;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        std::optional<FaceInfo> face = source.FindFamily(c.query);
        ASSERT_TRUE(face);
        // The name must come back in its usual spelling and not as it was typed: "cOURIER nEW"
        // answers "Courier New".
        EXPECT_EQ(face->name, c.name);
        EXPECT_EQ(face->pitchAndFamily, c.pitchAndFamily);
        EXPECT_EQ(face->charset, faces::kAnsiCharset);
    }
}

TEST(QtFaceSource, AFamilyOfThatNameAnswersItselfWhateverTheCase)
{
    QtFaceSource source;
    // These families are left out of the listing further down, but asking for one by its own name
    // still finds it under that name.
    for (const char* query : {"Liberation Sans", "liberation sans", "LIBERATION MONO"}) {
        SCOPED_TRACE(query);
        std::optional<FaceInfo> face = source.FindFamily(query);
        ASSERT_TRUE(face);
        EXPECT_TRUE(cp1252::EqualsNoCase(face->name, query));
        EXPECT_TRUE(face->name.starts_with("Liberation"));  // the database's spelling
    }
}

TEST(QtFaceSource, UnknownNamesAndTheWindowsVectorFacesAreNotFound)
{
    QtFaceSource source;
    // A match needs the whole name: "Aria" and "Liberation" are mere beginnings of real names, and
    // "Arial " has a blank too many.
    for (const char* query : {"No Such Face", "Modern", "Roman", "Script", "", "Aria", "Arial ", "Liberation"}) {
        SCOPED_TRACE(query);
        EXPECT_FALSE(source.FindFamily(query));
    }
}

TEST(QtFaceSource, GenericNamesOfTheFontConfigurationAreNoFaces)
{
    QtFaceSource source;
    // The listed names are collected once, so that a generic name can be checked against both the
    // lookup and the listing.
    std::set<std::string> listed;
    for (const FaceInfo& face : source.Families())
        listed.insert(face.name);
    for (const char* generic : {"Sans Serif", "Serif", "Monospace", "Sans", "Mono"}) {
        SCOPED_TRACE(generic);
        // When the font database does not report the generic name, its absence from the source
        // would prove nothing.
        if (!HasFamily(generic))
            continue;
        EXPECT_FALSE(source.FindFamily(generic));
        EXPECT_FALSE(listed.count(generic));
    }
}

TEST(QtFaceSource, FamiliesListWindowsNamesInPlaceOfTheirStandIns)
{
    QtFaceSource source;
    const std::vector<FaceInfo> families = source.Families();
    std::set<std::string> names;
    for (const FaceInfo& face : families) {
        SCOPED_TRACE(face.name);
        // insert() gives false in second when the name is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(names.insert(face.name).second) << "listed twice";
        // Whatever is listed is found under the listed name, with the same bytes.
        std::optional<FaceInfo> found = source.FindFamily(face.name);
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, face);
    }
    for (const char* name : {"Arial", "Times New Roman", "Courier New"})
        EXPECT_TRUE(names.count(name)) << name;
    for (const char* name : {"Liberation Sans", "Liberation Serif", "Liberation Mono"})
        EXPECT_FALSE(names.count(name)) << name;
    // Starting at 1 gives each name a predecessor and makes an empty list pass without a step. The
    // strict comparison also rules out two names that differ only in case.
    for (size_t i = 1; i < families.size(); ++i)
        EXPECT_LT(cp1252::CompareNoCase(families[i - 1].name, families[i].name), 0);
}

TEST(QtFaceSource, OtherFacesTakePitchAndFamilyFromTheFace)
{
    struct Case {
        const char* family;
        uint8_t pitchAndFamily;
    };
    const Case cases[] = {
        {"DejaVu Sans", 0x22},
        {"DejaVu Serif", 0x12},
        {"DejaVu Sans Mono", 0x31},
    };
    QtFaceSource source;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        // These fonts are optional on the machine, unlike the ones the tests above require.
        if (!HasFamily(c.family))
            continue;
        std::optional<FaceInfo> face = source.FindFamily(c.family);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->pitchAndFamily, c.pitchAndFamily);
        EXPECT_EQ(face->charset, faces::kAnsiCharset);
    }
}

// ---- the fake and the process-wide sources ----

TEST(FakeFaceSource, FindsTheFirstFaceOfTheNameIgnoringCase)
{
    // "Zapf" and "ZAPF" carry different bytes, so the answer shows which entry was taken. The
    // accented name checks that case folding covers the upper half of the code page, where E9 and
    // C9 are the same letter.
    FakeFaceSource source({{"Zapf", 0x52, 2}, {"Caf\xE9", 0x22, 0}, {"ZAPF", 0x12, 0}});
    struct Case {
        const char* query;
        std::optional<FaceInfo> expected;
    };
    const Case cases[] = {
        {"zapf", FaceInfo{"Zapf", 0x52, 2}},
        {"CAF\xC9", FaceInfo{"Caf\xE9", 0x22, 0}},
        {"Caf", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(source.FindFamily(c.query), c.expected);
    }
    // The listing keeps both spellings, although a lookup reaches only the first.
    EXPECT_EQ(source.Families().size(), 3u);
}

TEST(FaceSources, ThePrinterFollowsTheScreenUntilReplaced)
{
    FakeFaceSource screen({{"Screen Face", 0x22, 0}});
    FakeFaceSource printer({{"Printer Face", 0x31, 0}});

    EXPECT_TRUE(faces::ScreenFaces().FindFamily("Arial"));  // the real fonts by default
    // Addresses are compared because the printer must use the very same object as the screen, not
    // one with equal faces.
    EXPECT_EQ(&faces::PrinterFaces(), &faces::ScreenFaces());

    faces::SetScreenFaces(&screen);
    EXPECT_EQ(&faces::ScreenFaces(), &screen);
    // No printer source has been set yet, so replacing the screen source changes the printer's
    // answer as well.
    EXPECT_EQ(&faces::PrinterFaces(), &screen);

    faces::SetPrinterFaces(&printer);
    EXPECT_EQ(&faces::ScreenFaces(), &screen);
    EXPECT_EQ(&faces::PrinterFaces(), &printer);

    // Both sources are locals of this test, so the process-wide pointers must be cleared before it
    // returns. The checks above do not stop the test when they fail, which means this point is
    // still reached.
    faces::SetScreenFaces(nullptr);
    faces::SetPrinterFaces(nullptr);
    EXPECT_NE(&faces::ScreenFaces(), &screen);
    EXPECT_EQ(&faces::PrinterFaces(), &faces::ScreenFaces());
    EXPECT_TRUE(faces::ScreenFaces().FindFamily("Courier New"));
}
