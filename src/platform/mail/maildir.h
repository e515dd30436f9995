// A Maildir folder as the mail layer's inbox: its messages in delivery order (the delivery time
// that begins each unique name, then the name), reading marks (a message in new/ is unread; one
// in cur/ is read once its info carries the flag S), and removal. Paths are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mail {

// Where a unique name stands in delivery order: by the delivery time that begins it (names
// without one first), then by the name.
struct DeliveryKey {
    bool timed = false;
    unsigned long long time = 0;
    std::string_view id;
    static DeliveryKey Of(std::string_view id);
    bool operator<(const DeliveryKey& other) const;
};

struct MaildirEntry {
    std::string id;    // the unique name: the file name before ":2,"
    std::string path;  // the file as it is now
    bool inNew = false;
    std::string flags;  // the letters after ":2,"
    bool Unread() const { return inNew || flags.find('S') == std::string::npos; }
    DeliveryKey Key() const { return DeliveryKey::Of(id); }
};

class Maildir {
public:
    explicit Maildir(std::string root);

    const std::string& Root() const { return m_root; }
    // Both new/ and cur/ are folders.
    bool Exists() const;
    // Every message of new/ and cur/, in delivery order.
    std::vector<MaildirEntry> List() const;

    // Moves an unread message into cur/ with the flag S; false when that fails.
    bool MarkRead(MaildirEntry& entry) const;
    bool Remove(const MaildirEntry& entry) const;

    // A file name's unique name.
    static std::string IdOf(std::string_view fileName);
    // A text that can be a unique name here: not empty, no '/', no NUL, not "." or "..", at most
    // 512 bytes.
    static bool IsValidId(std::string_view id);
    // Whether a comes before b in delivery order.
    static bool DeliveredBefore(std::string_view a, std::string_view b);

private:
    std::string m_root;
};

}  // namespace mail
