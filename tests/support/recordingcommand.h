// Outside programs for the mail and fax tests: a small shell script written into a temporary
// folder that records its arguments, its standard input and a copy of every argument that names
// a file, then exits with a chosen status, or one that hangs; and a clock that runs ahead on
// every reading, so that deadlines pass at once.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/mail/childprocess.h"

class RecordingCommand {
public:
    enum class Kind { Records, Hangs };
    // The script and what it records live in folder/name and folder/name.d/.
    RecordingCommand(const std::string& folder, const std::string& name, int exitStatus = 0,
                     Kind kind = Kind::Records);

    const std::string& Path() const { return m_path; }
    bool Ran() const;
    std::vector<std::string> Args() const;
    std::string Stdin() const;
    // The copy of argument i (1-based) when it named a file, else nullopt.
    std::optional<std::string> FileArg(size_t i) const;
    // The process id a hanging command wrote down, 0 before it ran.
    pid_t Pid() const;
    // Forgets an earlier run.
    void Reset() const;

private:
    std::string m_path;
    std::string m_record;
};

// Each reading is step milliseconds after the one before.
class SteppingClock : public mail::RunClock {
public:
    explicit SteppingClock(int64_t stepMs) : m_step(stepMs) {}
    int64_t NowMs() override { return m_now += m_step; }
    int Readings() const { return static_cast<int>(m_now / m_step); }

private:
    int64_t m_step;
    int64_t m_now = 0;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
