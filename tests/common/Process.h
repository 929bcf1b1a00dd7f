#pragma once
// Runs a program with arguments and extra environment, waiting at most a few seconds.
#include <chrono>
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
};

inline ProcessResult RunProcess(const std::string &program, const std::vector<std::string> &args,
                                const std::vector<std::pair<std::string, std::string>> &env = {},
                                const std::vector<std::string> &unsetEnv = {},
                                std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const pid_t pid = ::fork();
    if (pid == 0) {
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
    while (true) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.finished = true;
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}
