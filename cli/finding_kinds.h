// What each kind of finding is called in morv-check's output: its name in JSON and SARIF, its
// Russian description, and the one-line message of a finding. Qt Core only.
#pragma once

#include <QString>
#include <array>
#include <string>
#include <string_view>

#include "cli/checked_text.h"
#include "cli/exact_findings.h"

namespace morv::cli {

inline constexpr std::array kFindingKinds = {
    FindingKind::SurplusOpening, FindingKind::SurplusClosing, FindingKind::RepeatedSpeaker};

// "surplus-opening", "surplus-closing", "repeated-speaker".
QString KindName(FindingKind kind);
// What the kind means, one Russian sentence.
QString KindDescription(FindingKind kind);
// The kind's position in kFindingKinds.
std::size_t KindIndex(FindingKind kind);

// A text on one line of a message: every line break, CR LF counted once, shows as "↵".
QString OnOneLine(std::u16string_view text);

// What the finding is, with its excerpt: "лишняя открывающая «: "«b↵(c↵"".
QString FindingMessage(const Finding& finding, std::u16string_view excerpt);

// The exact pairing's finding: its name in JSON and SARIF ("no-partner"), its description, and
// its one-line message: "у « нет пары: вставить » в 2:17 (уверенно); или в 2:30, 3:1".
QString NoPartnerName();
QString NoPartnerDescription();
QString NoPartnerMessage(const PlacedExactFinding& finding, bool displayColumns);
// What a fix does, in words: "вставить » в 2:17", "удалить «".
QString FixDescription(const PlacedFix& fix, bool displayColumns);

}  // namespace morv::cli
