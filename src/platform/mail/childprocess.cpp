/*
 * Starts a program without a shell, feeds it text and collects its exit status without blocking on
 * the text. Start resolves the path, connects standard input to one end of a socket pair and
 * spawns. From then on Poll drives two steps, Feed pushing unsent input and Reap asking for the
 * exit status; Wait repeats Poll until a deadline, and End forces the exit. Reap sets m_ended once
 * the process is collected, and the pid must not be signalled after that, since the system may
 * reuse it.
 */
#include "platform/mail/childprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace mail {

RunClock::~RunClock() = default;

int64_t RunClock::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {

bool IsExecutableFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

void Nap()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

std::string FindExecutable(const std::string& name)
{
    // A NUL would cut the C string short, so a different file from the one named would be checked
    // and run.
    if (name.empty() || name.find('\0') != std::string::npos)
        return {};
    if (name.find('/') != std::string::npos)
        return IsExecutableFile(name) ? name : std::string();
    const char* env = std::getenv("PATH");
    const std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The bound includes path.size() so that an empty last segment is seen. With PATH "/usr/bin:"
    // the second round starts at 9, the length, and tries "./name", because an empty segment means
    // the current directory.
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        std::string candidate = end > start ? path.substr(start, end - start) : std::string(".");
        candidate.push_back('/');
        candidate.append(name);
        if (IsExecutableFile(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

bool IsExecutableCommand(const std::string& name)
{
    return !FindExecutable(name).empty();
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv, std::string input)
{
    if (argv.empty())
        return nullptr;
    for (const std::string& arg : argv)
        if (arg.find('\0') != std::string::npos)
            return nullptr;
    const std::string program = FindExecutable(argv[0]);
    if (program.empty())
        return nullptr;

    // A socket rather than a pipe for standard input: writes to a program that quit take
    // MSG_NOSIGNAL, so no SIGPIPE reaches this process.
    int ends[2];
    // Close-on-exec keeps other children from inheriting these ends; a stray copy of the writing
    // end would hold back end-of-file from the program.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return nullptr;
    shutdown(ends[0], SHUT_RD);
    shutdown(ends[1], SHUT_WR);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on descriptor 0 does not carry close-on-exec, so it survives into the program
    // while both original ends close there.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A blocked signal mask and an ignored SIGPIPE would both pass through exec. The program gets
    // an empty mask and the default SIGPIPE action whatever this process has set.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The pointers borrow the strings in argv, which outlive the spawn call; the list must end in
    // a null pointer.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // The program now has its own copy. If this one stayed open, send would not fail after the
    // program quits, and unsent input would wait for a reader that is gone.
    close(ends[1]);
    if (rc != 0) {
        close(ends[0]);
        return nullptr;
    }
    std::unique_ptr<ChildProcess> child(new ChildProcess());
    child->m_pid = pid;
    child->m_input = ends[0];
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    child->m_pending = std::move(input);
    child->Feed();
    return child;
}

ChildProcess::~ChildProcess()
{
    // A program that was let go is not signalled, but its input is still closed below, so text not
    // yet sent is dropped.
    if (!m_ended && !m_letGo)
        End();
    CloseInput();
}

void ChildProcess::CloseInput()
{
    if (m_input >= 0)
        close(m_input);
    m_input = -1;
    m_pending.clear();
    m_pending.shrink_to_fit();
}

// Sends as much as the socket takes now and leaves m_written at the next unsent byte for a later
// call. Empty or fully sent input falls through to CloseInput, which the program sees as
// end-of-file.
void ChildProcess::Feed()
{
    while (m_input >= 0 && m_written < m_pending.size()) {
        const size_t chunk = std::min<size_t>(m_pending.size() - m_written, 1 << 16);
        const ssize_t n = send(m_input, m_pending.data() + m_written, chunk, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            m_written += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            break;  // the program closed its input: the rest is dropped
        }
    }
    CloseInput();
}

bool ChildProcess::Reap(bool block)
{
    if (m_ended)
        return true;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(m_pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0)
        return false;
    // A waitpid error also counts as ended, with status -1, so callers do not wait forever on a
    // process that cannot be collected.
    m_ended = true;
    m_exitStatus = (r == m_pid && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    CloseInput();
    return true;
}

bool ChildProcess::Poll()
{
    Feed();
    return Reap(false);
}

bool ChildProcess::Wait(int64_t deadlineMs, RunClock& clock)
{
    const int64_t start = clock.NowMs();
    for (;;) {
        if (Poll())
            return true;
        // Checked after Poll, so even a deadline of 0 gives one look at the program.
        if (clock.NowMs() - start >= deadlineMs)
            return false;
        // An open input means text is still unsent: waiting for room in the socket resumes feeding
        // sooner than a fixed sleep. The 5 ms limit keeps exit checks and the clock going.
        if (m_input >= 0) {
            pollfd fd{m_input, POLLOUT, 0};
            poll(&fd, 1, 5);
        } else {
            Nap();
        }
    }
}

void ChildProcess::End()
{
    if (m_ended)
        return;
    kill(m_pid, SIGTERM);
    // 100 rounds of 5 ms give the program about half a second to act on SIGTERM.
    for (int i = 0; i < 100; ++i) {
        if (Reap(false))
            return;
        Nap();
    }
    kill(m_pid, SIGKILL);
    // Blocks until the killed process is collected, so no zombie is left.
    Reap(true);
}

void ChildProcess::LetGo()
{
    m_letGo = true;
}

RunOutcome RunProgram(const std::vector<std::string>& argv, std::string input, int64_t deadlineMs, RunClock& clock)
{
    std::unique_ptr<ChildProcess> child = ChildProcess::Start(argv, std::move(input));
    if (!child)
        return RunOutcome::NotStarted;
    if (!child->Wait(deadlineMs, clock)) {
        child->End();
        return RunOutcome::TimedOut;
    }
    return child->Succeeded() ? RunOutcome::Succeeded : RunOutcome::Failed;
}

}  // namespace mail
