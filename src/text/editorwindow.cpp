/*
 * Holds the process's single factory pointer, null until a caller sets one.
 */
#include "text/editorwindow.h"

namespace {

EDITORWINDOWFACTORY* g_factory = nullptr;

}  // namespace

EDITORWINDOWFACTORY* EditorWindowFactory()
{
    return g_factory;
}

void SetEditorWindowFactory(EDITORWINDOWFACTORY* factory)
{
    g_factory = factory;
}
