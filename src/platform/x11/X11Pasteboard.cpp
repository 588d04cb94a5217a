#include "platform/x11/X11Pasteboard.h"

#include "platform/x11/X11Connection.h"
#include "runtime/Log.h"

#include <QByteArrayList>
#include <QClipboard>
#include <QElapsedTimer>
#include <QSocketNotifier>

#include <xcb/xcbext.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstring>

namespace corvane {

namespace {

// The targets that carry plain text, best first; STRING is Latin-1.
const char* const plainTextTargets[] = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING"};

bool isPlainTextTarget(const QString& name) {
    return name == QLatin1String("UTF8_STRING") || name == QLatin1String("STRING") ||
           name == QLatin1String("TEXT") || name.startsWith(QLatin1String("text/plain"));
}

// How long one turn of the event loop spends on the clipboard's events before it lets others run.
constexpr qint64 dispatchSliceMs = 10;

// What a read may still take in: the list of types within its own small bound, the content within
// the read's, which counts the list too.
qsizetype roomLeft(bool listingTypes, qsizetype received) {
    const qsizetype limit =
        listingTypes ? qsizetype(X11Pasteboard::typeListLimit) * 4 : X11Pasteboard::sizeLimit;
    return std::max<qsizetype>(limit - received, 0);
}

} // namespace

struct X11Pasteboard::Read {
    xcb_window_t window = XCB_WINDOW_NONE;
    TypePicker pick;
    ReadDone done;
    PasteboardContent content;
    bool haveTypes = false;
    // The types still to fetch, the one being fetched and the targets left to try for it.
    QStringList wanted;
    QString type;
    QStringList targets;
    QString target;
    xcb_atom_t targetAtom = XCB_ATOM_NONE;
    // The names of the offered types, as the read found them: answers are checked against these,
    // never against the shared memory of names that another read may start afresh meanwhile.
    QHash<xcb_atom_t, QString> offered;
    // A large answer comes in chunks, of the type the owner announced with the first one. The
    // size announced is room taken at once, so that the chunks fill it without copying what came
    // before; chunks past it are kept apart and joined once at the end. One array grown chunk by
    // chunk would copy all it holds at each doubling: a quarter of a second near the size limit.
    bool incremental = false;
    QByteArray chunks;
    QByteArrayList moreChunks;
    xcb_atom_t answerType = XCB_ATOM_NONE;
    // All bytes taken in so far, the types' list included.
    qsizetype received = 0;
    // The request for the answer's property, while its reply is on its way.
    std::optional<unsigned int> asked;
    // Asked with: the owner's time as its notification gave it.
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    // Without notifications, the requests for the owner as the read began and once its content
    // was in, while their replies are on their way.
    std::optional<unsigned int> ownerBefore;
    std::optional<unsigned int> ownerAfter;
    // A request to the owner is out, its answer not yet announced.
    bool converting = false;
    Instant started;
    TimerHandle timer;
};

X11Pasteboard::X11Pasteboard(Scheduler& scheduler, const QByteArray& displayName, const char* selection)
    : m_scheduler(scheduler), m_x(std::make_unique<X11Connection>(displayName, X11Atoms::none)),
      m_context(std::make_unique<QObject>()) {
    if (QClipboard* clipboard = qtClipboard())
        m_qtChanges =
            QObject::connect(clipboard, &QClipboard::changed, clipboard, [this](QClipboard::Mode mode) {
                // Only the fallback counts Qt's signal; with XFixes the server's notifications count.
                if (mode == QClipboard::Clipboard && !m_xfixesEvent)
                    ++m_changes;
            });
    if (!m_x->isValid())
        return;
    xcb_connection_t* c = m_x->raw();
    m_selection = intern(QLatin1String(selection));
    m_targets = intern(QStringLiteral("TARGETS"));
    m_incr = intern(QStringLiteral("INCR"));
    m_property = intern(QStringLiteral("CORVANE_SELECTION"));
    for (const char* name : plainTextTargets)
        m_plainTextAtoms.insert(intern(QLatin1String(name)));
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, m_context.get());
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_context.get(),
                     [this] { dispatchEvents(true); });

    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!extension || !extension->present)
        return;
    X11Reply<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    if (!version)
        return;
    // An unmapped window of our own hears of every new owner.
    m_watcher = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_watcher, m_x->root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_xfixes_select_selection_input(c, m_watcher, m_selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    m_x->flush();
    m_xfixesEvent = extension->first_event;
}

