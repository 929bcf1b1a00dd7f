#pragma once
// An X server of the test's own (Xvfb), for set-ups that must not leak into the shared display:
// its monitors can be rearranged freely. Ended with the object.
#include "RunningProgram.h"

#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>

class PrivateXServer {
public:
    explicit PrivateXServer(const std::string &screen = "1280x1024x24")
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        // Xvfb writes the display number it chose to the descriptor given with -displayfd.
        server_ = std::make_unique<RunningProgram>(
            "/usr/bin/Xvfb", std::vector<std::string>{"-displayfd", std::to_string(fds[1]), "-screen",
                                                      "0", screen, "-nolisten", "tcp", "-noreset"});
        ::close(fds[1]);
        pollfd wait{fds[0], POLLIN, 0};
        std::string number;
        char c;
        while (::poll(&wait, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty())
            display_ = ":" + number;
    }

    ~PrivateXServer()
    {
        // A server that ends normally removes its lock file and socket.
        if (server_ && server_->running()) {
            server_->signal(SIGTERM);
            server_->waitForExit(5000);
        }
    }
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string &display() const { return display_; }

private:
    std::unique_ptr<RunningProgram> server_;
    std::string display_;
};
