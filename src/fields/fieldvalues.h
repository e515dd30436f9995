// A field's list of permitted values, stored inside the field's record as group 7 and offered
// in a drop-down list while the field is filled in. LISTBOXVALUES, a list of strings with a
// list-only flag, is the one kind there is (type code 'A').
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class RECORDARCHIVE;

class FIELDVALUES {
public:
    virtual ~FIELDVALUES() = default;

    virtual bool IsUsable() const { return true; }
    virtual FIELDVALUES* Clone() const { return nullptr; }
    virtual uint8_t GetTypeCode() const { return 0; }
    virtual void Save(RECORDARCHIVE& ra, uint8_t typeCode) const { (void)ra, (void)typeCode; }
    virtual bool Load(RECORDARCHIVE& ra) { (void)ra; return false; }
    // Empties the list box and adds every value; the box is reached through its adder.
    virtual void FillListBox(const std::function<void()>& reset,
                             const std::function<void(const std::string&)>& add) const
    {
        (void)reset, (void)add;
    }

    // Writes tag, the list, 0xFF.
    void SaveGroup(RECORDARCHIVE& ra, uint8_t tag) const;
    // Reads the group whose tag the caller has read: the list for type code 'A'; none for
    // any other code, the group then passed over to its end.
    static FIELDVALUES* LoadGroup(RECORDARCHIVE& ra);
};

class LISTBOXVALUES : public FIELDVALUES {
public:
    static constexpr uint8_t kTypeCode = 'A';

    LISTBOXVALUES() = default;
    explicit LISTBOXVALUES(int16_t count);

    FIELDVALUES* Clone() const override;
    uint8_t GetTypeCode() const override { return kTypeCode; }
    void Save(RECORDARCHIVE& ra, uint8_t typeCode) const override;
    bool Load(RECORDARCHIVE& ra) override;
    void FillListBox(const std::function<void()>& reset,
                     const std::function<void(const std::string&)>& add) const override;
    void CopyFrom(const LISTBOXVALUES& source);

    // Editing, as the value list page does it.
    void InsertAt(std::string_view text, int16_t index);
    void Add(std::string_view text) { InsertAt(text, GetCount()); }
    void SetAt(std::string_view text, int16_t index);
    void RemoveAt(int16_t index);
    void Swap(int16_t a, int16_t b);

    int16_t GetCount() const { return int16_t(m_strings.size()); }
    const std::string& GetAt(int16_t index) const { return m_strings[size_t(index)]; }
    const std::vector<std::string>& Strings() const { return m_strings; }
    uint32_t GetListOnly() const { return m_listOnly; }
    void SetListOnly(uint32_t listOnly) { m_listOnly = listOnly ? 1 : 0; }

    // The most strings a list holds (its count is 16 bits, signed).
    static constexpr int16_t kMaxStrings = 0x7FFF;

private:
    bool LoadStrings(RECORDARCHIVE& ra, int16_t count);

    std::vector<std::string> m_strings;
    uint32_t m_listOnly = 0;
};
