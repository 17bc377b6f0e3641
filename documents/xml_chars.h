// Which UTF-16 units XML 1.0 can carry as text. Control characters other than tab, LF and CR,
// U+FFFE, U+FFFF and unpaired surrogates cannot be written into a document at all, not even as
// character references; writers replace them and say so.
#pragma once

#include <QChar>
#include <QStringView>

namespace morv {

// Whether the unit at `i` of `text` may stand in XML text (a surrogate only as half of a pair).
inline bool IsXmlChar(QStringView text, qsizetype i) {
    const char16_t c = text[i].unicode();
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    if (c == 0xFFFE || c == 0xFFFF)
        return false;
    if (QChar::isHighSurrogate(c))
        return i + 1 < text.size() && text[i + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(c))
        return i > 0 && text[i - 1].isHighSurrogate();
    return true;
}

}  // namespace morv
