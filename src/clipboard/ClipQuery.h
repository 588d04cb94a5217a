#pragma once

#include <QString>
#include <QStringView>

#include <string>

namespace corvane {

// What the strip's search looks for, made ready once for the texts it is looked for in: a text
// holds it when it holds it case ignored exactly as QString's case-insensitive containment ignores
// case (each UTF-16 unit compared by its simple case folding). A query all in ASCII is looked for
// by a scan of its own that gives the same answers many times faster; any other by QString's.
class ClipQuery {
public:
    ClipQuery() = default;
    explicit ClipQuery(QString text);

    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    // Whether `text` holds the query; every text holds the empty one.
    bool isFoundIn(QStringView text) const;

private:
    bool isAsciiFoundIn(QStringView text) const;

    QString m_text;
    // The query folded to lower case when it is all ASCII; empty for any other.
    std::string m_folded;
};

} // namespace corvane
