/*
 * Runs programs as child processes and checks what reaches them and how their end is reported.
 * RunProgram covers a whole run in one call and answers with a RunOutcome; ChildProcess::Start
 * hands back a child that the tests wait on, poll and end step by step. Recording commands in a
 * temporary directory save their arguments and input, which are read back afterwards. Time comes
 * from a clock passed in, so a deadline of 60000 can pass without a real wait.
 */
#include "platform/mail/childprocess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/recordingcommand.h"
#include "support/tempdir.h"

namespace {

using mail::RunOutcome;

TEST(ChildProcess, PassesArgumentsAsTheyStandAndFeedsStandardInput)
{
    TempDir dir;
    const RecordingCommand command(dir.Path(), "record");
    // Nothing here may be read by a shell.
    const std::vector<std::string> args = {"two words", "\"quoted\"", "$(touch " + dir.File("pwned") + ")",
                                           "a;b|c&d", "'single'", "", "-x", "line\nend"};
    // The program's own path is argv[0], which is why the recorded arguments are compared with
    // args and not with argv.
    std::vector<std::string> argv = {command.Path()};
    argv.insert(argv.end(), args.begin(), args.end());
    mail::RunClock clock;
    EXPECT_EQ(mail::RunProgram(argv, "first line\nsecond \xC3\xA9\n", 60000, clock), RunOutcome::Succeeded);
    EXPECT_EQ(command.Args(), args);
    EXPECT_EQ(command.Stdin(), "first line\nsecond \xC3\xA9\n");
    struct stat st {};
    // A shell reading the third argument would have run touch and left this file behind.
    EXPECT_NE(stat(dir.File("pwned").c_str(), &st), 0);
}

TEST(ChildProcess, OutcomesOfARun)
{
    TempDir dir;
    const RecordingCommand fails(dir.Path(), "fails", 3);
    const RecordingCommand succeeds(dir.Path(), "succeeds", 0);
    WriteFileBytes(dir.File("plain.txt"), "not executable");
    // Failed means that the program ran and exited with a status other than 0, here 3. A missing,
    // non-executable or empty path and a directory never get that far and give NotStarted.
    struct Case {
        std::string program;
        RunOutcome outcome;
    } cases[] = {
        {succeeds.Path(), RunOutcome::Succeeded},
        {fails.Path(), RunOutcome::Failed},
        {dir.File("missing"), RunOutcome::NotStarted},
        {dir.File("plain.txt"), RunOutcome::NotStarted},
        {dir.Path(), RunOutcome::NotStarted},
        {"", RunOutcome::NotStarted},
        {"no-such-program-anywhere-here", RunOutcome::NotStarted},
    };
    for (const Case& c : cases) {
        mail::RunClock clock;
        EXPECT_EQ(mail::RunProgram({c.program}, "", 60000, clock), c.outcome) << c.program;
    }
}

TEST(ChildProcess, ProgramStillRunningAtTheDeadlineIsEnded)
{
    TempDir dir;
    const RecordingCommand hangs(dir.Path(), "hangs", 0, RecordingCommand::Kind::Hangs);
    auto child = mail::ChildProcess::Start({hangs.Path()}, "");
    ASSERT_TRUE(child);
    const pid_t pid = child->Pid();
    SteppingClock clock(1000);
    EXPECT_FALSE(child->Wait(60000, clock));
    // With a step of 1000, a deadline of 60000 takes at least 60 readings of the clock.
    EXPECT_GE(clock.Readings(), 60);
    // Wait only gives up at the deadline and leaves the child running; it takes End to stop it.
    EXPECT_FALSE(child->Ended());
    // Signal 0 delivers nothing and just tests whether the process exists. A zombie still counts
    // as existing, so the failure after End shows that the child was reaped too.
    EXPECT_EQ(kill(pid, 0), 0);
    child->End();
    EXPECT_TRUE(child->Ended());
    EXPECT_FALSE(child->Succeeded());
    EXPECT_NE(kill(pid, 0), 0);  // gone and reaped

    SteppingClock fast(10000);
    EXPECT_EQ(mail::RunProgram({hangs.Path()}, "", 60000, fast), RunOutcome::TimedOut);
}

TEST(ChildProcess, InputThatIsNeverReadDoesNotBlock)
{
    TempDir dir;
    const RecordingCommand hangs(dir.Path(), "hangs", 0, RecordingCommand::Kind::Hangs);
    const RecordingCommand quits(dir.Path(), "quits", 0);
    // Far more than a pipe holds: writing must neither block nor raise SIGPIPE.
    const std::string big(8 << 20, 'x');
    SteppingClock clock(5000);
    EXPECT_EQ(mail::RunProgram({hangs.Path()}, big, 60000, clock), RunOutcome::TimedOut);
    // This script exits without reading, so the parent is left writing to a pipe without a reader;
    // the run still counts as succeeded by its exit status.
    WriteFileBytes(dir.File("true.sh"), "#!/bin/sh\nexit 0\n");
    chmod(dir.File("true.sh").c_str(), 0700);
    mail::RunClock real;
    EXPECT_EQ(mail::RunProgram({dir.File("true.sh")}, big, 60000, real), RunOutcome::Succeeded);
    EXPECT_EQ(mail::RunProgram({quits.Path()}, big, 60000, real), RunOutcome::Succeeded);
    EXPECT_EQ(quits.Stdin().size(), big.size());
}

TEST(ChildProcess, PollAndEndByProcessId)
{
    TempDir dir;
    const RecordingCommand hangs(dir.Path(), "hangs", 0, RecordingCommand::Kind::Hangs);
    auto child = mail::ChildProcess::Start({hangs.Path()}, "input\n");
    ASSERT_TRUE(child);
    EXPECT_FALSE(child->Poll());
    child->End();
    EXPECT_TRUE(child->Poll());
    // The child was stopped before exiting by itself, so there is no exit status and -1 stands for
    // that.
    EXPECT_EQ(child->ExitStatus(), -1);
}

TEST(ChildProcess, FindsExecutablesAlongThePath)
{
    TempDir dir;
    const RecordingCommand command(dir.Path(), "tool");
    WriteFileBytes(dir.File("data"), "x");
    const char* old = std::getenv("PATH");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    // The missing directory comes first, so the search has to go on past it.
    setenv("PATH", ("/nonexistent:" + dir.Path()).c_str(), 1);
    EXPECT_EQ(mail::FindExecutable("tool"), dir.File("tool"));
    EXPECT_EQ(mail::FindExecutable("data"), "");
    EXPECT_EQ(mail::FindExecutable("absent"), "");
    EXPECT_TRUE(mail::IsExecutableCommand(dir.File("tool")));
    EXPECT_FALSE(mail::IsExecutableCommand(dir.File("data")));
    EXPECT_FALSE(mail::IsExecutableCommand(dir.Path()));
    EXPECT_FALSE(mail::IsExecutableCommand(""));
    // The environment belongs to the whole process, so later tests need the old PATH back.
    setenv("PATH", saved.c_str(), 1);
}

}  // namespace
