/*
 * Turns a segment into runs of pixels for a sink, working with a step number k that counts pixels
 * along the major axis from the start. Trace moves the dash phase on, narrows the range of k to
 * the box on both axes by arithmetic instead of stepping, then walks that range, ending a run
 * where the minor coordinate or the dash changes. The phase passes from one call to the next, so
 * the segments of a figure must be traced in drawing order.
 */
#include "platform/drawing/linerasterizer.h"

#include <algorithm>

namespace {

using Wide = __int128;

int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

// ceil(n / d) for d > 0.
int64_t CeilDiv(Wide n, Wide d)
{
    Wide q = n / d;
    // Division drops the fraction towards zero, so only a positive quotient needs raising: 5 / 4
    // becomes 2, while -5 / 4 is already -1.
    if (n % d != 0 && n > 0)
        ++q;
    return int64_t(q);
}

}  // namespace

LineRasterizer::LineRasterizer(std::vector<uint32_t> dashes) : m_dashes(std::move(dashes))
{
    // An odd count repeats once more, so that dashes and gaps keep alternating.
    if (m_dashes.size() % 2 == 1) {
        const size_t n = m_dashes.size();
        for (size_t i = 0; i < n; ++i)
            m_dashes.push_back(m_dashes[i]);
    }
    for (uint32_t v : m_dashes)
        m_period += v;
    // Trace reads a period of 0 as solid; its dash search needs a nonzero period to end.
    if (m_period == 0)
        m_dashes.clear();
}

void LineRasterizer::Trace(POINT a, POINT b, const QRect& box, const Sink& sink)
{
    const int64_t dx = int64_t(b.x) - a.x;
    const int64_t dy = int64_t(b.y) - a.y;
    const int64_t n = std::max(Abs(dx), Abs(dy));
    if (n == 0)
        return;
    const uint64_t phase = m_phase;
    if (m_period)
        m_phase = (m_phase + uint64_t(n)) % m_period;
    if (box.isEmpty())
        return;

    const bool xMajor = Abs(dx) >= Abs(dy);
    const int64_t major0 = xMajor ? a.x : a.y;
    const int64_t minor0 = xMajor ? a.y : a.x;
    const int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int64_t dMajor = n;
    const int64_t dMinor = xMajor ? Abs(dy) : Abs(dx);

    const int64_t majorLo = xMajor ? box.left() : box.top();
    const int64_t majorHi = (xMajor ? int64_t(box.right()) : int64_t(box.bottom())) + 1;
    const int64_t minorLo = xMajor ? box.top() : box.left();
    const int64_t minorHi = (xMajor ? int64_t(box.bottom()) : int64_t(box.right())) + 1;

    // Steps k in [0, n) whose pixel lies in the box: the major axis first.
    int64_t k0 = majorStep > 0 ? majorLo - major0 : major0 - majorHi + 1;
    // Going left from 10 through columns 3 to 6, majorHi is 7, so k runs from 4 up to but not
    // including 8.
    int64_t k1 = majorStep > 0 ? majorHi - major0 : major0 - majorLo + 1;
    k0 = std::max<int64_t>(k0, 0);
    k1 = std::min<int64_t>(k1, n);

    // Minor offset m(k) = floor((2 k dMinor + dMajor) / (2 dMajor)), nondecreasing; the first
    // step where it reaches M.
    auto minorAt = [&](int64_t k) { return int64_t((Wide(2) * k * dMinor + dMajor) / (Wide(2) * dMajor)); };
    // With dMajor 5 and dMinor 2, m = 1 is first reached at ceil(5 / 4) = 2. A level line stays at
    // m = 0, hence n.
    auto firstStepReaching = [&](int64_t m) -> int64_t {
        if (m <= 0)
            return 0;
        if (dMinor == 0)
            return n;
        return CeilDiv(Wide(2 * m - 1) * dMajor, Wide(2) * dMinor);
    };
    const int64_t mLo = minorStep > 0 ? minorLo - minor0 : minor0 - minorHi + 1;
    const int64_t mHi = minorStep > 0 ? minorHi - minor0 : minor0 - minorLo + 1;
    if (mHi <= 0)
        return;
    k0 = std::max(k0, firstStepReaching(mLo));
    k1 = std::min(k1, firstStepReaching(mHi));

    for (int64_t k = k0; k < k1;) {
        const int64_t m = minorAt(k);
        int64_t end = std::min(k1, dMinor ? firstStepReaching(m + 1) : k1);
        bool on = true;
        if (m_period) {
            uint64_t pos = (phase + uint64_t(k)) % m_period;
            size_t i = 0;
            while (pos >= m_dashes[i]) {
                pos -= m_dashes[i];
                i = (i + 1) % m_dashes.size();
            }
            on = i % 2 == 0;
            // pos is now less than m_dashes[i], so the run has at least one pixel and k grows.
            end = std::min<int64_t>(end, k + int64_t(m_dashes[i] - pos));
        }
        const int64_t from = majorStep > 0 ? major0 + k : major0 - end + 1;
        const int64_t to = majorStep > 0 ? major0 + end - 1 : major0 - k;
        const int32_t minor = int32_t(minor0 + minorStep * m);
        if (xMajor)
            sink(QRect(QPoint(int32_t(from), minor), QPoint(int32_t(to), minor)), on);
        else
            sink(QRect(QPoint(minor, int32_t(from)), QPoint(minor, int32_t(to))), on);
        k = end;
    }
}
