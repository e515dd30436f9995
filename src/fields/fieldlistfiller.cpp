/*
 * Passes a field's permitted values to its editor's drop-down, or only empties the drop-down.
 */
#include "fields/fieldlistfiller.h"

#include "fields/fieldvalues.h"

void FIELDLISTFILLER::Fill(const std::function<void()>& reset, const std::function<void(const std::string&)>& add)
{
    if (m_values) {
        m_values->FillListBox(reset, add);
    } else if (reset) {
        reset();
    }
}
