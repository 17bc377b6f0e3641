// What a decoder notes about the UTF-16 units it writes, so that the decoded text need not be
// read again for it: whether every line end is CR LF already, and whether it holds U+0000. The
// UTF-8 decoder tells them from the bytes it decodes; the others note their units here a stretch
// at a time, while the stretch is still in the cache. Standard C++ and Highway.
#pragma once

#include <cstddef>

namespace morv {

struct UnitFacts {
    // A CR without an LF right after it, an LF without a CR right before it, or U+2029: a line
    // end other than CR LF.
    bool otherLineEnd = false;
    bool frameMark = false;  // U+FDD0 or U+FDD1, which a Qt text document takes for breaks
    bool zeroUnit = false;   // U+0000

    bool operator==(const UnitFacts&) const = default;
};

// Adds to `facts` what units[from, to) of the text units[0, size) hold. Each unit is judged with
// its neighbours, so units[from - 1] and units[to] are read too when they are in the text; a
// CR at size - 1 has no LF after it.
void NoteUnits(const char16_t* units, std::size_t size, std::size_t from, std::size_t to,
               UnitFacts& facts);

// UnitFacts of a text a decoder writes front to back, noted a stretch at a time, each stretch
// while the decoder's last writes are still in the cache.
class UnitFactsNoter {
public:
    // The first `written` units of `out` are final.
    void Written(const char16_t* out, std::size_t written) {
        if (written > noted_ + kStretch) {
            NoteUnits(out, written, noted_, written - 1, facts_);  // the last waits for its next
            noted_ = written - 1;
        }
    }
    // All of out[0, size) is written.
    UnitFacts Finish(const char16_t* out, std::size_t size) {
        NoteUnits(out, size, noted_, size, facts_);
        return facts_;
    }

private:
    static constexpr std::size_t kStretch = 4096;
    std::size_t noted_ = 0;
    UnitFacts facts_;
};

}  // namespace morv
