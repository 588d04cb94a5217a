#pragma once

// How far two colours stand apart to the eye: the contrast ratio of their relative luminances,
// from 1 (the same) to 21 (black on white). Text is readable from about 3 up.

#include <QColor>

#include <algorithm>
#include <cmath>

namespace corvane::testing {

inline double luminance(const QColor& colour) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

inline double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace corvane::testing
