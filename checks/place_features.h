// What a place in a text looks like to the suggestions of partner_places.h: the classes of the
// units around it, and the features of a place where a missing partner mark might go.
//
// Contract: every feature is a small number below its kFeatureSizes entry; a place's features
// read at most a dozen units on either side of it and never past a paragraph end. A text may
// have one unit left out of it (the hole: the mark a balanced pair is pretending to miss, when
// the suggestions learn from a text's own pairs), and then every feature reads as if that unit
// were not there. Standard C++ only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morv {

constexpr bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u202F' || c == u'\u2009' ||
           c == u'\u2007' || c == u'\u2028';
}

constexpr bool IsUpperLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'\u0410' && c <= u'\u042F') ||
           (c >= u'\u0400' && c <= u'\u040F') || (c >= u'\u00C0' && c <= u'\u00DE' && c != u'\u00D7');
}

constexpr bool IsLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           (c >= u'\u0400' && c <= u'\u052F') || (c >= u'\u00C0' && c <= u'\u024F' &&
                                                 c != u'\u00D7' && c != u'\u00F7') ||
           (c >= u'\u0370' && c <= u'\u03FF');
}

// Units a word is made of: letters, digits, combining marks (a stress mark), a soft hyphen,
// and anything outside the basic plane.
constexpr bool IsWordUnit(char16_t c) {
    return IsLetter(c) || (c >= u'0' && c <= u'9') || (c >= u'\u0300' && c <= u'\u036F') ||
           c == u'\u00AD' || (c >= 0xD800 && c <= 0xDFFF);
}

constexpr bool IsParagraphEnd(char16_t c) {
    return c == u'\r' || c == u'\n' || c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1';
}

// The classes of a unit beside a place.
enum UnitClass : std::uint8_t {
    kLower, kUpper, kDigit, kPeriod, kComma, kQuestionOrBang, kEllipsis, kColon, kSemicolon,
    kDash, kBlankUnit, kEdge, kClosingMark, kOpeningMark, kOtherUnit,
    kUnitClassCount
};

UnitClass ClassOf(char16_t c);

// The features of a place, each a small number, and how many values each takes.
inline constexpr std::size_t kFeatureCount = 6;
inline constexpr std::array<std::size_t, kFeatureCount> kFeatureSizes = {
    kUnitClassCount * kUnitClassCount,  // the unit before the place and the unit after it
    kUnitClassCount,                    // the nearest telling unit beyond them (see below)
    10,                                 // words between the mark and the place, in buckets
    8,                                  // the boundary: its kind, and whether the place is
                                        // the last one before it
    3,                                  // sentence ends between the mark and the place: 0, 1, 2+
    kUnitClassCount * 4,                // the nearest unit outside the mark that is there (a
                                        // colon before «, a dash after »), with the words
                                        // between the mark and the place: 0-1, 2-3, 4-7, 8+
};
using PlaceFeatures = std::array<std::uint8_t, kFeatureCount>;

// Where the places of one mark stop.
enum class BoundaryKind : std::uint8_t {
    ParagraphEdge,  // the paragraph's end or start
    SameMark,       // the next mark of the same kind
    EnclosingPair,  // a mark of a pair around the mark
    Other,          // a speaker label, or as far as places are looked for
};

// A text with at most one unit left out.
class HoledText {
public:
    static constexpr std::size_t kNoHole = static_cast<std::size_t>(-1);
    explicit HoledText(std::u16string_view text, std::size_t hole = kNoHole)
        : text_(text), hole_(hole) {}

    std::u16string_view Text() const { return text_; }
    std::size_t Hole() const { return hole_; }
    // The unit just before place `q` (0 at the text's start), and the unit at it (0 at the end).
    char16_t Before(std::size_t q) const {
        if (q > 0 && q - 1 == hole_)
            --q;
        return q == 0 ? u'\0' : text_[q - 1];
    }
    char16_t After(std::size_t q) const {
        if (q == hole_)
            ++q;
        return q < text_.size() ? text_[q] : u'\0';
    }

private:
    std::u16string_view text_;
    std::size_t hole_;
};

struct PlaceContext {
    std::size_t Words = 0;           // words between the mark and the place
    std::size_t SentenceEnds = 0;    // sentence ends passed, not counting one right at the place
    BoundaryKind Boundary = BoundaryKind::ParagraphEdge;
    bool LastBeforeBoundary = false;  // no word between the place and the boundary
    UnitClass BesideMark = kEdge;     // the first unit that is not blank outside the mark
};

// A place `q` for a missing closing mark (the opening one stands before it): the units around
// it, and the first unit after it that is neither blank nor . , ; : ? ! … (a capital letter
// there says a new sentence starts, a dash that the words of an author follow).
PlaceFeatures ClosingPlaceFeatures(const HoledText& text, std::size_t q, const PlaceContext& at);

// A place `q` for a missing opening mark (the closing one stands after it): the units around it,
// and the nearest unit before it that is not blank (a colon before direct speech, a sentence's
// end).
PlaceFeatures OpeningPlaceFeatures(const HoledText& text, std::size_t q, const PlaceContext& at);

}  // namespace morv
