// From the stored options to what a check run reads: the one mapping of the window's check
// boxes, fields and their ranges onto CheckInputs, used by the window and by morv-check alike.
#pragma once

#include "checks/check_run.h"
#include "settings/morv_settings.h"

namespace morv {

struct FieldRange {
    int Minimum;
    int Maximum;
};

// The ranges of the number fields: the excerpt length N and the paragraph skip K.
inline constexpr FieldRange kExcerptLengthRange{0, 1000};
inline constexpr FieldRange kParagraphSkipRange{0, 1000};

// The inputs of a run over `settings` (SourceText left empty). Numbers outside their field's
// range are brought into it, as the field does when it loses the focus.
CheckInputs CheckInputsFrom(const MorvSettings& settings);

}  // namespace morv
