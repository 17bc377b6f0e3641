#include "checks/check_run.h"

#include <vector>

#include "checks/exact_pairing.h"
#include "checks/pair_check.h"
#include "checks/report_writer.h"
#include "checks/speaker_check.h"

namespace morv {
namespace {

// The work is one unit per code unit for the speaker scan and for the pairs' scan, and as much
// again for writing the pairs' excerpts, however many there turn out to be. The run asks
// before each check and before each pair's results, so that a run stopped while a notice was
// open writes nothing after it.
bool Run(const CheckInputs& inputs, CheckSink& sink, RunProgress* progress) {
    sink.SetStatusText(u"");
    sink.ClearReport();
    ReportWriter report(sink);

    // A lone custom unit has no closing mark, and the U+0000 standing for it shows as nothing.
    const std::vector<MarkPair> pairs =
        TickedPairs(inputs.CheckGuillemets, inputs.CheckCurlyQuotes, inputs.CheckParentheses,
                    inputs.CheckCustomPair, inputs.CustomPair);

    const std::size_t size = inputs.SourceText.size();
    const std::size_t speakerWork = inputs.CheckSpeakers ? size : 0;
    const std::size_t pairWork = pairs.empty() ? 0 : size;
    ProgressTicker ticker(progress, speakerWork + 2 * pairWork);

    if (inputs.CheckSpeakers) {
        ticker.BeginPhase(speakerWork, speakerWork);
        if (!ticker.Checkpoint())
            return false;
        CheckSpeakerAlternation(inputs.SourceText, inputs.ParagraphSkip, inputs.ExcerptLength,
                                inputs.SpeakerSeparator, report, &ticker);
        if (ticker.Stopped())
            return false;
    }
    if (pairs.empty())
        return true;

    ticker.BeginPhase(pairWork, size);
    if (!ticker.Checkpoint())
        return false;
    const std::vector<PairState> states = ScanPairs(inputs.SourceText, pairs, &ticker);
    if (ticker.Stopped())
        return false;

    std::size_t findings = 0;
    for (const PairState& state : states)
        findings += FindingCount(state);
    const std::size_t excerptWork =
        static_cast<std::size_t>(inputs.ExcerptLength < 0 ? 0 : inputs.ExcerptLength) + 1;
    ticker.BeginPhase(pairWork, findings * excerptWork);
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        if (!ticker.Checkpoint())
            return false;
        CountPairMarks(states[p], pairs[p], sink);
        if (!ticker.Checkpoint())
            return false;
        ReportSurplusMarks(states[p], pairs[p], inputs.SourceText, inputs.ExcerptLength, report,
                           &ticker);
        if (ticker.Stopped())
            return false;
    }
    return true;
}

}  // namespace

void RunChecks(const CheckInputs& inputs, CheckSink& sink) {
    Run(inputs, sink, nullptr);
}

bool RunChecks(const CheckInputs& inputs, CheckSink& sink, RunProgress& progress) {
    return Run(inputs, sink, &progress);
}

}  // namespace morv
