#include "checks/check_run.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/literal_model.h"
#include "tests/recording_sink.h"
#include "tests/test_text.h"

namespace morv {
namespace {

using namespace std::string_literals;

using testing::LiteralModel;
using testing::Paragraphs;
using testing::PositionRecordingSink;
using testing::RecordingSink;

TEST(CheckRun, NoBoxTickedOnlyClears) {
    RecordingSink sink;
    sink.Status = u"old status";
    CheckInputs in;
    in.SourceText = u"«a «b» (";
    RunChecks(in, sink);
    EXPECT_EQ(sink.Calls, (std::vector<std::u16string>{u"status:", u"clear"}));
}

TEST(CheckRun, SpeakersFirstThenPairsInTableOrder) {
    const std::u16string text = Paragraphs(u"A – «x / B – (y / B – [z]");
    RecordingSink sink;
    CheckInputs in;
    in.SourceText = text;
    in.CheckSpeakers = in.CheckGuillemets = in.CheckCurlyQuotes = in.CheckParentheses =
        in.CheckCustomPair = true;
    in.ParagraphSkip = 2;
    in.ExcerptLength = 3;
    RunChecks(in, sink);

    EXPECT_EQ(sink.Status, u"« - 1; » - 0“ - 0; ” - 0( - 1; ) - 0[ - 1; ] - 1");
    const std::vector<std::u16string> report = {
        u"<<<ПРЕДПОЛОЖИТЕЛЬНО ОШИБКА В ИДЕНТИФИКАЦИИ>>>",
        u"– [",
        u"ОТКРЫВАЮЩИЕСЯ «:",
        u"«x\r",
        u"ЗАКРЫВАЮЩИЕСЯ ”:",
        u"ОТКРЫВАЮЩИЕСЯ (:",
        u"(y\r",
        u"ЗАКРЫВАЮЩИЕСЯ ]:",
    };
    EXPECT_EQ(sink.Report, report);
}

TEST(CheckRun, CustomPairTakesItsFirstTwoUnits) {
    struct Case {
        std::u16string custom;
        std::u16string text;
        std::vector<std::u16string> calls;
    };
    const Case cases[] = {
        // Units past the second are ignored.
        {u"[]x",
         u"[a] x",
         {u"status:", u"clear", u"status:[ - 1; ] - 1",
          u"notify:Количество равное []. Все правильно.", u"line:ЗАКРЫВАЮЩИЕСЯ ]:"}},
        // A lone unit is paired with a mark that shows as nothing; every x is reported,
        // the last one after the scan.
        {u"x",
         u"axbxcx",
         {u"status:", u"clear", u"status:x - 3;  - 0", u"line:ОТКРЫВАЮЩИЕСЯ x:", u"line:xbxc",
          u"line:xcx", u"line:x"}},
        // Code unit 0 (a pane takes it from the clipboard) is no closing mark of a lone unit.
        {u"x",
         u"x\0x\0\0"s,
         {u"status:", u"clear", u"status:x - 2;  - 0", u"line:ОТКРЫВАЮЩИЕСЯ x:", u"line:x\0x\0"s,
          u"line:x\0\0"s}},
        // ...but it is the closing mark of a pair that names it.
        {u"x\0"s,
         u"x\0x\0\0"s,
         {u"status:", u"clear", u"status:x - 2;  - 3", u"line:ЗАКРЫВАЮЩИЕСЯ :", u"line:x\0x\0"s}},
        // An empty custom pair has nothing to look for.
        {u"", u"[a", {u"status:", u"clear"}},
    };
    for (const auto& c : cases) {
        RecordingSink sink;
        CheckInputs in;
        in.SourceText = c.text;
        in.CheckCustomPair = true;
        in.CustomPair = c.custom;
        in.ExcerptLength = 4;
        RunChecks(in, sink);
        EXPECT_EQ(sink.Calls, c.calls) << ::testing::PrintToString(c.custom);
    }
}

TEST(CheckRun, SamePairTwiceIsCheckedTwice) {
    RecordingSink sink;
    CheckInputs in;
    in.SourceText = u"(a (b)";
    in.CheckParentheses = in.CheckCustomPair = true;
    in.CustomPair = u"()";
    RunChecks(in, sink);
    EXPECT_EQ(sink.Status, u"( - 2; ) - 1( - 2; ) - 1");
    EXPECT_EQ(sink.Report, (std::vector<std::u16string>{u"ОТКРЫВАЮЩИЕСЯ (:", u"(a (b)",
                                                        u"ОТКРЫВАЮЩИЕСЯ (:", u"(a (b)"}));
}

TEST(CheckRun, PositionsPointAtTheReportedMarks) {
    const std::u16string text = Paragraphs(u"A – x / B – y / B – «z« »»»");
    PositionRecordingSink sink;
    CheckInputs in;
    in.SourceText = text;
    in.CheckSpeakers = in.CheckGuillemets = in.CheckParentheses = true;
    in.ParagraphSkip = 2;
    RunChecks(in, sink);

    std::vector<std::size_t> positions;
    for (const auto& call : sink.Calls) {
        if (call.starts_with(u"@"))
            positions.push_back(std::stoul(std::string(call.begin() + 1, call.end())));
    }
    // The third separator, then the two closings followed by another closing.
    const std::size_t separator = text.find(u"– «") + 1;
    const std::size_t closing = text.find(u"»") + 1;
    EXPECT_EQ(positions, (std::vector<std::size_t>{separator, closing, closing + 1}));
    for (std::size_t p : positions)
        EXPECT_TRUE(text[p - 1] == u'–' || text[p - 1] == u'»');

    // The text channel is the same with or without positions.
    RecordingSink plain;
    RunChecks(in, plain);
    std::vector<std::u16string> withoutPositions;
    for (const auto& call : sink.Calls) {
        if (!call.starts_with(u"@"))
            withoutPositions.push_back(call);
    }
    EXPECT_EQ(withoutPositions, plain.Calls);
}

// A run asked to stop writes nothing more, at whatever question it stops; asked to go on it
// writes exactly what the run without questions writes. Its account of the work done only
// grows, up to the whole.
TEST(CheckRun, StopsWhereItIsAskedTo) {
    // Several strides of text, every pair with findings on both sides of the scan, and
    // enough plain words between them to keep the run quick.
    const std::u16string words(200, u'w');
    std::u16string text;
    while (text.size() < 3 * ProgressTicker::kStride)
        text += Paragraphs(u"A – «a» «b (c “d / A – e) ) [f / B – ” x ") + words;
    CheckInputs in;
    in.SourceText = text;
    in.CheckSpeakers = in.CheckGuillemets = in.CheckCurlyQuotes = in.CheckParentheses =
        in.CheckCustomPair = true;
    in.ExcerptLength = 20;

    class Asker : public RunProgress {
    public:
        explicit Asker(int stopAt) : stopAt_(stopAt) {}
        bool KeepGoing(std::size_t done, std::size_t total) override {
            EXPECT_GE(done, lastDone);
            EXPECT_LE(done, total);
            lastDone = done;
            CallsWhenAsked.push_back(sink->Calls.size());
            return int(CallsWhenAsked.size()) != stopAt_;
        }
        RecordingSink* sink = nullptr;
        std::vector<std::size_t> CallsWhenAsked;  // the sink's calls so far, at each question
        std::size_t lastDone = 0;

    private:
        int stopAt_;
    };

    RecordingSink plain;
    RunChecks(in, plain);
    RecordingSink full;
    Asker never(0);
    never.sink = &full;
    EXPECT_TRUE(RunChecks(in, full, never));
    EXPECT_EQ(full.Calls, plain.Calls);
    const int questions = int(never.CallsWhenAsked.size());
    ASSERT_GT(questions, 12);  // speaker scan, pair scan and excerpts each ask several times

    for (int stopAt = 1; stopAt <= questions; ++stopAt) {
        RecordingSink stopped;
        Asker asker(stopAt);
        asker.sink = &stopped;
        EXPECT_FALSE(RunChecks(in, stopped, asker)) << stopAt;
        EXPECT_EQ(int(asker.CallsWhenAsked.size()), stopAt);
        const std::vector<std::u16string> upToTheStop(
            plain.Calls.begin(), plain.Calls.begin() + std::ptrdiff_t(stopped.Calls.size()));
        EXPECT_EQ(stopped.Calls, upToTheStop) << stopAt;
        EXPECT_EQ(stopped.Calls.size(), asker.CallsWhenAsked.back()) << stopAt;
    }
}

// The fused engine against the literal model, on random short texts built from the marks,
// line breaks and separators that matter, with random options.
TEST(CheckRun, AgreesWithTheLiteralModelOnRandomTexts) {
    const std::u16string alphabet =
        u"«»“”()[]!x –:\r\n\r\n\r\n"
        u"\u0000\u00A0";
    const std::u16string customs[] = {u"[]", u"()", u"!!", u"x", u"", u"[]x", u"«»", u"\r\n"};
    const std::u16string separators[] = {u"–", u":", u"--", u"", u"\r", u"x"};

    std::mt19937 random(20261212);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (int round = 0; round < 20000; ++round) {
        // Every fourth text is longer and mostly plain letters, so that marks and line ends
        // fall alone, at every place of a block of units the searches compare at once.
        std::u16string text;
        const bool sparse = round % 4 == 0;
        const int length = sparse ? pick(300) : pick(40);
        for (int i = 0; i < length; ++i)
            text.push_back(sparse && pick(8) != 0 ? u'y' : alphabet[pick(int(alphabet.size()))]);

        CheckInputs in;
        in.SourceText = text;
        in.CheckSpeakers = pick(2);
        in.CheckGuillemets = pick(2);
        in.CheckCurlyQuotes = pick(2);
        in.CheckParentheses = pick(2);
        in.CheckCustomPair = pick(2);
        in.CustomPair = customs[pick(std::size(customs))];
        in.ExcerptLength = pick(14) - 1;
        in.ParagraphSkip = pick(6) - 1;
        in.SpeakerSeparator = separators[pick(std::size(separators))];

        RecordingSink engine, model;
        RunChecks(in, engine);
        LiteralModel(in, model).Run();
        ASSERT_EQ(engine.Calls, model.Calls)
            << "round " << round << " text " << ::testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace morv
