// The fax program: the command that the profile's [WinFax] "Command" names. A fax is the form
// printed to PDF in a private folder and handed to `Command number name file.pdf`, with the
// recipient command text and a line end on standard input; the caller polls until the command
// has ended and may cancel it, which ends it by its process id. Engine texts are Windows-1252;
// they reach the command as UTF-8.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/drawing/geometry.h"

class CDC;

namespace mail {
class ChildProcess;
class PrivateFolder;
}  // namespace mail

namespace fax {

// The command of the profile (an engine text); empty when none is set.
std::string FaxCommandFromProfile();
// A fax command is set and names an executable.
bool IsFaxInstalled();

// Draws page n (1 .. count) on a printer context; false stops the printing.
using DrawFaxPage = std::function<bool(CDC& dc, int page)>;

enum class FaxResult {
    Started,       // the command runs
    BadRecipient,  // a number or name that begins with '-' or holds a control character
    PrintFailed,   // no page, a page that did not draw, or the PDF could not be written
    NotStarted,    // the command is missing or could not be started
};

class FaxProgram {
public:
    // command: an engine text, as the profile gives it.
    explicit FaxProgram(std::string command);
    // A command still running is ended; the PDF goes with its folder.
    ~FaxProgram();
    FaxProgram(const FaxProgram&) = delete;
    FaxProgram& operator=(const FaxProgram&) = delete;

    // Prints the pages (each pageSize, in twips) at 600 dpi and starts the command. An empty
    // number is left to the caller to refuse; here it is passed as it is.
    FaxResult Send(const std::string& number, const std::string& name, const std::string& recipientCommand,
                   int pageCount, SIZE pageSize, const DrawFaxPage& drawPage);

    // Whether the command started by Send is still running.
    bool IsRunning();
    // Once it has ended: whether it exited with status 0.
    bool Succeeded() const;
    // Ends a running command by its process id.
    void Cancel();
    // The printed file (UTF-8), while this object lives; empty before Send.
    const std::string& PdfPath() const { return m_pdfPath; }

    // Writes the pages as a PDF file at path (UTF-8); false when a page failed or writing did.
    static bool PrintPdf(const std::string& path, int pageCount, SIZE pageSize, const DrawFaxPage& drawPage);

private:
    std::string m_command;
    std::unique_ptr<mail::PrivateFolder> m_folder;
    std::unique_ptr<mail::ChildProcess> m_child;
    std::string m_pdfPath;
};

}  // namespace fax
