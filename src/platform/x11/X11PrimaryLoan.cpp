#include "platform/x11/X11PrimaryLoan.h"

#include "platform/x11/X11Connection.h"
#include "runtime/Log.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QSocketNotifier>

#include <utility>

namespace corvane {

namespace {

// The lent text, which tells when the toolkit hands it to the program that asked for it.
class LentText final : public QMimeData {
public:
    LentText(const QString& text, std::function<void()> taken) : m_taken(std::move(taken)) { setText(text); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (m_taken)
            m_taken();
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    std::function<void()> m_taken;
};

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    X11Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

X11PrimaryLoan::X11PrimaryLoan(Scheduler& scheduler, const QByteArray& displayName)
    : m_scheduler(scheduler), m_x(std::make_unique<X11Connection>(displayName, X11Atoms::none)) {
    if (!m_x->isValid())
        return;
    xcb_connection_t* c = m_x->raw();
    m_window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_x->root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    m_property = internAtom(c, "CORVANE_PRIMARY_BEFORE");
    m_utf8 = internAtom(c, "UTF8_STRING");
    m_x->flush();
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11PrimaryLoan::readEvents);
}

X11PrimaryLoan::~X11PrimaryLoan() {
    delete m_notifier;
}

void X11PrimaryLoan::paste(const QString& text, std::function<void(bool)> lent) {
    // A paste still waiting for the text held before, or offered again, gives way to this one.
    std::function<void(bool)> dropped;
    if (m_waiting)
        dropped = std::exchange(m_waiting, std::nullopt)->second;
    else if (m_offerLent)
        dropped = std::exchange(m_offerLent, nullptr);
    m_offerTimer.invalidate();
    if (dropped)
        dropped(false);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A text already lent: what comes back stays what was there before the first.
    if (m_before || !m_x->isValid()) {
        m_waiting = {text, std::move(lent)};
        lend(m_before.value_or(std::nullopt));
        return;
    }
    m_waiting = {text, std::move(lent)};
    if (clipboard->ownsSelection()) {
        const QMimeData* held = clipboard->mimeData(QClipboard::Selection);
        lend(held && held->hasText() ? std::optional<QString>(held->text()) : std::nullopt);
        return;
    }
    xcb_connection_t* c = m_x->raw();
    X11Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, XCB_ATOM_PRIMARY), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE) {
        lend(std::nullopt);
        return;
    }
    xcb_convert_selection(c, m_window, XCB_ATOM_PRIMARY, m_utf8, m_property, XCB_CURRENT_TIME);
    m_x->flush();
    m_answerTimer = m_scheduler.schedule(answerLimit, [this] { lend(std::nullopt); });
}

void X11PrimaryLoan::readEvents() {
    xcb_connection_t* c = m_x->raw();
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        const std::unique_ptr<xcb_generic_event_t, X11FreeReply> owned(event);
        if (x11EventType(*event) != XCB_SELECTION_NOTIFY || !m_waiting || m_before)
            continue;
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (notify->requestor != m_window || notify->selection != XCB_ATOM_PRIMARY)
            continue;
        std::optional<QString> before;
        if (notify->property != XCB_ATOM_NONE) {
            // A text too large for one answer comes in parts; it is not read and does not come back.
            const std::optional<X11Property> answer =
                m_x->property(m_window, m_property, XCB_ATOM_ANY, 1 << 22);
            if (answer && answer->type == m_utf8 && answer->format == 8)
                before = QString::fromUtf8(answer->data);
            xcb_delete_property(c, m_window, m_property);
            m_x->flush();
        }
        lend(before);
    }
}

void X11PrimaryLoan::lend(std::optional<QString> before) {
    m_answerTimer.invalidate();
    if (!m_waiting)
        return;
    auto [text, lent] = std::move(*m_waiting);
    m_waiting.reset();
    m_before = std::move(before);
    offer(text, std::move(lent), m_scheduler.now() + std::chrono::duration_cast<Instant>(offerLimit));
}

void X11PrimaryLoan::offer(const QString& text, std::function<void(bool)> lent, Instant until, int tries) {
    QPointer<X11PrimaryLoan> self(this);
    auto* content = new LentText(text, [self] {
        // Handed over inside the toolkit's answer: given back once that is on its way.
        if (self)
            QMetaObject::invokeMethod(self, &X11PrimaryLoan::giveBack, Qt::QueuedConnection);
    });
    m_lent = content;
    // The toolkit owns the selection once this returns: the keys pressed next ask it.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(content, QClipboard::Selection);
    // The toolkit asks for the selection at the time of the last event it handled. Another
    // program's selection made since (the user's own primary text) is newer, and the server keeps
    // it: the keys would paste that. Offered again once the toolkit has handled the notice of
    // that selection, which moves its time on.
    if (clipboard->mimeData(QClipboard::Selection) != content) {
        m_lent = nullptr;
        if (m_scheduler.now() >= until && tries >= offerTries) {
            m_before.reset();
            qCWarning(lcApp,
                      "The paste into the terminal was dropped: the primary selection could not be taken");
            lent(false);
            return;
        }
        m_offerLent = std::move(lent);
        m_offerTimer = m_scheduler.schedule(Seconds(0.05), [this, text, until, tries] {
            offer(text, std::exchange(m_offerLent, nullptr), until, tries + 1);
        });
        return;
    }
    m_returnTimer = m_scheduler.schedule(returnLimit, [this] { giveBack(); });
    lent(true);
}

void X11PrimaryLoan::giveBack() {
    if (!m_before)
        return;
    const std::optional<QString> before = *m_before;
    m_before.reset();
    m_returnTimer.invalidate();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A selection made meanwhile stays.
    if (!clipboard->ownsSelection() || clipboard->mimeData(QClipboard::Selection) != m_lent)
        return;
    m_lent = nullptr;
    if (before)
        clipboard->setText(*before, QClipboard::Selection);
    else
        clipboard->clear(QClipboard::Selection);
}

} // namespace corvane
