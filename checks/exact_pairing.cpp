/*
 * Pairs the opening and closing marks of each ticked pair in a text, code unit by code unit, and
 * records every mark it meets in an ExactPairing with its fate and partner. PairMarks hands the
 * text to a Pairer, which visits only the offsets holding a mark or a paragraph break. See sends
 * each offset to Curly for the first “ ” pair and to Plain for the others, and each pair keeps its
 * own stack of open marks in a State. Paragraphs bound the pairing: EndParagraph drops what is
 * still open, except a lone « or “ that may go on when the next paragraph opens with the same
 * mark. Apostrophes between letters, faces and list markers are set aside and counted rather than
 * paired.
 */
#include "checks/exact_pairing.h"

#include <algorithm>

#include "checks/pane_text.h"
#include "checks/place_features.h"
#include "checks/unit_search.h"

namespace morv {
namespace {

constexpr char16_t kLowQuote = u'\u201E';  // „
constexpr char16_t kLeftGuillemet = u'\u00AB';
constexpr char16_t kRightGuillemet = u'\u00BB';

// Units that may stand for an apostrophe; such a unit between two letters is set aside, not
// paired.
bool IsApostropheLike(char16_t c) {
    return c == u'\u2019' || c == u'\'' || c == u'\u02BC' || c == u'\u201D' || c == u'`';
}

// Letters that may make up a Roman numeral list marker such as "iv)", in either case.
bool IsRomanDigit(char16_t c) {
    switch (c) {
        case u'I': case u'V': case u'X': case u'L': case u'C':
        case u'i': case u'v': case u'x': case u'l': case u'c':
            return true;
        default:
            return false;
    }
}

bool IsEmoticonEye(char16_t c) {
    return c == u':' || c == u';' || c == u'=';
}

// ":)", ":-)", ";(", "=)": the mark at `i` is a face's mouth.
bool IsFaceMouth(std::u16string_view text, std::size_t i, std::size_t paragraphStart) {
    // Reads never reach before the paragraph's start, so offset 0 never reads before the text.
    if (i == paragraphStart)
        return false;
    const char16_t before = text[i - 1];
    if (IsEmoticonEye(before))
        return true;
    // For ":-)" the "-" must itself follow an eye inside the paragraph, hence i - 1 >
    // paragraphStart before reading i - 2.
    return before == u'-' && i - 1 > paragraphStart && IsEmoticonEye(text[i - 2]);
}

// "1)", "а)", "IV)" standing alone: the ")" at `i` ends a list marker.
bool IsListMarker(std::u16string_view text, std::size_t i, std::size_t paragraphStart) {
    // Walks back over at most six word units; a longer word stops at six and is rejected just
    // below.
    std::size_t start = i;
    while (start > paragraphStart && i - start < 6 && IsWordUnit(text[start - 1]))
        --start;
    const std::size_t length = i - start;
    if (length == 0 || length > 5)
        return false;
    // The token must open the paragraph or follow a blank unit; anything else in front of it means
    // the ")" is not a marker.
    if (start > paragraphStart && !IsBlank(text[start - 1]))
        return false;
    const std::u16string_view token = text.substr(start, length);
    const bool digits = std::all_of(token.begin(), token.end(),
                                    [](char16_t c) { return c >= u'0' && c <= u'9'; });
    // Up to three digits: "12)" is a marker, "1234)" is not.
    if (digits)
        return length <= 3;
    // One unit is a marker only if IsLetter accepts it, as in "а)".
    if (length == 1)
        return IsLetter(token[0]);
    // Two to five units count only if all are Roman numeral letters, as in "IV)" or "xii)".
    return std::all_of(token.begin(), token.end(), IsRomanDigit);
}

// Makes one pass over the text and writes into `out` as it goes; marks are appended in order of
// offset, and by pair index at the same offset, and states_ is indexed like `pairs`.
class Pairer {
public:
    Pairer(std::u16string_view text, const std::vector<MarkPair>& pairs, ExactPairing& out)
        : text_(text), pairs_(pairs), out_(out), states_(pairs.size()) {
        for (std::size_t p = 0; p < pairs.size(); ++p) {
            // Only the first ticked “ ” pair with a closing mark gets the curly rules; a second
            // pair with the same units, such as a custom one, is paired plainly.
            if (pairs[p].Open == u'\u201C' && pairs[p].Close == u'\u201D' && pairs[p].HasClose &&
                curly_ == kNone)
                curly_ = p;
        }
    }

