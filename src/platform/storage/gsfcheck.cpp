/*
 * Checks the bytes of a compound file and patches its directory in place. Run loads the sector
 * table from the header, claims the directory's chain, then the root's container and the
 * small-stream table, and last walks the storages. The order matters: Claim follows m_fat, Entry
 * needs m_dirSectors, and ClaimMini needs m_miniFat and m_miniSectors. The steps share m_used, so
 * a sector taken by one chain or table is refused to the next.
 */
#include "platform/storage/gsfcheck.h"

#include <gsf/gsf-msole-utils.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace stg {

namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr uint32_t kMiniCutoff = 0x1000;  // libgsf sizes its small-stream buffers by it
constexpr size_t kHeaderSize = 512;
constexpr size_t kEntrySize = 128;
constexpr size_t kHeaderFatSlots = 109;

enum : uint8_t { kTypeStorage = 1, kTypeStream = 2, kTypeRoot = 5 };

// Directory entry fields.
constexpr size_t kNameLength = 0x40;
constexpr size_t kType = 0x42;
constexpr size_t kLeft = 0x44;
constexpr size_t kRight = 0x48;
constexpr size_t kChild = 0x4C;
constexpr size_t kStart = 0x74;
constexpr size_t kSize = 0x78;

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Works on the caller's buffer without owning it. The tables are filled by appending, so an object
// serves for one Run.
class LayoutCheck {
public:
    LayoutCheck(uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Run();

private:
    // The header takes up a whole sector, so sector 0 starts at byte 512 or 4096. Callers check s
    // against m_sectors first.
    uint8_t* Sector(uint32_t s) const { return m_data + (size_t(s) + 1) * m_sectorSize; }
    uint8_t* Entry(uint32_t i) const
    {
        // With 512-byte sectors, entry 5 is at byte 640 of the directory: index 1 in m_dirSectors,
        // offset 128. The index must be below m_entries.
        size_t at = size_t(i) * kEntrySize;
        return Sector(m_dirSectors[at >> m_shift]) + (at & (m_sectorSize - 1));
    }
    bool ReadFat();
    bool Claim(uint32_t start, uint64_t need, std::vector<uint32_t>* chain);
    bool ClaimMini(uint32_t start, uint64_t need);
    bool ReadMiniFat();
    bool CheckEntryName(const uint8_t* entry) const;
    bool CheckStream(uint8_t* entry);
    bool Walk();
    uint32_t Balance(const std::vector<uint32_t>& items, size_t lo, size_t hi);
    void SortForInsertion(std::vector<uint32_t>* items) const;

    uint8_t* m_data;
    size_t m_size;
    unsigned m_shift = 0;
    size_t m_sectorSize = 0;
    unsigned m_miniShift = 0;
    uint32_t m_sectors = 0;  // whole sectors after the header
    std::vector<uint32_t> m_fat;
    std::vector<uint8_t> m_used;  // per sector: already part of a chain or table
    std::vector<uint32_t> m_dirSectors;
    uint32_t m_entries = 0;
    std::vector<uint32_t> m_miniFat;
    std::vector<uint8_t> m_miniUsed;
    uint32_t m_miniSectors = 0;
};

bool LayoutCheck::Run()
{
    static const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (m_size < kHeaderSize || std::memcmp(m_data, kSignature, sizeof kSignature) != 0)
        return false;
    m_shift = Get16(m_data + 0x1E);
    m_miniShift = Get16(m_data + 0x20);
    // Both shifts come from the file. These bounds keep the later shifts defined and make the
    // sector size 512 or 4096.
    if ((m_shift != 9 && m_shift != 12) || m_miniShift < 3 || m_miniShift > m_shift)
        return false;
    if (Get32(m_data + 0x38) != kMiniCutoff)
        return false;
    m_sectorSize = size_t(1) << m_shift;
    // Fewer than two whole sectors would leave nothing after the header, and with none at all the
    // subtraction below would wrap.
    if (m_size / m_sectorSize < 2)
        return false;
    uint64_t sectors = m_size / m_sectorSize - 1;
    // The cap keeps real sector numbers below the two marker values, so a range check against
    // m_sectors also refuses a marker.
    if (sectors > 0x7FFFFFFF)
        return false;
    m_sectors = uint32_t(sectors);
    m_used.assign(m_sectors, 0);
    if (!ReadFat())
        return false;
    // Asking for at least one sector makes an empty directory fail, so Entry(0) below exists.
    if (!Claim(Get32(m_data + 0x30), 1, &m_dirSectors))
        return false;
    m_entries = uint32_t(m_dirSectors.size() * (m_sectorSize / kEntrySize));

    uint8_t* root = Entry(0);
    if (root[kType] != kTypeRoot || !CheckEntryName(root))
        return false;
    uint32_t rootSize = Get32(root + kSize);
    std::vector<uint32_t> container;
    // The container's size is rounded up to sectors (1000 bytes need two of 512) but down to small
    // sectors (1000 bytes hold 15 of 64), so a small sector that is cut off cannot be claimed.
    if (rootSize > 0) {
        if (!Claim(Get32(root + kStart), (uint64_t(rootSize) + m_sectorSize - 1) >> m_shift, &container))
            return false;
        m_miniSectors = rootSize >> m_miniShift;
    }
    m_miniUsed.assign(m_miniSectors, 0);
    if (!ReadMiniFat())
        return false;
    // The root has no siblings; libgsf would parse them as loose entries.
    Put32(root + kLeft, kNoStream);
    Put32(root + kRight, kNoStream);
    return Walk();
}

bool LayoutCheck::ReadFat()
{
    uint32_t fatSectors = Get32(m_data + 0x2C);
    // The count comes from the file; the bound also limits the reservation below.
    if (fatSectors == 0 || fatSectors > m_sectors)
        return false;
    std::vector<uint32_t> list;
    list.reserve(fatSectors);
    for (size_t i = 0; i < kHeaderFatSlots && list.size() < fatSectors; ++i)
        list.push_back(Get32(m_data + 0x4C + 4 * i));
    uint32_t difat = Get32(m_data + 0x44);
    // The last slot of an extension sector links to the next one, so a 512-byte sector lists 127
    // table sectors.
    size_t perDifat = m_sectorSize / 4 - 1;
    uint32_t difatSectors = 0;
    while (list.size() < fatSectors) {
        if (difat >= m_sectors || m_used[difat])
            return false;
        m_used[difat] = 1;
        ++difatSectors;
        const uint8_t* p = Sector(difat);
        for (size_t i = 0; i < perDifat && list.size() < fatSectors; ++i)
            list.push_back(Get32(p + 4 * i));
        difat = Get32(p + 4 * perDifat);
    }
    // libgsf reads as many extension sectors as the header counts.
    if (difatSectors != Get32(m_data + 0x48))
        return false;
    size_t perSector = m_sectorSize / 4;
    m_fat.reserve(list.size() * perSector);
    for (uint32_t s : list) {
        // Marking the table's own sectors keeps any stream's chain from running through them.
        if (s >= m_sectors || m_used[s])
            return false;
        m_used[s] = 1;
        const uint8_t* p = Sector(s);
        for (size_t i = 0; i < perSector; ++i)
            m_fat.push_back(Get32(p + 4 * i));
    }
    return true;
}

// Follows a chain from start, claiming each sector; a sector met twice (a loop, or two
// chains sharing it) or out of range fails, so the walk ends after at most m_sectors steps.
bool LayoutCheck::Claim(uint32_t start, uint64_t need, std::vector<uint32_t>* chain)
{
    uint64_t count = 0;
    for (uint32_t s = start; s != kEndOfChain; s = m_fat[s]) {
        // The table may cover fewer sectors than the file has, so both bounds are tested before
        // m_used[s] and m_fat[s] are read.
        if (s >= m_sectors || s >= m_fat.size() || m_used[s])
            return false;
        m_used[s] = 1;
        if (chain)
            chain->push_back(s);
        ++count;
    }
    // A chain longer than needed passes; a start at the end marker counts zero sectors.
    return count >= need;
}

bool LayoutCheck::ReadMiniFat()
{
    uint32_t start = Get32(m_data + 0x3C);
    // With no table m_miniFat stays empty, and ClaimMini then refuses every small stream that has
    // contents.
    if (start == kEndOfChain || Get32(m_data + 0x40) == 0)
        return true;
    std::vector<uint32_t> chain;
    if (!Claim(start, 1, &chain))
        return false;
    size_t perSector = m_sectorSize / 4;
    m_miniFat.reserve(chain.size() * perSector);
    for (uint32_t s : chain) {
        const uint8_t* p = Sector(s);
        for (size_t i = 0; i < perSector; ++i)
            m_miniFat.push_back(Get32(p + 4 * i));
    }
    return true;
}

// The same walk as Claim, over the small sectors inside the root's container. With 64-byte small
// sectors, a chain of more than 64 is refused.
bool LayoutCheck::ClaimMini(uint32_t start, uint64_t need)
{
    uint64_t count = 0;
    for (uint32_t s = start; s != kEndOfChain; s = m_miniFat[s]) {
        if (s >= m_miniSectors || s >= m_miniFat.size() || m_miniUsed[s])
            return false;
        m_miniUsed[s] = 1;
        ++count;
    }
    // libgsf reads a small stream's whole chain into a buffer of the cutoff size.
    return count >= need && (count << m_miniShift) <= kMiniCutoff;
}

// The name is UTF-16 with its terminator counted in the length, as libgsf expects.
bool LayoutCheck::CheckEntryName(const uint8_t* entry) const
{
    uint16_t length = Get16(entry + kNameLength);
    // The length is in bytes: 4 is one character and the terminator, 64 is 32 units.
    // SortForInsertion's buffer relies on that upper limit.
    if (length < 4 || length > 64 || length % 2 != 0)
        return false;
    return Get16(entry + length - 2) == 0;
}

bool LayoutCheck::CheckStream(uint8_t* entry)
{
    uint32_t size = Get32(entry + kSize);
    // A stream has no children; an empty one has no chain, whatever the writer put there.
    Put32(entry + kChild, kNoStream);
    if (size == 0) {
        Put32(entry + kStart, kEndOfChain);
        return true;
    }
    uint32_t start = Get32(entry + kStart);
    // Sizes round up: 100 bytes need two 64-byte small sectors, 5000 bytes ten 512-byte sectors. A
    // stream of exactly the cutoff size uses ordinary sectors.
    if (size < kMiniCutoff)
        return ClaimMini(start, (uint64_t(size) + (1u << m_miniShift) - 1) >> m_miniShift);
    return Claim(start, (uint64_t(size) + m_sectorSize - 1) >> m_shift, nullptr);
}

// libgsf visits an entry, then its left and its right subtree, inserting each into a
// sorted list that it walks from the head. With the children sorted in descending order
// and the tree built so that this visit meets them in that order, every insertion stops
// at the head; the tree is still only log2(n) deep.
uint32_t LayoutCheck::Balance(const std::vector<uint32_t>& items, size_t lo, size_t hi)
{
    if (lo >= hi)
        return kNoStream;
    // The first item becomes the top and the rest are halved: of five items, the left subtree gets
    // the second and third, the right the last two. An empty range gives kNoStream.
    size_t mid = lo + 1 + (hi - lo - 1) / 2;
    uint8_t* entry = Entry(items[lo]);
    Put32(entry + kLeft, Balance(items, lo + 1, mid));
    Put32(entry + kRight, Balance(items, mid, hi));
    return items[lo];
}

void LayoutCheck::SortForInsertion(std::vector<uint32_t>* items) const
{
    std::vector<std::pair<GsfMSOleSortingKey*, uint32_t>> keyed;
    keyed.reserve(items->size());
    for (uint32_t i : *items) {
        const uint8_t* entry = Entry(i);
        gunichar2 name[32];
        size_t units = Get16(entry + kNameLength) / 2;
        for (size_t k = 0; k < units; ++k)
            name[k] = Get16(entry + 2 * k);
        // A name that is not valid UTF-16 converts to null and sorts as an empty one.
        char* utf8 = g_utf16_to_utf8(name, glong(units), nullptr, nullptr, nullptr);
        keyed.emplace_back(gsf_msole_sorting_key_new(utf8 ? utf8 : ""), i);
        g_free(utf8);
    }
    // The keys are made once per entry, not per comparison, and stay allocated until the loop
    // below frees them.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return gsf_msole_sorting_key_cmp(a.first, b.first) > 0; });
    items->clear();
    for (auto& [key, i] : keyed) {
        gsf_msole_sorting_key_free(key);
        items->push_back(i);
    }
}

bool LayoutCheck::Walk()
{
    // Shared by all storages: an entry reached twice, through a loop or from two parents, fails
    // the check, which also bounds the walk. Marking the root keeps it from being anyone's child.
    std::vector<uint8_t> seen(m_entries, 0);
    seen[0] = 1;
    std::vector<std::pair<uint32_t, unsigned>> storages{{0, 0}};  // entry, nesting
    std::vector<uint32_t> pending;
    std::vector<uint32_t> children;
    while (!storages.empty()) {
        auto [storage, depth] = storages.back();
        storages.pop_back();
        children.clear();
        pending.assign(1, Get32(Entry(storage) + kChild));
        while (!pending.empty()) {
            uint32_t i = pending.back();
            pending.pop_back();
            if (i == kNoStream)
                continue;
            if (i >= m_entries || seen[i])
                return false;
            seen[i] = 1;
            uint8_t* entry = Entry(i);
            if (!CheckEntryName(entry))
                return false;
            if (entry[kType] == kTypeStream) {
                if (!CheckStream(entry))
                    return false;
            } else if (entry[kType] == kTypeStorage) {
                // The root has depth 0, so storages at depth 64 pass and one at 65 is refused.
                if (depth + 1 > kMaxStorageNesting)
                    return false;
                storages.emplace_back(i, depth + 1);
            } else {
                return false;
            }
            children.push_back(i);
            // The old links are read before Balance overwrites them, which happens only once all
            // siblings are collected.
            pending.push_back(Get32(entry + kLeft));
            pending.push_back(Get32(entry + kRight));
        }
        SortForInsertion(&children);
        uint32_t top = Balance(children, 0, children.size());
        // Balance changes only left and right links, so the child fields of storages still waiting
        // in the stack are intact.
        Put32(Entry(storage) + kChild, top);
    }
    return true;
}

}  // namespace

// On false the buffer may already hold some rewritten links.
bool CheckCompoundLayout(uint8_t* data, size_t size)
{
    return LayoutCheck(data, size).Run();
}

}  // namespace stg
