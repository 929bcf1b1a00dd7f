#pragma once
// Runs a program with arguments and extra environment, waiting at most a few seconds, and keeps
// what it wrote to standard output and standard error.
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct ProcessResult {
    bool finished = false; // false: killed after the time limit
    int exitCode = -1;     // -1 when ended by a signal
    std::string out;
    std::string err;
};

namespace processtest {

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

} // namespace processtest

inline ProcessResult RunProcess(const std::string &program, const std::vector<std::string> &args,
                                const std::vector<std::pair<std::string, std::string>> &env = {},
                                const std::vector<std::string> &unsetEnv = {},
                                std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    // Files rather than pipes: the child can write any amount without waiting for a reader.
    std::FILE *out = std::tmpfile();
    std::FILE *err = std::tmpfile();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(::fileno(out), 1);
        ::dup2(::fileno(err), 2);
        for (const auto &name : unsetEnv)
            ::unsetenv(name.c_str());
        for (const auto &[name, value] : env)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ProcessResult result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    result.finished = true;
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            result.finished = false;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = processtest::readBack(out);
    result.err = processtest::readBack(err);
    return result;
}