X11Pasteboard::~X11Pasteboard() {
    // Qt's clipboard outlives this object.
    QObject::disconnect(m_qtChanges);
    if (!m_x->isValid())
        return;
    for (const auto& read : m_reads)
        xcb_destroy_window(m_x->raw(), read->window);
    for (const Retired& retired : m_retired)
        xcb_destroy_window(m_x->raw(), retired.window);
    if (m_watcher != XCB_WINDOW_NONE)
        xcb_destroy_window(m_x->raw(), m_watcher);
    m_x->flush();
}

void X11Pasteboard::setChangeHandler(std::function<void(qint64)> handler) {
    m_handler = std::move(handler);
}

void X11Pasteboard::dispatchEvents(bool bounded) {
    if (!m_x->isValid())
        return;
    QElapsedTimer slice;
    slice.start();
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_x->raw())) {
        // A reply sent before the event was read with it: taken first, as the server sent them
        // (an owner's next chunk is announced only after the last was read).
        takeArrivedAnswers();
        handleEvent(*event);
        std::free(event);
        // An owner that answers as fast as it is asked keeps events coming: the rest waits for
        // the next turn of the event loop (the socket may be drained already, so it is asked for).
        if (bounded && slice.elapsed() >= dispatchSliceMs) {
            if (!std::exchange(m_dispatchQueued, true))
                QMetaObject::invokeMethod(
                    m_context.get(),
                    [this] {
                        m_dispatchQueued = false;
                        dispatchEvents(true);
                    },
                    Qt::QueuedConnection);
            return;
        }
    }
    takeArrivedAnswers();
}

qint64 X11Pasteboard::changeCount() {
    dispatchEvents();
    return m_changes;
}

bool X11Pasteboard::isOwned() {
    if (!m_x->isValid())
        return false;
    xcb_connection_t* c = m_x->raw();
    // The reply comes after every notice the server sent before it.
    X11Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr));
    dispatchEvents();
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void X11Pasteboard::handleEvent(const xcb_generic_event_t& event) {
    const uint8_t type = x11EventType(event);
    if (m_xfixesEvent && type == *m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        m_ownerTime = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event).selection_timestamp;
        const qint64 change = ++m_changes;
        // Heard after the call that brought the event in has returned (a write among them).
        QMetaObject::invokeMethod(
            m_context.get(),
            [this, change] {
                if (m_handler)
                    m_handler(change);
            },
            Qt::QueuedConnection);
        // Whatever comes from here for a read under way may be the new owner's, whom it never
        // asked: its marker unseen, its content taken for the last owner's. The new owner is read
        // as a copy of its own. (Ended after the change is handed on, so that it is heard first.)
        if (!m_reads.empty())
            qCDebug(lcApp,
                    "The clipboard changed hands while %zu reads were under way: they end with nothing",
                    m_reads.size());
        while (!m_reads.empty())
            finish(*m_reads.front(), std::nullopt);
        return;
    }
    if (type == XCB_SELECTION_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
        if (retiredAnswered(notify.requestor))
            return;
        for (const auto& read : m_reads) {
            if (read->window != notify.requestor || read->incremental)
                continue;
            read->converting = false;
            if (notify.property == XCB_ATOM_NONE)
                targetDone(*read, std::nullopt); // refused, or nobody owns the clipboard
            else
                takeAnswer(*read);
            return;
        }
        return;
    }
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (notify.atom != m_property || notify.state != XCB_PROPERTY_NEW_VALUE)
            return;
        for (const auto& read : m_reads)
            if (read->window == notify.window && read->incremental) {
                takeAnswer(*read);
                return;
            }
    }
}

void X11Pasteboard::read(TypePicker pick, ReadDone done) {
    if (!m_x->isValid()) {
        readThroughQt(pick, done);
        return;
    }
    xcb_connection_t* c = m_x->raw();
    auto read = std::make_unique<Read>();
    read->pick = std::move(pick);
    read->done = std::move(done);
    read->started = m_scheduler.now();
    // A window per read: the owner's answers name it, so overlapping reads never mix.
    read->window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, read->window, m_x->root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    read->time = m_ownerTime;
    if (!m_xfixesEvent)
        read->ownerBefore = xcb_get_selection_owner(c, m_selection).sequence;
    Read& started = *read;
    m_reads.push_back(std::move(read));
    requestTarget(started, m_targets);
}

