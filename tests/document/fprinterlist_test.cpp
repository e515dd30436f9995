// The reference printer list: its one default record, matching printer names, measuring the
// resolution once per orientation through the reference device, ids that no record has, and
// the stored printer group of a page layout.
#include <gtest/gtest.h>

#include <QPrinterInfo>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/dc/fprinterlist.h"
#include "platform/printing/systemreferencedevice.h"
#include "platform/storage/bytearchive.h"
#include "support/recordbytes.h"

namespace {

// A device with chosen resolutions that counts how often it is measured.
class FakeDevice : public ReferenceDevice {
public:
    // Index 0 counts the calls with orientation false, index 1 those with true. The counters live
    // outside the device because the list is handed the device as a unique_ptr, and the test still
    // has to read them afterwards.
    struct Counts {
        int x[2] = {0, 0};
        int y[2] = {0, 0};
    };

    // The first pair is what orientation false reports, the second pair what true reports. The
    // device borrows the counters and writes through the pointer, so they must outlive any list
    // that may still measure with it.
    FakeDevice(int x, int y, int xOther, int yOther, bool printer, Counts* counts)
        : m_x{x, xOther}, m_y{y, yOther}, m_printer(printer), m_counts(counts)
    {
    }
    int LogPixelsX(bool orientation) const override
    {
        // The bool serves as the array index, 0 or 1. Counting works in a const method because the
        // pointer is const here, not what it points to.
        ++m_counts->x[orientation];
        return m_x[orientation];
    }
    int LogPixelsY(bool orientation) const override
    {
        ++m_counts->y[orientation];
        return m_y[orientation];
    }
    bool IsPrinter() const override { return m_printer; }

private:
    int m_x[2];
    int m_y[2];
    bool m_printer;
    Counts* m_counts;
};

// The marker goes in first, so a list that writes nothing fails the comparison instead of passing
// on a leftover value.
uint32_t LogPixels(FPRINTERLIST& list, uint16_t id, bool orientation)
{
    uint32_t out = 0xDEADBEEF;
    list.GetLogPixels(id, orientation, &out);
    return out;
}

// The layout GetLogPixels answers in, x in the low 16 bits and y in the high ones: Pack(600, 300)
// is 0x012C0258. y is widened to unsigned before the shift, as 65535 << 16 would not fit a
// promoted int.
constexpr uint32_t Pack(uint16_t x, uint16_t y) { return uint32_t(x) | uint32_t(y) << 16; }

// A list of three records 991, 992, 993 with names.
struct ThreePrinters {
    FPRINTERLIST list;
    ThreePrinters()
    {
        // Reset has to come first: it makes record 991, and the two calls after it number theirs
        // 992 and 993. FindRecord answers null for other ids, so the ids below must follow that
        // numbering.
        list.Reset();
        list.AddDefaultRecord();
        list.AddDefaultRecord();
        // Records 991 and 993 share the device, 992 and 993 the driver, and no two share a port.
        // That gives BestMatch both ties and partial matches to decide.
        list.FindRecord(991)->names = {"Laser", "PSCRIPT", "LPT1:"};
        list.FindRecord(992)->names = {"Ink", "HPPCL", "COM1:"};
        list.FindRecord(993)->names = {"Laser", "HPPCL", "FILE:"};
    }
};

std::vector<uint8_t> SavePrinter(const FPRINTERLIST& list, uint16_t id)
{
    // 65 is the group's tag. It comes out as the first byte, and LoadPrinter below has to expect
    // the same number.
    return WriteBytes([&](RECORDARCHIVE& ra) { list.SavePrinter(ra, 65, id); });
}

// Reads the group's tag, then the group; answers the byte after it, or -1 at the end.
int LoadPrinter(const FPRINTERLIST& list, const std::vector<uint8_t>& bytes, uint16_t* id)
{
    return ReadGroup(bytes, 65, [&](RECORDARCHIVE& ra) { list.LoadPrinter(ra, id); });
}

}  // namespace

