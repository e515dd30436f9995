// The engine's object factory: makes the form object classes from their type tags. Programs
// install it at start, before any form is read.
#pragma once

#include <cstdint>

#include "document/fobjlist.h"

class ENGINEOBJECTFACTORY : public FOBJFACTORY {
public:
    bool Makes(uint8_t tag) const override;
    FORMOBJ* Create(uint8_t tag) const override;
    FORMOBJ* CreateSystemField(unsigned nameId, int16_t fieldId) const override;
    FDOCITEM* CreateClientItem(FDOCUMENT* document) const override;
};

// Installs the engine's factory as the standard one for the process.
void InstallEngineObjects();
