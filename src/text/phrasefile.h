// The phrase file: "forms.tpf" in the data folder, a compound file holding the stream
// "Phrases.Stream" with the phrase list. The phrase manager opens it, holding its
// share-exclusive lock while it is open, loads the list, saves it and closes it. A file that
// exists but does not open is never replaced; a stream that reads only in part is not saved
// over, so the phrases it still holds are not lost.
#pragma once

#include <memory>
#include <string>

#include "text/phrase.h"

namespace stg {
class Storage;
}

class PHRASEFILE {
public:
    static constexpr const char* kFileName = "forms.tpf";
    static constexpr const char* kStreamName = "Phrases.Stream";

    // The file in the data folder.
    PHRASEFILE();
    explicit PHRASEFILE(std::string path);
    ~PHRASEFILE();
    PHRASEFILE(const PHRASEFILE&) = delete;
    PHRASEFILE& operator=(const PHRASEFILE&) = delete;

    static std::string DefaultPath();
    const std::string& Path() const { return m_path; }

    // Opens the file (made when missing) and loads the list; true at once when open.
    bool Open();
    bool IsOpen() const { return m_storage != nullptr; }
    // The list read, or null when the file did not open; owned until taken.
    PHRASELIST* List() const { return m_list.get(); }
    std::unique_ptr<PHRASELIST> TakeList() { return std::move(m_list); }
    // The stream was damaged and read only in part.
    bool Damaged() const { return m_damaged; }

    // Writes the list afresh into the stream and commits the file; nothing when there is no
    // list, the file is not open or the stream was damaged. False when nothing was written.
    bool Save();
    // Tells the host the storage goes and closes it; the list, if not taken, goes with it.
    void Close();

private:
    void Load();

    std::string m_path;
    std::unique_ptr<stg::Storage> m_storage;
    std::unique_ptr<PHRASELIST> m_list;
    bool m_damaged = false;
};
