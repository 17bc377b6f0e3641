// The exact pairing and its suggestions: which marks have no partner, what is set aside, and
// where the partner is offered, on the cases that mislead the count-based check.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checks/exact_pairing.h"
#include "checks/partner_places.h"
#include "encoding/utf8.h"

namespace morv {
namespace {

// Each pair is its opening unit, then its closing one. kCurly opens with “ (U+201C), which is also
// the closing mark of the Russian „…“. The cases below show a „…“ inside «…» pairing, while a bare
// „Война и мир“ leaves its “ unpaired at 12.
const MarkPair kGuillemets{u'\u00AB', u'\u00BB'};
const MarkPair kCurly{u'\u201C', u'\u201D'};
const MarkPair kParentheses{u'(', u')'};

// Turns UTF-16 text into a std::string, so expectations compare and report plain UTF-8 strings.
std::string Utf8(std::u16string_view text) {
    std::string out;
    AppendUtf8FromUtf16(text, out);
    return out;
}

// The findings as "<mark>@<offset>", in text order.
std::string Findings(std::u16string_view text, const std::vector<MarkPair>& pairs) {
    // Marks holds every mark found, with its UTF-16 unit and offset, and Unpaired holds indices
    // into Marks. For "год) там работал (до армии)" the only unpaired index is the ) at offset 3
    // (г 0, о 1, д 2), which gives ")@3".
    const ExactPairing pairing = PairMarks(text, pairs);
    std::string out;
    for (std::size_t m : pairing.Unpaired) {
        if (!out.empty())
            out += ' ';
        out += Utf8(std::u16string(1, pairing.Marks[m].Unit)) + "@" +
               std::to_string(pairing.Marks[m].Offset);
    }
    return out;
}

// One check of PairMarks: the text, the pairs ticked, the findings in the Findings format (empty
// when every mark pairs) and the marks set aside.
struct PairingCase {
    const char* what;
    std::u16string text;
    std::vector<MarkPair> pairs;
    std::string findings;
    SetAsideCounts setAside;  // all pairs together
};

// Offsets are in UTF-16 units and count line ends. In "(ab", CR LF, "cd)" the CR and LF take 3 and
// 4, so the ) sits at 7. Pairing stops at every CR LF, lone CR or lone LF, so both parentheses are
// findings.
TEST(ExactPairing, FindsTheMarkThatHasNoPartner) {
    // Runs of ) are split. In "(смеётся)))" one ) closes the ( and the other two count as faces.
    // In "(смеётся))" the single extra ) at 9 is a finding, not a face. In "(см. пункт 1) и 2)"
    // the ) after 1 closes the open (, so only "2)" is set aside as a list marker.
    const std::vector<PairingCase> cases = {
        {"a stray ) that the count-based search never reports",
         u"год) там работал (до армии)", {kParentheses}, ")@3", {}},
        {"a stray » after a correct pair", u"«Огонёк» читали»", {kGuillemets}, "»@15", {}},
        {"an unclosed « before a pair", u"«a «b»", {kGuillemets}, "«@0", {}},
        {"pairs per paragraph: an open ( does not pair with ) of the next",
         u"(ab\r\ncd)", {kParentheses}, "(@0 )@7", {}},
        {"mixed line ends are paragraph ends too", u"(ab\ncd)\r(ef\r\n\r\ngh)", {kParentheses},
         "(@0 )@6 (@8 )@17", {}},
        {"Russian nesting: „…“ inside «…» is an inner pair",
         u"«Это „Война и мир“, а не „Анна Каренина“»", {kGuillemets, kCurly}, "", {}},
        {"the same with only “” ticked", u"«Это „Война и мир“»", {kCurly}, "", {}},
        {"outside «» the “” box keeps its meaning", u"„Война и мир“", {kCurly}, "“@12", {}},
        {"an inner „ left open when its «» closes", u"«a „b» c", {kGuillemets, kCurly},
         "„@3", {}},
        {"“…” inside «…»", u"«он сказал “да”»", {kGuillemets, kCurly}, "", {}},
        {"list markers at a paragraph's start and inline",
         u"1) один\r\nа) два\r\nIV) три\r\nПункт 1) …; пункт 2) …", {kParentheses}, "",
         {5, 0, 0}},
        {"a list marker is not one inside an open (", u"(см. пункт 1) и 2)", {kParentheses},
         "", {1, 0, 0}},
        {"a word before ) is no list marker", u"в году) там", {kParentheses}, ")@6", {}},
        {"emoticons", u"Привет :) как дела ;-) плохо :( ну да)))", {kParentheses}, "",
         {0, 6, 0}},
        {"a run of ) closes what is open and the rest is a face",
         u"(смеётся))) ну", {kParentheses}, "", {0, 2, 0}},
        {"one ) too many after a pair is a finding", u"(смеётся)) ну", {kParentheses},
         ")@9", {}},
        {"a letter's apostrophe", u"д’Артаньян сказал ‘да’", {{u'\u2018', u'\u2019'}}, "",
         {0, 0, 1}},
        {"a quotation continued over paragraphs",
         u"«Первый абзац.\r\n«Второй абзац.\r\n\r\n«Третий абзац.»", {kGuillemets}, "", {}},
        {"…whose last paragraph closes nothing", u"«Первый.\r\n«Второй.\r\nТретий.",
         {kGuillemets}, "«@10", {}},
        {"a paragraph that closes something does not hand its quotation on",
         u"«a «b» c\r\n«d»", {kGuillemets}, "«@0", {}},
        {"an open « at the text's end", u"«a", {kGuillemets}, "«@0", {}},
        {"two equal marks alternate", u"\"a\" \"b", {{u'"', u'"'}}, "\"@4", {}},
        {"a one-unit custom pair is not analysed", u"xxx", {{u'x', u'\0', false}}, "", {}},
        {"marks only", u"«««»»»»", {kGuillemets}, "»@6", {}},
        {"a unit of two pairs is a mark of each", u"(a", {kParentheses, kParentheses},
         "(@0 (@0", {}},
    };
    // Findings runs PairMarks itself. The second run here reads SetAside, which holds one
    // SetAsideCounts per pair. These are summed into a single total, so the expectation does not
    // depend on which pair counted a mark.
    for (const PairingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Findings(c.text, c.pairs), c.findings) << Utf8(c.text);
        const ExactPairing pairing = PairMarks(c.text, c.pairs);
        SetAsideCounts total;
        for (const SetAsideCounts& counts : pairing.SetAside) {
            total.ListMarkers += counts.ListMarkers;
            total.Emoticons += counts.Emoticons;
            total.Apostrophes += counts.Apostrophes;
        }
        EXPECT_EQ(total, c.setAside);
    }
}

// The text with the first fix of every finding applied (several fixes are applied from the
// last one back, so that offsets stay right).
std::u16string WithFix(std::u16string text, const PartnerFix& fix) {
    // Delete removes Length units at Offset, and any other action inserts Text at Offset. The text
    // is taken by value, so each fix is applied to its own copy of the original.
    if (fix.What == PartnerFix::Action::Delete)
        return text.erase(fix.Offset, fix.Length);
    return text.insert(fix.Offset, fix.Text);
}

// One suggestion check: the pairs, a text with exactly one finding, and a text a fix is expected
// to produce.
struct SuggestionCase {
    const char* what;
    std::vector<MarkPair> pairs;
    std::u16string text;
    std::u16string fixed;  // the text with one of the first three fixes applied...
    bool first;            // ...with the first one, preferred
};

// Every fix is applied to the original text on its own. When first is false, the expected text may
// come from any fix in the list, not only the first.
TEST(PartnerPlaces, OfferWhereThePartnerGoes) {
    const std::vector<SuggestionCase> cases = {
        {"a quotation closed before the period", {kGuillemets},
         u"Он сказал: «Я приду завтра. Потом ушёл.", u"Он сказал: «Я приду завтра». Потом ушёл.",
         false},
        {"a question mark stays inside", {kGuillemets}, u"Она спросила: «Кто там? И замолчала.",
         u"Она спросила: «Кто там?» И замолчала.", false},
        {"an opening mark after a colon", {kGuillemets}, u"Он сказал: Я приду». Потом ушёл.",
         u"Он сказал: «Я приду». Потом ушёл.", false},
        {"a doubled mark with no place for a partner is deleted", {kParentheses}, u"(a b)) c",
         u"(a b) c", true},
        {"the speaker label is a boundary", {kParentheses}, u"Инт – год) там",
         u"Инт – (год) там", true},
    };
    for (const SuggestionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ExactAnalysis analysis = AnalyzePairs(c.text, c.pairs);
        ASSERT_EQ(analysis.Findings.size(), 1u);
        const ExactFinding& finding = analysis.Findings[0];
        ASSERT_FALSE(finding.Fixes.empty());
        std::vector<std::string> fixed;
        for (const PartnerFix& fix : finding.Fixes)
            fixed.push_back(Utf8(WithFix(c.text, fix)));
        if (c.first) {
            EXPECT_EQ(fixed[0], Utf8(c.fixed));
        } else {
            EXPECT_NE(std::find(fixed.begin(), fixed.end(), Utf8(c.fixed)), fixed.end());
        }
        // The scores behave as shares of one. Each is positive, and together they add up to at
        // most 1, allowing 1e-9 for rounding. They are listed from highest to lowest, and no fix
        // after the first has Preferred set.
        double total = 0;
        for (const PartnerFix& fix : finding.Fixes) {
            total += fix.Score;
            EXPECT_GT(fix.Score, 0.0);
        }
        EXPECT_LE(total, 1.0 + 1e-9);
        for (std::size_t i = 1; i < finding.Fixes.size(); ++i) {
            EXPECT_FALSE(finding.Fixes[i].Preferred);
            EXPECT_GE(finding.Fixes[i - 1].Score, finding.Fixes[i].Score);
        }
        if (c.first) {
            EXPECT_TRUE(finding.Fixes[0].Preferred);
        }
    }
}

// A fix never falls inside another pair: the places step over «b c» whole.
TEST(PartnerPlaces, NeverCrossAnotherPair) {
    // The offsets are ( at 0, « at 3, » at 7, « at 11, » at 13 and the second ( at 24. A fix at 4
    // to 7 or at 12 to 13 would land between a « and its », while 3, 8, 11 and 14 are just
    // outside. (g) pairs, so the only finding is the ( at 0.
    const std::u16string text = u"(a «b c» d «e» f. Потом (g) h";
    const ExactAnalysis analysis = AnalyzePairs(text, {kGuillemets, kParentheses});
    ASSERT_EQ(analysis.Findings.size(), 1u);
    EXPECT_EQ(analysis.Findings[0].Offset, 0u);
    for (const PartnerFix& fix : analysis.Findings[0].Fixes) {
        SCOPED_TRACE(fix.Offset);
        const bool inFirst = fix.Offset > 3 && fix.Offset <= 7;
        const bool inSecond = fix.Offset > 11 && fix.Offset <= 13;
        EXPECT_FALSE(inFirst || inSecond);
        EXPECT_LT(fix.Offset, 24u);  // the next ( is a boundary
    }
}

TEST(PartnerPlaces, AFindingKeyIsItsPairAndTheTextAroundIt) {
    // The key joins the pair's units, the mark, the paragraph text before the mark and the
    // paragraph text after it, separated by |: here "()", "(", "два " and "три четыре". Neither
    // other paragraphs nor the offset go in, so prepending a paragraph keeps the key.
    const std::u16string text = u"раз\r\nдва (три четыре\r\nпять";
    const ExactAnalysis analysis = AnalyzePairs(text, {kParentheses});
    ASSERT_EQ(analysis.Findings.size(), 1u);
    EXPECT_EQ(Utf8(analysis.Findings[0].Key), Utf8(u"()|(|два |три четыре"));
    // The same words elsewhere in a longer text give the same key.
    const std::u16string longer = u"другое начало\r\n" + text;
    EXPECT_EQ(AnalyzePairs(longer, {kParentheses}).Findings[0].Key, analysis.Findings[0].Key);
}

// Hostile texts end in time linear in their length: no place is looked at twice by findings of
// one kind, and nothing recurses. (Time is not asserted; the sizes are what would hang.)
TEST(PartnerPlaces, HostileTextsAreBounded) {
    // There are five texts: a million ( and a million ), 250,000 copies of «(“) making a million
    // units, a repeated sentence up to 5,000,000 units, and 200,000 pieces whose line ends cycle
    // through CR, LF and CR LF.
    const std::vector<MarkPair> pairs = {kGuillemets, kCurly, kParentheses};
    std::vector<std::u16string> texts;
    texts.push_back(std::u16string(1'000'000, u'('));
    texts.push_back(std::u16string(1'000'000, u')'));
    std::u16string mixed;
    for (int i = 0; i < 250'000; ++i)
        mixed += u"«(“)";
    texts.push_back(mixed);
    std::u16string words;
    while (words.size() < 5'000'000)
        words += u"слово ( и «ещё» слово, ";
    texts.push_back(words);
    std::u16string breaks;
    for (int i = 0; i < 200'000; ++i)
        breaks += (i % 3 == 0) ? u"«a\r" : (i % 3 == 1 ? u"b»\n" : u"(c\r\n");
    texts.push_back(breaks);
    for (const std::u16string& text : texts) {
        const ExactAnalysis analysis = AnalyzePairs(text, pairs);
        for (const ExactFinding& finding : analysis.Findings) {
            EXPECT_LE(finding.Fixes.size(), kMaxSuggestions);
            for (const PartnerFix& fix : finding.Fixes)
                ASSERT_LE(fix.Offset + fix.Length, text.size());
        }
        // With a bound on the findings, the first ones as without it, and the pairing the same.
        PartnerOptions bounded;
        bounded.MaxFindings = 1000;
        const ExactAnalysis first = AnalyzePairs(text, pairs, bounded);
        EXPECT_EQ(first.Pairing.Unpaired, analysis.Pairing.Unpaired);
        ASSERT_EQ(first.Findings.size(), std::min<std::size_t>(analysis.Findings.size(), 1000));
        for (std::size_t i = 0; i < first.Findings.size(); ++i) {
            EXPECT_EQ(first.Findings[i].Offset, analysis.Findings[i].Offset);
            EXPECT_EQ(first.Findings[i].Fixes, analysis.Findings[i].Fixes);
        }
    }
}

}  // namespace
}  // namespace morv
