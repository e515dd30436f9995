// The user's details that the wizard hands to every object of a library form: five text
// details (Name, Address, Tel, Fax, EMail: name, "@" + name, value) and one image detail
// (Logo: its tag is the name itself, its value a picture file path).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class StringTable;

struct DETAILITEM {
    std::string name;
    std::string tag;
    std::string value;
};

class USERDETAILS {
public:
    // Builds the items from the wizard's string table, values empty; the table is kept for
    // the lookups by string id and must outlive the details.
    bool Init(const StringTable& strings);

    bool GetText(unsigned stringId, std::string& out) const;
    bool GetImage(unsigned stringId, std::string& out) const;
    bool SetText(unsigned stringId, const std::string& value);
    bool SetImage(unsigned stringId, const std::string& value);

    int16_t TextCount() const { return int16_t(m_text.size()); }
    int16_t ImageCount() const { return int16_t(m_image.size()); }
    const std::vector<DETAILITEM>& TextItems() const { return m_text; }
    const std::vector<DETAILITEM>& ImageItems() const { return m_image; }

    // The first text detail whose tag the text begins with, compared without regard to case
    // over the tag's length (a text shorter than the tag never matches), or none.
    const DETAILITEM* FindTagAtStart(std::string_view text) const;
    // A detail's value as a customized text takes it: lines separated by line feeds alone.
    static std::string ValueWithoutCarriageReturns(const DETAILITEM& item);

private:
    const StringTable* m_strings = nullptr;
    std::vector<DETAILITEM> m_text;
    std::vector<DETAILITEM> m_image;
};

// The wizard's string ids of the detail names.
namespace detailids {
constexpr unsigned Address = 102;
constexpr unsigned Tel = 104;
constexpr unsigned Fax = 105;
constexpr unsigned EMail = 106;
constexpr unsigned TagPrefix = 107;
constexpr unsigned Logo = 108;
constexpr unsigned Name = 109;
}  // namespace detailids
