// The picture a panel shows the moment its window maps: given to the server as the window's
// background before the map, and taken away again at the window's first exposure after it, when
// what lies in the window is Qt's to draw.
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11PanelWindowing.h"

#include <QImage>
#include <QSysInfo>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>

namespace corvane {

uint8_t X11PanelWindowing::depthOf(xcb_window_t window) {
    if (const auto known = m_depths.find(window); known != m_depths.end())
        return known->second;
    X11Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    const uint8_t depth = geometry ? geometry->depth : 0;
    if (depth != 0)
        m_depths[window] = depth;
    return depth;
}

void X11PanelWindowing::showFirstPicture(QWindow& window, const QImage& picture) {
    xcb_connection_t* c = m_connection;
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (!c || id == XCB_WINDOW_NONE)
        return;
    if (picture.isNull()) {
        dropFirstPicture(id);
        forgetFirstPicture(id);
        return;
    }
    // The picture goes to the server as it is in memory: 32 bits a pixel, in the server's own byte
    // order, for a window of 24 or 32 bits; anything else is drawn as Qt draws it.
    const uint8_t depth = depthOf(id);
    const xcb_setup_t* setup = xcb_get_setup(c);
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if ((depth != 24 && depth != 32) ||
        (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian)
        return;
    bool fourBytes = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats))
        if (formats.data->depth == depth)
            fourBytes = formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
    if (!fourBytes)
        return;
    // A premultiplied or opaque picture of 32 bits a pixel is laid out as the server has it (for a
    // window of 24 bits it ignores the top byte): it is sent as it is, without a converted copy.
    const bool asItIs =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage pixels = asItIs ? picture
                                 : picture.convertToFormat(depth == 32 ? QImage::Format_ARGB32_Premultiplied
                                                                       : QImage::Format_RGB32);
    const auto width = static_cast<uint16_t>(pixels.width());
    const auto height = static_cast<uint16_t>(pixels.height());
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, depth, pixmap, id, width, height);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // In bands of rows that fit in one request each.
    const auto line = static_cast<uint32_t>(pixels.bytesPerLine());
    const uint32_t room = xcb_get_maximum_request_length(c) * 4 - 64;
    const int rows = std::max(1, static_cast<int>(room / std::max<uint32_t>(line, 1)));
    for (int top = 0; top < height; top += rows) {
        const int band = std::min(rows, height - top);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, static_cast<uint16_t>(band), 0,
                      static_cast<int16_t>(top), 0, depth, line * static_cast<uint32_t>(band),
                      pixels.constScanLine(top));
    }
    xcb_free_gc(c, gc);
    forgetFirstPicture(id);
    m_keptPictures[id] = pixmap;
    giveFirstPicture(id, pixmap);
}

bool X11PanelWindowing::showFirstPictureAgain(QWindow& window) {
    const auto id = static_cast<xcb_window_t>(window.winId());
    const auto kept = m_keptPictures.find(id);
    if (!m_connection || kept == m_keptPictures.end())
        return false;
    giveFirstPicture(id, kept->second);
    return true;
}

void X11PanelWindowing::giveFirstPicture(xcb_window_t window, xcb_pixmap_t pixmap) {
    // The server paints a window's background as it maps it, before anything else can draw.
    const xcb_void_cookie_t given =
        xcb_change_window_attributes(m_connection, window, XCB_CW_BACK_PIXMAP, &pixmap);
    m_firstPictures[window] = static_cast<uint16_t>(given.sequence);
    xcb_flush(m_connection);
}

void X11PanelWindowing::forgetFirstPicture(xcb_window_t window) {
    const auto kept = m_keptPictures.find(window);
    if (kept == m_keptPictures.end())
        return;
    // A window that still shows it as its background keeps it until it is given another.
    if (m_connection)
        xcb_free_pixmap(m_connection, kept->second);
    m_keptPictures.erase(kept);
}

void X11PanelWindowing::dropFirstPicture(xcb_window_t window) {
    if (m_firstPictures.erase(window) == 0 || !m_connection)
        return;
    // What lies in the window is Qt's to draw again: nothing of the first picture comes back
    // where the window is exposed later, or grows.
    const uint32_t none = XCB_BACK_PIXMAP_NONE;
    xcb_change_window_attributes(m_connection, window, XCB_CW_BACK_PIXMAP, &none);
    xcb_flush(m_connection);
}

void X11PanelWindowing::exposed(const xcb_expose_event_t& expose) {
    const auto given = m_firstPictures.find(expose.window);
    // Events carry the low 16 bits of the last request the server had done when it made them.
    if (given != m_firstPictures.end() && static_cast<uint16_t>(expose.sequence - given->second) < 0x8000)
        dropFirstPicture(expose.window);
}

} // namespace corvane
