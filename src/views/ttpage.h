// One page of a tip: its flat text (format codes included) and how many of the tip's links
// it holds. A tip's links are numbered through the whole tip, page after page.
#pragma once

#include <cstdint>
#include <string>

class TTPAGE {
public:
    uint16_t m_linkCount = 0;
    std::string m_text;  // flat text without its end mark

    void Clear()
    {
        m_linkCount = 0;
        m_text.clear();
    }
    bool operator==(const TTPAGE&) const = default;
};
