/*
 * Stands in for a real view by mapping document twips to canvas pixels through one scroll origin
 * and logging requests for the test to read. ScrollByTwips moves that origin, PrepareViewDC passes
 * it to the drawing context and the point conversions use it, so drawing and hit positions shift
 * together. Invalidation, scroll and key-up requests are only appended to vectors, in call order.
 */
#include "support/testview.h"

#include "document/dc/viewdc.h"

template <class View>
TestViewOf<View>::TestViewOf(int widthPx, int heightPx) : m_canvas(widthPx, heightPx)
{
}

template <class View>
bool TestViewOf<View>::PrepareViewDC(VIEWDC* dc)
{
    PrepareScreenContext(*dc, &m_canvas.Device(), 100);
    dc->SetOrigin(originX, originY);
    return true;
}

// 15 twips to a pixel at 96 dpi and zoom 100.
template <class View>
void TestViewOf<View>::DocToClient(POINT* point)
{
    // Integer division truncates toward zero: with originX 150, x 465 gives 315 / 15 = 21, and
    // offsets from -14 to 14 all give pixel 0, so a round trip through ClientToDoc can lose up to
    // 14 twips.
    point->x = (point->x - originX) / 15;
    point->y = (point->y - originY) / 15;
}

template <class View>
void TestViewOf<View>::DocToClient(RECT* rect)
{
    POINT tl{rect->left, rect->top}, br{rect->right, rect->bottom};
    DocToClient(&tl);
    DocToClient(&br);
    *rect = RECT{tl.x, tl.y, br.x, br.y};
}

template <class View>
void TestViewOf<View>::ClientToDoc(POINT* point)
{
    point->x = point->x * 15 + originX;
    point->y = point->y * 15 + originY;
}

template <class View>
void TestViewOf<View>::InvalidateRect(const RECT* client, bool erase)
{
    // A null rectangle means the whole client area; it is kept as all = true with a zero RECT.
    invalidations.push_back(Invalidation{client == nullptr, client ? *client : RECT{}, erase});
}

template <class View>
int32_t TestViewOf<View>::ScrollByTwips(int32_t dx, int32_t dy, bool update, uint16_t page)
{
    // Logged before the test below, so refused and zero scrolls show up too.
    scrolled.push_back(Scroll{dx, dy, update, page});
    if (!scrolls || (dx == 0 && dy == 0))
        return 0;
    originX += dx;
    originY += dy;
    return 1;
}

template <class View>
void TestViewOf<View>::OnKeyUp(uint8_t key, uint16_t repeatCount, uint16_t flags)
{
    keyUps.push_back(KeyUp{key, repeatCount, flags});
}

// The bodies live here and the header declares these instances extern, so a view type needs its
// own line in both places to link.
template class TestViewOf<FBASEVIEW>;
template class TestViewOf<FFILLVIEW>;
