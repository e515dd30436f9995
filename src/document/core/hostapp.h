// What the engine asks of the application that hosts it: a file prompt, the default
// directory, the printer's names, the linking option, and the seven engine option values
// the application sets at start. A host that installs nothing gets the empty answers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace stg {
class Storage;
}

class HOSTAPP {
public:
    virtual ~HOSTAPP() = default;

    // The host's default directory for saving forms, or null.
    virtual std::string* GetDefaultDirectory() { return nullptr; }
    // A file prompt: true when the user confirmed a name, which is then in fileName.
    virtual bool PromptFileName(std::string& fileName, uint32_t titleId, uint32_t flags, bool open,
                                const std::string* directory)
    {
        (void)fileName, (void)titleId, (void)flags, (void)open, (void)directory;
        return false;
    }
    // A document was opened or saved under this path.
    virtual void AddToRecentFileList(const std::string& path) { (void)path; }
    virtual std::string GetPrinterDevice() { return {}; }
    virtual std::string GetPrinterDriver() { return {}; }
    virtual std::string GetPrinterPort() { return {}; }
    virtual void SetPrinterDevice(const std::string&, bool) {}
    virtual void SetPrinterDriver(const std::string&, bool) {}
    virtual void SetPrinterPort(const std::string&, bool) {}
    // Whether an opened fill document renews its running-object registration.
    virtual bool GetLinkingOption() { return false; }
    // The database options: open the form's own data rather than its default link; only
    // ever the form's own data; the form's own data when the form has no default link.
    virtual bool GetPreferFormFile() { return false; }
    virtual bool GetFormFileOnly() { return false; }
    virtual bool GetFormFileFallback() { return false; }
    // The phrase manager is done with the phrase file's storage; it closes it afterwards.
    virtual void ReleaseInterface(stg::Storage& storage) { (void)storage; }
};

// The installed host, or one with the empty answers.
HOSTAPP& HostApp();
void SetHostApp(HOSTAPP* host);

// The seven option values, numbered from 1 as the host sets them.
constexpr int kEngineOptionCount = 7;
uint32_t EngineOption(int number);
void SetEngineOptions(const std::array<uint32_t, kEngineOptionCount>& values);
