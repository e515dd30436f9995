// Fixtures of the tips tests: a timer fired by hand, a command hook and a designer that record
// what they are given, a pane site over nothing, a tip storage in memory holding streams
// written by the tip's own writer (or bytes of the test), and page texts with links.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/compoundstorage.h"
#include "support/recordingui.h"
#include "views/tippane.h"
#include "views/tipsites.h"
#include "views/tutortip.h"

// The system face table, a 96-dpi reference printer and empty font caches for a test's life.
class TipTextSetup {
public:
    TipTextSetup();
    ~TipTextSetup();
    TipTextSetup(const TipTextSetup&) = delete;
    TipTextSetup& operator=(const TipTextSetup&) = delete;
};

class ManualTipTimer : public TIPTIMER {
public:
    void Start(uint32_t milliseconds, std::function<void()> fire) override
    {
        ++starts;
        interval = milliseconds;
        m_fire = std::move(fire);
    }
    void Stop() override { m_fire = nullptr; }
    bool Running() const { return bool(m_fire); }
    // One period passes.
    void Fire()
    {
        if (auto fire = m_fire)
            fire();
    }
    int starts = 0;
    uint32_t interval = 0;

private:
    std::function<void()> m_fire;
};

class RecordingCommandHook : public TIPCOMMANDHOOK {
public:
    void OnCommand(uint32_t commandId) override { commands.push_back(commandId); }
    std::vector<uint32_t> commands;
};

class RecordingDesigner : public TIPDESIGNER {
public:
    struct Context {
        uint32_t id;
        uint8_t kind;
        uint16_t flags;
    };
    void ShowHelpContext(uint32_t id, uint8_t kind, uint16_t flags) override { contexts.push_back({id, kind, flags}); }
    void EnableEdit(bool enable) override { edits.push_back(enable); }
    std::vector<Context> contexts;
    std::vector<bool> edits;
};

// UI services whose random numbers the test gives and whose help requests it reads.
class TipUi : public RecordingUi {
public:
    uint32_t Random() override { return random; }
    void ShowHelp(unsigned contextId) override { help.push_back(contextId); }
    uint32_t random = 0;
    std::vector<unsigned> help;
};

// A pane's surroundings with no widget: shown, of a size, measuring at 96 dpi.
class TestTipSite : public TIPPANESITE {
public:
    explicit TestTipSite(SIZE size = {300, 200}) : size(size) {}
    bool IsShown() const override { return shown; }
    SIZE ClientSize() const override { return size; }
    std::unique_ptr<CDC> ClientDC() override;
    CWnd* EditorParent() override { return nullptr; }
    void Invalidate(const RECT* rect) override;
    void Hide() override
    {
        shown = false;
        ++hides;
    }
    bool shown = true;
    SIZE size;
    int hides = 0;
    int wholeInvalidations = 0;
    std::vector<RECT> invalidations;
};

// A scratch tip storage.
std::unique_ptr<stg::Storage> MakeTipStorage();
// Writes the tip into its stream (replacing one of that name).
void PutTip(stg::Storage& storage, uint32_t id, uint8_t kind, const TIPCONTENT& tip);
void PutTipBytes(stg::Storage& storage, const std::string& name, const std::string& bytes);
// The tip's stream as the writer makes it.
std::string TipBytes(const TIPCONTENT& tip);

// A tip of these pages (text, link count) and links.
TIPCONTENT MakeTip(const std::vector<std::pair<std::string, uint16_t>>& pages, const std::vector<TIPLINK>& links = {});
// The text as one hyperlink run (single underline, then none).
std::string LinkRun(const std::string& text);
