/*
 * Derives a short hint from a window title and pairs window requests with candidate windows.
 * `titleHint` splits the title at dash and bar separators, drops the pieces that are empty or name
 * the program, and keeps the last piece left, cut to 60 graphemes. `matchWindows` gives each
 * request at most one candidate with the same bundle ID and never gives one window to two
 * requests. It matches by title fragment first, then falls back to the program's first unused
 * window.
 */
#include "windows/WindowMatching.h"

#include "core/Graphemes.h"

#include <QStringList>

#include <set>

namespace corvane {
namespace {

constexpr int hintLength = 60;

QStringList splitAtSeparators(const QString& title) {
    static const QStringList separators = {QStringLiteral(" \u2014 "), QStringLiteral(" \u2013 "),
                                           QStringLiteral(" - "), QStringLiteral(" | ")};
    // Each separator is applied to every piece cut so far, so a mixed title such as "a - b | c"
    // yields "a", "b" and "c".
    QStringList pieces{title};
    for (const QString& separator : separators) {
        QStringList cut;
        for (const QString& piece : pieces)
            cut += piece.split(separator);
        pieces = cut;
    }
    return pieces;
}

bool namesProgram(const QString& lowerPiece, const QString& lowerName) {
    // An unnamed program names nothing; an empty name would otherwise sit inside every piece.
    if (lowerName.isEmpty())
        return false;
    // Containment is tested both ways, so a piece that sits inside the program's name is skipped
    // as well as one that holds it.
    return lowerPiece == lowerName || lowerPiece.contains(lowerName) || lowerName.contains(lowerPiece);
}

} // namespace

std::optional<QString> titleHint(const QString& title, const QString& appName) {
    const QString lowerName = appName.toLower();
    std::optional<QString> last;
    for (const QString& raw : splitAtSeparators(title)) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty() || namesProgram(piece.toLower(), lowerName))
            continue;
        // Overwritten on each piece, so the last one wins. For "Report.pdf — Preview" from
        // "Preview", the piece "Preview" is skipped and "Report.pdf" is kept.
        last = piece;
    }
    if (!last)
        return std::nullopt;
    return leftGraphemes(*last, hintLength);
}

std::map<int, uint32_t> matchWindows(const std::vector<MatchRequest>& requests,
                                     const std::vector<MatchCandidate>& candidates) {
    std::map<int, uint32_t> chosen;
    std::set<uint32_t> used;
    // Candidates are scanned in their given order, so the earliest qualifying free window is
    // taken. A request that finds none stays out of the result.
    auto take = [&](int index, const MatchRequest& request, auto&& qualifies) {
        for (const MatchCandidate& candidate : candidates) {
            if (candidate.bundleID != request.bundleID || used.count(candidate.windowID))
                continue;
            if (!qualifies(candidate))
                continue;
            chosen[index] = candidate.windowID;
            used.insert(candidate.windowID);
            return;
        }
    };

    // Every request named by its title is served before any falls back to its program's first
    // window, so a request without a title never takes a window that a later one names.
    for (int index = 0; index < static_cast<int>(requests.size()); ++index) {
        const MatchRequest& request = requests[index];
        if (!request.titleContains)
            continue;
        const QString fragment = request.titleContains->trimmed();
        // A fragment of only spaces counts as no title and leaves the request to the fallback
        // pass.
        if (fragment.isEmpty())
            continue;
        take(index, request, [&fragment](const MatchCandidate& candidate) {
            return candidate.title.contains(fragment, Qt::CaseInsensitive);
        });
    }
    for (int index = 0; index < static_cast<int>(requests.size()); ++index) {
        // A request already matched by title keeps its window.
        if (chosen.count(index))
            continue;
        take(index, requests[index], [](const MatchCandidate&) { return true; });
    }
    return chosen;
}

} // namespace corvane
