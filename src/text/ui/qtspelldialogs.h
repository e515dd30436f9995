// The spelling dialogs the program installs: they read the lexicons from one folder.
#pragma once

#include <string>

#include "text/spelldialogs.h"

class QTSPELLDIALOGFACTORY : public SPELLDIALOGFACTORY {
public:
    explicit QTSPELLDIALOGFACTORY(std::string directory) : m_directory(std::move(directory)) {}
    std::unique_ptr<SPELLDIALOG> MakeSpellCheck(CWnd* parent) override;
    std::unique_ptr<SPELLDIALOG> MakeWordLookup(CWnd* parent) override;

private:
    std::string m_directory;
};