    void Run() {
        // The set lists every unit See acts on (the pairs' marks, the guillemets and „ the curly
        // rules need, the paragraph breaks), and ForEachIn hands their offsets to See.
        UnitSet units;
        for (const MarkPair& pair : pairs_) {
            // A pair without a closing mark (a lone custom unit) is never searched and records no
            // marks.
            if (!pair.HasClose)
                continue;
            units.Add(pair.Open);
            units.Add(pair.Close);
        }
        // The guillemets are searched for the curly rules even when their own pair is not ticked,
        // because their depth decides where „ may open.
        if (curly_ != kNone) {
            units.Add(kLeftGuillemet);
            units.Add(kRightGuillemet);
            units.Add(kLowQuote);
        }
        for (char16_t unit : {u'\r', u'\n', u'\u2029', u'\uFDD0', u'\uFDD1'})
            units.Add(unit);
        units.ForEachIn(text_, 0, text_.size(), [this](std::size_t i) { See(i); });
        // The last paragraph has no break after it, so it is ended here, and a quotation may be
        // carried past the end.
        EndParagraph(text_.size());
        // Quotations handed on to nothing: the text ended first.
        for (State& state : states_) {
            if (state.carried != kNone)
                out_.Marks[state.carried].Fate = MarkFate::Unpaired;
        }
        // Marks are in text order, so Unpaired lists its indices in text order too.
        for (std::size_t m = 0; m < out_.Marks.size(); ++m) {
            if (out_.Marks[m].Fate == MarkFate::Unpaired)
                out_.Unpaired.push_back(m);
        }
    }

private:
    // The same sentinel stands for a missing mark, offset and curly pair.
    static constexpr std::size_t kNone = kNoPartner;

    struct State {
        std::vector<std::size_t> stack;  // indices into Marks of the open marks
        std::size_t carried = kNone;     // a quotation left open at the last paragraph's end
        std::size_t continueAt = kNone;  // the offset whose mark continues `carried`
        // The carried mark once the new paragraph opened with its pair's mark; Push turns it
        // Continued when it records the mark at continueAt.
        std::size_t continued = kNone;
        bool closedSome = false;  // in this paragraph
        // A run of ")": how many of its marks still close, and whether the rest is a face.
        std::size_t runEnd = 0;
        std::size_t runCloses = 0;
        bool runIsFace = false;
    };

    void See(std::size_t i) {
        const char16_t c = text_[i];
        // CR LF ends two paragraphs, the second empty, which EndParagraph treats as blank.
        if (IsParagraphBreakUnit(c)) {
            EndParagraph(i);
            paragraphStart_ = i + 1;
            return;
        }
        // The first event of a paragraph settles the carried quotations before any of its marks is
        // recorded.
        if (!startSeen_)
            StartParagraph(i);
        if (curly_ != kNone && (c == kLeftGuillemet || c == kRightGuillemet))
            Guillemet(c == kLeftGuillemet);
        // One unit may belong to several pairs, such as a custom pair reusing ( ); each pair
        // records its own mark.
        for (std::size_t p = 0; p < pairs_.size(); ++p) {
            const MarkPair& pair = pairs_[p];
            if (!pair.HasClose)
                continue;
            if (p == curly_) {
                if (c == pair.Open || c == pair.Close || c == kLowQuote)
                    Curly(i, c);
            } else if (c == pair.Open || c == pair.Close) {
                Plain(p, i, c);
            }
        }
    }

    // The returned index into Marks is what stacks, carried marks and partners refer to.
    std::size_t Add(std::size_t p, std::size_t i, char16_t c, bool opening, MarkFate fate) {
        out_.Marks.push_back({i, kNone, static_cast<std::uint32_t>(p), c, opening, fate});
        return out_.Marks.size() - 1;
    }

    void Push(std::size_t p, std::size_t i, char16_t c) {
        State& state = states_[p];
        const std::size_t m = Add(p, i, c, true, MarkFate::Unpaired);
        // The mark opening the paragraph at continueAt is where the carried quotation goes on: the
        // old mark becomes Continued and points to it.
        if (state.continued != kNone && state.continueAt == i) {
            out_.Marks[state.continued].Fate = MarkFate::Continued;
            out_.Marks[state.continued].Partner = m;
            state.continued = kNone;
        }
        state.stack.push_back(m);
    }

