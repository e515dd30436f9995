#include "document/viewdc.h"

#include <algorithm>

namespace {

// x' = (x - window origin) * viewport extent / window extent + viewport origin, in 32-bit
// integers truncating toward zero; computed in 64 bits and held to the i32 range.
int32_t Map(int32_t v, int32_t fromOrg, int32_t fromExt, int32_t toOrg, int32_t toExt)
{
    if (fromExt == 0)
        return toOrg;
    int64_t r = (int64_t(v) - fromOrg) * toExt / fromExt + toOrg;
    return int32_t(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

}  // namespace

void VIEWDC::LPtoDP(POINT* points, int count) const
{
    for (int i = 0; i < count; ++i) {
        points[i].x = Map(points[i].x, m_windowOrg.x, m_windowExt.cx, m_viewportOrg.x, m_viewportExt.cx);
        points[i].y = Map(points[i].y, m_windowOrg.y, m_windowExt.cy, m_viewportOrg.y, m_viewportExt.cy);
    }
}

void VIEWDC::DPtoLP(POINT* points, int count) const
{
    for (int i = 0; i < count; ++i) {
        points[i].x = Map(points[i].x, m_viewportOrg.x, m_viewportExt.cx, m_windowOrg.x, m_windowExt.cx);
        points[i].y = Map(points[i].y, m_viewportOrg.y, m_viewportExt.cy, m_windowOrg.y, m_windowExt.cy);
    }
}

void VIEWDC::GetPageRect(RECT* out) const
{
    *out = RECT{-m_originX, -m_originY, m_pageWidth - m_originX, m_pageHeight - m_originY};
}
