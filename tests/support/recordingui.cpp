/*
 * Answers UI service calls from memory instead of a screen. Message boxes, file dialogs and beeps
 * are recorded as they come; boxes and file dialogs then take the oldest queued answer or fall
 * back to a default. Open and save dialogs share one path and differ only in the save flag.
 */
#include "support/recordingui.h"

#include <algorithm>
#include <utility>

RecordingUi::RecordingUi() = default;

RecordingUi::~RecordingUi() = default;

int RecordingUi::MessageBox(const std::string& text, unsigned type, unsigned stringId)
{
    shown.push_back({stringId, text, type});
    if (m_answers.empty())
        return ui::FirstButton(type);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

bool RecordingUi::AnswerFileRequest(FileRequest request, std::string& path)
{
    fileRequests.push_back(std::move(request));
    if (m_files.empty())
        return false;
    std::optional<std::string> answer = std::move(m_files.front());
    m_files.pop_front();
    // The entry is already popped, so a queued nullopt cancels one dialog and leaves later answers
    // in place; path keeps its incoming value.
    if (!answer)
        return false;
    path = std::move(*answer);
    return true;
}

bool RecordingUi::GetOpenFileName(const std::string& title, const std::string& directory, const std::string& filter,
                                  std::string& path)
{
    // The braces copy path into the request before AnswerFileRequest can overwrite it.
    return AnswerFileRequest({false, title, directory, filter, path}, path);
}

bool RecordingUi::GetSaveFileName(const std::string& title, const std::string& directory, const std::string& filter,
                                  std::string& path)
{
    return AnswerFileRequest({true, title, directory, filter, path}, path);
}

uint32_t RecordingUi::Random()
{
    // Without SeedRandom the generator starts from mt19937's fixed default seed, so each new
    // object repeats the same sequence.
    return uint32_t(m_random());
}

void RecordingUi::Beep(unsigned frequency, unsigned durationMs)
{
    beeps.emplace_back(frequency, durationMs);
}

bool RecordingUi::SetClipboardData(std::unique_ptr<QMimeData> data)
{
    ++clipboardSets;
    // The attempt is counted even when refused; data is then destroyed and the old clipboard
    // stays.
    if (!hasClipboard)
        return false;
    clipboard = std::move(data);
    return true;
}

uint32_t RecordingUi::GetSysColor(ui::SysColor color)
{
    const auto set = sysColors.find(color);
    return set != sysColors.end() ? set->second : ui::DefaultSysColor(color);
}

bool RecordingUi::Showed(unsigned id) const
{
    return std::any_of(shown.begin(), shown.end(), [id](const Shown& s) { return s.stringId == id; });
}

std::vector<unsigned> RecordingUi::Ids() const
{
    std::vector<unsigned> ids;
    for (const Shown& s : shown)
        ids.push_back(s.stringId);
    return ids;
}
