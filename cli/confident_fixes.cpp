#include "cli/confident_fixes.h"

#include <algorithm>

namespace morv::cli {
namespace {

// Whether the edit puts a closing mark of its finding's pair in (a finding of an opening mark
// misses its closing one).
bool ClosesAPair(const TextEdit& edit, const std::vector<const ExactFinding*>& findings) {
    return findings[edit.Finding]->Opening;
}

}  // namespace

ConfidentFixes ChooseConfidentFixes(const std::vector<const ExactFinding*>& findings) {
    ConfidentFixes chosen;
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const ExactFinding& finding = *findings[i];
        if (finding.Fixes.empty() || !finding.Fixes.front().Preferred) {
            chosen.Left.push_back(i);
            continue;
        }
        const PartnerFix& fix = finding.Fixes.front();
        chosen.Edits.push_back({fix.Offset, fix.Length, fix.Text, i});
    }
    std::stable_sort(chosen.Edits.begin(), chosen.Edits.end(),
                     [&](const TextEdit& a, const TextEdit& b) {
                         if (a.Offset != b.Offset)
                             return a.Offset < b.Offset;
                         // An insertion before a deletion at the same unit: it goes before it.
                         if ((a.Length == 0) != (b.Length == 0))
                             return a.Length == 0;
                         const bool aCloses = ClosesAPair(a, findings);
                         const bool bCloses = ClosesAPair(b, findings);
                         if (aCloses != bCloses)
                             return aCloses;
                         return findings[a.Finding]->Offset > findings[b.Finding]->Offset;
                     });
    // Edits that overlap: the later one is left. Insertions at the ends of a deletion do not.
    std::vector<TextEdit> kept;
    std::size_t deleteStart = 0;  // the last deletion kept
    std::size_t deleteEnd = 0;
    for (TextEdit& edit : chosen.Edits) {
        const bool overlaps = edit.Length == 0
                                  ? edit.Offset > deleteStart && edit.Offset < deleteEnd
                                  : edit.Offset < deleteEnd;
        if (overlaps) {
            chosen.Left.push_back(edit.Finding);
            continue;
        }
        if (edit.Length > 0) {
            deleteStart = edit.Offset;
            deleteEnd = edit.Offset + edit.Length;
        }
        kept.push_back(std::move(edit));
    }
    chosen.Edits = std::move(kept);
    std::sort(chosen.Left.begin(), chosen.Left.end());
    return chosen;
}

std::u16string ApplyEdits(std::u16string_view text, const std::vector<TextEdit>& edits) {
    std::u16string out;
    std::size_t added = 0;
    for (const TextEdit& edit : edits)
        added += edit.Text.size();
    out.reserve(text.size() + added);
    std::size_t from = 0;
    for (const TextEdit& edit : edits) {
        const std::size_t at = std::min(std::max(edit.Offset, from), text.size());
        out.append(text.substr(from, at - from));
        out.append(edit.Text);
        from = std::min(at + edit.Length, text.size());
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace morv::cli
