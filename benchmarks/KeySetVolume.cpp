// The least a program can do to answer a hot key with a new volume, the floor of the volume keys:
// it holds a passive grab on one key with Alt+Shift and, on each press, sets the default output's
// volume with one plain libpulse request, to 30 % and 20 % in turn, so that each press changes
// the level. Its X connection is watched by the sound client's own main loop. It prints "ready"
// once the grab is in place and the sound server has answered.
//     benchmark_key_set_volume <key code>
#include <pulse/pulseaudio.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

struct Floor {
    xcb_connection_t* x = nullptr;
    xcb_keycode_t key = 0;
    pa_mainloop* loop = nullptr;
    pa_context* sound = nullptr;
    uint8_t channels = 0;
    bool high = true;
};

void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* data) {
    auto* floor = static_cast<Floor*>(data);
    if (eol == 0 && info)
        floor->channels = info->volume.channels;
}

void onSoundState(pa_context* context, void* data) {
    auto* floor = static_cast<Floor*>(data);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY)
        pa_operation_unref(pa_context_get_sink_info_by_name(context, "@DEFAULT_SINK@", onSinkInfo, floor));
    else if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
        pa_mainloop_quit(floor->loop, 1);
}

void setVolume(Floor& floor) {
    pa_cvolume volume;
    pa_cvolume_set(&volume, floor.channels, floor.high ? PA_VOLUME_NORM * 3 / 10 : PA_VOLUME_NORM * 2 / 10);
    floor.high = !floor.high;
    pa_operation_unref(
        pa_context_set_sink_volume_by_name(floor.sound, "@DEFAULT_SINK@", &volume, nullptr, nullptr));
}

void onXEvents(pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* data) {
    auto* floor = static_cast<Floor*>(data);
    while (const std::unique_ptr<xcb_generic_event_t, FreeReply> event{xcb_poll_for_event(floor->x)}) {
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS &&
            reinterpret_cast<const xcb_key_press_event_t&>(*event).detail == floor->key &&
            floor->channels > 0)
            setVolume(*floor);
    }
    if (xcb_connection_has_error(floor->x))
        pa_mainloop_quit(floor->loop, 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    Floor floor;
    floor.key = static_cast<xcb_keycode_t>(std::atoi(argv[1]));
    floor.x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(floor.x))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(floor.x)).data->root;
    const uint16_t altShift = XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT;
    if (const std::unique_ptr<xcb_generic_error_t, FreeReply> error{
            xcb_request_check(floor.x, xcb_grab_key_checked(floor.x, 0, root, altShift, floor.key,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC))}) {
        std::fprintf(stderr, "the key is grabbed by another program\n");
        return 3;
    }

    floor.loop = pa_mainloop_new();
    pa_mainloop_api* api = pa_mainloop_get_api(floor.loop);
    floor.sound = pa_context_new(api, "key-set-volume");
    pa_context_set_state_callback(floor.sound, onSoundState, &floor);
    if (pa_context_connect(floor.sound, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
        return 1;
    api->io_new(api, xcb_get_file_descriptor(floor.x), PA_IO_EVENT_INPUT, onXEvents, &floor);
    while (floor.channels == 0)
        if (pa_mainloop_iterate(floor.loop, 1, nullptr) < 0)
            return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    int result = 0;
    pa_mainloop_run(floor.loop, &result);
    pa_context_disconnect(floor.sound);
    pa_context_unref(floor.sound);
    pa_mainloop_free(floor.loop);
    xcb_disconnect(floor.x);
    return result;
}
