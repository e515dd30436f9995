// Where the spelling dialogs stand: out of the way of the form, above the parent window when
// there is room, else at the foot of the screen.
#pragma once

class QWidget;

void PlaceSpellDialog(QWidget* dialog, QWidget* parent);
