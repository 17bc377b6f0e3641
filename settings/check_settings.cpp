#include "settings/check_settings.h"

#include <algorithm>

namespace morv {

CheckInputs CheckInputsFrom(const MorvSettings& settings) {
    CheckInputs inputs;
    inputs.CheckSpeakers = settings.ProvResp;
    inputs.CheckGuillemets = settings.KavEl;
    inputs.CheckCurlyQuotes = settings.KavEn;
    inputs.CheckParentheses = settings.Krug;
    inputs.CheckCustomPair = settings.Any;
    inputs.CustomPair = settings.AnyKey;
    inputs.ExcerptLength = std::clamp(settings.ExcerptLength, kExcerptLengthRange.Minimum,
                                      kExcerptLengthRange.Maximum);
    inputs.ParagraphSkip = std::clamp(settings.ParagraphSkip, kParagraphSkipRange.Minimum,
                                      kParagraphSkipRange.Maximum);
    inputs.SpeakerSeparator = settings.Separator;
    return inputs;
}

}  // namespace morv
