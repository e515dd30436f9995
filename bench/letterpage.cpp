/*
 * Maps a page of 12240 by 15840 units onto an image of 816 by 1056 pixels and times the drawing of
 * page 1, whitening the image and preparing new contexts in each pass.
 */
#include "letterpage.h"

#include <QImage>

#include "document/dc/viewdc.h"
#include "document/fobjlist.h"
#include "platform/drawing/cdc.h"

namespace letterpage {

void Prepare(VIEWDC& vdc, CDC& dc)
{
    PrepareScreenContext(vdc, &dc, 100);
    vdc.SetPageSize(int16_t(kPageWidth), int16_t(kPageHeight));
    vdc.SetWindowExt(kPageWidth, kPageHeight);
    vdc.SetViewportExt(kImageWidth, kImageHeight);
}

void DrawEach(benchmark::State& state, FOBJLIST& list)
{
    QImage image(kImageWidth, kImageHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        CDC dc(&image, 96, 96);
        VIEWDC vdc;
        Prepare(vdc, dc);
        list.DrawPage(&vdc, 1);
    }
}

}  // namespace letterpage
