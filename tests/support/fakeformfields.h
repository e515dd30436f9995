#pragma once

#include <string>
#include <vector>

#include "database/formfields.h"

// A form's field order for database tests, no document behind it: field n (from 1) is entry
// n - 1, with its name, value class, database flag, and whether it counts as changed.
class FakeFormFields : public FORMFIELDS {
public:
    struct Field {
        std::string name;
        uint16_t valueClass;
        bool db;
        bool exists = true;
        bool modified = false;
    };
    std::vector<Field> fields;

    int16_t GetFieldCount() const override { return int16_t(fields.size()); }
    uint16_t GetFieldIdAt(int16_t index) const override
    {
        if (index < 0 || size_t(index) >= fields.size() || !fields[size_t(index)].exists)
            return 0xFFFF;
        return uint16_t(index + 1);
    }
    bool GetFieldName(int16_t id, std::string& out) const override
    {
        out.clear();
        if (id < 1 || size_t(id) > fields.size())
            return false;
        out = fields[size_t(id - 1)].name;
        return true;
    }
    bool GetFieldValueClass(uint16_t id, uint16_t* out) const override
    {
        *out = id >= 1 && id <= fields.size() ? fields[id - 1u].valueClass : 0;
        return *out != 0;
    }
    uint32_t GetFieldDbFlag(uint16_t id) const override
    {
        return id >= 1 && id <= fields.size() && fields[id - 1u].db ? 1 : 0;
    }
    bool IsFieldModified(uint16_t id) override { return id >= 1 && id <= fields.size() && fields[id - 1u].modified; }
};
