#include "clipboard/ClipSearch.h"

#include "clipboard/ClipQuery.h"
#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardPanelModel.h"
#include "core/SearchText.h"
#include "runtime/Executor.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <mutex>

namespace corvane {

// The search texts of links and file lists, by entry: the names of thousands of files are put
// together once, not at every key. Filled by the searches, pruned on the main thread.
struct ClipSearch::Texts {
    QString of(const ClipItem& item) {
        if (item.kind == ClipItem::Kind::text)
            return item.text;
        if (item.kind == ClipItem::Kind::image)
            return item.searchText();
        {
            const std::lock_guard lock(mutex);
            if (const auto found = made.constFind(item.id); found != made.constEnd())
                return found.value();
        }
        QString text = item.searchText();
        const std::lock_guard lock(mutex);
        made.insert(item.id, text);
        return text;
    }
    void keepOnly(const std::vector<ClipItem>& items) {
        const std::lock_guard lock(mutex);
        if (made.isEmpty())
            return;
        QSet<QUuid> kept;
        for (const ClipItem& item : items)
            kept.insert(item.id);
        for (auto it = made.begin(); it != made.end();)
            it = kept.contains(it.key()) ? std::next(it) : made.erase(it);
    }

    std::mutex mutex;
    QHash<QUuid, QString> made;
};

namespace {

// The entries of `items` whose search text holds `query`, in order; none once `stop` is set.
std::vector<ClipItem> find(const std::vector<ClipItem>& items, const ClipQuery& query,
                           std::function<QString(const ClipItem&)> textOf,
                           const std::atomic<bool>* stop = nullptr) {
    std::vector<ClipItem> found;
    for (const ClipItem& item : items) {
        if (stop && stop->load(std::memory_order_relaxed))
            return {};
        if (query.isFoundIn(textOf(item)))
            found.push_back(item);
    }
    return found;
}

} // namespace

ClipSearch::ClipSearch(const ClipboardHistory& history, const ClipboardPanelModel& model, Executor* worker)
    : m_history(history), m_model(model), m_worker(worker), m_texts(std::make_shared<Texts>()) {
    connect(&history, &ClipboardHistory::itemsChanged, this, &ClipSearch::historyChanged);
    connect(&model, &ClipboardPanelModel::queryChanged, this, &ClipSearch::queryChanged);
    m_query = trimBlanks(model.query());
    start();
}

ClipSearch::~ClipSearch() {
    if (m_stop)
        m_stop->store(true);
}

const std::vector<ClipItem>& ClipSearch::shown() const {
    return m_all ? m_history.items() : m_found;
}

void ClipSearch::queryChanged() {
    QString query = trimBlanks(m_model.query());
    // Blanks typed around it ask nothing new: the search for it stands, or is under way.
    if (query == m_query)
        return;
    m_query = std::move(query);
    start();
}

void ClipSearch::historyChanged() {
    m_snapshot.reset();
    m_texts->keepOnly(m_history.items());
    // Until the new answer comes, the last one shows without the entries that went.
    if (!m_all && !m_found.empty()) {
        QSet<QUuid> kept;
        for (const ClipItem& item : m_history.items())
            kept.insert(item.id);
        std::erase_if(m_found, [&](const ClipItem& item) { return !kept.contains(item.id); });
    }
    start();
    // With a search under way, what shows has changed all the same.
    if (!m_current)
        Q_EMIT shownChanged();
}

void ClipSearch::start() {
    ++m_search;
    if (m_stop) {
        m_stop->store(true);
        m_stop.reset();
    }
    const auto answeredAtOnce = [this] {
        m_current = true;
        Q_EMIT shownChanged();
        Q_EMIT caughtUp();
    };
    if (m_query.isEmpty()) {
        m_all = true;
        m_found.clear();
        return answeredAtOnce();
    }
    const ClipQuery query(m_query);
    auto texts = m_texts;
    const auto textOf = [texts](const ClipItem& item) { return texts->of(item); };
    if (!m_worker) {
        m_found = find(m_history.items(), query, textOf);
        m_all = false;
        return answeredAtOnce();
    }
    m_current = false;
    if (!m_snapshot)
        m_snapshot = std::make_shared<const std::vector<ClipItem>>(m_history.items());
    m_stop = std::make_shared<std::atomic<bool>>(false);
    QPointer<ClipSearch> self(this);
    Executor& worker = *m_worker;
    worker.post([self, &worker, search = m_search, items = m_snapshot, query, textOf, stop = m_stop] {
        std::vector<ClipItem> found = find(*items, query, textOf, stop.get());
        if (stop->load(std::memory_order_relaxed))
            return;
        worker.deliver([self, search, found = std::move(found)]() mutable {
            if (self)
                self->answered(search, std::move(found));
        });
    });
}

void ClipSearch::answered(quint64 search, std::vector<ClipItem> found) {
    // A later change has started another search since.
    if (search != m_search)
        return;
    m_stop.reset();
    m_found = std::move(found);
    m_all = false;
    m_current = true;
    Q_EMIT shownChanged();
    Q_EMIT caughtUp();
}

} // namespace corvane