void X11Pasteboard::requestTarget(Read& read, xcb_atom_t target) {
    read.targetAtom = target;
    read.converting = true;
    xcb_convert_selection(m_x->raw(), read.window, m_selection, target, m_property, read.time);
    m_x->flush();
    restartTimer(read);
}

void X11Pasteboard::restartTimer(Read& read) {
    const double left = X11Pasteboard::readLimit.count() - m_scheduler.elapsedSince(read.started).count();
    Read* target = &read;
    // A read's timer goes with it: it never fires for a read that has ended.
    read.timer = m_scheduler.schedule(Seconds(std::min(answerTimeout.count(), std::max(left, 0.0))),
                                      [this, target] { answerOverdue(*target); });
}

bool X11Pasteboard::isUnderWay(const Read* read) const {
    return std::any_of(m_reads.begin(), m_reads.end(), [&](const auto& r) { return r.get() == read; });
}

void X11Pasteboard::answerOverdue(Read& read) {
    // Only the owner's silence ends a read. This process may have been busy meanwhile (a loaded
    // machine, other reads' names, a long paint) with the owner's answer waiting unread, and the
    // timer may come before that answer does: what has come is taken in first. A read that moved
    // on meanwhile has a timer again; one whose answer is in waits on the server, not on the
    // owner, and so does one whose answer may be among events still waiting. The read's own limit
    // holds for all. (Events taken in end reads but start none: no other read takes this one's
    // place meanwhile.)
    Read* target = &read;
    // Many reads' timers may come in one turn: only one slice of events is taken for them all.
    if (!m_dispatchQueued)
        dispatchEvents(true);
    if (!isUnderWay(target) || target->timer.isValid())
        return;
    if ((target->asked || target->ownerAfter || m_dispatchQueued) &&
        m_scheduler.elapsedSince(target->started) < readLimit) {
        restartTimer(*target);
        return;
    }
    finish(*target, std::nullopt);
}

bool X11Pasteboard::answerFits(const Read& read, xcb_atom_t type, uint8_t format) const {
    if (!read.haveTypes)
        return format == 32 && (type == XCB_ATOM_ATOM || type == m_targets);
    if (format != 8)
        return false;
    // Text may come as any text type (STRING is then turned from Latin-1); all else as asked.
    return type == read.targetAtom || (read.type == QLatin1String("text/plain") && type != XCB_ATOM_NONE &&
                                       (m_plainTextAtoms.contains(type) ||
                                        read.offered.value(type).startsWith(QLatin1String("text/plain"))));
}

void X11Pasteboard::takeAnswer(Read& read) {
    if (read.asked)
        return; // the reply on its way reads the property as it is then
    xcb_connection_t* c = m_x->raw();
    // Reading with delete tells an owner that sends chunks to send the next one. No more than the
    // read may still take in is asked for: a longer value ends the read. The reply is taken when
    // it comes in, not waited for: a server kept busy (by the owner's chunks, or a loaded machine)
    // would hold the event loop for as long.
    const qsizetype room = roomLeft(!read.haveTypes, read.received);
    read.asked =
        xcb_get_property(c, 1, read.window, m_property, XCB_ATOM_ANY, 0, uint32_t(room / 4 + 1)).sequence;
    m_x->flush();
}

void X11Pasteboard::takeArrivedAnswers() {
    xcb_connection_t* c = m_x->raw();
    // Taking an answer may end reads or start others: look the reads up afresh after each.
    for (bool took = true; took;) {
        took = false;
        for (const auto& read : m_reads) {
            if (read->ownerAfter) {
                if (!takeOwners(*read))
                    continue;
                took = true;
                break;
            }
            if (!read->asked)
                continue;
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (xcb_poll_for_reply(c, *read->asked, &reply, &error) == 0)
                continue;
            std::free(error);
            read->asked.reset();
            const X11Reply<xcb_get_property_reply_t> answer(static_cast<xcb_get_property_reply_t*>(reply));
            answered(*read, answer.get());
            took = true;
            break;
        }
    }
}

