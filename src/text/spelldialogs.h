// The spell check and word lookup dialogs as the engine sees them, made by a factory the
// program installs (tests install their own). Without one there are no dialogs.
#pragma once

#include "document/core/installed.h"
#include <memory>
#include <string>

class CSpellDocIFace;
class CWnd;

class SPELLDIALOG {
public:
    virtual ~SPELLDIALOG() = default;
    // False (with the reason shown) when the dialog cannot run.
    virtual bool OpenDictionaries() = 0;
    virtual void SetDocument(CSpellDocIFace* document) = 0;
    virtual void SetWord(const std::string& word) { (void)word; }
    virtual int Run() = 0;
};

class SPELLDIALOGFACTORY {
public:
    virtual ~SPELLDIALOGFACTORY() = default;
    virtual std::unique_ptr<SPELLDIALOG> MakeSpellCheck(CWnd* parent) = 0;
    virtual std::unique_ptr<SPELLDIALOG> MakeWordLookup(CWnd* parent) = 0;
};

// The installed factory, or null; the guard installs one for a scope.
inline SPELLDIALOGFACTORY* SpellDialogFactory()
{
    return Installed<SPELLDIALOGFACTORY>::Get();
}
using ScopedSpellDialogFactory = Installed<SPELLDIALOGFACTORY>::Scope;
