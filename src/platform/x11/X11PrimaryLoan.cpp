#include "platform/x11/X11PrimaryLoan.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Pasteboard.h"
#include "runtime/Log.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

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

const QString plainText = QStringLiteral("text/plain");

} // namespace

X11PrimaryLoan::X11PrimaryLoan(Scheduler& scheduler, const QByteArray& displayName)
    : m_scheduler(scheduler), m_reader(std::make_unique<X11Pasteboard>(scheduler, displayName, "PRIMARY")) {}

X11PrimaryLoan::~X11PrimaryLoan() = default;

void X11PrimaryLoan::paste(const QString& text, std::function<void(bool)> lent,
                           std::function<void()> answered) {
    // A paste still waiting for the text held before, or offered again, gives way to this one,
    // and the word for one lent before goes out.
    drop();
    this->answered();
    m_paste = Paste{text, std::move(lent), std::move(answered)};
    // A text already lent: what comes back stays what was there before the first.
    if (m_before) {
        lend(*m_before);
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsSelection()) {
        const QMimeData* held = clipboard->mimeData(QClipboard::Selection);
        lend(held && held->hasText() ? std::optional<QString>(held->text()) : std::nullopt);
        return;
    }
    if (!m_reader->isOwned()) {
        lend(std::nullopt);
        return;
    }
    readBefore();
}

void X11PrimaryLoan::readBefore() {
    m_reader->read(
        [](const QStringList& types) {
            return types.contains(plainText) ? QStringList{plainText} : QStringList{};
        },
        [this](std::optional<PasteboardContent> content) {
            // Only a text can come back.
            if (!content || !content->data.contains(plainText)) {
                cannotRead();
                return;
            }
            lend(QString::fromUtf8(content->data.value(plainText)));
        });
    m_readTimer = m_scheduler.schedule(readLimit, [this] { cannotRead(); });
}

void X11PrimaryLoan::cannotRead() {
    if (!m_paste)
        return;
    qCWarning(lcApp, "The paste into the terminal was dropped: the primary selection it goes through "
                     "could not be read first, to be given back after it");
    drop();
}

void X11PrimaryLoan::drop() {
    m_readTimer.invalidate();
    m_offerTimer.invalidate();
    m_reader->cancelReads();
    if (!m_paste)
        return;
    Paste dropped = std::move(*m_paste);
    m_paste.reset();
    dropped.lent(false);
    if (dropped.answered)
        dropped.answered();
}

void X11PrimaryLoan::lend(std::optional<QString> before) {
    m_readTimer.invalidate();
    if (!m_paste)
        return;
    m_before = std::move(before);
    offer(m_scheduler.now() + std::chrono::duration_cast<Instant>(offerLimit));
}

void X11PrimaryLoan::offer(Instant until, int tries) {
    const quint64 loan = ++m_loans;
    QPointer<X11PrimaryLoan> self(this);
    auto* content = new LentText(m_paste->text, [self, loan] {
        // Handed over inside the toolkit's answer: given back once that is on its way.
        if (self)
            QMetaObject::invokeMethod(
                self, [self, loan] { self->giveBack(loan); }, Qt::QueuedConnection);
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
            drop();
            return;
        }
        m_offerTimer = m_scheduler.schedule(Seconds(0.05), [this, until, tries] { offer(until, tries + 1); });
        return;
    }
    Paste lent = std::move(*m_paste);
    m_paste.reset();
    m_answered = std::move(lent.answered);
    m_returnTimer = m_scheduler.schedule(returnLimit, [this, loan] { giveBack(loan); });
    lent.lent(true);
}

void X11PrimaryLoan::giveBack(quint64 loan) {
    // Word of an earlier loan taken: the one after it has the selection now.
    if (loan != m_loans || !m_before)
        return;
    const std::optional<QString> before = *m_before;
    m_before.reset();
    m_returnTimer.invalidate();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A selection made meanwhile stays.
    if (clipboard->ownsSelection() && clipboard->mimeData(QClipboard::Selection) == m_lent) {
        if (before)
            clipboard->setText(*before, QClipboard::Selection);
        else
            clipboard->clear(QClipboard::Selection);
    }
    m_lent = nullptr;
    answered();
}

void X11PrimaryLoan::answered() {
    std::function<void()> word = std::exchange(m_answered, nullptr);
    if (!word)
        return;
    // The toolkit's answer, and the selection given back, are with the server before the word
    // goes out: keys typed next from another connection reach the program after the answer.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr)
        X11Reply<xcb_get_input_focus_reply_t> settled(
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    word();
}

} // namespace corvane
