// Starts a program on the X display and prints the seconds from its exec to the first picture
// it draws into a top-level window, which is when a user sees the window; then ends it.
//
//   first_frame PROGRAM [ARG ...]
//
// The X server says when a window is drawn into (the DAMAGE extension): every top-level window
// is watched from its creation, and the first drawing into any of them ends the measurement.
// Mapping a window draws nothing (Qt gives its windows no background), so the time covers
// everything the program does before its first frame, whatever it is, and nothing after it.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::seconds(30);

int fail(const char* what)
{
    std::fprintf(stderr, "first_frame: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return fail("usage: first_frame PROGRAM [ARG ...]");

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x))
        return fail("cannot open the display");
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x, &xcb_damage_id);
    if (!damage || !damage->present)
        return fail("the X server has no DAMAGE extension");
    std::free(xcb_damage_query_version_reply(
        x, xcb_damage_query_version(x, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked: the server has taken the request before the program starts.
    if (xcb_generic_error_t* error =
            xcb_request_check(x, xcb_change_window_attributes_checked(x, root, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        return fail("cannot watch the root window");
    }

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0)
        return fail("cannot fork");
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    int status = 1;
    pollfd connection{xcb_get_file_descriptor(x), POLLIN, 0};
    while (Clock::now() - start < kTimeout) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(x),
                                                                          &std::free);
        if (!event) {
            if (xcb_connection_has_error(x))
                break;
            if (waitpid(child, nullptr, WNOHANG) == child)
                return fail("the program ended before it drew a window");
            poll(&connection, 1, 10);
            continue;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
            if (created->parent == root && !created->override_redirect) {
                xcb_damage_create(x, xcb_generate_id(x), created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(x);
            }
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            std::printf("%.6f\n", seconds);
            status = 0;
            break;
        }
        // Errors (a window gone before it was watched) are not fatal.
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(x);
    return status == 0 ? 0 : fail("no window was drawn within the time allowed");
}
