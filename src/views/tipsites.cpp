/*
 * Defines the virtual destructors of the four tip interfaces out of line.
 */
#include "views/tipsites.h"

TIPVIEW::~TIPVIEW() = default;
TIPDESIGNER::~TIPDESIGNER() = default;
TIPTIMER::~TIPTIMER() = default;
TIPCOMMANDHOOK::~TIPCOMMANDHOOK() = default;
