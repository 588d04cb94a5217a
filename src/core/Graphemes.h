#pragma once

#include <QString>

namespace corvane {

// The first `count` user-perceived characters of `text`: an accent, a surrogate pair or an emoji
// sequence is never cut apart. All of it when it holds no more.
QString leftGraphemes(const QString& text, qsizetype count);

// How many user-perceived characters `text` holds.
qsizetype graphemeCount(const QString& text);

} // namespace corvane
