#include "support/testview.h"

#include "document/dc/viewdc.h"

TestFillView::TestFillView(int widthPx, int heightPx) : m_canvas(widthPx, heightPx) {}

bool TestFillView::PrepareViewDC(VIEWDC* dc)
{
    PrepareScreenContext(*dc, &m_canvas.Device(), 100);
    dc->SetOrigin(originX, originY);
    return true;
}

// 15 twips to a pixel at 96 dpi and zoom 100.
void TestFillView::DocToClient(POINT* point)
{
    point->x = (point->x - originX) / 15;
    point->y = (point->y - originY) / 15;
}

void TestFillView::DocToClient(RECT* rect)
{
    POINT tl{rect->left, rect->top}, br{rect->right, rect->bottom};
    DocToClient(&tl);
    DocToClient(&br);
    *rect = RECT{tl.x, tl.y, br.x, br.y};
}

void TestFillView::ClientToDoc(POINT* point)
{
    point->x = point->x * 15 + originX;
    point->y = point->y * 15 + originY;
}

void TestFillView::InvalidateRect(const RECT* client, bool erase)
{
    invalidations.push_back(Invalidation{client == nullptr, client ? *client : RECT{}, erase});
}

int32_t TestFillView::ScrollByTwips(int32_t dx, int32_t dy, bool update, uint16_t page)
{
    scrolled.push_back(Scroll{dx, dy, update, page});
    if (!scrolls || (dx == 0 && dy == 0))
        return 0;
    originX += dx;
    originY += dy;
    return 1;
}

void TestFillView::OnKeyUp(uint8_t key, uint16_t repeatCount, uint16_t flags)
{
    keyUps.push_back(KeyUp{key, repeatCount, flags});
}
