// The widget tests share a recording host, a frame window with the factory installed and an
// editor opened in it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/dc/fprinterlist.h"
#include "document/dc/viewdc.h"
#include "text/fedithost.h"
#include "text/feditwnd.h"
#include "text/fonttable.h"
#include "text/ftextblock.h"
#include "text/ui/editorwidget.h"

// Gives the index of the first font table entry whose face is "Arial". When there is none it
// returns 0, which is simply the table's first entry, so a test that measures text would then run
// in some other font without being told.
inline uint16_t ArialFace()
{
    const FONTTABLE& table = SystemFontTable();
    for (int16_t i = 0; i < table.GetSize(); ++i)
        if (table.GetEntry(i)->Face() == "Arial")
            return uint16_t(i);
    return 0;
}

// Sets the face alone; the other members keep what FCHARFMT's own construction gives them.
inline FCHARFMT PlainArial()
{
    FCHARFMT format;
    format.face = ArialFace();
    return format;
}

// Keys that type the text's characters, whatever they are.
inline void TypeText(QWidget* widget, const QString& text)
{
    // The key code is left unknown, so the widget has to take the character from the event's text.
    // A QChar is one UTF-16 unit: a character beyond the 16-bit range would arrive as two events.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Stands in for the editor's host and notes what the editor asks of it. The callbacks that end in
// Run let a test act in the middle of a call, for instance by closing the editor.
class RecordingHost : public FEDITHOST {
public:
    struct PHRASE {
        bool alt, ctrl, shift;
        uint8_t key;
    };

    void MoveToNextField(bool backward) override
    {
        // The record is made before the hook runs, so the hook already finds it.
        nextField.push_back(backward);
        Run();
    }
    void SetCharFormat(FCHARFMT) override {}
    void ShowHelp(FEDITWND*, int32_t, int32_t, int32_t, int32_t) override
    {
        ++helps;
        Run();
    }
    int32_t DoScrollBy(int32_t, int32_t) override { return 0; }
    void PageKey(uint8_t key, uint16_t, uint16_t) override { pageKeys.push_back(key); }
    bool InsertPhrase(bool alt, bool ctrl, bool shift, uint8_t key) override
    {
        const std::string text = phraseText ? phraseText(alt, ctrl, shift, key) : std::string("hi");
        // The first word goes to phraseText when it is set, and an empty text refuses the key.
        // Without it the fixed hotkeys decide: Ctrl+P inserts "hi", while Ctrl+Shift+P returns
        // false and leaves no record.
        if (phraseText ? text.empty() : !IsHotkey(alt, ctrl, shift, key))
            return false;
        inserted.push_back(PHRASE{alt, ctrl, shift, key});
        // With no editor the phrase is still recorded and reported as handled.
        if (editor)
            editor->InsertText(text.c_str());
        return true;
    }
    bool IsPhraseHotkey(bool alt, bool ctrl, bool shift, uint8_t key) override
    {
        // Must give the same answer as InsertPhrase for a key. It records nothing, but it does
        // call phraseText, so a function that counts its calls sees these too.
        return phraseText ? !phraseText(alt, ctrl, shift, key).empty() : IsHotkey(alt, ctrl, shift, key);
    }
    void MoveToCellAbove() override
    {
        ++above;
        Run();
    }
    void MoveToCellBelow() override
    {
        ++below;
        Run();
    }
    void SelectionChanged(bool) override {}

    // The hotkeys: Ctrl+P, and Alt+Shift with the key of "1".
    static bool IsHotkey(bool alt, bool ctrl, bool shift, uint8_t key)
    {
        return (ctrl && !alt && !shift && key == 'P') || (alt && !ctrl && shift && key == '1');
    }
    void Reset()
    {
        // Clears the records and the hook; editor and phraseText stay as they were.
        onCall = nullptr;
        nextField.clear();
        inserted.clear();
        pageKeys.clear();
        helps = above = below = 0;
    }
    void Run()
    {
        if (onCall)
            onCall();
    }

    // Not owned: Open sets it, and closing the editor has to clear it.
    FEDITWND* editor = nullptr;
    std::function<void()> onCall;
    // When set, the hotkeys are these phrases: the text of the one with the key, or empty.
    std::function<std::string(bool alt, bool ctrl, bool shift, uint8_t key)> phraseText;
    std::vector<bool> nextField;
    std::vector<PHRASE> inserted;
    std::vector<uint8_t> pageKeys;
    int helps = 0, above = 0, below = 0;
};

// A test calls Open before it uses Text or the window members, which are null until then.
class EditorWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Installed<EDITORWINDOWFACTORY>::Set(&m_factory);
        m_frame.setGeometry(100, 100, 420, 200);
        // A second widget in the same frame that can take the focus from the editor. The frame is
        // its parent and deletes it.
        m_other = new QLineEdit(&m_frame);
        m_other->setGeometry(10, 150, 100, 24);
        m_frame.show();
        m_frame.activateWindow();
        // Keyboard focus needs an active window, so a frame that does not become active stops the
        // test here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frame));
    }
    void TearDown() override
    {
        // Cleared before the editor goes, so a callback made during its destruction neither runs a
        // test's step nor inserts text.
        m_host.onCall = nullptr;
        m_host.editor = nullptr;
        m_editor.reset();
        // Carries out pending deleteLater calls now, while the frame and the factory still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Installed<EDITORWINDOWFACTORY>::Set(nullptr);
    }

    // Opens an editor on the text 300 x 40 pixels at (20, 20) and lets it paint once.
    void Open(const std::string& text, uint16_t blockHeight = 600, FCHARFMT format = PlainArial(),
              bool firstPaintKeeps = false)
    {
        m_editor = std::make_unique<FEDITWND>(&m_host);
        // Set before BeginEdit, so a callback made while the edit opens already finds the editor.
        m_host.editor = m_editor.get();
        // A failing ASSERT leaves Open only; the calling test goes on.
        ASSERT_TRUE(m_editor->BeginEdit(kDcScreen, 0, FPRINTERLIST::kFirstId, 100, 100, 100, 100, text.c_str(),
                                        format,
                                        FTEXTBLOCK::kAlignLeft, FTEXTBLOCK::kNaturalLineHeight,
                                        RECT{20, 20, 320, 60}, RECT{0, 0, 4500, blockHeight}, &m_frame,
                                        firstPaintKeeps));
        m_window = dynamic_cast<QTEDITORWINDOW*>(m_editor->GetWindow());
        ASSERT_NE(m_window, nullptr);
        m_widget = m_window->Widget();
        ASSERT_NE(m_widget, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_widget));
        QCoreApplication::processEvents();
        m_widget->setFocus();
        QCoreApplication::processEvents();
    }
    std::string Text() const { return m_editor->GetText(); }
    // Closes and deletes the editor, as a host ending the edit in the middle of a key does.
    void CloseInsideEvent()
    {
        // This only sets the hook. The editor goes at the next callback that calls Run, such as
        // ShowHelp.
        m_host.onCall = [this] {
            m_host.onCall = nullptr;
            m_host.editor = nullptr;
            m_editor.reset();
        };
    }

    QTEDITORWINDOWFACTORY m_factory;
    CWnd m_frame;
    QLineEdit* m_other = nullptr;
    // Declared before m_editor, which is built with its address, so it is destroyed after it.
    RecordingHost m_host;
    std::unique_ptr<FEDITWND> m_editor;
    QTEDITORWINDOW* m_window = nullptr;
    // Turns null by itself when the widget is deleted, so a test can ask whether it is still
    // there.
    QPointer<EDITORWIDGET> m_widget;
};

