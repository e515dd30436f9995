// Command routing as the class library does it: a command, or a request to update the state of
// the menu item or button that sends it, goes to a chain of targets, and each answers whether it
// handled it. Holds the command ids the engine routes.
#pragma once

#include <cstdint>

// The state a command-update request collects from the target that answers it.
class CCmdUI {
public:
    explicit CCmdUI(uint32_t id) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(bool on = true)
    {
        m_enabled = on;
        m_answered = true;
    }
    virtual void SetCheck(int check = 1)
    {
        m_check = check;
        m_answered = true;
    }

    uint32_t m_nID;
    bool m_enabled = false;
    int m_check = 0;
    bool m_answered = false;  // a target set the state
};

// The codes of OnCmdMsg: the command itself, or a request to update its state (extra is then
// the CCmdUI).
enum : int { CN_COMMAND = 0, CN_UPDATE_COMMAND_UI = -1 };

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // True when this target handled the command or answered its update request.
    virtual bool OnCmdMsg(uint32_t id, int code, void* extra, void* handlerInfo)
    {
        (void)id, (void)code, (void)extra, (void)handlerInfo;
        return false;
    }
};

// Sends the update request for a command through a target; the answer is in the CCmdUI.
inline bool UpdateCommand(CCmdTarget& target, CCmdUI& ui)
{
    return target.OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, nullptr);
}

namespace cmd {
constexpr uint32_t FileNew = 0xE100;
constexpr uint32_t FileOpen = 0xE101;
constexpr uint32_t FileClose = 0xE102;
constexpr uint32_t FileSave = 0xE103;
constexpr uint32_t FileSaveAs = 0xE104;
constexpr uint32_t FileUpdate = 0xE10A;
constexpr uint32_t EditCopy = 0xE122;
constexpr uint32_t EditCut = 0xE123;
constexpr uint32_t EditPaste = 0xE125;
constexpr uint32_t EditPasteLink = 0xE126;
constexpr uint32_t AppExit = 0xE141;
constexpr uint32_t OleEditLinks = 0xE201;
constexpr uint32_t OleEditConvert = 0xE202;
constexpr uint32_t OleVerbFirst = 0xE210;
constexpr uint32_t OpenQuery = 32850;
constexpr uint32_t SendMail = 32873;
constexpr uint32_t SendFax = 32906;
constexpr uint32_t ReadReturnedForm = 32907;
constexpr uint32_t ImportPicture = 32908;
}  // namespace cmd
