// The reference printer list: the printers that forms are measured against, so that screen
// and paper break lines alike. Page layouts keep a printer id and store the printer's names;
// the font caches and the face table ask for a printer's resolution by id. The list holds one
// record, the default printer (id 991). Its resolution comes from a ReferenceDevice, which the
// host sets: the installed default printer in the program, a virtual 96 x 96 dpi device otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RECORDARCHIVE;
class ReferenceDevice;

// Device, driver and port names of a printer; each is stored in a 34-byte field.
struct PRINTERNAMES {
    static constexpr size_t kNameWidth = 34;
    std::string device;
    std::string driver;
    std::string port;
    bool operator==(const PRINTERNAMES&) const = default;
};

// The printer block that GetCurrentPrinterSpec fills: the names twice, three words and a
// byte. Only the first names are matched against the list.
struct PRINTERBLOCK {
    PRINTERNAMES names;
    PRINTERNAMES otherNames;
    uint16_t words[3] = {0, 0, 0};
    uint8_t flag = 1;
};

class FPRINTERREC {
public:
    PRINTERNAMES names;
    uint16_t id = 0;
    // Pixels per inch, 0 until measured: [0] for orientation 0, [1] for any other.
    uint16_t logPixelsX[2] = {0, 0};
    uint16_t logPixelsY[2] = {0, 0};
};

class FPRINTERLIST {
public:
    static constexpr uint16_t kFirstId = 991;
    static constexpr uint16_t kAnyId = 0xFFFF;  // FindRecord answers the first record
    static constexpr uint8_t kNamesLeaf = 0x81;

    // No records until Reset; measures with a VirtualReferenceDevice until another is set.
    FPRINTERLIST();
    ~FPRINTERLIST();
    FPRINTERLIST(const FPRINTERLIST&) = delete;
    FPRINTERLIST& operator=(const FPRINTERLIST&) = delete;

    // Empties the list and makes the default printer's record, current.
    void Reset();
    void AddDefaultRecord();

    size_t GetCount() const { return m_records.size(); }
    uint16_t GetCurrentIndex() const { return m_current; }
    // The first record with the id; for kAnyId the first record; null when none has it.
    FPRINTERREC* FindRecord(uint16_t id) const;
    // FindRecord, or the first record for an id that none has; null only for an empty list.
    FPRINTERREC* FindRecordOrDefault(uint16_t id) const;

    void GetCurrentPrinterSpec(PRINTERBLOCK* block) const;
    // The id of the record that BestMatch chooses; kFirstId while the list is empty.
    uint16_t FindPrinterId(const PRINTERNAMES* names) const;
    // Scores each record (device 90, driver 9, port 1, case ignored) and answers the best
    // score; *index gets the best record, or the current one when no score reaches 9.
    int16_t BestMatch(const PRINTERNAMES* names, int16_t* index) const;

    // The printer's pixels per inch: horizontal in the low, vertical in the high 16 bits.
    // Measured once per orientation and kept in the record.
    void GetLogPixels(uint16_t id, bool orientation, uint32_t* out);

    // The printer group of a page layout: tag, leaf 0x81 with the three names, 0xFF.
    void SavePrinter(RECORDARCHIVE& ra, uint8_t tag, uint16_t id) const;
    // Reads the group after its tag; the stored names choose nothing, so *id stays as set.
    void LoadPrinter(RECORDARCHIVE& ra, uint16_t* id) const;

    // Replaces the device that resolutions are measured on and forgets what was measured.
    void SetReferenceDevice(std::unique_ptr<ReferenceDevice> device);
    const ReferenceDevice& GetReferenceDevice() const { return *m_device; }

    // The measuring state that the device context will share: whether the device is given
    // back after use, and the printer and orientation it was last taken for (0: none).
    bool GetReleaseFlag() const { return m_releaseFlag; }
    uint16_t GetCachedPrinterId() const { return m_cachedId; }

private:
    void Measure(FPRINTERREC& record, bool orientation);

    std::vector<std::unique_ptr<FPRINTERREC>> m_records;
    uint16_t m_current = 0;
    bool m_releaseFlag = true;
    uint16_t m_cachedId = 0;
    bool m_cachedOrientation = false;
    bool m_inUse = false;
    uint16_t m_nextId = kFirstId;
    std::unique_ptr<ReferenceDevice> m_device;
};

// The process-wide list, made and reset on first use (the application will own it later).
FPRINTERLIST& PrinterList();
// Drops the process-wide list; the next PrinterList() makes a fresh one. For tests.
void ResetPrinterList();
