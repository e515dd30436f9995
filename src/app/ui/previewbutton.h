// The owner-drawn buttons of the forms page: PREVIEWBUTTON shows page 1 of a library form,
// customized with the user's details, scaled to fit and centred; CAPTIONBUTTON shows the file
// name of the form above it, highlighted when that form is the page's current one. Both ask
// their page what to show; the page handles their clicks.
#pragma once

#include <QImage>
#include <QPushButton>
#include <cstdint>

class CDC;
class FORMSPAGE;

class PREVIEWBUTTON : public QPushButton {
    Q_OBJECT
public:
    explicit PREVIEWBUTTON(QWidget* parent = nullptr);

    // Slots 0 to 3 are the grid, -1 the large preview of the selected form.
    void SetSlot(int16_t slot, FORMSPAGE* page);
    int16_t Slot() const { return m_slot; }

    // Paints the preview on dc, whose device units are the button's pixels: the frame, and the
    // page with its objects when the slot's form opens, or a line saying that it cannot.
    void PaintPreview(CDC* dc);

    // The kept pixels are stale: the preview is drawn afresh at its next paint.
    void Invalidate();
    // Shows the pixels of another preview of the same size, as when a grid row moves up or down
    // by one; drawn afresh when the other has none.
    void TakePixels(const PREVIEWBUTTON& other);
    // How many times the preview was drawn afresh.
    int DrawCount() const { return m_drawCount; }

    // The zoom in percent at which a page of pageWidth x pageHeight twips with a quarter inch
    // around it fits width x height pixels at that many pixels per inch; 0 or less when it
    // cannot be drawn.
    static int32_t FitZoom(int32_t width, int32_t height, int32_t pageWidth, int32_t pageHeight, int32_t dpiX,
                           int32_t dpiY);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintCannotOpen(CDC* dc);

    int16_t m_slot = 0;
    FORMSPAGE* m_page = nullptr;
    QImage m_pixels;
    bool m_valid = false;
    int m_drawCount = 0;
};

class CAPTIONBUTTON : public QPushButton {
    Q_OBJECT
public:
    explicit CAPTIONBUTTON(QWidget* parent = nullptr);

    void SetSlot(int16_t slot, FORMSPAGE* page);
    int16_t Slot() const { return m_slot; }

    // Paints the caption on dc in the button's pixels: a white box with a black frame, and the
    // slot's file name, white on the highlight colour for the current form, else black on white.
    void PaintCaption(CDC* dc);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int16_t m_slot = 0;
    FORMSPAGE* m_page = nullptr;
};
