// The exact pairing's findings for morv-check: the marks without a partner (checks/
// partner_places.h) for the pairs the options tick, each placed as the other findings are
// (text_places.h), with its fixes placed too. Standard C++ only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "checks/check_run.h"
#include "checks/partner_places.h"
#include "cli/text_places.h"

namespace morv::cli {

struct PlacedFix {
    PartnerFix Fix;
    TextPlace Start;  // where the insertion goes, or the first unit deleted
    TextPlace End;    // just after the units deleted; Start for an insertion
};

struct PlacedExactFinding {
    ExactFinding Finding;
    TextPlace Place;  // of the mark
    std::u16string Excerpt;  // as the count-based check cuts one for a mark of that direction
    std::vector<PlacedFix> Fixes;
};

struct ExactResult {
    std::vector<PlacedExactFinding> Findings;  // in text order; kMaxFindings at most
    std::size_t OmittedFindings = 0;
    SetAsideCounts SetAside;  // all pairs together
};

// The exact analysis of `paneText` (in pane form) for the pairs `checks` ticks.
ExactResult CheckExactly(std::u16string_view paneText, const CheckInputs& checks);

}  // namespace morv::cli
