#pragma once

#include "clipboard/ClipItem.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace corvane {

class ClipboardHistory;
class ClipboardPanelModel;
class Executor;

// The entries the strip shows for its search, in history order: those whose search text holds the
// query (spaces and tabs around it ignored, case ignored), or all of them for an empty query.
// Looking through texts of megabytes each takes long, so each change of the query or of the
// history starts one search on `worker`, and until it answers the strip goes on showing the last
// answer; a search that a later change makes stale stops early and its answer is dropped. The
// search texts of links and file lists are made once for each entry, there. Without a worker each
// search runs at once, on the main thread.
class ClipSearch : public QObject {
    Q_OBJECT
public:
    ClipSearch(const ClipboardHistory& history, const ClipboardPanelModel& model, Executor* worker = nullptr);
    ~ClipSearch() override;

    const ClipboardHistory& history() const { return m_history; }
    // The answer for the query and history as they are while `isCurrent`; else the last answer,
    // less the entries the history has lost since.
    const std::vector<ClipItem>& shown() const;
    bool isCurrent() const { return m_current; }

Q_SIGNALS:
    void shownChanged();
    // `shown` has become the answer for the query and history as they are; after `shownChanged`.
    void caughtUp();

private:
    struct Texts;

    void queryChanged();
    void historyChanged();
    // Starts the search for the query and history as they are now.
    void start();
    void answered(quint64 search, std::vector<ClipItem> found);

    const ClipboardHistory& m_history;
    const ClipboardPanelModel& m_model;
    Executor* m_worker;
    // The query searched for, blanks cut.
    QString m_query;
    // Whether `shown` is the whole history (the answer for an empty query, kept until another comes).
    bool m_all = true;
    std::vector<ClipItem> m_found;
    bool m_current = true;
    // The number of the latest search; an answer of another is stale.
    quint64 m_search = 0;
    std::shared_ptr<std::atomic<bool>> m_stop;
    // The history as the searches under way look through it; made again after it changes.
    std::shared_ptr<const std::vector<ClipItem>> m_snapshot;
    std::shared_ptr<Texts> m_texts;
};

} // namespace corvane
