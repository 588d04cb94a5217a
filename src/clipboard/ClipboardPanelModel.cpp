/*
 * Setters for the strip's query and selection that emit their signal only when the value really
 * changes.
 */
#include "clipboard/ClipboardPanelModel.h"

namespace corvane {

void ClipboardPanelModel::setQuery(const QString& query) {
    // An unchanged value returns here, so listeners never hear a change that isn't one.
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
}

void ClipboardPanelModel::setSelectedIndex(int index) {
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    Q_EMIT selectedIndexChanged();
}

void ClipboardPanelModel::setSearchText(const QString& text) {
    // The query is set before the selection, so a listener to queryChanged still sees the old
    // selection.
    setQuery(text);
    setSelectedIndex(0);
}

} // namespace corvane
