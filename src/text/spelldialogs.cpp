/*
 * Keeps a non-owning pointer to the dialog factory, null until set.
 */
#include "text/spelldialogs.h"

namespace {
SPELLDIALOGFACTORY* g_factory = nullptr;
}

SPELLDIALOGFACTORY* SpellDialogFactory() { return g_factory; }
void SetSpellDialogFactory(SPELLDIALOGFACTORY* factory) { g_factory = factory; }