TEST(PrinterList, ResetMakesTheDefaultRecord991)
{
    FPRINTERLIST list;
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.FindRecord(991), nullptr);
    EXPECT_EQ(list.FindRecord(FPRINTERLIST::kAnyId), nullptr);
    list.Reset();
    ASSERT_EQ(list.GetCount(), 1u);
    const FPRINTERREC* record = list.FindRecord(991);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->names, PRINTERNAMES{});
    // A 0 here cannot be mistaken for a measured value, since a reported 0 is kept as 96.
    EXPECT_EQ(record->logPixelsX[0], 0);
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_TRUE(list.GetReleaseFlag());
}

TEST(PrinterList, FindRecordAnswersNullForUnknownIds)
{
    ThreePrinters p;
    struct Case {
        uint16_t id;
        int expected;  // id of the record found, 0 for none
        int orDefault;
    };
    // 0xFFFF finds the first record in both methods. The near misses 990 and 994, and also 0 and
    // 0xFFFE, find nothing with FindRecord, while FindRecordOrDefault falls back to 991.
    const Case cases[] = {
        {991, 991, 991}, {992, 992, 992}, {993, 993, 993}, {0xFFFF, 991, 991},
        {0, 0, 991},     {990, 0, 991},   {994, 0, 991},   {0xFFFE, 0, 991},
    };
    for (const Case& c : cases) {
        const FPRINTERREC* r = p.list.FindRecord(c.id);
        EXPECT_EQ(r ? r->id : 0, c.expected) << c.id;
        const FPRINTERREC* d = p.list.FindRecordOrDefault(c.id);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->id, c.orDefault) << c.id;
    }
}

TEST(PrinterList, SingleDefaultRecordMatchesAnyNames)
{
    FPRINTERLIST list;
    list.Reset();
    // With a single record the names do not matter. The 33 z's are the longest name that a stored
    // field of 34 bytes holds together with its terminator.
    const PRINTERNAMES names[] = {
        {}, {"Laser", "PSCRIPT", "LPT1:"}, {"", "x", ""}, {std::string(33, 'z'), "", "COM2:"},
    };
    for (const PRINTERNAMES& n : names)
        EXPECT_EQ(list.FindPrinterId(&n), 991) << n.device;
    EXPECT_EQ(list.FindPrinterId(nullptr), 991);
    // With no record at all the answer is still the id the first record will have.
    FPRINTERLIST empty;
    EXPECT_EQ(empty.FindPrinterId(&names[1]), 991);
}

TEST(PrinterList, BestMatchScoresDeviceDriverAndPort)
{
    ThreePrinters p;
    struct Case {
        PRINTERNAMES names;
        int16_t score;
        int16_t index;
    };
    // A matching device is worth 90, a driver 9 and a port 1. Laser, HPPCL, LPT1: gives the first
    // record 90 + 1 = 91, the second 9 and the third 90 + 9 = 99, so index 2 wins. COM1: alone
    // scores 1 on the second record, which is too little to choose it.
    const Case cases[] = {
        {{"Laser", "PSCRIPT", "LPT1:"}, 100, 0},
        {{"LASER", "pscript", "lpt1:"}, 100, 0},  // case is ignored
        {{"Laser", "HPPCL", "FILE:"}, 100, 2},
        {{"Laser", "HPPCL", "LPT1:"}, 99, 2},     // the later record scores higher
        {{"Laser", "none", "LPT1:"}, 91, 0},
        {{"Laser", "none", "none"}, 90, 0},       // a tie keeps the first
        {{"Ink", "none", "none"}, 90, 1},
        {{"none", "HPPCL", "none"}, 9, 1},
        {{"none", "HPPCL", "FILE:"}, 10, 2},
        {{"none", "none", "COM1:"}, 1, 0},        // below 9: the current record
        {{"none", "none", "none"}, 0, 0},
    };
    for (const Case& c : cases) {
        // -1 is no valid index, so BestMatch has to write one even when nothing matches.
        int16_t index = -1;
        EXPECT_EQ(p.list.BestMatch(&c.names, &index), c.score) << c.names.device << c.names.driver << c.names.port;
        EXPECT_EQ(index, c.index) << c.names.device << c.names.driver << c.names.port;
        EXPECT_EQ(p.list.FindPrinterId(&c.names), 991 + c.index);
    }
}

