/*
 * Prints a form to a PDF through a drawing callback and runs one external command on the result.
 * Send ends any earlier run, checks the texts and the command, prints into a new private folder,
 * and only then starts the child process. The folder must exist for as long as the command may
 * read the PDF, so it is released when IsRunning sees the child end, or by Cancel. Callers
 * therefore poll IsRunning until it returns false and then ask Succeeded.
 */
#include "platform/fax/faxprogram.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>

#include "platform/codepage/cp1252.h"
#include "platform/drawing/cdc.h"
#include "platform/mail/childprocess.h"
#include "platform/mail/privatefolder.h"
#include "platform/profile/profile.h"

namespace fax {

namespace {

constexpr int kResolution = 600;
constexpr int kMaxPages = 10000;
// 200 inches: larger pages are not paper.
constexpr int32_t kMaxPageTwips = 1440 * 200;

bool HoldsControl(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char ch) {
        // Where plain char is signed, an accented letter such as 0xE9 would be negative, pass the
        // test below 0x20 and be refused as a control character.
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7F;
    });
}

bool IsSafeArgument(std::string_view text)
{
    // Empty text passes; the first test only keeps front() from being called on it.
    return !(!text.empty() && text.front() == '-') && !HoldsControl(text);
}

}  // namespace

std::string FaxCommandFromProfile()
{
    return profile::GetProfileString("WinFax", "Command", "");
}

bool IsFaxInstalled()
{
    const std::string command = FaxCommandFromProfile();
    return !command.empty() && mail::IsExecutableCommand(cp1252::ToUtf8(command));
}

FaxProgram::FaxProgram(std::string command) : m_command(std::move(command)) {}

FaxProgram::~FaxProgram()
{
    Cancel();
}

bool FaxProgram::PrintPdf(const std::string& path, int pageCount, SIZE pageSize, const DrawFaxPage& drawPage)
{
    if (pageCount < 1 || pageCount > kMaxPages || pageSize.cx <= 0 || pageSize.cy <= 0 ||
        pageSize.cx > kMaxPageTwips || pageSize.cy > kMaxPageTwips || !drawPage)
        return false;
    const QString file = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    // The block ends the lives of the context and the writer before the file is examined below, so
    // the size is read after the writer has let go of it.
    bool ok = true;
    {
        QPdfWriter writer(file);
        writer.setResolution(kResolution);
        // A point is 20 twips: 12240 x 15840 twips become 612 x 792 points, 8.5 x 11 inches.
        writer.setPageSize(QPageSize(QSizeF(pageSize.cx / 20.0, pageSize.cy / 20.0), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        CDC dc(&writer, DeviceKind::Printer);
        if (!dc.CanDraw() || dc.StartDoc() <= 0)
            return false;
        for (int page = 1; page <= pageCount && ok; ++page) {
            ok = dc.StartPage() > 0;
            // Each page starts from the same context state: whatever drawPage changes is undone,
            // also when it returns false. 0 means nothing was saved.
            const int saved = ok ? dc.SaveDC() : 0;
            ok = ok && drawPage(dc, page);
            if (saved > 0)
                dc.RestoreDC(saved);
            ok = ok && dc.EndPage() > 0;
        }
        if (ok)
            ok = dc.EndDoc() > 0;
        else
            dc.AbortDoc();
    }
    QFile written(file);
    if (ok && (!written.exists() || written.size() == 0))
        ok = false;
    if (!ok)
        written.remove();
    return ok;
}

FaxResult FaxProgram::Send(const std::string& number, const std::string& name, const std::string& recipientCommand,
                           int pageCount, SIZE pageSize, const DrawFaxPage& drawPage)
{
    // The members hold one run, so the earlier child and its folder go before they are replaced.
    Cancel();
    // An argument list needs no quoting; a leading '-' would still read as an option.
    if (!IsSafeArgument(number) || !IsSafeArgument(name) || HoldsControl(recipientCommand))
        return FaxResult::BadRecipient;
    const std::string command = cp1252::ToUtf8(m_command);
    if (command.empty() || !mail::IsExecutableCommand(command))
        return FaxResult::NotStarted;
    m_folder = mail::PrivateFolder::Create();
    if (!m_folder)
        return FaxResult::PrintFailed;
    m_pdfPath = m_folder->FilePath("fax.pdf");
    if (!PrintPdf(m_pdfPath, pageCount, pageSize, drawPage)) {
        m_folder.reset();
        m_pdfPath.clear();
        return FaxResult::PrintFailed;
    }
    m_child = mail::ChildProcess::Start({command, cp1252::ToUtf8(number), cp1252::ToUtf8(name), m_pdfPath},
                                        cp1252::ToUtf8(recipientCommand) + "\n");
    if (!m_child) {
        m_folder.reset();
        m_pdfPath.clear();
        return FaxResult::NotStarted;
    }
    return FaxResult::Started;
}

bool FaxProgram::IsRunning()
{
    if (!m_child || m_child->Ended())
        return false;
    // A true Poll means the child has ended.
    if (!m_child->Poll())
        return true;
    m_folder.reset();  // the command is done with the file
    return false;
}

bool FaxProgram::Succeeded() const
{
    return m_child && m_child->Succeeded();
}

void FaxProgram::Cancel()
{
    if (m_child && !m_child->Ended())
        m_child->End();
    m_folder.reset();
}

}  // namespace fax
