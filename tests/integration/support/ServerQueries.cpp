/*
 * Answers test questions by asking the virtual desktop's X server directly, over the connection
 * from desktop(), so that tests can compare what the product reports with what the server holds.
 * Each query sends one request or a short chain of them and blocks on the reply, which the Reply
 * alias frees. A failed reply becomes an empty or null result rather than an error. windowProperty
 * underlies the EWMH lookups, and the wait helpers poll these queries through QTest::qWaitFor, so
 * the test's event loop keeps running while the window manager catches up.
 */
#include "support/ServerQueries.h"

#include "support/IntegrationMain.h"
#include "support/PictureChecks.h"
#include "support/VirtualDesktop.h"

#include <QMargins>
#include <QTest>

#include <xcb/shape.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace corvane::testing {
namespace {
// xcb replies are malloc'd blocks, so each one is owned by a unique_ptr that hands it to std::free
// on every return path.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
}

QRect serverFrame(xcb_window_t client) {
    xcb_connection_t* c = desktop().connection();
    xcb_window_t window = client;
    // Climbs one parent at a time until it reaches the window whose parent is the root. That is
    // the frame for a reparented client, or the client itself when nothing has reparented it. A
    // failed tree query, as for a destroyed window, ends the walk with an empty rectangle.
    for (;;) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr),
                                           &std::free);
        if (!tree)
            return {};
        if (tree->parent == tree->root)
            break;
        window = tree->parent;
    }
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr),
                                      &std::free);
    if (!g)
        return {};
    // The x and y are relative to the parent, which is the root, so the rectangle is in root
    // coordinates. The border counts on both sides: an 800x600 window with a 1-pixel border gives
    // 802x602.
    return QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
}

QRegion serverShape(xcb_window_t window) {
    xcb_connection_t* c = desktop().connection();
    Reply<xcb_shape_get_rectangles_reply_t> shape(
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_BOUNDING),
                                       nullptr),
        &std::free);
    QRegion region;
    if (!shape)
        return region;
    const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(shape.get());
    // Overlapping rectangles merge in the union, so the region may hold fewer rectangles than the
    // server sent.
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(shape.get()); ++i)
        region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    return region;
}

std::vector<QRect> embeddedWindows(const QString& windowClass) {
    xcb_connection_t* c = desktop().connection();
    const xcb_window_t root = desktop().rootWindow();
    std::vector<QRect> found;
    // Walks the tree depth-first from the root, using an explicit stack, and visits every window
    // once.
    std::vector<xcb_window_t> pending{root};
    while (!pending.empty()) {
        const xcb_window_t window = pending.back();
        pending.pop_back();
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr),
                                           &std::free);
        if (!tree)
            continue;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        // Children are queued before the filters below run, so windows inside a skipped window are
        // still visited.
        pending.insert(pending.end(), children, children + xcb_query_tree_children_length(tree.get()));
        // The root and its direct children are never matched: top-level windows and, with a
        // reparenting manager, their frames. Only windows nested under another window count.
        if (window == root || tree->parent == root)
            continue;
        Reply<xcb_get_property_reply_t> cls(
            xcb_get_property_reply(
                c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr),
            &std::free);
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
        // A window that is unmapped, or that has an unmapped ancestor, is not VIEWABLE and is
        // skipped. So is one whose class or attributes cannot be read.
        if (!cls || !attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const QByteArray text(static_cast<const char*>(xcb_get_property_value(cls.get())),
                              xcb_get_property_value_length(cls.get()));
        if (!QString::fromLatin1(text).contains(windowClass, Qt::CaseInsensitive))
            continue;
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr),
                                          &std::free);
        Reply<xcb_translate_coordinates_reply_t> at(
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr),
            &std::free);
        if (g && at)
            found.emplace_back(at->dst_x, at->dst_y, g->width, g->height);
    }
    return found;
}