TEST(PrinterList, CurrentPrinterBlockCarriesTheNamesTwice)
{
    ThreePrinters p;
    PRINTERBLOCK block;
    // words[1] and flag start with other values, so the 0 and the 1 expected below must come from
    // the call.
    block.words[1] = 7;
    block.flag = 9;
    p.list.GetCurrentPrinterSpec(&block);
    EXPECT_EQ(block.names, (PRINTERNAMES{"Laser", "PSCRIPT", "LPT1:"}));
    EXPECT_EQ(block.otherNames, block.names);
    EXPECT_EQ(block.words[0], 0);
    EXPECT_EQ(block.words[1], 0);
    EXPECT_EQ(block.words[2], 0);
    EXPECT_EQ(block.flag, 1);
    p.list.GetCurrentPrinterSpec(nullptr);

    FPRINTERLIST empty;
    // The block still holds the names of the first list, so a list without records has to clear
    // them rather than leave them alone.
    empty.GetCurrentPrinterSpec(&block);
    EXPECT_EQ(block.names, PRINTERNAMES{});
}

TEST(PrinterList, ResolutionIsMeasuredOncePerOrientation)
{
    FPRINTERLIST list;
    list.Reset();
    FakeDevice::Counts counts;
    // Four different numbers, so that swapped axes or orientations show up.
    list.SetReferenceDevice(std::make_unique<FakeDevice>(600, 300, 1200, 150, false, &counts));
    // Both orientations are asked for in each round, so measuring one must not discard what was
    // kept for the other.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LogPixels(list, 991, false), Pack(600, 300));
        EXPECT_EQ(LogPixels(list, 991, true), Pack(1200, 150));
    }
    EXPECT_EQ(counts.x[0], 1);
    EXPECT_EQ(counts.y[0], 1);
    EXPECT_EQ(counts.x[1], 1);
    EXPECT_EQ(counts.y[1], 1);
    const FPRINTERREC* record = list.FindRecord(991);
    EXPECT_EQ(record->logPixelsX[0], 600);
    EXPECT_EQ(record->logPixelsY[1], 150);
    // A null destination is allowed.
    list.GetLogPixels(991, false, nullptr);

    // A new device forgets what was measured.
    FakeDevice::Counts second;
    list.SetReferenceDevice(std::make_unique<FakeDevice>(72, 72, 72, 72, false, &second));
    EXPECT_EQ(LogPixels(list, 991, false), Pack(72, 72));
    EXPECT_EQ(second.x[0], 1);
}

TEST(PrinterList, UnknownIdIsMeasuredOnTheDefaultRecord)
{
    FPRINTERLIST list;
    list.Reset();
    FakeDevice::Counts counts;
    list.SetReferenceDevice(std::make_unique<FakeDevice>(360, 180, 360, 180, false, &counts));
    // 4242 has no record, so its values are kept in record 991. The calls for 991 and 0 then reach
    // the same record, and three calls cost one measurement.
    EXPECT_EQ(LogPixels(list, 4242, false), Pack(360, 180));
    EXPECT_EQ(list.FindRecord(991)->logPixelsX[0], 360);
    EXPECT_EQ(LogPixels(list, 991, false), Pack(360, 180));
    EXPECT_EQ(LogPixels(list, 0, false), Pack(360, 180));
    EXPECT_EQ(counts.x[0], 1);

    // A list that was never reset has no record to keep it in, and measures each time.
    FPRINTERLIST empty;
    FakeDevice::Counts bare;
    empty.SetReferenceDevice(std::make_unique<FakeDevice>(200, 100, 200, 100, false, &bare));
    EXPECT_EQ(LogPixels(empty, 991, false), Pack(200, 100));
    EXPECT_EQ(LogPixels(empty, 991, false), Pack(200, 100));
    EXPECT_EQ(bare.x[0], 2);
}

