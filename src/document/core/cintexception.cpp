/*
 * Gathers the throw behind one call that never returns.
 */
#include "document/core/cintexception.h"

#include "document/core/enginestrings.h"

void ThrowOutOfMemory()
{
    throw CIntException(ids::OutOfMemory);
}
