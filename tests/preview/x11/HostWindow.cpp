/*
 * Runs the host window helper as a child process and gives the tests their own xcb connection to
 * the X server. HostWindow forks, ties the helper's standard input and output to two pipes, and
 * execs HOST_WINDOW_BIN with width, height and a six-digit hex colour. It then blocks until the
 * helper prints its window id on one line. The write end of the input pipe is held open, which
 * keeps the helper running until the destructor closes it. XClient wraps one connection behind the
 * opaque c_ pointer that CONN casts, and it flushes each request that changes a window before
 * returning.
 */
#include "HostWindow.h"

#include <xcb/xcb.h>

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#define CONN static_cast<xcb_connection_t *>(c_)

HostWindow::HostWindow(int width, int height, QRgb colour)
{
    // If either pipe cannot be made, the constructor returns with pid_ -1 and id_ 0, so ok()
    // reports false and the destructor does nothing.
    int in[2], out[2];
    // Close-on-exec, so that no other child keeps the helper's input open.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        return;
    const std::string w = std::to_string(width), h = std::to_string(height);
    char rgb[16];
    // The mask drops the alpha byte, so 0x00FF00 is passed as "00ff00".
    std::snprintf(rgb, sizeof rgb, "%06x", colour & 0xFFFFFF);
    pid_ = ::fork();
    // In the child, the pipe ends are moved onto fds 0 and 1 and the parent's ends are closed. The
    // close-on-exec originals vanish at exec, so the helper holds only its stdin and stdout. Exit
    // code 127 marks an exec that failed.
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::close(in[1]);
        ::close(out[0]);
        ::execl(HOST_WINDOW_BIN, HOST_WINDOW_BIN, w.c_str(), h.c_str(), rgb, nullptr);
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    std::string line;
    char ch;
    // Blocks until the helper prints its id line. If the exec failed, read hits end of file
    // instead, line stays empty and id_ becomes 0.
    while (::read(out[0], &ch, 1) == 1 && ch != '\n')
        line += ch;
    ::close(out[0]);
    id_ = uint32_t(std::strtoul(line.c_str(), nullptr, 10));
}

HostWindow::~HostWindow()
{
    if (input_ >= 0)
        ::close(input_);
    // Closing input_ gives the helper end of file, so it exits and this wait returns. kill() sets
    // pid_ to -1, so a child that was already reaped is never waited for twice.
    if (pid_ > 0)
        ::waitpid(pid_, nullptr, 0);
}

void HostWindow::kill()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

XClient::XClient() : c_(xcb_connect(nullptr, nullptr)) {}

XClient::~XClient() { xcb_disconnect(CONN); }

bool XClient::ok() const { return !xcb_connection_has_error(CONN); }

uint32_t XClient::root() const { return xcb_setup_roots_iterator(xcb_get_setup(CONN)).data->root; }

std::vector<uint32_t> XClient::children(uint32_t window) const
{
    std::vector<uint32_t> result;
    // Each xcb reply is allocated by xcb and must be released with free. A null reply, for example
    // for a window that no longer exists, gives an empty list.
    auto *tree = xcb_query_tree_reply(CONN, xcb_query_tree(CONN, window), nullptr);
    if (!tree)
        return result;
    const xcb_window_t *list = xcb_query_tree_children(tree);
    result.assign(list, list + xcb_query_tree_children_length(tree));
    std::free(tree);
    return result;
}

QImage XClient::grab(uint32_t window) const
{
    auto *geometry = xcb_get_geometry_reply(CONN, xcb_get_geometry(CONN, window), nullptr);
    if (!geometry)
        return {};
    const int w = geometry->width, h = geometry->height;
    std::free(geometry);
    auto *image = xcb_get_image_reply(
        CONN, xcb_get_image(CONN, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(w), uint16_t(h), ~0u),
        nullptr);
    if (!image)
        return {};
    // 24-bit depth comes as 32 bits per pixel, BGRX in memory: Qt's RGB32 on little-endian.
    QImage result(w, h, QImage::Format_RGB32);
    const uint8_t *data = xcb_get_image_data(image);
    const int length = xcb_get_image_data_length(image);
    // Rows are copied one scan line at a time from the tightly packed w*4-byte rows of the reply.
    if (length >= w * h * 4)
        for (int y = 0; y < h; ++y)
            std::memcpy(result.scanLine(y), data + y * w * 4, size_t(w) * 4);
    std::free(image);
    return result;
}

void XClient::unmap(uint32_t window)
{
    xcb_unmap_window(CONN, window);
    xcb_flush(CONN);
}

void XClient::destroy(uint32_t window)
{
    xcb_destroy_window(CONN, window);
    xcb_flush(CONN);
}

void XClient::resize(uint32_t window, int width, int height)
{
    const uint32_t values[] = {uint32_t(width), uint32_t(height)};
    xcb_configure_window(CONN, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(CONN);
}

uint32_t XClient::createWindow(bool mapped, bool inputOnly, uint32_t parent)
{
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(CONN)).data;
    const xcb_window_t window = xcb_generate_id(CONN);
    // An InputOnly window must have depth 0. The new window is 50x50 at the origin, without a
    // border, and lies under the root when parent is 0.
    xcb_create_window(CONN, inputOnly ? 0 : XCB_COPY_FROM_PARENT, window, parent ? parent : screen->root, 0, 0, 50, 50,
                      0, inputOnly ? XCB_WINDOW_CLASS_INPUT_ONLY : XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    if (mapped)
        xcb_map_window(CONN, window);
    // Round trip, so that the window exists for other clients when this returns.
    std::free(xcb_get_input_focus_reply(CONN, xcb_get_input_focus(CONN), nullptr));
    return window;
}
