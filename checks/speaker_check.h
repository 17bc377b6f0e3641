// The speaker alternation check: in a transcript each paragraph starts with the speaker's
// identifier, then the separator; two consecutive equal identifiers suggest a paragraph
// given to the wrong speaker.
//
// Exactly as users know it from the original rules, quirks included: a paragraph starts only
// after a CR; the first `paragraphSkip` code units from the CR itself are skipped; everything
// else up to a one-unit separator is the identifier (blanks and line breaks included);
// a paragraph without the separator carries its units into the next identifier; a separator
// of any length other than one never matches.
#pragma once

#include <string_view>

#include "checks/report_writer.h"
#include "checks/run_progress.h"

namespace morv {

// Writes the header and one excerpt (N units from the separator on) per repeated speaker.
// One unit of work per code unit of the text; when the ticker stops it, the excerpts written
// so far stay.
void CheckSpeakerAlternation(std::u16string_view text, int paragraphSkip, int excerptLength,
                             std::u16string_view separator, ReportWriter& report,
                             ProgressTicker* ticker = nullptr);

}  // namespace morv
