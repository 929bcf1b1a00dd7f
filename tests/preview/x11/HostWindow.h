#pragma once
// The host window helper as a running process, and the X requests a test makes on other
// programs' windows (its own xcb connection, separate from Qt's).
#include <QImage>
#include <QRgb>

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

class HostWindow {
public:
    HostWindow(int width, int height, QRgb colour);
    ~HostWindow(); // closes the helper's input, which ends it

    bool ok() const { return id_ != 0; }
    uint32_t id() const { return id_; }
    pid_t pid() const { return pid_; }
    // Kills the helper as a crashing program would die; the server then destroys its window.
    void kill();

private:
    pid_t pid_ = -1;
    int input_ = -1;
    uint32_t id_ = 0;
};

class XClient {
public:
    XClient();
    ~XClient();
    XClient(const XClient &) = delete;
    XClient &operator=(const XClient &) = delete;

    bool ok() const;
    uint32_t root() const;
    std::vector<uint32_t> children(uint32_t window) const;
    // The window's pixels as the screen shows them, children included.
    QImage grab(uint32_t window) const;
    void unmap(uint32_t window);
    void destroy(uint32_t window);
    void resize(uint32_t window, int width, int height);
    // A window of our own, left as made: mapped or not, InputOutput or InputOnly; under the root
    // window when parent is 0.
    uint32_t createWindow(bool mapped, bool inputOnly, uint32_t parent = 0);

private:
    void *c_;
};
