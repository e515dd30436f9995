// A form being filled in, for tests of fields and their editors: a document whose fields the
// test adds, a fill view on it, recording editor windows and the view's editor hosts installed,
// and recorded message boxes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "document/fdocument.h"
#include "objects/ffield.h"
#include "support/recordingeditor.h"
#include "support/recordingui.h"
#include "support/testview.h"
#include "views/fviewedithost.h"

class EditForm {
public:
    EditForm();
    ~EditForm();
    EditForm(const EditForm&) = delete;
    EditForm& operator=(const EditForm&) = delete;

    // A field of that type on page 1 of the main object list, owned by the document.
    FFIELD* AddField(int16_t id, const std::string& name, uint8_t type, RECT rect = {300, 300, 2300, 700});
    // A list of permitted values for the field.
    static void GiveList(FFIELD& field, std::initializer_list<const char*> values, bool listOnly = false);
    // The field's value as text.
    static std::string Value(FFIELD& field);
    // The open editor's text, empty without one.
    static std::string EditorText(FFIELD& field);

    RecordingUi ui;
    RecordingEditorFactory windows;
    FDOCUMENT doc;
    TestFillView view;

private:
    VIEWEDITHOSTFACTORY m_hosts;
    ScopedEditHostFactory m_hostsInstalled{m_hosts};
};
