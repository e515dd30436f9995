// Column descriptors and their lists: defaults, copies, ordering, searches and the stored
// form of a descriptor.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/coldesc.h"
#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "platform/storage/bytearchive.h"
#include "support/recordbytes.h"

namespace {

constexpr int16_t kVarChar = 12;
constexpr int16_t kInteger = 4;

// Length, precision and scale are not touched, so a new descriptor keeps its defaults for them.
void Set(COLDESC& c, const char* name, int16_t type, bool key, int16_t tag)
{
    c.SetName(name);
    c.SetSqlType(type);
    c.SetKey(key);
    c.SetFieldTag(tag);
}

// The descriptor lives only until the return, so this relies on Append storing a copy. The result
// is passed on for the caller to assert.
bool AppendNew(COLDESCLIST& list, const char* name, int16_t type, bool key, int16_t tag)
{
    COLDESC c;
    Set(c, name, type, key, tag);
    return list.Append(c);
}

// Lists are not copyable; a descriptor is built where it is appended.
struct ColumnSketch {
    const char* name;
    int16_t type;
    bool key;
};

// The function returns void because the fatal assertion needs that. A failed append leaves only
// this function, not the calling test. Field tags are not set and stay -1.
void Fill(COLDESCLIST& list, const std::vector<ColumnSketch>& columns)
{
    for (const ColumnSketch& s : columns) {
        COLDESC c;
        c.SetName(s.name);
        c.SetSqlType(s.type);
        c.SetKey(s.key);
        ASSERT_TRUE(list.Append(c));
    }
}

std::vector<std::string> Names(const COLDESCLIST& list)
{
    std::vector<std::string> names;
    for (const COLDESC* c = list.GetFirst(); c; c = c->GetNext())
        names.push_back(c->GetName());
    return names;
}

// The links run both ways and agree with the count.
void ExpectConsistent(const COLDESCLIST& list)
{
    // The walk follows the forward links and compares each back link with the entry just left. For
    // an empty list prev stays null and n stays 0, so GetLast must be null and the count zero.
    uint16_t n = 0;
    const COLDESC* prev = nullptr;
    for (const COLDESC* c = list.GetFirst(); c; c = c->GetNext()) {
        EXPECT_EQ(c->GetPrev(), prev);
        prev = c;
        ++n;
    }
    EXPECT_EQ(list.GetLast(), prev);
    EXPECT_EQ(list.GetCount(), n);
}

// The default tag 4 is the one LoadColumns expects, so saved bytes can be loaded again as they
// are.
std::vector<uint8_t> SaveColumns(const COLDESCLIST& list, uint8_t tag = 4)
{
    return WriteBytes([&](RECORDARCHIVE& ra) { list.Save(ra, tag); });
}

// Reads the group tag first, as the link does.
void LoadColumns(const std::vector<uint8_t>& bytes, COLDESCLIST& list)
{
    ReadGroup(bytes, 4, [&](RECORDARCHIVE& ra) { EXPECT_TRUE(list.Load(ra)); });
}

// Builds one descriptor as stored: group tag 3, a leaf 0x81 with name, field tag and type, a leaf
// 0x82 with length, precision and scale, then the end mark 0xFF. The parameters are unsigned, so
// negative values are passed as their bit patterns: a tag of -2 is 0xFFFE and a length of -1 is
// 0xFFFFFFFF.
RecordBytes DescriptorBytes(const std::string& name, uint16_t tag, uint16_t type, uint32_t length, uint32_t precision, uint32_t scale)
{
    RecordBytes g;
    g.u8(3).leaf(0x81, RecordBytes().str(name).u16(tag).u16(type));
    g.leaf(0x82, RecordBytes().u32(length).u32(precision).u32(scale)).u8(0xFF);
    return g;
}

// ---- descriptors ----

TEST(ColDescTest, NewDescriptorServesNoField)
{
    // These defaults matter beyond construction: a stored descriptor that lacks a leaf keeps them
    // after loading, as the store tests below show.
    COLDESC c;
    EXPECT_EQ(c.GetFieldTag(), -1);
    EXPECT_EQ(c.GetName(), "");
    EXPECT_EQ(c.GetSqlType(), 0);
    EXPECT_EQ(c.GetCharLength(), -1);
    EXPECT_FALSE(c.IsKey());
    EXPECT_EQ(c.GetPrecision(), 0u);
    EXPECT_EQ(c.GetScale(), 0);
    EXPECT_EQ(c.GetValue(), nullptr);
    EXPECT_EQ(c.GetNext(), nullptr);
    EXPECT_EQ(c.GetPrev(), nullptr);
}

TEST(ColDescTest, CopyTakesEveryStoredMemberAndTheKey)
{
    COLDESC a;
    Set(a, "Amount", 8, true, 12);
    a.SetCharLength(-1);
    a.SetPrecision(15);
    a.SetScale(-1);
    COLDESC b;
    b.CopyFrom(a);
    EXPECT_EQ(b.GetFieldTag(), 12);
    EXPECT_EQ(b.GetName(), "Amount");
    EXPECT_EQ(b.GetSqlType(), 8);
    EXPECT_EQ(b.GetCharLength(), -1);
    EXPECT_TRUE(b.IsKey());
    EXPECT_EQ(b.GetPrecision(), 15u);
    EXPECT_EQ(b.GetScale(), -1);
    // The source never had a value, so this shows only that copying does not create one.
    EXPECT_EQ(b.GetValue(), nullptr);
}

TEST(ColDescTest, NameKeepsItsFieldSize)
{
    COLDESC c;
    // One character more than fits: the name is cut to 128 characters and not refused.
    c.SetName(std::string(129, 'x'));
    EXPECT_EQ(c.GetName(), std::string(128, 'x'));
}

TEST(ColDescTest, OnlyLongTypesAreReadInParts)
{
    // The types -2, -3 and -7 are negative as well but count as short, so a test on the sign alone
    // would not do. Only the two long types may answer false.
    const struct {
        int16_t type;
        bool isShort;
    } cases[] = {
        {sqltype::LongVarChar, false}, {sqltype::LongVarBinary, false}, {-2, true}, {-3, true}, {-7, true},
        {0, true}, {1, true}, {kVarChar, true}, {8, true}, {11, true},
    };
    for (const auto& c : cases) {
        COLDESC d;
        d.SetSqlType(c.type);
        EXPECT_EQ(d.IsShortColumn(), c.isShort) << "type " << c.type;
    }
}

TEST(ColDescTest, DefaultSizesFollowTheValueClass)
{
    // Classes with no sizes of their own, such as 0, 1, 8 and -1, still get a defined result:
    // length -1, precision 0 and scale 0.
    const struct {
        int16_t valueClass;
        int32_t length;
        uint32_t precision;
        int32_t scale;
    } cases[] = {
        {2, 255, 255, 0}, {3, -1, 65000, 0}, {4, -1, 15, -1}, {5, -1, 1, 0},
        {6, -1, 16, 0},   {7, -1, 255, 0},   {0, -1, 0, 0},   {1, -1, 0, 0},
        {8, -1, 0, 0},    {-1, -1, 0, 0},
    };
    for (const auto& c : cases) {
        COLDESC d;
        // The value 77 appears in no expected result, so a member that SetDefaultSizes left alone
        // would show up. The type is set as well, to prove that it is kept.
        d.SetCharLength(77);
        d.SetPrecision(77);
        d.SetScale(77);
        d.SetSqlType(kVarChar);
        d.SetDefaultSizes(c.valueClass);
        EXPECT_EQ(d.GetCharLength(), c.length) << "class " << c.valueClass;
        EXPECT_EQ(d.GetPrecision(), c.precision) << "class " << c.valueClass;
        EXPECT_EQ(d.GetScale(), c.scale) << "class " << c.valueClass;
        EXPECT_EQ(d.GetSqlType(), kVarChar) << "class " << c.valueClass;
    }
}

// ---- list operations ----

TEST(ColDescListTest, AppendRemoveAndAssignKeepTheLinks)
{
    COLDESCLIST list;
    Fill(list, {{"a", kVarChar, false}, {"b", kVarChar, false}, {"c", kVarChar, false}, {"d", kVarChar, false}});
    ExpectConsistent(list);

    // Taking out b must join a and c in both directions, which the consistency check verifies.
    list.Remove(list.GetFirst()->GetNext());  // middle
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c", "d"}));
    ExpectConsistent(list);
    // Removing both ends moves the first and the last pointer. What remains is a single entry that
    // has to be both.
    list.Remove(list.GetFirst());
    list.Remove(list.GetLast());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"c"}));
    ExpectConsistent(list);

    COLDESC stranger;
    list.Remove(&stranger);  // not an entry: nothing happens
    list.Remove(nullptr);
    EXPECT_EQ(list.GetCount(), 1);

    COLDESCLIST other;
    Fill(other, {{"x", kInteger, true}, {"y", kVarChar, false}});
    // Assign replaces the old content, so c is gone afterwards. The entries are copies with
    // addresses of their own, and the source list keeps its entries.
    list.Assign(other);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(list.GetFirst()->IsKey());
    EXPECT_NE(list.GetFirst(), other.GetFirst());
    EXPECT_EQ(Names(other), (std::vector<std::string>{"x", "y"}));
    ExpectConsistent(list);

    // Assigning a list to itself must be recognised or buffered: clearing the target first would
    // also empty the source.
    list.Assign(list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"x", "y"}));

    list.RemoveAll();
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(ColDescListTest, ReorderPutsKeysThenShortThenLong)
{
    // Within each of the three groups the original order is kept. K2 has a long type but is a key,
    // and the key flag wins, so it lands before the short columns.
    const struct {
        std::vector<ColumnSketch> in;
        std::vector<std::string> out;
    } cases[] = {
        {{{"long text", sqltype::LongVarChar, false}, {"key", kInteger, true}, {"short text", kVarChar, false}, {"long binary", sqltype::LongVarBinary, false}},
         {"key", "short text", "long text", "long binary"}},
        {{{"L1", sqltype::LongVarBinary, false}, {"S1", kVarChar, false}, {"K1", kInteger, true}, {"L2", sqltype::LongVarChar, false},
          {"S2", kInteger, false}, {"K2", sqltype::LongVarChar, true}},
         {"K1", "K2", "S1", "S2", "L1", "L2"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        COLDESCLIST list;
        Fill(list, c.in);
        list.Reorder();
        EXPECT_EQ(Names(list), c.out);
        ExpectConsistent(list);
    }
}

TEST(ColDescListTest, ShortEntriesCountFromZeroAndPositionsFromOne)
{
    COLDESCLIST list;
    Fill(list, {{"key", kInteger, true}, {"memo", sqltype::LongVarChar, false}, {"text", kVarChar, false}});
    // Short entries are counted separately from positions. Here key is short entry 0, memo is
    // skipped as long, and text is short entry 1, although its position in the list is 3.
    COLDESC* text = list.FindShortAt(1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetName(), "text");
    EXPECT_EQ(list.GetPosition(text), 3);
    EXPECT_EQ(list.FindShortAt(0), list.GetFirst());
    EXPECT_EQ(list.GetPosition(list.GetFirst()), 1);
    EXPECT_EQ(list.FindShortAt(2), nullptr);
    EXPECT_EQ(list.FindShortAt(-1), nullptr);
    COLDESC stranger;
    // Zero means not in the list, which is possible because real positions begin at 1.
    EXPECT_EQ(list.GetPosition(&stranger), 0);
    EXPECT_EQ(list.GetPosition(nullptr), 0);
    EXPECT_TRUE(list.HasShortColumn());

    COLDESCLIST longOnly;
    Fill(longOnly, {{"memo", sqltype::LongVarChar, false}, {"blob", sqltype::LongVarBinary, false}});
    EXPECT_FALSE(longOnly.HasShortColumn());
    EXPECT_EQ(longOnly.FindShortAt(0), nullptr);
    EXPECT_FALSE(COLDESCLIST().HasShortColumn());
}

TEST(ColDescListTest, SearchesReturnTheFirstMatch)
{
    COLDESCLIST list;
    // The first and third entries share tag 4 and differ only in case, so searches by name and by
    // tag both have two candidates and must return the earlier one.
    ASSERT_TRUE(AppendNew(list, "Name", kVarChar, false, 4));
    ASSERT_TRUE(AppendNew(list, "QVUniqueKey", kInteger, true, -1));
    ASSERT_TRUE(AppendNew(list, "NAME", kVarChar, true, 4));
    // The literal is split because a hex escape takes in all hex digits that follow, and the
    // letter e is one. In code page 1252 the byte DF has no capital form, so it has to match
    // itself while the letters around it are folded.
    ASSERT_TRUE(AppendNew(list, "Stra\xDF" "e", kVarChar, false, 9));
    COLDESC* first = list.GetFirst();
    COLDESC* key = first->GetNext();

    EXPECT_EQ(list.FindByName("name"), first);
    EXPECT_EQ(list.FindByName("qvuniquekey"), key);
    EXPECT_EQ(list.FindByName("Nam"), nullptr);
    EXPECT_EQ(list.FindByName("Names"), nullptr);
    EXPECT_EQ(list.FindByName("STRA\xDF" "E"), list.GetLast());
    EXPECT_EQ(list.FindByTag(4), first);
    // A tag of -1 has the 16-bit pattern 0xFFFF, so searching for that number finds the entry that
    // serves no field.
    EXPECT_EQ(list.FindByTag(0xFFFF), key);
    EXPECT_EQ(list.FindByTag(5), nullptr);
    // NAME is a key too, but it comes later in the list.
    EXPECT_EQ(list.FindFirstKey(), key);

    COLDESCLIST none;
    Fill(none, {{"a", kVarChar, false}});
    EXPECT_EQ(none.FindFirstKey(), nullptr);
    EXPECT_EQ(none.FindByName(""), nullptr);
}

// ---- stored form ----

TEST(ColDescStoreTest, DescriptorRoundTripsByteForByte)
{
    COLDESCLIST list;
    COLDESC a;
    Set(a, "CustomerST", kVarChar, true, 3);
    a.SetCharLength(255);
    a.SetPrecision(255);
    a.SetScale(0);
    COLDESC b;
    Set(b, "AmountN", 8, false, -2);
    // Class 4 gives length -1, precision 15 and scale -1, so both negative sizes reach the stored
    // form as 0xFFFFFFFF next to a negative tag.
    b.SetDefaultSizes(4);
    ASSERT_TRUE(list.Append(a));
    ASSERT_TRUE(list.Append(b));

    RecordBytes expected;
    expected.u8(4).raw(DescriptorBytes("CustomerST", 3, 12, 255, 255, 0)).raw(DescriptorBytes("AmountN", 0xFFFE, 8, 0xFFFFFFFF, 15, 0xFFFFFFFF)).u8(0xFF);
    EXPECT_EQ(SaveColumns(list), expected.b);

    COLDESCLIST read;
    LoadColumns(expected.b, read);
    ASSERT_EQ(read.GetCount(), 2);
    const COLDESC* r = read.GetFirst();
    EXPECT_EQ(r->GetFieldTag(), 3);
    EXPECT_EQ(r->GetName(), "CustomerST");
    EXPECT_EQ(r->GetSqlType(), kVarChar);
    EXPECT_EQ(r->GetCharLength(), 255);
    EXPECT_EQ(r->GetPrecision(), 255u);
    EXPECT_EQ(r->GetScale(), 0);
    EXPECT_FALSE(r->IsKey());  // the key flag is not stored
    EXPECT_EQ(r->GetValue(), nullptr);
    const COLDESC* s = r->GetNext();
    EXPECT_EQ(s->GetFieldTag(), -2);
    EXPECT_EQ(s->GetSqlType(), 8);
    EXPECT_EQ(s->GetCharLength(), -1);
    EXPECT_EQ(s->GetPrecision(), 15u);
    EXPECT_EQ(s->GetScale(), -1);
    // Saving what was loaded gives the same bytes, although the loaded list has lost its key flag,
    // because that flag never enters the stored form.
    EXPECT_EQ(SaveColumns(read), expected.b);
}

TEST(ColDescStoreTest, LoadReplacesTheListAndSkipsStrangers)
{
    COLDESCLIST list;
    // This entry must be gone after the load, which replaces the content and does not append to
    // it.
    Fill(list, {{"old", kVarChar, false}});
    RecordBytes in;
    // An unknown leaf directly inside the list has to be skipped by its length.
    in.u8(4).leaf(0x90, RecordBytes().u8(1));
    // The unknown group contains a complete descriptor. It has to be skipped as a whole, nested
    // content included, or the list would gain a third entry.
    in.u8(7).raw(DescriptorBytes("inside unknown", 1, 1, 1, 1, 1)).u8(0xFF);
    // This opens a real descriptor that begins with an unknown leaf and an empty unknown group.
    // Reading must carry on to the name leaf behind them.
    in.u8(3).leaf(0x83, RecordBytes().u32(9)).u8(0).u8(0xFF);
    // The name is longer than its field, and four extra bytes follow the type. Bytes left over in
    // a known leaf are ignored, while the name is cut to 128 characters.
    in.leaf(0x81, RecordBytes().str(std::string(200, 'w')).u16(6).u16(0xFFFF).u32(0xABCDEF)).u8(0xFF);
    // A descriptor without leaves is still an entry and keeps its defaults.
    in.u8(3).u8(0xFF);
    in.u8(0xFF);
    LoadColumns(in.b, list);
    ASSERT_EQ(list.GetCount(), 2);
    const COLDESC* a = list.GetFirst();
    EXPECT_EQ(a->GetName(), std::string(128, 'w'));
    EXPECT_EQ(a->GetFieldTag(), 6);
    EXPECT_EQ(a->GetSqlType(), sqltype::LongVarChar);
    EXPECT_EQ(a->GetCharLength(), -1);  // no sizes leaf: the defaults stay
    EXPECT_EQ(a->GetPrecision(), 0u);
    const COLDESC* b = a->GetNext();
    EXPECT_EQ(b->GetFieldTag(), -1);
    EXPECT_EQ(b->GetName(), "");
    ExpectConsistent(list);
}

TEST(ColDescStoreTest, DamagedInputIsRefused)
{
    // The input itself is valid, so each refusal in the loop below is due to the cut alone.
    const std::vector<uint8_t> whole =
        RecordBytes().u8(4).raw(DescriptorBytes("Total", 2, 8, 0xFFFFFFFF, 15, 2)).raw(DescriptorBytes("Memo", 3, 0xFFFF, 0xFFFFFFFF, 65000, 0)).u8(0xFF).b;
    // The loop tries each proper prefix, from the group tag alone up to everything but the final
    // end mark. The full length is left out because it would load.
    for (size_t n = 1; n < whole.size(); ++n) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
        bool refused = false;
        try {
            COLDESCLIST list;
            RecordReader r(cut);
            r.ra.ReadTag();
            list.Load(r.ra);
        } catch (const stg::CArchiveException&) {
            // Depending on where the bytes run out, the archive or the record layer notices first,
            // so both exceptions count as a refusal.
            refused = true;
        } catch (const CIntException&) {
            refused = true;
        }
        EXPECT_TRUE(refused) << "cut at " << n;
    }

    // These groups are closed properly; the shortage is inside a leaf. The first lacks the type,
    // the second has two bytes where the scale needs four, and the third announces nine characters
    // but holds one.
    const RecordBytes shortLeaves[] = {
        RecordBytes().u8(4).u8(3).leaf(0x81, RecordBytes().str("x").u16(1)).u8(0xFF).u8(0xFF),
        RecordBytes().u8(4).u8(3).leaf(0x82, RecordBytes().u32(1).u32(2).u16(3)).u8(0xFF).u8(0xFF),
        RecordBytes().u8(4).u8(3).leaf(0x81, RecordBytes().u16(9).u8('x')).u8(0xFF).u8(0xFF),
    };
    for (const RecordBytes& in : shortLeaves) {
        COLDESCLIST list;
        RecordReader r(in.b);
        r.ra.ReadTag();
        try {
            list.Load(r.ra);
            // Reaching this line means that no exception was thrown, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "short leaf read without complaint";
        } catch (const CIntException& e) {
            EXPECT_EQ(e.code(), int32_t(ids::DamagedRecord));
        }
    }
}

TEST(ColDescStoreTest, OversizedListFailsAtThePositionLimit)
{
    // Positions are i16 column numbers: a list at the limit loads whole, and one column more
    // fails the load instead of being dropped and lost on the next save.
    RecordBytes in;
    in.u8(4);
    // The loop writes one descriptor less than the limit, and the named one after it fills the
    // last place. With a limit of 5 it would write 4 and then add the fifth.
    for (unsigned i = 0; i + 1 < unsigned(COLDESCLIST::kMaxCount); ++i)
        in.u8(3).u8(0xFF);
    in.raw(DescriptorBytes("last", 1, 1, 1, 1, 1));
    COLDESCLIST list;
    // The end mark goes onto a copy, so the original bytes stay open for one more descriptor
    // below.
    LoadColumns(RecordBytes(in).u8(0xFF).b, list);
    EXPECT_EQ(list.GetCount(), COLDESCLIST::kMaxCount);
    EXPECT_EQ(list.GetPosition(list.FindByName("last")), int16_t(COLDESCLIST::kMaxCount));
    // Append reports a full list by returning false, while a load of too many entries throws.
    EXPECT_FALSE(list.Append(COLDESC()));

    in.raw(DescriptorBytes("late", 1, 1, 1, 1, 1)).u8(0xFF);
    EXPECT_EQ(IntExceptionCode([&] { LoadColumns(in.b, list); }), int32_t(ids::DamagedRecord));
    EXPECT_EQ(list.FindByName("late"), nullptr);
}

}  // namespace
