/*
 * Copies the stored options onto a run's inputs one field at a time, leaves SourceText untouched,
 * and brings the two number fields into their ranges.
 */
#include "settings/check_settings.h"

#include <algorithm>

namespace morv {

CheckInputs CheckInputsFrom(const MorvSettings& settings) {
    CheckInputs inputs;
    inputs.CheckSpeakers = settings.CheckSpeakers;
    inputs.CheckGuillemets = settings.CheckGuillemets;
    inputs.CheckCurlyQuotes = settings.CheckCurlyQuotes;
    inputs.CheckParentheses = settings.CheckParentheses;
    inputs.CheckCustomPair = settings.CheckCustomPair;
    inputs.CustomPair = settings.CustomPair;
    // A stored ExcerptLength of 5000 becomes 1000 and one of -3 becomes 0; the paragraph skip is
    // clamped the same way.
    inputs.ExcerptLength = std::clamp(settings.ExcerptLength, kExcerptLengthRange.Minimum,
                                      kExcerptLengthRange.Maximum);
    inputs.ParagraphSkip = std::clamp(settings.ParagraphSkip, kParagraphSkipRange.Minimum,
                                      kParagraphSkipRange.Maximum);
    inputs.SpeakerSeparator = settings.Separator;
    return inputs;
}

}  // namespace morv
