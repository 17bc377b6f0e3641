#include "settings/case_fold.h"

namespace morv {
namespace {

// In these ranges a capital sits on the even unit and its small letter right after it.
bool IsEvenCapitalRange(char16_t c) {
    return (c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) ||
           (c >= 0x014A && c <= 0x0177) || (c >= 0x0460 && c <= 0x0481) ||
           (c >= 0x048A && c <= 0x04BF) || (c >= 0x04D0 && c <= 0x04FF);
}

// And in these the capital sits on the odd unit.
bool IsOddCapitalRange(char16_t c) {
    return (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E) ||
           (c >= 0x04C1 && c <= 0x04CE);
}

}  // namespace

char16_t FoldCase(char16_t c) {
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7)
        return static_cast<char16_t>(c + 0x20);
    if (c == 0x0178)
        return 0x00FF;
    if (c >= 0x0400 && c <= 0x040F)
        return static_cast<char16_t>(c + 0x50);  // Ѐ..Џ
    if (c >= 0x0410 && c <= 0x042F)
        return static_cast<char16_t>(c + 0x20);  // А..Я
    if (c == 0x04C0)
        return 0x04CF;
    if (IsEvenCapitalRange(c) && c % 2 == 0)
        return static_cast<char16_t>(c + 1);
    if (IsOddCapitalRange(c) && c % 2 == 1)
        return static_cast<char16_t>(c + 1);
    return c;
}

void FoldCaseInto(std::u16string_view text, std::u16string& out) {
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = FoldCase(text[i]);
}

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

}  // namespace morv
