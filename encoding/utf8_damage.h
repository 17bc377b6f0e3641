// How much of a text decodes as UTF-8: what tells UTF-8 with a few bad bytes from a single-byte
// code page. Counted many bytes at a time with the processor's vectors (Highway), since a
// code-page file is read this far before its page is even looked for. Standard C++ and
// Highway.
#pragma once

#include <cstddef>
#include <string_view>

namespace morv {

// An undecodable sequence is a maximal subpart in the sense of Unicode's "U+FFFD substitution
// of maximal subparts": the longest start of a well-formed sequence that is not completed, or
// one byte that starts none; each becomes one U+FFFD (as DecodeUtf8Leniently writes it).
struct Utf8Damage {
    std::size_t wellFormedNonAscii = 0;  // characters of two to four bytes
    std::size_t undecodable = 0;         // sequences that become U+FFFD
};

// Text in which the well-formed characters outnumber the undecodable sequences four to one is
// UTF-8 with a few bad bytes. Text in a single-byte Cyrillic code page is nowhere near: almost
// every letter of it is a sequence UTF-8 cannot decode, and the few byte pairs that happen to be
// well-formed are far fewer than the letters around them.
inline bool IsMostlyUtf8(const Utf8Damage& damage) {
    return damage.wellFormedNonAscii >= 4 * damage.undecodable;
}

// The counts over all of `bytes`, except that counting may stop once the text can no longer
// pass as mostly UTF-8 whatever the bytes not yet counted hold: the counts are then a part
// that fails IsMostlyUtf8. So IsMostlyUtf8 of the result is always its value for the whole
// text, and when it holds the counts are the whole text's.
Utf8Damage CountUtf8Damage(std::string_view bytes);

}  // namespace morv
