#include "app/model/formsmerge.h"

#include <sys/stat.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/model/formselection.h"
#include "app/model/messagecapture.h"
#include "app/model/wizardstrings.h"
#include "document/fdocument.h"
#include "platform/codepage/cp1252.h"
#include "platform/storage/directorysync.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"
#include "text/fonttable.h"

namespace {

enum class TARGETKIND { Missing, File, Directory };

TARGETKIND KindOf(const std::string& path)
{
    struct stat st;
    if (::stat(cp1252::ToUtf8(path).c_str(), &st) != 0)
        return TARGETKIND::Missing;
    return S_ISDIR(st.st_mode) ? TARGETKIND::Directory : TARGETKIND::File;
}

// The text with each "%i" replaced by the next number.
std::string FormatCounts(std::string text, std::initializer_list<int> numbers)
{
    size_t from = 0;
    for (int n : numbers) {
        const size_t at = text.find("%i", from);
        if (at == std::string::npos)
            break;
        const std::string digits = std::to_string(n);
        text.replace(at, 2, digits);
        from = at + digits.size();
    }
    return text;
}

// The text with its "%s" replaced by value.
std::string FormatText(std::string text, const std::string& value)
{
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

// One form: opened (or taken from the cache) customized, then saved to target. The reason is
// what the document said, else a text of our own.
bool WriteForm(FORMSELECTION& selection, const USERDETAILS* details, const std::string& source,
               const std::string& target, bool cacheOnly, MERGEFAILURE* failure, bool* logoFailed)
{
    std::string* reason = &failure->reason;
    MESSAGECAPTURE capture;
    FDOCUMENT* document = nullptr;
    if (!selection.OpenSourceForm(source, details, &document) || !document) {
        *reason = selection.LastOpenFailure();
        if (reason->empty())
            *reason = capture.FirstText();
        if (reason->empty())
            *reason = WizardStrings().Load(mergeids::CannotRead);
        failure->source = source;
        return false;
    }
    // A copy: the cached document stays with its library file, so the written file is free
    // for others at once.
    document->SetRemember(false);
    document->SetCommitToDiskCache(cacheOnly);
    if (!document->SaveFormStorage(target)) {
        *reason = capture.FirstText();
        if (reason->empty())
            *reason = WizardStrings().Load(mergeids::CannotWrite);
        return false;
    }
    // A logo file that went away after the form was customized fails only now.
    *logoFailed = AnyLogoFailed(*document);
    return true;
}

// The directory could not be synced: the renames of the forms written without a sync of
// their own may not last, so they are reported as not saved.
void ForgetUnsynced(const std::vector<size_t>& unsynced, MERGERESULT* result)
{
    const std::string reason = WizardStrings().Load(mergeids::CannotWrite);
    std::vector<std::string> kept;
    size_t next = 0;
    for (size_t i = 0; i < result->written.size(); ++i) {
        std::string& name = result->written[i];
        if (next < unsynced.size() && unsynced[next] == i) {
            ++next;
            std::erase(result->logoFailed, name);
            result->failed.push_back(MERGEFAILURE{std::move(name), reason, {}});
        } else {
            kept.push_back(std::move(name));
        }
    }
    result->written = std::move(kept);
}

}  // namespace

MERGEPROGRESS::~MERGEPROGRESS() = default;

bool MERGERESULT::Succeeded() const
{
    return !stopped && !cancelled && failed.empty() && skipped.empty() && logoFailed.empty() &&
           int(written.size()) == total;
}

MERGERESULT MergeForms(FORMSELECTION& selection, const USERDETAILS* details, const std::string& destDirectory,
                       MERGEPROGRESS& progress)
{
    MERGERESULT result;
    result.total = selection.GetCount();
    const std::string extension = WizardStrings().Load(mergeids::Extension);
    // New targets are fresh copies that the library can give again: they are committed to the
    // disk cache without a sync of their own, and the destination directory is synced once at
    // the end; after a power cut a new target may be missing or empty and the merge can be
    // run again. A target that replaces a file keeps its own sync, so no file is lost.
    stg::DirectorySync destination(cp1252::ToUtf8(destDirectory));
    std::vector<size_t> unsynced;  // indices in result.written
    // The screen's standard faces, looked up once for all the forms rather than per form.
    STANDARDFACESNAPSHOT faces;
    for (int16_t i = 0; i < selection.GetCount(); ++i) {
        if (progress.StopRequested()) {
            result.stopped = true;
            break;
        }
        std::string dest, source;
        selection.GetDestName(i, dest);
        selection.GetSourcePath(i, source);
        const std::string name = dest + extension;
        const std::string target = destDirectory + "/" + name;
        progress.SetFromTo(source, target);
        progress.ProcessEvents();

        // Whatever is there is asked about, compound file or not; a directory cannot be replaced.
        const TARGETKIND kind = KindOf(target);
        if (kind == TARGETKIND::Directory) {
            result.failed.push_back(MERGEFAILURE{name, WizardStrings().Load(mergeids::TargetIsDirectory), {}});
            continue;
        }
        if (kind == TARGETKIND::File) {
            const int answer = progress.AskOverwrite(target);
            if (answer == ui::IDCANCEL) {
                result.cancelled = true;
                break;
            }
            if (answer != ui::IDYES) {
                result.skipped.push_back(name);
                continue;
            }
        }

        MERGEFAILURE failure{name, {}, {}};
        bool logoFailed = false;
        const bool cacheOnly = kind == TARGETKIND::Missing && destination.IsOpen();
        if (!WriteForm(selection, details, source, target, cacheOnly, &failure, &logoFailed)) {
            result.failed.push_back(std::move(failure));
            continue;
        }
        if (cacheOnly)
            unsynced.push_back(result.written.size());
        result.written.push_back(name);
        if (logoFailed)
            result.logoFailed.push_back(name);
    }
    if (!unsynced.empty() && destination.Sync() != stg::StgResult::Ok)
        ForgetUnsynced(unsynced, &result);
    return result;
}

std::string MergeReport(const MERGERESULT& result, unsigned* stringId)
{
    const StringTable& strings = WizardStrings();
    unsigned id = 0;
    std::string text;
    if (result.cancelled) {
        // Cancel on an overwrite question ends the merge without a closing message.
    } else if (result.Succeeded()) {
        id = mergeids::Successful;
        text = strings.Load(id);
    } else {
        id = result.stopped ? mergeids::Stopped : mergeids::WrittenCount;
        if (result.stopped)
            text = strings.Load(mergeids::Stopped) + "\n";
        text += FormatCounts(strings.Load(mergeids::WrittenCount), {int(result.written.size()), result.total});
        if (!result.failed.empty()) {
            text += "\n\n" + strings.Load(mergeids::FailedList);
            for (const MERGEFAILURE& failure : result.failed) {
                text += '\n';
                text += failure.name;
                if (!failure.source.empty()) {
                    text += ' ';
                    text += FormatText(strings.Load(mergeids::FromLibraryForm), failure.source);
                }
                text += ": ";
                text += failure.reason;
            }
        }
        if (!result.logoFailed.empty()) {
            text += "\n\n" + strings.Load(mergeids::LogoList);
            for (const std::string& name : result.logoFailed)
                text += "\n" + name;
        }
    }
    if (stringId)
        *stringId = id;
    return text;
}
