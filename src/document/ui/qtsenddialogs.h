// The Qt dialogs of sending and reading returned forms, for a program to install.
#pragma once

#include "document/senddialogs.h"

class QTSENDDIALOGS : public SENDDIALOGS {
public:
    bool AskRecipient(bool mailMode, std::string& name, std::string& address) override;
    bool ChooseReturnedForm(FMAPILIB& lib, const std::string& baseName, std::string& messageId,
                            bool& deleteAfterReading) override;
};
