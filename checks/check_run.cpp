#include "checks/check_run.h"

#include <vector>

#include "checks/pair_check.h"
#include "checks/report_writer.h"
#include "checks/speaker_check.h"

namespace morv {

void RunChecks(const CheckInputs& inputs, CheckSink& sink) {
    sink.SetStatusText(u"");
    sink.ClearReport();
    ReportWriter report(sink);

    if (inputs.CheckSpeakers) {
        ProvResp(inputs.SourceText, inputs.ParagraphSkip, inputs.ExcerptLength,
                 inputs.SpeakerSeparator, report);
    }

    std::vector<MarkPair> pairs;
    if (inputs.CheckGuillemets)
        pairs.push_back({u'\u00AB', u'\u00BB'});
    if (inputs.CheckCurlyQuotes)
        pairs.push_back({u'\u201C', u'\u201D'});
    if (inputs.CheckParentheses)
        pairs.push_back({u'(', u')'});
    if (inputs.CheckCustomPair && !inputs.CustomPair.empty()) {
        // Units past the second are ignored; a lone unit is paired with U+0000.
        const std::u16string& custom = inputs.CustomPair;
        pairs.push_back({custom[0], custom.size() > 1 ? custom[1] : u'\0'});
    }
    if (pairs.empty())
        return;

    const std::vector<PairState> states = ScanPairs(inputs.SourceText, pairs);
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        CountKav(states[p], pairs[p], sink);
        FindAny(states[p], pairs[p], inputs.SourceText, inputs.ExcerptLength, report);
    }
}

}  // namespace morv
