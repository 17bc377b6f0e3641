// One text through the window's check run, kept as data: the report lines, the status line and
// the notices exactly as the window would show them, and beside them every finding with its
// kind, mark and place, and every pair's counts. Standard C++ only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "checks/check_run.h"
#include "checks/line_column.h"

namespace morv::cli {

using FindingKind = morv::FindingKind;

struct Finding {
    FindingKind Kind;
    char16_t Mark;              // the reported unit: the opening or closing mark, or the separator
    std::size_t Offset;         // 0-based, in UTF-16 units of the checked (pane) text
    LineColumn Place;           // as the window shows the text, both from 1
    std::size_t DisplayColumn;  // as a terminal shows Place's line: see text_places.h
    std::size_t ReportLine;     // index into CheckedText::ReportLines
    std::u16string Speaker;     // RepeatedSpeaker: what stands before the separator on its line
};

using PairCount = morv::PairCount;

// Findings kept per text: a hostile text (a hundred million « in a row) would otherwise need
// gigabytes for its report. Those past it are counted, not kept; the counts of every pair and
// the status line still cover the whole text.
inline constexpr std::size_t kMaxFindings = 100000;

struct CheckedText {
    std::vector<std::u16string> ReportLines;  // as the checks wrote them, headers included
    std::u16string Status;
    std::vector<std::u16string> Notices;  // in the order they would be shown
    std::vector<Finding> Findings;        // in report order; kMaxFindings at most
    std::vector<PairCount> Counts;        // in check order
    std::size_t OmittedFindings = 0;      // found after the first kMaxFindings, with their lines
};

// Runs the checks of `options` (its SourceText is ignored) over `paneText`, which must be in
// pane form (paragraphs joined by CR LF: see checks/pane_text.h).
CheckedText CheckText(std::u16string_view paneText, const CheckInputs& options);

// The findings in the order of the text, so that an editor's "next" always goes forward;
// findings on one mark keep the report's order.
std::vector<const Finding*> InTextOrder(const CheckedText& checked);

}  // namespace morv::cli
