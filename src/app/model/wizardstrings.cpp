/*
 * Loads a text from the wizard's table and shows it through the current services.
 */
#include "app/model/wizardstrings.h"

namespace ui {

int WizardMessageBox(unsigned wizardStringId, unsigned type)
{
    return Services().MessageBox(WizardStrings().Load(wizardStringId), type, wizardStringId);
}

}  // namespace ui
