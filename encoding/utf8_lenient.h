// UTF-8 that is mostly well-formed: text cut short inside its last letter, or one line pasted
// from an editor that wrote another encoding. Such text is still read as UTF-8, each
// undecodable sequence shown as U+FFFD, so that the rest keeps its letters.
//
// Kept apart from the strict decoder (utf8.h), which stays the fast path for well-formed text.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace morv {

// How much of a text decodes as UTF-8. An undecodable sequence is a maximal subpart in the
// sense of Unicode's "U+FFFD substitution of maximal subparts": the longest start of a
// well-formed sequence that is not completed, or one byte that starts none; each becomes one
// U+FFFD.
struct Utf8Damage {
    std::size_t wellFormedNonAscii = 0;  // characters of two to four bytes
    std::size_t undecodable = 0;         // sequences that become U+FFFD
};

// The counts over all of `bytes`, except that counting stops as soon as the text can no longer
// pass as mostly UTF-8 (see IsMostlyUtf8): the counts are then only those seen so far.
Utf8Damage CountUtf8Damage(std::string_view bytes);

// Text in which the well-formed characters outnumber the undecodable sequences four to one is
// UTF-8 with a few bad bytes. Text in a single-byte Cyrillic code page is nowhere near: almost
// every letter of it is a sequence UTF-8 cannot decode, and the few byte pairs that happen to be
// well-formed are far fewer than the letters around them.
inline bool IsMostlyUtf8(const Utf8Damage& damage) {
    return damage.wellFormedNonAscii >= 4 * damage.undecodable;
}

// Decodes all of `bytes` into `out` (room for bytes.size() units), each undecodable sequence as
// U+FFFD, and returns the number of units written. Well-formed text decodes as the strict
// decoder decodes it. `replacedAt`, when given, receives the offset in `out` of each U+FFFD
// that stands for undecodable bytes (not of one the text spelled out), in order.
std::size_t DecodeUtf8Leniently(std::string_view bytes, char16_t* out,
                                std::vector<std::size_t>* replacedAt = nullptr);

}  // namespace morv
