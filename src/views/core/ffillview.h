// The view in which a form is filled in: what the fields, their data types and the editor
// host ask of it beyond any form view: the next field, the cells above and below, phrases,
// and whether the toolbar's formats go to the open editor.
#pragma once

#include <cstdint>
#include <string>

#include "views/core/fbaseview.h"

class FFILLVIEW : public FBASEVIEW {
public:
    // Tab and Shift+Tab in an editor.
    virtual void GoToNextField(bool backward) = 0;
    // Up or Down past an editor's first or last line in a table cell.
    virtual void MoveToCellAbove() = 0;
    virtual void MoveToCellBelow() = 0;
    // Inserts the phrase of that name at the caret of the active field's editor.
    virtual void InsertPhrase(const std::string& name) = 0;
    // Whether the format toolbar applies to the open editor (the data type allows formats).
    virtual void SetEditorFormatting(bool allowed) = 0;
};