    // Closes the innermost open mark, or records a closing mark without a partner.
    void Close(std::size_t p, std::size_t i, char16_t c) {
        State& state = states_[p];
        const std::size_t m = Add(p, i, c, false, MarkFate::Unpaired);
        // Set even when nothing is open, so any closing mark, matched or not, keeps this pair's
        // quotation from being carried.
        state.closedSome = true;
        if (state.stack.empty())
            return;
        const std::size_t open = state.stack.back();
        state.stack.pop_back();
        out_.Marks[open].Fate = MarkFate::Paired;
        out_.Marks[open].Partner = m;
        out_.Marks[m].Fate = MarkFate::Paired;
        out_.Marks[m].Partner = open;
    }

    void SetAside(std::size_t p, std::size_t i, char16_t c, bool opening, MarkFate fate) {
        Add(p, i, c, opening, fate);
        SetAsideCounts& counts = out_.SetAside[p];
        // Every fate other than ListMarker and Emoticon counts as an apostrophe.
        if (fate == MarkFate::ListMarker)
            ++counts.ListMarkers;
        else if (fate == MarkFate::Emoticon)
            ++counts.Emoticons;
        else
            ++counts.Apostrophes;
    }

    bool BetweenLetters(std::size_t i) const {
        // The unit before must lie inside the paragraph and the unit after inside the text.
        return i > paragraphStart_ && i + 1 < text_.size() && IsLetter(text_[i - 1]) &&
               IsLetter(text_[i + 1]);
    }

    void Plain(std::size_t p, std::size_t i, char16_t c) {
        const MarkPair& pair = pairs_[p];
        State& state = states_[p];
        // Same unit at both ends: marks alternate, so in "a *b* c" with the pair ** the first
        // opens and the second closes.
        if (pair.Open == pair.Close) {
            if (IsApostropheLike(c) && BetweenLetters(i))
                SetAside(p, i, c, false, MarkFate::Apostrophe);
            else if (state.stack.empty())
                Push(p, i, c);
            else
                Close(p, i, c);
            return;
        }
        if (c == pair.Open) {
            // A "(" straight after an eye, as in ":(", is a face and opens nothing.
            if (c == u'(' && IsFaceMouth(text_, i, paragraphStart_))
                SetAside(p, i, c, true, MarkFate::Emoticon);
            else
                Push(p, i, c);
            return;
        }
        // A closing unit that may be an apostrophe, lying between letters, is set aside as one.
        if (IsApostropheLike(c) && BetweenLetters(i)) {
            SetAside(p, i, c, false, MarkFate::Apostrophe);
            return;
        }
        if (c != u')') {
            Close(p, i, c);
            return;
        }
        // Measured once, at a run's first ")"; i == paragraphStart_ also keeps offset 0 from
        // reading before the text.
        if (i >= state.runEnd && (i == paragraphStart_ || text_[i - 1] != u')')) {
            std::size_t end = i + 1;
            while (end < text_.size() && text_[end] == u')')
                ++end;
            state.runEnd = end;
            // As many close as marks are open, and two or more left over make a face: in "(да)))"
            // one ")" closes and two are set aside.
            if (end - i >= 2) {
                state.runCloses = std::min(state.stack.size(), end - i);
                state.runIsFace = end - i - state.runCloses >= 2;
            } else {
                // A lone ")" closes whenever anything is open.
                state.runCloses = state.stack.size();
                state.runIsFace = false;
            }
        }
        if (state.runCloses > 0) {
            --state.runCloses;
            Close(p, i, c);
        } else if (state.runIsFace || IsFaceMouth(text_, i, paragraphStart_)) {
            SetAside(p, i, c, false, MarkFate::Emoticon);
        } else if (IsListMarker(text_, i, paragraphStart_)) {
            SetAside(p, i, c, false, MarkFate::ListMarker);
        } else {
            Close(p, i, c);
        }
    }

    // Nesting of « » is tracked only to place „; a » at depth 0 is ignored.
    void Guillemet(bool opening) {
        if (opening) {
            ++guillemetDepth_;
            return;
        }
        if (guillemetDepth_ == 0)
            return;
        if (--guillemetDepth_ == 0)
            LeaveInnerQuotes();
    }

    // „ opened inside «…» that is now closed: no “ will close them any more.
    void LeaveInnerQuotes() {
        std::vector<std::size_t>& stack = states_[curly_].stack;
        while (!stack.empty() && out_.Marks[stack.back()].Unit == kLowQuote)
            stack.pop_back();  // its fate stays Unpaired
    }

