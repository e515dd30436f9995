/*
 * Reads and changes a Maildir directly on disk, with no index kept between calls. List scans new/
 * and cur/, splits each file name into id and flags, and sorts by DeliveryKey; the entries it
 * returns carry the path that MarkRead and Remove then act on. MarkRead updates the entry it is
 * given after a rename, so the same entry can be used again.
 */
#include "platform/mail/maildir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace mail {

namespace {

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void ListFolder(const std::string& folder, bool inNew, std::vector<MaildirEntry>& out)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* e = readdir(dir)) {
        // This view points into the readdir record, which the next readdir call may overwrite;
        // everything kept is copied out first.
        const std::string_view name = e->d_name;
        if (name.empty() || name.front() == '.')
            continue;
        std::string path = folder + "/" + std::string(name);
        bool regular = e->d_type == DT_REG;
        // Some file systems do not report a type, and a link says nothing of its target, so both
        // are settled by stat, which follows links.
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st {};
            regular = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (!regular)
            continue;
        MaildirEntry entry;
        entry.id = Maildir::IdOf(name);
        // A name with no id before its flags (":2,S") could not be asked for again.
        if (!Maildir::IsValidId(entry.id))
            continue;
        entry.path = std::move(path);
        entry.inNew = inNew;
        // For "1700.a:2,FS" the id is "1700.a" and the flags are "FS".
        if (const size_t info = name.find(":2,"); info != std::string_view::npos)
            entry.flags = std::string(name.substr(info + 3));
        out.push_back(std::move(entry));
    }
    closedir(dir);
}

}  // namespace

Maildir::Maildir(std::string root) : m_root(std::move(root))
{
    // The size check keeps a root of "/" from becoming empty.
    while (m_root.size() > 1 && m_root.back() == '/')
        m_root.pop_back();
}

bool Maildir::Exists() const
{
    return IsFolder(m_root + "/new") && IsFolder(m_root + "/cur");
}

std::vector<MaildirEntry> Maildir::List() const
{
    std::vector<MaildirEntry> entries;
    ListFolder(m_root + "/new", true, entries);
    ListFolder(m_root + "/cur", false, entries);
    // The keys hold views into the ids in entries, so entries must stay unchanged until the sort
    // is done; only then are they moved out.
    std::vector<std::pair<DeliveryKey, size_t>> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        keys.emplace_back(DeliveryKey::Of(entries[i].id), i);
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<MaildirEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& k : keys)
        sorted.push_back(std::move(entries[k.second]));
    return sorted;
    return entries;
}

bool Maildir::MarkRead(MaildirEntry& entry) const
{
    if (!entry.Unread())
        return true;
    std::string flags = entry.flags + "S";
    // Flags are kept in ASCII order without repeats: "T" becomes "ST", and a message in new/
    // already marked "S" gives "SS", then "S".
    std::sort(flags.begin(), flags.end());
    flags.erase(std::unique(flags.begin(), flags.end()), flags.end());
    const std::string target = m_root + "/cur/" + entry.id + ":2," + flags;
    // The entry is changed only after the rename succeeds, so on failure it still names the
    // existing file.
    if (std::rename(entry.path.c_str(), target.c_str()) != 0)
        return false;
    entry.path = target;
    entry.inNew = false;
    entry.flags = flags;
    return true;
}

bool Maildir::Remove(const MaildirEntry& entry) const
{
    return unlink(entry.path.c_str()) == 0;
}

std::string Maildir::IdOf(std::string_view fileName)
{
    const size_t info = fileName.find(":2,");
    return std::string(fileName.substr(0, info));
}

bool Maildir::IsValidId(std::string_view id)
{
    return !id.empty() && id.size() <= 512 && id != "." && id != ".." && id.find('/') == std::string_view::npos &&
           id.find('\0') == std::string_view::npos;
}

bool Maildir::DeliveredBefore(std::string_view a, std::string_view b)
{
    return DeliveryKey::Of(a) < DeliveryKey::Of(b);
}

// The key keeps a view of id, so the text must outlive it. At most 19 digits are read because any
// 19-digit number fits in 64 bits, while 20 digits could overflow.
DeliveryKey DeliveryKey::Of(std::string_view id)
{
    DeliveryKey key;
    key.id = id;
    size_t digits = 0;
    while (digits < id.size() && digits < 19 && id[digits] >= '0' && id[digits] <= '9') {
        key.time = key.time * 10 + static_cast<unsigned>(id[digits] - '0');
        ++digits;
    }
    key.timed = digits > 0;
    return key;
}

// Times compare as numbers, so "999.a" comes before "1000.a", which plain text order would
// reverse. Equal times fall back to the whole name, giving a stable order between listings.
bool DeliveryKey::operator<(const DeliveryKey& other) const
{
    if (timed != other.timed)
        return !timed;
    if (time != other.time)
        return time < other.time;
    return id < other.id;
}

}  // namespace mail
