/*
 * Raises the out-of-memory condition as a CIntException carrying its message id.
 */
#include "document/cintexception.h"

#include "document/enginestrings.h"

void ThrowOutOfMemory()
{
    throw CIntException(ids::OutOfMemory);
}