TEST(PrinterList, ImplausibleResolutionsAreBounded)
{
    struct Case {
        int reported;
        uint16_t kept;
    };
    // A zero or negative report becomes 96. Larger ones stop at 65535, the most that a 16-bit half
    // of the answer can carry; merely cut to 16 bits, 70000 would come out as 4464.
    const Case cases[] = {{0, 96}, {-300, 96}, {1, 1}, {65535, 65535}, {70000, 65535}};
    for (const Case& c : cases) {
        FPRINTERLIST list;
        list.Reset();
        FakeDevice::Counts counts;
        list.SetReferenceDevice(std::make_unique<FakeDevice>(c.reported, c.reported, 0, 0, false, &counts));
        EXPECT_EQ(LogPixels(list, 991, false), Pack(c.kept, c.kept)) << c.reported;
        // Kept, so not measured again.
        LogPixels(list, 991, false);
        EXPECT_EQ(counts.x[0], 1) << c.reported;
    }
}

TEST(PrinterList, APrinterStaysTakenAVirtualDeviceIsGivenBack)
{
    FPRINTERLIST list;
    list.Reset();
    FakeDevice::Counts counts;
    list.SetReferenceDevice(std::make_unique<FakeDevice>(96, 96, 96, 96, false, &counts));
    LogPixels(list, 991, false);
    // A device that is no printer leaves the flag set and the cached id at 0. Measuring on a
    // printer, below, clears the flag and notes the id of the record it was measured for.
    EXPECT_TRUE(list.GetReleaseFlag());
    EXPECT_EQ(list.GetCachedPrinterId(), 0);

    list.SetReferenceDevice(std::make_unique<FakeDevice>(600, 600, 600, 600, true, &counts));
    LogPixels(list, 991, true);
    EXPECT_FALSE(list.GetReleaseFlag());
    EXPECT_EQ(list.GetCachedPrinterId(), 991);
}

TEST(PrinterList, SystemDeviceIsTheDefaultPrinterOrVirtual96Dpi)
{
    SystemReferenceDevice device;
    // The outcome depends on the machine. Without a default printer the device reports 96; with
    // one the number is not known beforehand, so its sign and the equality of both axes are
    // checked.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        EXPECT_FALSE(device.IsPrinter());
        EXPECT_EQ(device.LogPixelsX(false), 96);
        EXPECT_EQ(device.LogPixelsY(true), 96);
    } else {
        EXPECT_TRUE(device.IsPrinter());
        EXPECT_GT(device.LogPixelsX(false), 0);
        EXPECT_EQ(device.LogPixelsX(false), device.LogPixelsY(false));
    }
    FPRINTERLIST list;
    list.Reset();
    list.SetReferenceDevice(std::make_unique<SystemReferenceDevice>());
    uint32_t expected = Pack(uint16_t(device.LogPixelsX(false)), uint16_t(device.LogPixelsY(false)));
    EXPECT_EQ(LogPixels(list, 991, false), expected);
}

TEST(PrinterList, ProcessWideListIsMadeOnFirstUse)
{
    // The list is shared by the whole process, so the test resets it at both ends, neither seeing
    // nor leaving changes.
    ResetPrinterList();
    FPRINTERLIST& list = PrinterList();
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_NE(list.FindRecord(991), nullptr);
    EXPECT_EQ(&PrinterList(), &list);
    // The changed name marks the old list. After the reset the check goes through PrinterList()
    // again and not through the old reference.
    list.FindRecord(991)->names.device = "changed";
    ResetPrinterList();
    EXPECT_EQ(PrinterList().FindRecord(991)->names.device, "");
    ResetPrinterList();
}

// ---- the stored printer group ----

