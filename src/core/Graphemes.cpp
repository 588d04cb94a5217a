#include "core/Graphemes.h"

#include <QTextBoundaryFinder>

namespace corvane {

QString leftGraphemes(const QString& text, qsizetype count) {
    if (count <= 0)
        return {};
    // Every character is at least one code unit, so a short text is whole
    if (text.size() <= count)
        return text;
    // Only a start of the text is read, so that a cut of a text of megabytes costs what the cut
    // holds; a boundary at the end of that start may split a character and does not count.
    for (qsizetype room = 4 * count + 16;; room *= 2) {
        const bool whole = room >= text.size();
        const QString start = whole ? text : text.left(room);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, start);
        qsizetype taken = 0;
        for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
            if (!whole && next >= start.size())
                break;
            if (++taken == count)
                return text.left(next);
        }
        if (whole)
            return text;
    }
}

qsizetype graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace corvane
