// A private temporary folder (mode 0700, in $TMPDIR or /tmp) for the files the mail and fax
// layers hand on: decoded attachments, attachments for the composer, printed faxes. Files are
// made with O_EXCL (mode 0600), so nothing already there is overwritten or followed; the folder
// goes with everything in it when the object goes. Paths are UTF-8.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace mail {

class PrivateFolder {
public:
    // Null when no folder can be made.
    static std::unique_ptr<PrivateFolder> Create();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& Path() const { return m_path; }

    // Writes a new file under a name of the folder's own; its path, or empty when writing
    // failed (nothing is left behind then).
    std::string WriteNewFile(std::string_view bytes);
    // Writes a new file under the given name, which must be a plain file name; empty on failure.
    std::string WriteNamedFile(const std::string& name, std::string_view bytes);
    // A path for a new file of that plain name that does not exist yet (for writers that open
    // files themselves).
    std::string FilePath(const std::string& name) const { return m_path + "/" + name; }

private:
    PrivateFolder() = default;
    std::string m_path;
    unsigned m_counter = 0;
};

// A display name made safe as a file name: '/', '\' and control characters become '_', and
// "", "." and ".." become "attachment".
std::string SafeFileName(std::string_view name);

}  // namespace mail
