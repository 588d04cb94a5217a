// The least a program can do to move the focus on a hot key, the floor of the window switcher's
// quick tap: it holds a passive grab on one key with Alt+Shift and, on each press, asks the window
// manager (as a pager does) to activate whichever of the windows it was given is not the active
// one. It follows the active window from the root's property changes, so a press costs it no
// round trip. It prints "ready" once the grab is in place.
//     benchmark_key_activated_window <key code> <window> <window>...
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t activeWindow(xcb_connection_t* c, xcb_window_t root, xcb_atom_t active) {
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, active, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    const auto key = static_cast<xcb_keycode_t>(std::atoi(argv[1]));
    std::vector<xcb_window_t> windows;
    for (int i = 2; i < argc; ++i)
        windows.push_back(static_cast<xcb_window_t>(std::strtoul(argv[i], nullptr, 0)));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    const uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootEvents);
    xcb_window_t now = activeWindow(c, root, active);

    const uint16_t altShift = XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT;
    if (const std::unique_ptr<xcb_generic_error_t, FreeReply> error{xcb_request_check(
            c, xcb_grab_key_checked(c, 0, root, altShift, key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC))}) {
        std::fprintf(stderr, "the key is grabbed by another program\n");
        return 3;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    while (const std::unique_ptr<xcb_generic_event_t, FreeReply> event{xcb_wait_for_event(c)}) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<const xcb_property_notify_event_t&>(*event).atom == active) {
            now = activeWindow(c, root, active);
        } else if (type == XCB_KEY_PRESS) {
            const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(*event);
            if (press.detail != key)
                continue;
            const auto other =
                std::find_if(windows.begin(), windows.end(), [&](xcb_window_t w) { return w != now; });
            if (other == windows.end())
                continue;
            constexpr uint32_t kSourcePager = 2;
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = *other;
            message.type = active;
            message.data.data32[0] = kSourcePager;
            message.data.data32[1] = press.time;
            message.data.data32[2] = now;
            xcb_send_event(c, 0, root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&message));
            xcb_flush(c);
        }
    }
    xcb_disconnect(c);
    return 0;
}
