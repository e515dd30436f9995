// What fills the drop-down list of a field's editor: the field's list of permitted values. The
// field makes one when it opens an editor with a list and owns it until the editor has closed.
#pragma once

#include "text/droplist.h"

class FIELDVALUES;

class FIELDLISTFILLER : public FLISTFILLER {
public:
    // values: the field's list, not owned; null fills an empty list.
    explicit FIELDLISTFILLER(const FIELDVALUES* values) : m_values(values) {}

    void Fill(const std::function<void()>& reset, const std::function<void(const std::string&)>& add) override;
    const FIELDVALUES* GetValues() const { return m_values; }

private:
    const FIELDVALUES* m_values;
};
