#include "app/model/formselection.h"

#include <iterator>

#include "app/model/formslibrary.h"
#include "app/model/formsmerge.h"
#include "app/model/messagecapture.h"
#include "app/model/wizardstrings.h"
#include "document/fdocument.h"
#include "document/fieldaccess.h"
#include "document/formobj.h"
#include "objects/fcell.h"
#include "objects/fpicture.h"
#include "objects/ftable.h"

namespace {

// Customizing rewrites a field's default text only, and form files keep no values: a library
// form opens with empty fields. The previews and the merge show the form as it starts when
// filled in, so every field takes its default (the user's name in "@Name" and so on). No
// stored byte changes. A table's cells are fields in no list: the table hands them over.
void ApplyFieldDefaults(FDOCUMENT& document)
{
    const uint32_t counter = document.GetCounter();
    FOBJLIST& list = document.GetMainObjects();
    for (FORMOBJ* object = list.GetHead(); object; object = list.GetNextDeep(object)) {
        if (FieldAccess* field = object->AsField()) {
            field->ApplyDefault(counter);
        } else if (object->GetTypeTag() == objtag::Table) {
            const auto* table = static_cast<const FTABLE*>(object);
            for (int c = 0; c < table->GetColumnCount(); ++c)
                for (int r = 0; r < table->GetRowCount(); ++r)
                    table->GetCell(c, r)->ApplyDefault(counter);
        }
    }
}

}  // namespace

DOCCACHEENTRY::DOCCACHEENTRY() = default;
DOCCACHEENTRY::~DOCCACHEENTRY() = default;
DOCCACHEENTRY::DOCCACHEENTRY(DOCCACHEENTRY&&) noexcept = default;
DOCCACHEENTRY& DOCCACHEENTRY::operator=(DOCCACHEENTRY&&) noexcept = default;

FORMSELECTION::FORMSELECTION() = default;

FORMSELECTION::~FORMSELECTION()
{
    EmptyCache();
}

const SELECTEDFORM* FORMSELECTION::FindByDestName(const std::string& name) const
{
    for (const SELECTEDFORM& form : m_forms)
        if (form.destName == name)
            return &form;
    return nullptr;
}

const SELECTEDFORM* FORMSELECTION::FindByDestNameExcept(const std::string& name, const std::string& except) const
{
    for (const SELECTEDFORM& form : m_forms)
        if (form.destName == name && form.destName != except)
            return &form;
    return nullptr;
}

const SELECTEDFORM* FORMSELECTION::FindBySourcePath(const std::string& path) const
{
    for (const SELECTEDFORM& form : m_forms)
        if (form.sourcePath == path)
            return &form;
    return nullptr;
}

SELECTEDFORM* FORMSELECTION::FindDest(const std::string& name)
{
    return const_cast<SELECTEDFORM*>(FindByDestName(name));
}

bool FORMSELECTION::GetDestName(int16_t index, std::string& out) const
{
    if (index < 0 || index >= GetCount())
        return false;
    out = m_forms[size_t(index)].destName;
    return true;
}

bool FORMSELECTION::GetSourcePath(int16_t index, std::string& out) const
{
    if (index < 0 || index >= GetCount())
        return false;
    out = m_forms[size_t(index)].sourcePath;
    return true;
}

bool FORMSELECTION::GetSourceForDestName(const std::string& name, std::string& out) const
{
    const SELECTEDFORM* form = FindByDestName(name);
    out = form ? form->sourcePath : std::string();
    return form != nullptr;
}

bool FORMSELECTION::AddForm(const std::string& path)
{
    // The count is 16-bit.
    if (m_forms.size() >= size_t(INT16_MAX))
        return false;
    SELECTEDFORM form;
    form.sourcePath = path;
    GetFileTitlePart(path, &form.destName);
    m_forms.push_back(std::move(form));
    return true;
}

bool FORMSELECTION::RemoveByDestName(const std::string& name)
{
    const SELECTEDFORM* form = FindByDestName(name);
    if (!form)
        return false;
    m_forms.erase(m_forms.begin() + (form - m_forms.data()));
    return true;
}

bool FORMSELECTION::RenameDest(const std::string& oldName, const std::string& newName)
{
    SELECTEDFORM* form = FindDest(oldName);
    if (!form)
        return false;
    form->destName = newName;
    return true;
}

void FORMSELECTION::Close(DOCCACHEENTRY& entry)
{
    if (entry.document)
        entry.document->CloseFormStorage();
    entry.document.reset();
}

bool FORMSELECTION::OpenSourceForm(const std::string& path, const USERDETAILS* details, FDOCUMENT** out)
{
    if (out)
        *out = nullptr;
    m_lastOpenFailure.clear();
    if (path.empty() || !out)
        return false;
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
        if (it->path == path) {
            m_cache.splice(m_cache.begin(), m_cache, it);
            *out = m_cache.front().document.get();
            return true;
        }

    if (m_cache.size() >= kCacheSize) {
        Close(m_cache.back());
        m_cache.pop_back();
    }

    DOCCACHEENTRY entry;
    entry.document = std::make_unique<FDOCUMENT>();
    // Library forms are only read: another user's wizard may have the same form open.
    entry.document->SetShareRead(true);
    {
        // Forms are opened while previews paint and while the merge runs: nothing is shown now.
        // A form that cannot be opened is shown as such or reported later; a logo that cannot
        // be imported is told by the pictures (LogoFailed) and reported by the merge.
        MESSAGECAPTURE quiet;
        if (!entry.document->LoadFormStorage(path)) {
            m_lastOpenFailure = quiet.FirstText();
            if (m_lastOpenFailure.empty())
                m_lastOpenFailure = WizardStrings().Load(mergeids::CannotRead);
            return false;
        }
        // The customization pass: the top-level objects; groups hand the details to their
        // members.
        if (details)
            for (FORMOBJ* object = entry.document->GetMainObjects().GetHead(); object; object = object->GetNext())
                object->Customize(details);
        ApplyFieldDefaults(*entry.document);
    }
    entry.path = path;
    m_cache.push_front(std::move(entry));
    *out = m_cache.front().document.get();
    return true;
}

void FORMSELECTION::EmptyCache()
{
    while (!m_cache.empty()) {
        Close(m_cache.back());
        m_cache.pop_back();
    }
}

bool FORMSELECTION::CustomizeFailed(const std::string& path) const
{
    for (const DOCCACHEENTRY& entry : m_cache)
        if (entry.path == path)
            return AnyLogoFailed(*entry.document);
    return false;
}

bool AnyLogoFailed(FDOCUMENT& document)
{
    FOBJLIST& list = document.GetMainObjects();
    for (FORMOBJ* object = list.GetHead(); object; object = list.GetNextDeep(object)) {
        // The tag first: a failed cast through the object classes costs more than the walk.
        if (object->GetTypeTag() != objtag::Picture)
            continue;
        if (const auto* picture = dynamic_cast<const FPICTURE*>(object); picture && picture->LogoFailed())
            return true;
    }
    return false;
}

std::vector<std::string> FORMSELECTION::CachedPaths() const
{
    std::vector<std::string> paths;
    for (const DOCCACHEENTRY& entry : m_cache)
        paths.push_back(entry.path);
    return paths;
}
