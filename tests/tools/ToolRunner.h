#pragma once
// Runs the ssptool binary and captures its exit status, standard output and standard error.
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct ToolRun {
    int exitCode = -1; // -1 when ended by a signal
    std::string out;
    std::string err;
};

namespace tooltest {

inline std::string readBack(std::FILE *f)
{
    std::string text;
    std::rewind(f);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    std::fclose(f);
    return text;
}

} // namespace tooltest

inline ToolRun RunTool(const std::vector<std::string> &args)
{
    // Files rather than pipes: the child can write any amount without waiting for a reader.
    std::FILE *out = std::tmpfile();
    std::FILE *err = std::tmpfile();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(::fileno(out), 1);
        ::dup2(::fileno(err), 2);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(SSPTOOL_BIN));
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(SSPTOOL_BIN, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ToolRun run;
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    run.out = tooltest::readBack(out);
    run.err = tooltest::readBack(err);
    return run;
}