    void Curly(std::size_t i, char16_t c) {
        const std::size_t p = curly_;
        std::vector<std::size_t>& stack = states_[p].stack;
        // „ opens only inside «…»; elsewhere it is not recorded as a mark at all.
        if (c == kLowQuote) {
            if (guillemetDepth_ > 0)
                Push(p, i, c);
            return;
        }
        // “ closes a „ on top of the stack, as in „…“, and otherwise opens.
        if (c == u'\u201C') {
            if (!stack.empty() && out_.Marks[stack.back()].Unit == kLowQuote)
                Close(p, i, c);
            else
                Push(p, i, c);
            return;
        }
        // ” between letters is an apostrophe; otherwise it closes the innermost open mark, be it “
        // or „.
        if (BetweenLetters(i))
            SetAside(p, i, c, false, MarkFate::Apostrophe);
        else
            Close(p, i, c);
    }

    // The first event of a paragraph: decides whether the quotations left open before it go on.
    void StartParagraph(std::size_t i) {
        startSeen_ = true;
        // A quotation goes on only if every unit before this event is blank and the event's unit
        // is the pair's opening mark.
        std::size_t first = paragraphStart_;
        while (first < i && IsBlank(text_[first]))
            ++first;
        for (std::size_t p = 0; p < states_.size(); ++p) {
            State& state = states_[p];
            if (state.carried == kNone)
                continue;
            if (first == i && text_[i] == pairs_[p].Open) {
                state.continued = state.carried;
                state.continueAt = i;
            } else {
                // Any other start of the paragraph ends the carried quotation.
                out_.Marks[state.carried].Fate = MarkFate::Unpaired;
            }
            state.carried = kNone;
        }
    }

    void EndParagraph(std::size_t end) {
        if (!startSeen_) {
            // A paragraph without marks: blank ones let quotations go on, others end them.
            std::size_t first = paragraphStart_;
            while (first < end && IsBlank(text_[first]))
                ++first;
            if (first < end) {
                for (State& state : states_) {
                    if (state.carried != kNone)
                        out_.Marks[state.carried].Fate = MarkFate::Unpaired;
                    state.carried = kNone;
                }
            }
        }
        startSeen_ = false;
        guillemetDepth_ = 0;
        for (std::size_t p = 0; p < states_.size(); ++p) {
            State& state = states_[p];
            // A continuation not taken up by Push within this paragraph leaves the carried mark
            // Unpaired.
            if (state.continued != kNone) {
                out_.Marks[state.continued].Fate = MarkFate::Unpaired;
                state.continued = kNone;
            }
            const bool quote = pairs_[p].Open == kLeftGuillemet || pairs_[p].Open == u'\u201C';
            // Only a « or “ pair that closed nothing here and has exactly one open mark, its
            // opening unit and not „, carries: in «Раз CR LF «Два» the first « ends Continued,
            // partnered with the second.
            if (quote && !state.closedSome && state.stack.size() == 1 &&
                out_.Marks[state.stack[0]].Unit == pairs_[p].Open) {
                state.carried = state.stack[0];
            }
            state.stack.clear();  // what is left keeps its fate: Unpaired
            // Runs of ")" never span paragraphs.
            state.runEnd = 0;
            state.closedSome = false;
        }
    }

    std::u16string_view text_;
    const std::vector<MarkPair>& pairs_;
    ExactPairing& out_;
    std::vector<State> states_;
    std::size_t curly_ = kNone;
    std::size_t paragraphStart_ = 0;
    bool startSeen_ = false;
    std::size_t guillemetDepth_ = 0;
};

}  // namespace

// out.Pairs and out.SetAside are indexed like `pairs`, the index each mark stores.
ExactPairing PairMarks(std::u16string_view text, const std::vector<MarkPair>& pairs) {
    ExactPairing out;
    out.Pairs = pairs;
    out.SetAside.resize(pairs.size());
    Pairer(text, pairs, out).Run();
    return out;
}

// Pairs come in a fixed order, « », “ ”, ( ), then the custom pair, so a pair's index depends on
// which boxes are ticked.
std::vector<MarkPair> TickedPairs(bool guillemets, bool curlyQuotes, bool parentheses,
                                  bool customPair, std::u16string_view custom) {
    std::vector<MarkPair> pairs;
    if (guillemets)
        pairs.push_back({u'\u00AB', u'\u00BB'});
    if (curlyQuotes)
        pairs.push_back({u'\u201C', u'\u201D'});
    if (parentheses)
        pairs.push_back({u'(', u')'});
    if (customPair && !custom.empty()) {
        // Units past the second are ignored; a lone unit has no closing mark.
        if (custom.size() > 1)
            pairs.push_back({custom[0], custom[1]});
        else
            pairs.push_back({custom[0], u'\0', false});
    }
    return pairs;
}

}  // namespace morv
