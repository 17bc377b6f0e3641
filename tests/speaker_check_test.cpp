#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/check_run.h"
#include "tests/recording_sink.h"
#include "tests/test_text.h"

namespace morv {
namespace {

using testing::Paragraphs;
using testing::RecordingSink;

const std::u16string kHeader = u"<<<ПРЕДПОЛОЖИТЕЛЬНО ОШИБКА В ИДЕНТИФИКАЦИИ>>>";

std::vector<std::u16string> SpeakerReport(std::u16string_view shorthand, int skip,
                                          std::u16string separator = u"–", int excerpt = 10) {
    const std::u16string text = Paragraphs(shorthand);
    RecordingSink sink;
    CheckInputs in;
    in.SourceText = text;
    in.CheckSpeakers = true;
    in.ParagraphSkip = skip;
    in.ExcerptLength = excerpt;
    in.SpeakerSeparator = std::move(separator);
    RunChecks(in, sink);
    EXPECT_EQ(sink.Status, u"");
    return sink.Report;
}

struct SpeakerCase {
    std::u16string_view text;  // " / " stands for CR LF
    int skip;
    std::vector<std::u16string> excerpts;
};

TEST(SpeakerCheck, Examples) {
    const SpeakerCase cases[] = {
        {u"A – x / B – y / B – z", 2, {u"– z"}},
        {u"A – x / B – y / A – z", 2, {}},
        // The excerpt runs on into the next paragraph.
        {u"Вступление / Инт – вопрос / Респ – ответ / Респ – ещё / Инт – вопрос2",
         2,
         {u"– ещё\r\nИнт"}},
        // A paragraph without the separator carries into the next identifier.
        {u"A – x / B y / B – z / B – w", 2, {}},
        // ...and is compared as one string, however its paragraphs divide it.
        {u"A – x / B / yB – z / By / B – w", 2, {u"– w"}},
        {u"A – x / B / yB – z / By / C – w", 2, {}},
        {u"A – x / / B – y / B – z", 2, {u"– z"}},
        {u"A – x / / B – y / B – z", 3, {u"– z"}},
        // Both empty identifiers repeat: the first equals the empty starting value.
        {u"A – x / – y / – z", 2, {u"– y\r\n– z", u"– z"}},
        // With K of 0 or 1 every identifier carries the same CR LF or LF prefix...
        {u"A – x / B – y / B – z", 0, {u"– z"}},
        {u"A – x / B – y / B – z", 1, {u"– z"}},
        // ...so an empty line gives the identifier one line break more.
        {u"A – x / / B – y / B – z", 0, {}},
        {u"A – x / / B – y / B – z", 1, {}},
        // The skip reaches into the paragraph: "XB " and "YB " differ only in what is skipped.
        {u"A – x / XB – y / YB – z", 3, {u"– z"}},
        // Blanks belong to the identifier.
        {u"A – x / B – y / B  – z", 2, {}},
        // No line break: nothing is examined.
        {u"A – x B – x B – x", 2, {}},
        // The first examined identifier is compared with an empty one.
        {u"Intro / – y", 2, {u"– y"}},
        // A negative skip never runs out.
        {u"A – x / B – y / B – z", -1, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::u16string> expected = {kHeader};
        expected.insert(expected.end(), c.excerpts.begin(), c.excerpts.end());
        EXPECT_EQ(SpeakerReport(c.text, c.skip), expected)
            << ::testing::PrintToString(std::u16string(c.text)) << " K=" << c.skip;
    }
}

TEST(SpeakerCheck, OnlyAOneUnitSeparatorCanMatch) {
    for (const std::u16string separator : {u"--", u"", u"– "}) {
        EXPECT_EQ(SpeakerReport(u"A -- x / B -- y / B -- z", 2, separator),
                  std::vector<std::u16string>{kHeader})
            << ::testing::PrintToString(separator);
    }
    EXPECT_EQ(SpeakerReport(u"A: x / B: y / B: z", 2, u":"),
              (std::vector<std::u16string>{kHeader, u": z"}));
}

TEST(SpeakerCheck, ExcerptLengthAppliesFromTheSeparator) {
    EXPECT_EQ(SpeakerReport(u"A – x / B – y / B – zzzz", 2, u"–", 3),
              (std::vector<std::u16string>{kHeader, u"– z"}));
    EXPECT_EQ(SpeakerReport(u"A – x / B – y / B – z", 2, u"–", 0),
              (std::vector<std::u16string>{kHeader, u""}));
}

TEST(SpeakerCheck, LoneLineFeedsDoNotStartParagraphs) {
    // Only CR starts a paragraph; a text with bare LF breaks is never examined.
    const std::u16string text = u"A – x\nB – y\nB – z";
    RecordingSink sink;
    CheckInputs in;
    in.SourceText = text;
    in.CheckSpeakers = true;
    in.ParagraphSkip = 2;
    RunChecks(in, sink);
    EXPECT_EQ(sink.Report, std::vector<std::u16string>{kHeader});
}

}  // namespace
}  // namespace morv