QRect serverClientFrame(xcb_window_t client) {
    xcb_connection_t* c = desktop().connection();
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, client), nullptr),
                                      &std::free);
    Reply<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, client, desktop().rootWindow(), 0, 0),
                                        nullptr),
        &std::free);
    if (!g || !at)
        return {};
    const std::vector<uint32_t> extents = windowProperty(client, "_NET_FRAME_EXTENTS");
    // _NET_FRAME_EXTENTS lists left, right, top, bottom, while QMargins takes left, top, right,
    // bottom; hence the order 0, 2, 1, 3. Any other length, including an unset property, adds no
    // margins.
    const QMargins frame = extents.size() == 4
                               ? QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                                          static_cast<int>(extents[1]), static_cast<int>(extents[3]))
                               : QMargins();
    // Example: a client at (101,120) sized 800x600 with extents {1,1,20,4} gives (100,100)
    // 802x624.
    return QRect(at->dst_x, at->dst_y, g->width, g->height).marginsAdded(frame);
}

QString describe(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool serverFrameLandsOn(xcb_window_t client, const QRect& expected, int waitMs) {
    const bool landed = QTest::qWaitFor([&] { return serverFrame(client) == expected; }, waitMs);
    if (!landed)
        ADD_FAILURE() << "frame " << describe(serverFrame(client)).toStdString() << ", expected "
                      << describe(expected).toStdString();
    return landed;
}

bool waitUntilFramed(xcb_window_t client, int waitMs) {
    // This is the ICCCM NormalState value, compared against the first item of WM_STATE.
    constexpr uint32_t normalState = 1;
    return QTest::qWaitFor(
        [&] {
            const std::vector<uint32_t> state = windowProperty(client, "WM_STATE");
            // An empty rectangle from a failed query is not valid, so a frame that cannot be read
            // keeps the wait going.
            return !state.empty() && state.front() == normalState && serverFrame(client).isValid();
        },
        waitMs);
}

std::vector<uint32_t> windowProperty(xcb_window_t window, const char* name) {
    xcb_connection_t* c = desktop().connection();
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, desktop().atom(name), XCB_ATOM_ANY, 0, 1 << 16), nullptr),
        &std::free);
    // Only format-32 values are returned; an unset property comes back with format 0 and so reads
    // as empty.
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so dividing by 4 gives the item count.
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

bool hasState(xcb_window_t window, const char* state) {
    const std::vector<uint32_t> states = windowProperty(window, "_NET_WM_STATE");
    // _NET_WM_STATE holds atoms, so the state name is turned into its atom and searched for among
    // them.
    return std::find(states.begin(), states.end(), desktop().atom(state)) != states.end();
}

bool isClient(xcb_window_t window) {
    // The comparison is against the manager's _NET_CLIENT_LIST, which names client windows, not
    // their frames.
    const std::vector<uint32_t> clients = windowProperty(desktop().rootWindow(), "_NET_CLIENT_LIST");
    return std::find(clients.begin(), clients.end(), window) != clients.end();
}

bool isWithdrawn(xcb_window_t window) {
    xcb_connection_t* c = desktop().connection();
    // A window whose attributes cannot be read, as after destruction, counts as unmapped.
    const auto unmapped = [c](xcb_window_t w) {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free);
        return !attributes || attributes->map_state == XCB_MAP_STATE_UNMAPPED;
    };
    if (!unmapped(window))
        return false;
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr),
                                             &std::free);
    // The window must be unmapped, and besides that its parent must be the root (the manager
    // reparented it back) or an unmapped frame. A failed tree query also counts as withdrawn.
    return !tree || tree->parent == tree->root || unmapped(tree->parent);
}