TEST(PrinterGroup, IsWrittenByteByByte)
{
    FPRINTERLIST list;
    list.Reset();
    RecordBytes empty;
    // Tag 65 opens the group. A leaf 0x81 follows with its 16-bit length of 102, which is three
    // name fields of 34 bytes, and 0xFF ends the group.
    empty.u8(65).u8(0x81).u16(102).fill(102, 0).u8(0xFF);
    EXPECT_EQ(SavePrinter(list, 991), empty.b);

    // Names are cut to 33 characters, leaving the field's terminator.
    list.FindRecord(991)->names = {"Laser", std::string(40, 'd'), "LPT1:"};
    RecordBytes named;
    // Each field fills its 34 bytes: "Laser" and "LPT1:" are 5 + 29, the cut driver name is 33 +
    // 1.
    named.u8(65)
        .leaf(0x81, RecordBytes().text("Laser").fill(29, 0).text(std::string(33, 'd')).u8(0).text("LPT1:").fill(29, 0))
        .u8(0xFF);
    EXPECT_EQ(SavePrinter(list, 991), named.b);
    // Ids that no record has write the default record.
    EXPECT_EQ(SavePrinter(list, 4242), named.b);
    EXPECT_EQ(SavePrinter(list, 0xFFFF), named.b);
    // A list without records writes empty names.
    FPRINTERLIST bare;
    EXPECT_EQ(SavePrinter(bare, 991), empty.b);
}

TEST(PrinterGroup, LoadingLeavesTheIdAsSet)
{
    ThreePrinters p;
    std::vector<uint8_t> stored = SavePrinter(p.list, 992);
    // A byte behind the group shows where reading stopped.
    stored.push_back(0x5C);
    // 993 differs from the saved id, so a load that looked up the stored names would turn it into
    // 992.
    uint16_t id = 993;
    EXPECT_EQ(LoadPrinter(p.list, stored, &id), 0x5C);
    EXPECT_EQ(id, 993);
    EXPECT_EQ(LoadPrinter(p.list, stored, nullptr), 0x5C);
}

TEST(PrinterGroup, OtherRecordsAreSkippedAndOddLeavesHandled)
{
    FPRINTERLIST list;
    list.Reset();
    // A foreign leaf, a group that holds a names leaf, a names leaf with surplus bytes.
    RecordBytes in;
    // Reading has to pass the nested group 4 up to that group's own 0xFF, or it would take the
    // inner end for the outer one. The last names leaf is 110 bytes long, 8 more than its fields
    // need, and those must be skipped for 0x21 to come next.
    in.u8(65)
        .leaf(0x90, RecordBytes().u16(7))
        .u8(4)
        .leaf(0x81, RecordBytes().fill(102, 'x'))
        .u8(0xFF)
        .leaf(0x81, RecordBytes().fill(110, 'y'))
        .u8(0xFF)
        .u8(0x21);
    uint16_t id = 991;
    EXPECT_EQ(LoadPrinter(list, in.b, &id), 0x21);
    EXPECT_EQ(id, 991);

    // A names leaf shorter than its three fields fails cleanly.
    RecordBytes shortLeaf;
    // 101 bytes are one short of 3 * 34.
    shortLeaf.u8(65).leaf(0x81, RecordBytes().fill(101, 0)).u8(0xFF);
    int32_t code = 0;
    try {
        LoadPrinter(list, shortLeaf.b, &id);
    } catch (const CIntException& e) {
        code = e.code();
    }
    EXPECT_EQ(code, int32_t(ids::DamagedRecord));
}

TEST(PrinterGroup, TruncationAnywhereFailsCleanly)
{
    ThreePrinters p;
    // One group with names and one from a list without records. Both are 107 bytes long: tag, leaf
    // tag, two length bytes, 102 name bytes and the end.
    const std::vector<uint8_t> fixtures[] = {SavePrinter(p.list, 991), SavePrinter(FPRINTERLIST(), 991)};
    for (const std::vector<uint8_t>& whole : fixtures) {
        // n stops short of the full size because the whole group loads without failing. At n = 0
        // even the tag is gone.
        for (size_t n = 0; n < whole.size(); ++n) {
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + ptrdiff_t(n));
            uint16_t id = 991;
            bool failed = false;
            try {
                LoadPrinter(p.list, cut, &id);
            } catch (const stg::CArchiveException&) {
                failed = true;
            } catch (const CIntException&) {
                failed = true;
            }
            EXPECT_TRUE(failed) << "cut at " << n;
            EXPECT_EQ(id, 991);
        }
    }
}
