#include "clipboard/ClipQuery.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane {

namespace {

// Two characters outside ASCII fold to ASCII letters: LATIN SMALL LETTER LONG S to "s" and KELVIN
// SIGN to "k". No other UTF-16 unit folds into ASCII, nor does an ASCII character fold out of it.
constexpr char16_t longS = 0x017F;
constexpr char16_t kelvin = 0x212A;
// Stands for a unit that folds outside ASCII: it equals no character of an ASCII query.
constexpr char16_t outsideAscii = 0xFFFF;

char16_t folded(char16_t unit) {
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit | 0x20) : unit;
    if (unit == longS)
        return u's';
    if (unit == kelvin)
        return u'k';
    return outsideAscii;
}

bool isLowerLetter(char c) {
    return c >= 'a' && c <= 'z';
}

// The unit outside ASCII that also folds to `c`, or `c` itself when there is none.
char16_t otherUnitFor(char c) {
    return c == 's' ? longS : c == 'k' ? kelvin : char16_t(c);
}

bool matchesAt(const char16_t* at, const std::string& query) {
    for (size_t i = 0; i < query.size(); ++i)
        if (folded(at[i]) != char16_t(static_cast<unsigned char>(query[i])))
            return false;
    return true;
}

} // namespace

ClipQuery::ClipQuery(QString text) : m_text(std::move(text)) {
    std::string folded;
    folded.reserve(size_t(m_text.size()));
    for (const QChar c : std::as_const(m_text)) {
        if (c.unicode() >= 0x80)
            return;
        folded.push_back(static_cast<char>(corvane::folded(c.unicode())));
    }
    m_folded = std::move(folded);
}

bool ClipQuery::isFoundIn(QStringView text) const {
    if (m_text.isEmpty())
        return true;
    if (m_folded.empty())
        return text.contains(m_text, Qt::CaseInsensitive);
    return isAsciiFoundIn(text);
}

bool ClipQuery::isAsciiFoundIn(QStringView text) const {
    const qsizetype length = qsizetype(m_folded.size());
    if (text.size() < length)
        return false;
    const char16_t* units = text.utf16();
    // The last place a match can begin.
    const qsizetype lastStart = text.size() - length;
    qsizetype start = 0;
#if defined(__SSE2__)
    // Eight places at a time: those whose first and last units could be the query's are looked at
    // closely. A letter and its capital differ only in the bit 0x20.
    const char first = m_folded.front();
    const char last = m_folded.back();
    const __m128i firstWanted = _mm_set1_epi16(short(first));
    const __m128i lastWanted = _mm_set1_epi16(short(last));
    const __m128i firstCase = _mm_set1_epi16(isLowerLetter(first) ? 0x20 : 0);
    const __m128i lastCase = _mm_set1_epi16(isLowerLetter(last) ? 0x20 : 0);
    const __m128i firstOther = _mm_set1_epi16(short(otherUnitFor(first)));
    const __m128i lastOther = _mm_set1_epi16(short(otherUnitFor(last)));
    for (; start + 8 <= lastStart + 1; start += 8) {
        const __m128i firsts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + start));
        const __m128i lasts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + start + length - 1));
        const __m128i firstSeen = _mm_or_si128(_mm_cmpeq_epi16(_mm_or_si128(firsts, firstCase), firstWanted),
                                               _mm_cmpeq_epi16(firsts, firstOther));
        const __m128i lastSeen = _mm_or_si128(_mm_cmpeq_epi16(_mm_or_si128(lasts, lastCase), lastWanted),
                                              _mm_cmpeq_epi16(lasts, lastOther));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(firstSeen, lastSeen)));
        while (mask != 0) {
            const int byte = __builtin_ctz(mask);
            if (matchesAt(units + start + byte / 2, m_folded))
                return true;
            mask &= ~(3u << byte);
        }
    }
#endif
    for (; start <= lastStart; ++start)
        if (matchesAt(units + start, m_folded))
            return true;
    return false;
}

} // namespace corvane
