// Where the panels stand against a full-screen window in front: a shown panel is kept above it as
// one of its transients, lifted again whenever the window in front or its state changes. Answered
// from what the window state has read, never from a question to the server.
#include "platform/x11/X11PanelWindowing.h"
#include "platform/x11/X11WindowState.h"

#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>

namespace corvane {

QWindow* X11PanelWindowing::foreignWindow(xcb_window_t window) {
    // Only the window in front now matters: the stand-in for an earlier one goes (its panels were
    // let go of it when they showed last, or hold it weakly).
    if (!m_foreign || m_foreign->winId() != window)
        m_foreign.reset(QWindow::fromWinId(window));
    return m_foreign.get();
}

void X11PanelWindowing::liftShownPanels() {
    // Lets go of the panels no longer shown first; the stand-in goes once no shown panel needs it.
    m_stacked.removeAll(nullptr);
    const xcb_window_t over = activeFullScreenWindow();
    const QList<QPointer<QWindow>> panels = m_stacked;
    for (const QPointer<QWindow>& panel : panels) {
        if (!panel)
            continue;
        const bool standsAbove = m_foreign && panel->transientParent() == m_foreign.get();
        if (panel->isVisible() && over != XCB_WINDOW_NONE && !(standsAbove && m_foreign->winId() == over))
            stackAboveFullScreen(*panel);
        else if (!panel->isVisible() && standsAbove)
            panel->setTransientParent(nullptr);
    }
    releaseUnusedStandIn();
}

void X11PanelWindowing::releaseUnusedStandIn() {
    if (!m_foreign)
        return;
    m_stacked.removeAll(nullptr);
    const bool used = std::any_of(m_stacked.begin(), m_stacked.end(), [this](const QPointer<QWindow>& panel) {
        return panel && panel->isVisible() && panel->transientParent() == m_foreign.get();
    });
    if (!used)
        m_foreign.reset();
}

void X11PanelWindowing::stackAboveFullScreen(QWindow& window) {
    xcb_connection_t* c = m_connection;
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (!c || id == XCB_WINDOW_NONE)
        return;
    if (!m_stacked.contains(&window))
        m_stacked.append(&window);
    // A window manager stacks a full-screen window that has the keyboard above every floating
    // one, but keeps the windows that belong to it (its transients) above it. While such a
    // window is in front the panel counts as one of its transients.
    xcb_window_t over = activeFullScreenWindow();
    if (over == id)
        over = XCB_WINDOW_NONE;
    // Qt writes WM_TRANSIENT_FOR from the transient parent each time it maps the window.
    QWindow* parent = over != XCB_WINDOW_NONE ? foreignWindow(over) : nullptr;
    if (window.transientParent() != parent)
        window.setTransientParent(parent);
    if (!parent)
        releaseUnusedStandIn();
    if (!window.isVisible())
        return;
    // A mapped window is told at once; the window manager restacks it when the hint changes.
    if (over != XCB_WINDOW_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &over);
    else
        xcb_delete_property(c, id, XCB_ATOM_WM_TRANSIENT_FOR);
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
}

xcb_window_t X11PanelWindowing::activeFullScreenWindow() const {
    // As the window state last read it: its own thread reads each change, and tells the panels
    // once it has, so neither a showing nor a change waits for the server here.
    const X11FrontWindow front = m_windows->front();
    return front.isFullScreen() ? front.active : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace corvane
