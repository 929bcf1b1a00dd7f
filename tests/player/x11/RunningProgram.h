#pragma once
// A program running beside the test, as a screensaver daemon runs its display program: started
// with arguments and extra environment, asked to end with a signal, killed if still running when
// the test is over.
#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

class RunningProgram {
public:
    RunningProgram(const std::string &program, const std::vector<std::string> &args,
                   const std::vector<std::pair<std::string, std::string>> &env = {},
                   const std::vector<std::string> &unsetEnv = {})
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            for (const auto &name : unsetEnv)
                ::unsetenv(name.c_str());
            for (const auto &[name, value] : env)
                ::setenv(name.c_str(), value.c_str(), 1);
            std::vector<char *> argv{const_cast<char *>(program.c_str())};
            for (const auto &a : args)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~RunningProgram()
    {
        if (running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status_, 0);
        }
    }
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    bool running()
    {
        if (pid_ > 0 && !done_ && ::waitpid(pid_, &status_, WNOHANG) == pid_)
            done_ = true;
        return pid_ > 0 && !done_;
    }
    // Waits up to ms for the program to end by itself; true when it has.
    bool waitForExit(int ms)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (running()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    void signal(int sig) { ::kill(pid_, sig); }
    // The exit status after a normal end; -1 while running, -1000 - the signal after one.
    int exitCode()
    {
        if (running())
            return -1;
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1000 - WTERMSIG(status_);
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool done_ = false;
};
