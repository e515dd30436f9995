// UI services for tests: installed for the object's lifetime, they record every message box and
// file dialog, answer from queues filled by the test, give a settable clock and a repeatable
// random sequence, keep a clipboard of their own and answer the system colours the test sets.
#pragma once

#include <QMimeData>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/uiservices/uiservices.h"

class RecordingUi : public ui::UiServices {
public:
    struct Shown {
        unsigned stringId;
        std::string text;
        unsigned type;
    };
    struct FileRequest {
        bool save;
        std::string title;
        std::string directory;
        std::string filter;
        std::string path;  // the path the dialog was given
    };

    RecordingUi();
    ~RecordingUi() override;
    RecordingUi(const RecordingUi&) = delete;
    RecordingUi& operator=(const RecordingUi&) = delete;

    int MessageBox(const std::string& text, unsigned type, unsigned stringId) override;
    bool GetOpenFileName(const std::string& title, const std::string& directory, const std::string& filter,
                         std::string& path) override;
    bool GetSaveFileName(const std::string& title, const std::string& directory, const std::string& filter,
                         std::string& path) override;
    int64_t NowSeconds() override { return now; }
    uint32_t Random() override;
    void Beep(unsigned frequency, unsigned durationMs) override;
    bool SetClipboardData(std::unique_ptr<QMimeData> data) override;
    const QMimeData* GetClipboardData() override { return clipboard.get(); }
    uint32_t GetSysColor(ui::SysColor color) override;

    // The next message box answers this; with none queued a box answers its first button.
    void Answer(int answer) { m_answers.push_back(answer); }
    // The next file dialog picks this path, or is cancelled with nullopt; with none queued a
    // dialog is cancelled.
    void AnswerFile(std::optional<std::string> path) { m_files.push_back(std::move(path)); }
    void SeedRandom(uint32_t seed) { m_random.seed(seed); }

    bool Showed(unsigned id) const;
    std::vector<unsigned> Ids() const;

    std::vector<Shown> shown;
    std::vector<FileRequest> fileRequests;
    std::vector<std::pair<unsigned, unsigned>> beeps;  // frequency, duration
    int64_t now = 946684800;                           // 2000-01-01 00:00:00 UTC
    std::unique_ptr<QMimeData> clipboard;              // what was put there last, or the test's
    int clipboardSets = 0;
    bool hasClipboard = true;                          // false: what is set has nowhere to go
    std::map<ui::SysColor, uint32_t> sysColors;        // the others answer their standard value

private:
    bool AnswerFileRequest(FileRequest request, std::string& path);

    std::deque<int> m_answers;
    std::deque<std::optional<std::string>> m_files;
    std::mt19937 m_random;
    ui::ScopedServices m_installed{*this};  // last member: the first to go
};
