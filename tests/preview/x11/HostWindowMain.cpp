// A stand-in for a settings dialog's preview area: opens a plain X11 window of the given size and
// background colour, prints its id in decimal on one line once it is on screen, and stays until
// standard input closes or it is killed.
//   host_window WIDTH HEIGHT RRGGBB
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const uint16_t width = uint16_t(std::atoi(argv[1]));
    const uint16_t height = uint16_t(std::atoi(argv[2]));
    const uint32_t rgb = uint32_t(std::strtoul(argv[3], nullptr, 16));

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    // A 24-bit TrueColor root visual takes the colour as its pixel value.
    const uint32_t values[] = {rgb, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 10, 10, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, window);
    xcb_flush(c);
    bool announced = false;
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == XCB_EXPOSE && !announced) {
                std::printf("%u\n", window);
                std::fflush(stdout);
                announced = true;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c))
            return 0;
        if (::poll(fds, 2, -1) < 0)
            return 1;
        if (fds[1].revents) {
            char buf[64];
            if (::read(STDIN_FILENO, buf, sizeof buf) <= 0)
                break;
        }
    }
    xcb_disconnect(c);
    return 0;
}