void X11Pasteboard::answered(Read& read, const xcb_get_property_reply_t* reply) {
    if (!reply) {
        targetDone(read, std::nullopt);
        return;
    }
    const qsizetype room = roomLeft(!read.haveTypes, read.received);
    // The value's length comes in bytes, whatever the format.
    const int length = xcb_get_property_value_length(reply);
    const auto overflows = [&](qsizetype more) {
        if (reply->bytes_after == 0 && more <= room)
            return false;
        if (read.haveTypes)
            qCDebug(lcApp, "The clipboard's owner sent more than %lld MiB for one copy; nothing is recorded",
                    static_cast<long long>(sizeLimit / (1024 * 1024)));
        else
            qCDebug(lcApp,
                    "The clipboard's owner listed more than %d types for one copy; nothing is recorded",
                    typeListLimit);
        finish(read, std::nullopt);
        return true;
    };
    if (reply->type == m_incr) {
        // Its value is the least the whole answer will take.
        const qsizetype announced =
            length >= 4 ? qsizetype(*static_cast<const uint32_t*>(xcb_get_property_value(reply))) : 0;
        if (overflows(announced))
            return;
        read.incremental = true;
        read.answerType = XCB_ATOM_NONE;
        read.chunks.clear();
        read.moreChunks.clear();
        read.chunks.reserve(announced);
        restartTimer(read);
        return;
    }
    if (overflows(length))
        return;
    if (read.incremental) {
        if (read.answerType == XCB_ATOM_NONE)
            read.answerType = reply->type;
        if (length > 0) {
            if (reply->type != read.answerType || !answerFits(read, reply->type, reply->format)) {
                read.incremental = false;
                targetDone(read, std::nullopt);
                return;
            }
            const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
            if (read.moreChunks.empty() && read.chunks.size() + length <= read.chunks.capacity())
                read.chunks.append(bytes, length);
            else
                read.moreChunks.emplace_back(bytes, length);
            read.received += length;
            restartTimer(read);
            return;
        }
        read.incremental = false;
        QByteArray whole = std::exchange(read.chunks, {});
        if (!read.moreChunks.empty()) {
            read.moreChunks.prepend(std::move(whole));
            whole = std::exchange(read.moreChunks, {}).join();
        }
        targetDone(read, std::move(whole));
        return;
    }
    // An answer in another type or format than asked is no answer: bytes of another kind are
    // not text, and a list of types comes as 32-bit atoms.
    if (!answerFits(read, reply->type, reply->format)) {
        targetDone(read, std::nullopt);
        return;
    }
    read.answerType = reply->type;
    read.received += length;
    targetDone(read, QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length));
}

void X11Pasteboard::targetDone(Read& read, std::optional<QByteArray> bytes) {
    if (!read.haveTypes) {
        read.haveTypes = true;
        if (bytes) {
            std::vector<uint32_t> atoms(static_cast<size_t>(bytes->size()) / 4);
            std::memcpy(atoms.data(), bytes->constData(), atoms.size() * 4);
            std::optional<QStringList> types = atomNames(read.offered, atoms);
            if (!types) {
                finish(read, std::nullopt);
                return;
            }
            read.content.types = std::move(*types);
            if (std::any_of(read.content.types.cbegin(), read.content.types.cend(), isPlainTextTarget) &&
                !read.content.types.contains(QLatin1String("text/plain")))
                read.content.types.append(QStringLiteral("text/plain"));
        }
        read.wanted = read.pick(read.content.types);
        nextTarget(read);
        return;
    }
    if (bytes) {
        // Latin-1 text is handed on as UTF-8, as every other text target is.
        if (read.answerType == XCB_ATOM_STRING)
            *bytes = QString::fromLatin1(*bytes).toUtf8();
        read.content.data.insert(read.type, *bytes);
        nextTarget(read);
        return;
    }
    if (!read.targets.isEmpty()) {
        read.target = read.targets.takeFirst();
        requestTarget(read, intern(read.target));
        return;
    }
    nextTarget(read);
}

void X11Pasteboard::nextTarget(Read& read) {
    while (!read.wanted.isEmpty()) {
        read.type = read.wanted.takeFirst();
        read.targets.clear();
        if (read.type == QLatin1String("text/plain")) {
            for (const char* name : plainTextTargets)
                if (read.content.types.contains(QLatin1String(name)))
                    read.targets.append(QLatin1String(name));
        } else if (read.content.types.contains(read.type)) {
            read.targets.append(read.type);
        }
        if (read.targets.isEmpty())
            continue;
        read.target = read.targets.takeFirst();
        requestTarget(read, intern(read.target));
        return;
    }
    contentDone(read);
}

