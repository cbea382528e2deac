// Starts a program on the X display and prints the seconds from its exec to the first picture
// it draws into a top-level window, which is when a user sees the window; then ends it.
//
//   first_frame PROGRAM [ARG ...]
//
// The X server says when a window is drawn into (the DAMAGE extension): every top-level window
// is watched from its creation, and the first drawing into one of the program's own (by its
// _NET_WM_PID) ends the measurement. Mapping a window draws nothing (Qt gives its windows no
// background), so the time covers everything the program does before its first frame, whatever
// it is, and nothing after it. (A window that is already shown when its watch begins is
// reported whole at once; that report is passed over.)
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::seconds(30);
constexpr auto kLate = std::chrono::seconds(2);

int fail(const char* what)
{
    std::fprintf(stderr, "first_frame: %s\n", what);
    return 1;
}

xcb_atom_t atom(xcb_connection_t* x, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The process that made a window, as it says itself (Qt does, before the window is shown).
pid_t window_pid(xcb_connection_t* x, xcb_atom_t pid_atom, xcb_window_t window)
{
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            x, xcb_get_property(x, 0, window, pid_atom, XCB_ATOM_CARDINAL, 0, 1), nullptr),
        &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return -1;
    return static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply.get())));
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

    const xcb_atom_t pid_atom = atom(x, "_NET_WM_PID");

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0)
        return fail("cannot fork");
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    struct Watch {
        xcb_damage_damage_t id;
        uint16_t made; // the number of the request that began the watch
    };
    std::map<xcb_window_t, Watch> watched;
    Clock::time_point passed_over{};
    const char* problem = "no window was drawn within the time allowed";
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
            // On a busy machine the program may have drawn its first picture before the watch
            // began; then nothing more comes, and the start is to be timed again.
            if (passed_over != Clock::time_point{} && Clock::now() - passed_over > kLate) {
                problem = "the window was drawn before it was watched";
                break;
            }
            poll(&connection, 1, 10);
            continue;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
            if (created->parent == root && !created->override_redirect) {
                const xcb_damage_damage_t id = xcb_generate_id(x);
                const xcb_void_cookie_t made =
                    xcb_damage_create(x, id, created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                // Any request after it: a later drawing's report carries a later number.
                xcb_discard_reply(x, xcb_get_input_focus(x).sequence);
                xcb_flush(x);
                watched[created->window] = {id, static_cast<uint16_t>(made.sequence)};
            }
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            // Another program on the same display (a test left with its DISPLAY) is not timed.
            const auto* drawn = reinterpret_cast<xcb_damage_notify_event_t*>(event.get());
            const auto found = watched.find(drawn->drawable);
            if (found == watched.end() || window_pid(x, pid_atom, drawn->drawable) != child)
                continue;
            // A window already shown when it began to be watched is reported whole at once,
            // drawn or not: that report is passed over, and the next one awaited.
            if (drawn->sequence == found->second.made) {
                xcb_damage_subtract(x, found->second.id, XCB_NONE, XCB_NONE);
                xcb_flush(x);
                passed_over = Clock::now();
                continue;
            }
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
    return status == 0 ? 0 : fail(problem);
}
