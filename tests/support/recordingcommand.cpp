/*
 * Generates a shell script that leaves its findings as files in a folder beside it, and answers
 * questions by reading those files. The object holds only the two paths, so each answer reflects
 * the disk at that moment and should be asked for after the command has run.
 */
#include "support/recordingcommand.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

std::string ReadFileBytes(const std::string& path)
{
    // A missing file reads as an empty string, which Pid turns into 0.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << bytes;
}

RecordingCommand::RecordingCommand(const std::string& folder, const std::string& name, int exitStatus, Kind kind)
    : m_path(folder + "/" + name), m_record(folder + "/" + name + ".d")
{
    std::filesystem::create_directories(m_record);
    std::string script = "#!/bin/sh\n";
    if (kind == Kind::Hangs) {
        // exec keeps the shell's process id, so the id written down is that of the sleeping
        // process.
        script += "echo $$ > '" + m_record + "/pid'\nexec sleep 1000\n";
    } else {
        // The quotes allow spaces in the folder's path, but not a single quote.
        const std::string d = "'" + m_record + "'";
        // A NUL ends each argument, so spaces and newlines survive. printf uses its format once
        // even without arguments, which then reads back as one empty string.
        script += "printf '%s\\000' \"$@\" > " + d + "/args\n";
        // Waits until the caller closes its end of the input.
        script += "cat > " + d + "/stdin\n";
        // i counts plain arguments too: for "-s" and an existing file, the copy is file-2.
        script += "i=0\nfor a in \"$@\"; do i=$((i+1)); if [ -f \"$a\" ]; then cp \"$a\" " + d +
                  "/file-$i; fi; done\n";
        script += "exit " + std::to_string(exitStatus) + "\n";
    }
    WriteFileBytes(m_path, script);
    chmod(m_path.c_str(), 0700);
}

bool RecordingCommand::Ran() const
{
    // A hanging command writes only its pid, so this stays false for it.
    return std::filesystem::exists(m_record + "/args");
}

std::vector<std::string> RecordingCommand::Args() const
{
    std::vector<std::string> args;
    const std::string bytes = ReadFileBytes(m_record + "/args");
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') {
            args.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    }
    return args;
}

std::string RecordingCommand::Stdin() const
{
    return ReadFileBytes(m_record + "/stdin");
}

std::optional<std::string> RecordingCommand::FileArg(size_t i) const
{
    const std::string path = m_record + "/file-" + std::to_string(i);
    if (!std::filesystem::exists(path))
        return std::nullopt;
    return ReadFileBytes(path);
}

void RecordingCommand::Reset() const
{
    std::error_code ec;
    std::filesystem::remove_all(m_record, ec);
    // The script does not create the folder itself, so a later run needs it back.
    std::filesystem::create_directories(m_record, ec);
}

pid_t RecordingCommand::Pid() const
{
    const std::string text = ReadFileBytes(m_record + "/pid");
    return static_cast<pid_t>(std::atoi(text.c_str()));
}