void X11Pasteboard::contentDone(Read& read) {
    if (m_xfixesEvent) {
        finish(read, std::move(read.content));
        return;
    }
    read.ownerAfter = xcb_get_selection_owner(m_x->raw(), m_selection).sequence;
    m_x->flush();
    restartTimer(read);
}

bool X11Pasteboard::takeOwners(Read& read) {
    xcb_connection_t* c = m_x->raw();
    // The owner a reply names: none while the reply is on its way; the window, or none for a
    // failed request, once taken.
    const auto owner = [&](std::optional<unsigned int>& asked) -> std::optional<std::optional<xcb_window_t>> {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        const int arrived = xcb_poll_for_reply(c, *asked, &reply, &error);
        std::free(error);
        if (arrived == 0)
            return std::nullopt;
        asked.reset();
        const X11Reply<xcb_get_selection_owner_reply_t> got(
            static_cast<xcb_get_selection_owner_reply_t*>(reply));
        return got ? std::optional<xcb_window_t>(got->owner) : std::optional<xcb_window_t>();
    };
    const std::optional<std::optional<xcb_window_t>> after = owner(read.ownerAfter);
    if (!after)
        return false;
    // Asked for before any request of the read, its reply came in ahead of every answer.
    const std::optional<std::optional<xcb_window_t>> before =
        read.ownerBefore ? owner(read.ownerBefore) : std::nullopt;
    if (before && *before && *after && **before == **after) {
        finish(read, std::move(read.content));
        return true;
    }
    qCDebug(lcApp, "The clipboard changed hands during a read: it ends with nothing");
    finish(read, std::nullopt);
    return true;
}

void X11Pasteboard::finish(Read& read, std::optional<PasteboardContent> content) {
    const auto it =
        std::find_if(m_reads.begin(), m_reads.end(), [&](const auto& r) { return r.get() == &read; });
    if (it == m_reads.end())
        return;
    std::unique_ptr<Read> ended = std::move(*it);
    m_reads.erase(it);
    discardReplies(*ended);
    releaseWindow(*ended);
    m_x->flush();
    deliver(std::move(ended->done), std::move(content));
}

void X11Pasteboard::discardReplies(Read& read) {
    for (std::optional<unsigned int>* asked : {&read.asked, &read.ownerBefore, &read.ownerAfter})
        if (*asked)
            xcb_discard_reply(m_x->raw(), *std::exchange(*asked, std::nullopt));
}

void X11Pasteboard::releaseWindow(const Read& read) {
    if (!read.converting) {
        xcb_destroy_window(m_x->raw(), read.window);
        return;
    }
    // The owner may still write its answer there: a window gone under it is an error that ends
    // many a program (the default of Xlib), and with it what it holds on the clipboard. The window
    // goes once the answer is announced, or once no owner would still answer.
    const xcb_window_t window = read.window;
    m_retired.push_back(
        {window, m_scheduler.schedule(readLimit, [this, window] { retiredAnswered(window); })});
}

bool X11Pasteboard::retiredAnswered(xcb_window_t window) {
    const auto it = std::find_if(m_retired.begin(), m_retired.end(),
                                 [&](const Retired& retired) { return retired.window == window; });
    if (it == m_retired.end())
        return false;
    xcb_destroy_window(m_x->raw(), window);
    m_x->flush();
    m_retired.erase(it);
    return true;
}

void X11Pasteboard::deliver(ReadDone done, std::optional<PasteboardContent> content) {
    // Handed over from the event loop, unless the reads are cancelled before it comes to it.
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, cancels = m_cancels, done = std::move(done), content = std::move(content)] {
            if (cancels == m_cancels)
                done(content);
        },
        Qt::QueuedConnection);
}

void X11Pasteboard::cancelReads() {
    ++m_cancels;
    if (m_x->isValid())
        for (const auto& read : m_reads) {
            discardReplies(*read);
            releaseWindow(*read);
        }
    m_reads.clear();
    if (m_x->isValid())
        m_x->flush();
}

} // namespace corvane
