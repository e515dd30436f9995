// Views for tests: a 96-dpi canvas at zoom 100 scrolled by an origin in twips, that records
// what the objects, data types and editor hosts ask of it. TestFillView is a fill view;
// TestBaseView a form view that is not one.
#pragma once

#include <string>
#include <vector>

#include "support/testcanvas.h"
#include "views/core/ffillview.h"

template <class View>
class TestViewOf : public View {
public:
    explicit TestViewOf(int widthPx = 800, int heightPx = 600);

    // The window editors open in (null unless a test gives one).
    CWnd* window = nullptr;
    // The scroll origin in twips; ScrollByTwips moves it when scrolls is set.
    int32_t originX = 0, originY = 0;
    bool scrolls = true;
    bool linksPanes = false;
    // The document shown (null unless a test gives one).
    FDOCUMENT* document = nullptr;

    CWnd* GetWindow() override { return window; }
    bool PrepareViewDC(VIEWDC* dc) override;
    void DocToClient(RECT* rect) override;
    void DocToClient(POINT* point) override;
    void ClientToDoc(POINT* point) override;
    RECT GetClientRect() override { return RECT{0, 0, m_canvas.Image().width(), m_canvas.Image().height()}; }
    POINT ScreenToClient(POINT screen) override { return screen; }
    void InvalidateRect(const RECT* client, bool erase) override;
    void UpdateWindow() override { ++updates; }
    void SetFocus() override { ++focusCalls; }
    int32_t ScrollByTwips(int32_t dx, int32_t dy, bool update, uint16_t page) override;
    void SetCurrentCharFormat(const FCHARFMT& format) override { currentFormats.push_back(format); }
    void UpdateFontBoxes(int how) override { fontBoxUpdates.push_back(how); }
    void OnKeyUp(uint8_t key, uint16_t repeatCount, uint16_t flags) override;
    bool LinksPanes() override { return linksPanes; }
    void UpdateOtherViews(FORMOBJ* hint) override { otherViewUpdates.push_back(hint); }
    FDOCUMENT* GetDocument() override { return document; }

    TestCanvas& Canvas() { return m_canvas; }

    struct Invalidation {
        bool all;
        RECT rect;
        bool erase;
    };
    struct Scroll {
        int32_t dx, dy;
        bool update;
        uint16_t page;
    };
    struct KeyUp {
        uint8_t key;
        uint16_t repeatCount, flags;
    };
    std::vector<Invalidation> invalidations;
    std::vector<Scroll> scrolled;
    std::vector<FCHARFMT> currentFormats;
    std::vector<int> fontBoxUpdates;
    std::vector<KeyUp> keyUps;
    std::vector<FORMOBJ*> otherViewUpdates;
    int updates = 0, focusCalls = 0;

private:
    TestCanvas m_canvas;
};

using TestBaseView = TestViewOf<FBASEVIEW>;

class TestFillView : public TestViewOf<FFILLVIEW> {
public:
    using TestViewOf<FFILLVIEW>::TestViewOf;

    void GoToNextField(bool backward) override { nextFieldCalls.push_back(backward); }
    void MoveToCellAbove() override { ++cellAboveCalls; }
    void MoveToCellBelow() override { ++cellBelowCalls; }
    void InsertPhrase(const std::string& name) override { insertedPhrases.push_back(name); }
    void SetEditorFormatting(bool allowed) override { editorFormatting.push_back(allowed); }

    std::vector<bool> nextFieldCalls;
    std::vector<std::string> insertedPhrases;
    std::vector<bool> editorFormatting;
    int cellAboveCalls = 0, cellBelowCalls = 0;
};

extern template class TestViewOf<FBASEVIEW>;
extern template class TestViewOf<FFILLVIEW>;
