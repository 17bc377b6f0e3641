/*
 * Runs the exact pairing for the ticked pairs and turns its findings into placed ones, each with
 * an excerpt and placed fixes. Set-aside counts of all pairs are summed into one. Every offset
 * (each mark, then the start and end of each of its fixes) goes to PlacesOf in one list. The list
 * is read back by a running index in the same order it was pushed.
 */
#include "cli/exact_findings.h"

#include "checks/cut.h"
#include "cli/checked_text.h"

namespace morv::cli {

ExactResult CheckExactly(std::u16string_view paneText, const CheckInputs& checks) {
    const std::vector<MarkPair> pairs =
        TickedPairs(checks.CheckGuillemets, checks.CheckCurlyQuotes, checks.CheckParentheses,
                    checks.CheckCustomPair, checks.CustomPair);
    ExactResult result;
    // With no pair ticked the result stays empty, its set-aside counts zero.
    if (pairs.empty())
        return result;
    PartnerOptions options;
    options.SpeakerSeparator = checks.SpeakerSeparator;
    ExactAnalysis analysis = AnalyzePairs(paneText, pairs, options);
    for (const SetAsideCounts& counts : analysis.Pairing.SetAside) {
        result.SetAside.ListMarkers += counts.ListMarkers;
        result.SetAside.Emoticons += counts.Emoticons;
        result.SetAside.Apostrophes += counts.Apostrophes;
    }
    // Findings past the cap are cut before placing, so they cost no place lookups; only their
    // number is kept.
    if (analysis.Findings.size() > kMaxFindings) {
        result.OmittedFindings = analysis.Findings.size() - kMaxFindings;
        analysis.Findings.resize(kMaxFindings);
    }

    // Every place in one walk over the text: the marks, and where each fix starts and ends.
    std::vector<std::size_t> offsets;
    for (const ExactFinding& finding : analysis.Findings) {
        offsets.push_back(finding.Offset);
        for (const PartnerFix& fix : finding.Fixes) {
            offsets.push_back(fix.Offset);
            // For an insertion Length is 0, so the end place equals the start.
            offsets.push_back(fix.Offset + fix.Length);
        }
    }
    const std::vector<TextPlace> places = PlacesOf(paneText, offsets);
    const std::int64_t n = checks.ExcerptLength;
    std::size_t next = 0;
    result.Findings.reserve(analysis.Findings.size());
    for (ExactFinding& finding : analysis.Findings) {
        PlacedExactFinding placed;
        placed.Place = places[next++];
        // Cut takes a 1-based position: an opening mark's excerpt starts at the mark, a closing
        // one's n units earlier; Offset 9 with n 5 gives position 10 and a start of 5.
        const std::int64_t position = static_cast<std::int64_t>(finding.Offset) + 1;
        placed.Excerpt = std::u16string(finding.Opening ? Cut(paneText, position, n)
                                                        : Cut(paneText, position - n, n));
        for (const PartnerFix& fix : finding.Fixes) {
            const TextPlace start = places[next++];
            const TextPlace end = places[next++];
            placed.Fixes.push_back({fix, start, end});
        }
        placed.Finding = std::move(finding);
        result.Findings.push_back(std::move(placed));
    }
    return result;
}

}  // namespace morv::cli
