// Qt's keys as the editor takes them: virtual keys, typed bytes and phrase hotkey keys.
#include <gtest/gtest.h>

#include <QString>
#include <Qt>

#include "text/ui/editorkeys.h"

namespace {

// VirtualKey returns 0 for a key the editor does not know. Qt's code for the period is 0x2E, which
// is also the virtual key of Delete, and its code for the left parenthesis is 0x28, that of Down,
// so passing unknown codes through would delete text or move the caret. Backtab shares 0x09 with
// Tab; only the Shift state tells them apart.
TEST(EditorKeys, QtKeysBecomeVirtualKeys)
{
    const struct {
        int qtKey;
        int virtualKey;
    } cases[] = {
        {Qt::Key_Left, 0x25},     {Qt::Key_Up, 0x26},        {Qt::Key_Right, 0x27},    {Qt::Key_Down, 0x28},
        {Qt::Key_Home, 0x24},     {Qt::Key_End, 0x23},       {Qt::Key_PageUp, 0x21},   {Qt::Key_PageDown, 0x22},
        {Qt::Key_Delete, 0x2E},   {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Backtab, 0x09},
        {Qt::Key_Return, 0x0D},   {Qt::Key_Enter, 0x0D},     {Qt::Key_Escape, 0x1B},   {Qt::Key_F1, 0x70},
        {Qt::Key_Shift, 0x10},    {Qt::Key_Control, 0x11},   {Qt::Key_Alt, 0x12},      {Qt::Key_A, 'A'},
        {Qt::Key_Z, 'Z'},         {Qt::Key_0, '0'},          {Qt::Key_9, '9'},         {Qt::Key_Space, 0x20},
        // Keys the editor does not know, among them punctuation that would read as another key.
        {Qt::Key_Period, 0},      {Qt::Key_ParenLeft, 0},    {Qt::Key_F2, 0},          {Qt::Key_Insert, 0},
        {Qt::Key_Agrave, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editorkeys::VirtualKey(c.qtKey), c.virtualKey) << std::hex << c.qtKey;
}

// Characters without a Windows-1252 byte are dropped, not replaced by a question mark, and their
// neighbours stay. The euro sign is U+20AC but byte 0x80, so taking the low byte of the code,
// 0xAC, would be wrong. A character outside the basic plane is two UTF-16 units, and neither may
// leave a byte.
TEST(EditorKeys, TextBecomesWindows1252Bytes)
{
    const struct {
        QString text;
        std::string bytes;
    } cases[] = {
        {QStringLiteral("ab"), "ab"},
        {QString::fromUtf8("\xC3\xA9"), "\xE9"},          // e acute
        {QString::fromUtf8("\xE2\x82\xAC"), "\x80"},      // the euro sign
        {QString::fromUtf8("x\xE4\xB8\xADy"), "xy"},      // a character outside the code page
        {QString::fromUtf8("\xF0\x9F\x98\x80"), ""},      // outside the basic plane
        {QString(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editorkeys::TypedBytes(c.text), c.bytes) << c.text.toStdString();
}

// Qt reports Shift+1 as Key_Exclam, so the shift flag decides whether the symbol is traced back to
// its key: with it the result is '1', without it '!' stays. Zero means the key cannot be a phrase
// hotkey.
TEST(EditorKeys, PhraseHotkeysAreTheUnshiftedKeyInUpperCase)
{
    const struct {
        int qtKey;
        bool shift;
        uint8_t key;
    } cases[] = {
        {Qt::Key_A, false, 'A'},     {Qt::Key_A, true, 'A'},          {Qt::Key_1, false, '1'},
        {Qt::Key_Exclam, true, '1'}, {Qt::Key_Question, true, '/'},   {Qt::Key_Exclam, false, '!'},
        {Qt::Key_Slash, false, '/'}, {Qt::Key_Agrave, false, 0xC0},   {Qt::Key_F2, false, 0},
        {Qt::Key_Space, false, 0},   {Qt::Key_Control, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editorkeys::PhraseKey(c.qtKey, c.shift), c.key) << std::hex << c.qtKey << " " << c.shift;
}

}  // namespace
