// The user-interface services the engine and the wizard call instead of the Windows message box,
// the common file dialogs, the clock, random numbers, the speaker, help, the clipboard and the
// system colours. One implementation is installed for the process (the Qt one in the program, a
// recording one in tests); without one a headless implementation answers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMimeData;

namespace ui {

enum : unsigned {
    MB_OK = 0,
    MB_OKCANCEL = 1,
    MB_ABORTRETRYIGNORE = 2,
    MB_YESNOCANCEL = 3,
    MB_YESNO = 4,
    MB_RETRYCANCEL = 5,
    MB_TYPEMASK = 0x0F,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// The answer of the first button of a message box type (IDOK, IDYES, IDABORT or IDRETRY).
int FirstButton(unsigned type);

// The system colours the engine paints with, by their Windows index.
enum class SysColor : int {
    ButtonFace = 15,
    ButtonShadow = 16,
    ButtonHighlight = 20,
};

// The standard Windows value of a system colour, 0x00BBGGRR.
uint32_t DefaultSysColor(SysColor color);

class UiServices {
public:
    virtual ~UiServices();

    // text is Windows-1252; stringId is the engine string id the text came from, 0 when none.
    virtual int MessageBox(const std::string& text, unsigned type, unsigned stringId) = 0;

    // Open/save file dialogs: title, directory, filter ("Pictures (*.bmp *.jpg);;All files (*)"),
    // path in/out (Windows-1252, '/' separators). false when cancelled.
    virtual bool GetOpenFileName(const std::string& title, const std::string& directory,
                                 const std::string& filter, std::string& path) = 0;
    virtual bool GetSaveFileName(const std::string& title, const std::string& directory,
                                 const std::string& filter, std::string& path) = 0;

    virtual int64_t NowSeconds();  // seconds since 1970; the system clock
    virtual uint32_t Random();     // a std::mt19937 seeded from std::random_device
    virtual void Beep(unsigned frequency, unsigned durationMs);  // nothing
    virtual void ShowHelp(unsigned contextId);  // a message box: no help is installed

    // The clipboard, its formats by MIME type. Setting hands the data over; false when there is
    // no clipboard to put it on (the default). What it offers stays valid until it is next set;
    // null when it is empty or there is none (the default).
    virtual bool SetClipboardData(std::unique_ptr<QMimeData> data);
    virtual const QMimeData* GetClipboardData();

    // A system colour as 0x00BBGGRR; DefaultSysColor.
    virtual uint32_t GetSysColor(SysColor color);

    // Shows the wait cursor over the program's windows, or takes it away; calls nest. Nothing
    // by default.
    virtual void SetWaitCursor(bool on);
};

// The installed services, else the headless ones.
UiServices& Services();
// nullptr goes back to the headless services.
void SetServices(UiServices* services);
// The installed services, nullptr when none.
UiServices* InstalledServices();

// Installs services for a scope and puts back whatever was installed before.
class ScopedServices {
public:
    explicit ScopedServices(UiServices& services);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    UiServices* m_previous;
};

// Shows the wait cursor for a scope.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The engine string id of the text that ShowHelp shows.
constexpr unsigned kNoHelpStringId = 1115;

// One format of a clipboard offer: its MIME type and its bytes. text/plain is UTF-8 and goes on
// the clipboard as text, so other programs read it in their own encoding.
struct ClipboardItem {
    std::string mimeType;
    std::string bytes;
};
// Puts the formats on the clipboard together (through SetClipboardData); false when there is
// no clipboard.
bool OfferClipboard(const std::vector<ClipboardItem>& items);
bool ClipboardHas(const std::string& mimeType);
// The bytes of one format (text/plain as UTF-8); false when the clipboard does not offer it.
bool ReadClipboard(const std::string& mimeType, std::string& bytes);

int AfxMessageBox(const std::string& text, unsigned type = MB_OK);  // stringId 0
int AfxMessageBox(unsigned engineStringId, unsigned type = MB_OK);  // text from EngineStrings()

}  // namespace ui
