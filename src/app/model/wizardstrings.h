// The wizard's string table, whose ids overlap the engine's, and the message box that shows
// its texts.
#pragma once

#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

const StringTable& WizardStrings();

namespace ui {

// The message box with the wizard's text of the id; the id is passed on as the string id.
int WizardMessageBox(unsigned wizardStringId, unsigned type = MB_OK);

}  // namespace ui
