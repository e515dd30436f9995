/*
 * Turns Qt's key and text values into the byte codes of a Windows-style editor. The functions are
 * independent and keep no state; a value without a counterpart gives 0 or is dropped.
 */
#include "text/ui/editorkeys.h"

#include <QString>
#include <Qt>
#include <string_view>

#include "platform/codepage/cp1252.h"

namespace editorkeys {

int VirtualKey(int qtKey)
{
    // Backtab shares a code with Tab, and Enter with Return, so Shift+Tab shows by its modifiers
    // alone. Digits and letters need no case of their own, because Qt and Windows number them
    // alike: A is 0x41 in both.
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Delete:
        return 0x2E;
    case Qt::Key_F1:
        return 0x70;
    default:
        break;
    }
    // Qt's letter keys are the upper-case characters, whatever Shift does.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    return 0;
}

std::string TypedBytes(const QString& text)
{
    std::string bytes;
    // In UTF-32 a surrogate pair is one character, so it is dropped as a whole. The euro sign
    // becomes byte 0x80.
    const std::u32string characters = text.toStdU32String();
    for (const char32_t c : characters) {
        uint8_t byte = 0;
        if (cp1252::FromUnicode(c, byte))
            bytes.push_back(char(byte));
    }
    return bytes;
}

uint8_t PhraseKey(int qtKey, bool shift)
{
    // Qt's special keys lie above 0xFF; Space, at 0x20, is shut out too.
    if (qtKey < 0x21 || qtKey > 0xFF)
        return 0;
    char32_t c = char32_t(qtKey);
    if (shift) {
        // What Shift puts on the keys of a US layout, and the keys they are on.
        constexpr std::u32string_view shifted = U"!@#$%^&*()_+{}|:\"<>?~";
        constexpr std::u32string_view unshifted = U"1234567890-=[]\\;',./`";
        // The two strings run in step: '?' is at index 19 of the first and '/' at index 19 of the
        // second. A letter is not found and stays as it is.
        const size_t at = shifted.find(c);
        if (at != std::u32string_view::npos)
            c = unshifted[at];
    }
    uint8_t byte = 0;
    if (!cp1252::FromUnicode(c, byte))
        return 0;
    return cp1252::ToUpper(byte);
}

}  // namespace editorkeys
