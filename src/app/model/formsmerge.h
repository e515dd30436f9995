// The merge of the wizard's last step: every selected form, customized with the user's details,
// written into the destination directory under its destination name, and an account of what
// came of each form. The progress dialog stands behind MERGEPROGRESS, so that the merge runs
// (and is measured) without windows.
#pragma once

#include <string>
#include <vector>

class FORMSELECTION;
class USERDETAILS;

class MERGEPROGRESS {
public:
    virtual ~MERGEPROGRESS();
    // The form about to be written and its target.
    virtual void SetFromTo(const std::string& from, const std::string& to) = 0;
    // The target exists: ui::IDYES overwrites it, IDNO skips the form, IDCANCEL ends the merge.
    virtual int AskOverwrite(const std::string& target) = 0;
    // Whether Stop! was asked for; tested before each form.
    virtual bool StopRequested() = 0;
    // Lets pending events run, so that Stop! can be clicked between forms.
    virtual void ProcessEvents() = 0;
};

struct MERGEFAILURE {
    std::string name;    // the target's file name
    std::string reason;  // what the document would have told the user
    std::string source;  // the library form when it is the one at fault, else empty
};

struct MERGERESULT {
    int total = 0;                        // forms selected
    std::vector<std::string> written;     // targets' file names, in selection order
    std::vector<std::string> skipped;     // not overwritten (No)
    std::vector<MERGEFAILURE> failed;
    std::vector<std::string> logoFailed;  // written, but with the library's logo
    bool stopped = false;                 // Stop! ended it before the last form
    bool cancelled = false;               // Cancel on an overwrite question ended it

    // Every selected form written, each with the user's logo.
    bool Succeeded() const;
};

// Writes each selected form in selection order (OpenSourceForm with the details, then a save
// to destDirectory/destName.qvm); the document's own messages are kept back and reported in
// the result. The cached documents stay with their library files.
MERGERESULT MergeForms(FORMSELECTION& selection, const USERDETAILS* details, const std::string& destDirectory,
                       MERGEPROGRESS& progress);

// The closing message and its string id: "The merge operation was successful" only when every
// form was written; otherwise how many were written, and which failed and why or kept the
// library's logo; a library form that could not be read is named beside its target. Empty
// (id 0) after a cancel, which ends the merge without a message.
std::string MergeReport(const MERGERESULT& result, unsigned* stringId);

namespace mergeids {
constexpr unsigned Confirm = 128;        // "The Pelmo Utiliy will create"
constexpr unsigned ConfirmTail = 129;    // "forms in the directory"
constexpr unsigned Extension = 130;      // ".qvm"
constexpr unsigned Successful = 131;
constexpr unsigned InvalidDirectory = 132;
constexpr unsigned CreateDirectoryFailed = 134;
constexpr unsigned Overwrite = 135;      // "This file exists.  Do you wish to overwrite it?"
constexpr unsigned Stopped = 3000;       // "The merge was stopped."
constexpr unsigned WrittenCount = 3001;  // "%i of %i forms were written."
constexpr unsigned FailedList = 3002;
constexpr unsigned LogoList = 3003;
constexpr unsigned TargetIsDirectory = 3004;
constexpr unsigned CannotRead = 3005;
constexpr unsigned CannotWrite = 3006;
constexpr unsigned FromLibraryForm = 3100;  // "from the library form %s"
}  // namespace mergeids
