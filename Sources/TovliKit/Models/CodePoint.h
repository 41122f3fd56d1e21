#pragma once

#include <QStringView>

// One code point of UTF-16 text, the unit that Unicode's categories are given for: a surrogate
// pair is one code point, and half a pair stands alone, of category Other_Surrogate.
struct CodePoint {
    char32_t value = 0;
    qsizetype size = 1; // the UTF-16 units it takes: 2 for a pair

    // The code point that starts at unit `i` of `text`.
    static CodePoint at(QStringView text, qsizetype i);

    // Shows nothing of its own, or breaks the line: a control or format character (some lie
    // past the first plane, as U+E0001 does), half a surrogate pair, or a line or paragraph
    // separator.
    bool isUnprintable() const;
};