void askWindowManager(xcb_window_t window, const char* message, std::vector<uint32_t> data) {
    xcb_connection_t* c = desktop().connection();
    // Value-initialised, so any data slots left unused stay zero.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = desktop().atom(message);
    // A client message carries at most five 32-bit values; extra items are dropped.
    for (size_t i = 0; i < data.size() && i < 5; ++i)
        event.data.data32[i] = data[i];
    // Sent to the root with both substructure masks, as EWMH requests are, so the client that
    // selected substructure redirect (the window manager) receives it.
    xcb_send_event(c, 0, desktop().rootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Flushed at once, so the request does not wait in the output buffer until the next round
    // trip.
    xcb_flush(c);
}

bool isFreeOnServer(xcb_keycode_t keycode, uint16_t modifiers) {
    xcb_connection_t* c = desktop().connection();
    // Taken and given back in one batch, which the server runs back to back: held any longer (a
    // loaded machine can leave the probe between the answer and the giving back), the probe would
    // make the product's own grab of the combination fail, and the product refuse its hot key.
    // Giving back a grab the probe never got changes nothing.
    const xcb_void_cookie_t grabbed = xcb_grab_key_checked(c, 0, desktop().rootWindow(), modifiers, keycode,
                                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_ungrab_key(c, keycode, desktop().rootWindow(), modifiers);
    // xcb_request_check flushes and waits for the grab's outcome. The ungrab was queued before
    // this check, so the key has already been given back when the answer arrives.
    if (xcb_generic_error_t* error = xcb_request_check(c, grabbed)) {
        std::free(error);
        return false;
    }
    return true;
}

uint32_t activeWindow() {
    const std::vector<uint32_t> active = windowProperty(desktop().rootWindow(), "_NET_ACTIVE_WINDOW");
    // Returns 0 when the manager has set no active window.
    return active.empty() ? 0 : active.front();
}

QImage serverPicture(xcb_window_t window, int rows) {
    // Read in bands a socket's buffer takes whole. The server sends a reply that does not fit as it
    // goes, moving what is left to the front of its buffer after each part: a screen read in one
    // piece took it 0.8 to 1.6 s beside other tests, in bands of 128 KB 5 to 70 ms. (A
    // picture that changes meanwhile may read as partly old: as changing.)
    constexpr int bandBytes = 128 * 1024;
    xcb_connection_t* c = desktop().connection();
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    // Only 24-bit-deep windows are read, since their Z-pixmap rows take 4 bytes per pixel. Asking
    // for more rows than the window has returns a null image.
    if (!geometry || geometry->depth != 24 || rows > geometry->height)
        return {};
    // A negative row count reads the whole height.
    const int height = rows < 0 ? geometry->height : rows;
    const int width = geometry->width;
    QImage picture(width, height, QImage::Format_RGB32);
    // Gives the rows per band, at least one. A 1920-pixel-wide window has 7680-byte rows, so bands
    // are 17 rows. 1080 rows then take 64 requests, the last one of 9 rows.
    const int band = std::max(1, bandBytes / (width * 4));
    for (int top = 0; top < height; top += band) {
        const int count = std::min(band, height - top);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(c,
                                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, int16_t(top),
                                              uint16_t(width), uint16_t(count), ~0u),
                                nullptr),
            &std::free);
        // A band that is missing or short fails the whole picture with a null image, rather than
        // leaving rows unset.
        if (!reply || xcb_get_image_data_length(reply.get()) < width * count * 4)
            return {};
        const uint8_t* data = xcb_get_image_data(reply.get());
        for (int y = 0; y < count; ++y)
            std::memcpy(picture.scanLine(top + y), data + std::size_t(y) * width * 4, std::size_t(width) * 4);
    }
    return picture;
}

bool waitUntilDrawn(xcb_window_t window, int waitMs) {
    // Polls the server's picture of the window until distinctColours reports at least two colours
    // or waitMs passes.
    return QTest::qWaitFor([&] { return distinctColours(serverPicture(window), 2) >= 2; }, waitMs);
}

bool isKeyboardFree() {
    xcb_connection_t* c = desktop().connection();
    std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)> grabbed(
        xcb_grab_keyboard_reply(c,
                                xcb_grab_keyboard(c, 0, desktop().rootWindow(), XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr),
        &std::free);
    // A grab that fails, as when another client holds the keyboard, has a status other than
    // success and is not given back.
    const bool free = grabbed && grabbed->status == XCB_GRAB_STATUS_SUCCESS;
    if (free)
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    // Given back before this answers: a grab another connection asks for next finds it free.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return free;
}

xcb_window_t selectionOwner(xcb_atom_t selection) {
    xcb_connection_t* c = desktop().connection();
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
    // A failed request reads as no owner.
    return owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
}

std::ptrdiff_t stackIndex(xcb_window_t window) {
    const std::vector<uint32_t> stacking =
        windowProperty(desktop().rootWindow(), "_NET_CLIENT_LIST_STACKING");
    // std::find returns end when the window is absent, so an unlisted window gets stacking.size(),
    // one past the last index.
    return std::find(stacking.begin(), stacking.end(), window) - stacking.begin();
}

} // namespace corvane::testing
