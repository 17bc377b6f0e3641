// The common run of transcript text decoded many bytes at a time: ASCII and two-byte UTF-8
// (Cyrillic, Latin with accents, « » and the like). The processor's widest vectors are chosen at
// run time (Highway). Standard C++ and Highway.
#pragma once

#include <cstddef>

namespace morv {

// The most bytes one block of the vector decoder takes: what a caller decodes its own way
// before trying again after a refused block.
inline constexpr std::size_t kUtf8VectorBlock = 64;

struct Utf8Run {
    std::size_t bytes;  // consumed: always a whole number of characters
    std::size_t units;  // UTF-16 units written
    // Of the bytes[j] it looked at, the facts of unit_facts.h that ASCII tells: a CR at j
    // without an LF at j + 1, or an LF at j + 1 without a CR at j; a 0 at j.
    bool lineEndAstray;
    bool zeroByte;
};

// Decodes a prefix of bytes[0, size) made of well-formed one- and two-byte UTF-8 that starts at
// a character boundary, into `out`: block by block, up to the first three- or four-byte
// character (or byte UTF-8 never holds), a block it cannot vouch for, or the last block's
// worth of bytes. Stops possibly at once; the caller decodes what follows in its own way. May
// write scratch units past the last one it reports, never beyond out[size - 1]. The bytes it
// looked at include every one it consumed, but an LF at bytes[0] is the caller's to judge.
Utf8Run DecodeUtf8ShortRun(const unsigned char* bytes, std::size_t size, char16_t* out);

}  // namespace morv
