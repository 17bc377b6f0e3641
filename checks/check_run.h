// The check run behind the Start button: reads the options, clears the report and the
// status line, then runs the speaker alternation check and the paired-mark check for each
// ticked pair (« », “ ”, ( ), the custom pair), in that order, writing through a CheckSink.
//
// Contract: the sequence of sink calls (texts and order) is fully determined by the inputs.
// The source text is scanned as it is: line breaks are expected as CR LF but nothing is
// normalised, and every comparison is exact, code unit by code unit.
#pragma once

#include <string>
#include <string_view>

#include "checks/check_sink.h"
#include "checks/run_progress.h"

namespace morv {

struct CheckInputs {
    std::u16string_view SourceText;               // Memo1; line breaks arrive as CR LF
    bool CheckSpeakers = false;                   // ChBProvResp
    bool CheckGuillemets = false;                 // ChBKavEl
    bool CheckCurlyQuotes = false;                // ChBKavEn
    bool CheckParentheses = false;                // ChBkrug
    bool CheckCustomPair = false;                 // ChBany
    std::u16string CustomPair = u"[]";            // EAny text
    int ExcerptLength = 10;                       // SpinEdit1 value, N (0..1000)
    int ParagraphSkip = 0;                        // SEKolAfter value, K (0..1000)
    std::u16string SpeakerSeparator = u"\u2013";  // CBRazdText text
};

// The body of StartRun. A ticked custom pair whose text is empty is skipped: there is
// nothing to look for. A one-unit custom pair x has no closing mark: its closing count is 0
// (a code unit 0 in the text included), and the U+0000 that stands for the missing mark is
// left out of the status line, notice and header texts.
void RunChecks(const CheckInputs& inputs, CheckSink& sink);

// The same run, asking `progress` now and then whether to go on. True when it ran to its end;
// false when `progress` stopped it, after which it wrote nothing more.
bool RunChecks(const CheckInputs& inputs, CheckSink& sink, RunProgress& progress);

}  // namespace morv
