// Running outside programs for the mail and fax layers: always an argument list handed to
// posix_spawn (never a shell), a text on standard input, the exit status, and a deadline after
// which the program is ended by its own process id. Arguments and paths are UTF-8 here, as the
// file system spells them. The clock is injectable, so a deadline can pass without waiting.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mail {

// The time a run measures its deadline by.
class RunClock {
public:
    virtual ~RunClock();
    // Milliseconds from any fixed start; the monotonic clock.
    virtual int64_t NowMs();
};

// The full path of an executable regular file: a name holding '/' as it stands, any other
// looked up along $PATH. Empty when there is none.
std::string FindExecutable(const std::string& name);
bool IsExecutableCommand(const std::string& name);

// One started program. Its standard output goes to /dev/null; standard error is the caller's.
class ChildProcess {
public:
    // Starts argv[0] (looked up as FindExecutable does) with the arguments; null when it cannot
    // be started. The input is written as the program reads it (Wait and Poll feed it), then its
    // standard input is closed.
    static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv, std::string input);
    // A program still running is ended, unless it was let go.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return m_pid; }

    // Feeds the input and answers whether the program has ended; never blocks.
    bool Poll();
    // Feeds and waits until the program ends or the clock passes deadlineMs from now; false
    // when the deadline passed first (the program is still running then).
    bool Wait(int64_t deadlineMs, RunClock& clock);
    // Ends the program by its process id: SIGTERM, then SIGKILL when it does not go at once.
    void End();
    // Leaves a program running when this object goes (a composer the user is still working in).
    void LetGo();

    bool Ended() const { return m_ended; }
    // Once ended: whether it exited with status 0, and its exit status (-1 after a signal).
    bool Succeeded() const { return m_ended && m_exitStatus == 0; }
    int ExitStatus() const { return m_exitStatus; }

private:
    ChildProcess() = default;
    void Feed();
    void CloseInput();
    bool Reap(bool block);

    pid_t m_pid = -1;
    int m_input = -1;
    std::string m_pending;
    size_t m_written = 0;
    bool m_ended = false;
    bool m_letGo = false;
    int m_exitStatus = -1;
};

// What a run to the end gave.
enum class RunOutcome {
    Succeeded,   // exit status 0
    Failed,      // another exit status, or ended by a signal
    NotStarted,  // no such executable, or spawning failed
    TimedOut,    // still running at the deadline, and ended
};

// Starts a program, feeds it the input and waits for it, ending it at the deadline.
RunOutcome RunProgram(const std::vector<std::string>& argv, std::string input, int64_t deadlineMs, RunClock& clock);

}  // namespace mail
