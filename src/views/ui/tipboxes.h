// The combo boxes of the tip designer and the link editor: made for a template's owner-draw
// slot, read and chosen from as the dialogs' engine texts.
#pragma once

#include <QComboBox>
#include <span>
#include <string>
#include <string_view>

namespace tipboxes {

// A drop-down list box, or with editable a box that also takes typed text.
QComboBox* MakeComboBox(QWidget* parent, bool editable);
void AddEntries(QComboBox* box, std::span<const char* const> entries);
// The box's text: the chosen entry's, or what was typed in an editable box.
std::string Text(const QComboBox* box);
// Chooses the first entry that begins with text, compared without regard to case; false (the
// choice unchanged) when none does.
bool SelectString(QComboBox* box, std::string_view text);

}  // namespace tipboxes
