/*
 * Runs the checks on a document's text and places their findings at the document's own UTF-16
 * offsets, then keeps those findings in step with edits until the next check. CheckDocument builds
 * a pane-form view of the text (PaneText), runs the count-based and the exact checks on it, maps
 * every offset back through DocumentOffset and merges the two lists by offset. FollowEdit drops
 * the findings an edit touches and shifts the ones after it. The stop flag is read between these
 * steps only.
 */
#include "cli/lsp/document_check.h"

#include <algorithm>

#include "checks/pane_text.h"
#include "cli/checked_text.h"
#include "cli/exact_findings.h"
#include "cli/finding_kinds.h"

namespace morv::cli::lsp {
namespace {

QString ToQ(std::u16string_view units) {
    return QStringView(units.data(), qsizetype(units.size())).toString();
}

// The text in pane form, and how its offsets map back: every paragraph break that is not a
// CR LF already grows by one unit, whose pane offset is kept.
class PaneText {
public:
    // pane_ views the caller's text until a break has to grow; only then is a copy built in
    // storage_, so text without lone breaks is never copied.
    explicit PaneText(std::u16string_view text) : pane_(text) {
        const std::size_t size = text.size();
        std::size_t copied = 0;  // units of `text` already in storage_
        for (std::size_t i = 0; i < size; ++i) {
            const char16_t c = text[i];
            // Letters of any alphabet in use sort between these two: one test for most units.
            if ((c > u'\r' && c < u'\u2029') || !IsParagraphBreakUnit(c)) [[likely]]
                continue;
            // A CR LF pair is already in pane form: both units are passed over and nothing is
            // recorded.
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') {
                ++i;
                continue;
            }
            if (storage_.empty())
                storage_.reserve(size + size / 16);
            // The run before the break is copied, then the break unit is replaced by CR LF. For
            // "a\nb" storage_ becomes "a\r\nb" and grown_ holds 2, the pane offset of the added
            // LF.
            storage_.append(text.substr(copied, i - copied));
            storage_ += u"\r\n";
            grown_.push_back(storage_.size() - 1);
            copied = i + 1;
        }
        // With no break grown, storage_ stays empty and pane_ keeps viewing the input text.
        if (!grown_.empty()) {
            storage_.append(text.substr(copied));
            pane_ = storage_;
        }
    }

    std::u16string_view Text() const { return pane_; }

    // The document offset of a pane offset; the added unit of a break stands on the break.
    qsizetype DocumentOffset(std::size_t pane) const {
        // Each grown unit at or before `pane` moves it back by one. With grown_ {2}: pane 1 (the
        // CR) gives 1, pane 2 (the added LF) also gives 1, the break itself, and pane 3 gives 2.
        const auto before = std::upper_bound(grown_.begin(), grown_.end(), pane) - grown_.begin();
        return qsizetype(pane) - qsizetype(before);
    }

private:
    std::u16string storage_;
    std::u16string_view pane_;
    std::vector<std::size_t> grown_;  // pane offsets of the units breaks grew by, ascending
};

// The pair a count-based finding's mark belongs to, for its key; the speaker check's separator
// stands for both marks of a repeated speaker.
std::pair<char16_t, char16_t> PairOf(const Finding& finding, const CheckInputs& checks) {
    // An empty separator gives the pair of two zero units.
    if (finding.Kind == FindingKind::RepeatedSpeaker) {
        const char16_t separator =
            checks.SpeakerSeparator.empty() ? u'\0' : checks.SpeakerSeparator.front();
        return {separator, separator};
    }
    // A surplus opening mark is matched against each ticked pair's opening mark, any other kind
    // against its closing mark.
    const bool opening = finding.Kind == FindingKind::SurplusOpening;
    for (const MarkPair& pair :
         TickedPairs(checks.CheckGuillemets, checks.CheckCurlyQuotes, checks.CheckParentheses,
                     checks.CheckCustomPair, checks.CustomPair)) {
        if ((opening ? pair.Open : pair.Close) == finding.Mark)
            return {pair.Open, pair.Close};
    }
    // A mark that belongs to no ticked pair is keyed as a pair with itself.
    return {finding.Mark, finding.Mark};
}

}  // namespace

std::optional<std::vector<DocumentFinding>> CheckDocument(QStringView text,
                                                          const CheckInputs& checks,
                                                          const std::atomic<bool>* stop) {
    // The flag carries no data, so a relaxed load is enough.
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    const PaneText pane(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                            std::size_t(text.size())));
    if (stopped())
        return std::nullopt;
    // The counted and exact checks both read the pane text, so their offsets are pane offsets
    // until mapped back below.
    const CheckedText counted = CheckText(pane.Text(), checks);
    if (stopped())
        return std::nullopt;
    ExactResult exact = CheckExactly(pane.Text(), checks);
    if (stopped())
        return std::nullopt;

    std::vector<DocumentFinding> findings;
    findings.reserve(counted.Findings.size() + exact.Findings.size());
    for (const Finding* finding : InTextOrder(counted)) {
        DocumentFinding found;
        found.code = KindName(finding->Kind);
        found.offset = pane.DocumentOffset(finding->Offset);
        found.mark = finding->Mark;
        found.message = FindingMessage(*finding, counted.ReportLines[finding->ReportLine]);
        const auto [open, close] = PairOf(*finding, checks);
        // The key is taken from the pane text, so its surroundings see CR LF line ends whatever
        // the document's own are.
        found.key = ToQ(FindingKey(pane.Text(), finding->Offset, open, close));
        findings.push_back(std::move(found));
    }
    // The boundary of the two halves. inplace_merge below assumes each half is already sorted by
    // offset.
    const std::size_t counts = findings.size();
    for (PlacedExactFinding& placed : exact.Findings) {
        ExactFinding& finding = placed.Finding;
        DocumentFinding found;
        found.code = NoPartnerName();
        found.offset = pane.DocumentOffset(finding.Offset);
        found.mark = finding.Mark;
        found.key = ToQ(finding.Key);
        // The exact finding's own offsets are rewritten too, so that `exact` agrees with `offset`
        // in document units.
        finding.Offset = std::size_t(found.offset);
        for (PartnerFix& fix : finding.Fixes) {
            // The end is mapped before fix.Offset is overwritten. A fix over a grown CR LF
            // shrinks: pane offset 1, length 2 in "a\r\nbc" becomes offset 1, length 1.
            const std::size_t end = std::size_t(pane.DocumentOffset(fix.Offset + fix.Length));
            fix.Offset = std::size_t(pane.DocumentOffset(fix.Offset));
            fix.Length = end - fix.Offset;
        }
        found.exact = std::move(finding);
        findings.push_back(std::move(found));
    }
    // inplace_merge is stable, so on equal offsets the count-based finding stays ahead of the
    // exact one.
    std::inplace_merge(
        findings.begin(), findings.begin() + qsizetype(counts), findings.end(),
        [](const DocumentFinding& a, const DocumentFinding& b) { return a.offset < b.offset; });
    return findings;
}

void FollowEdit(std::vector<DocumentFinding>& findings, const UnitEdit& edit) {
    const qsizetype editEnd = edit.start + edit.removed;
    const qsizetype shift = edit.inserted - edit.removed;
    // A finding spans its mark and all its fixes. It goes when that span touches the edit, even
    // only at an end. With the mark at 10, an insertion at 10 or 11 removes it, while one at 9 or
    // 12 keeps it.
    std::erase_if(findings, [&](DocumentFinding& finding) {
        qsizetype first = finding.offset;
        qsizetype last = finding.offset + 1;
        if (finding.exact) {
            for (const PartnerFix& fix : finding.exact->Fixes) {
                first = std::min(first, qsizetype(fix.Offset));
                last = std::max(last, qsizetype(fix.Offset + fix.Length));
            }
        }
        if (editEnd < first)
            return false;
        if (edit.start > last)
            return false;
        return true;
    });
    // Every finding left lies wholly before the edit or wholly after it, so comparing the mark's
    // offset with editEnd is enough to decide whether its fixes shift as well.
    for (DocumentFinding& finding : findings) {
        if (finding.offset < editEnd)
            continue;  // before the edit (the ones it touched are gone)
        finding.offset += shift;
        if (finding.exact) {
            finding.exact->Offset = std::size_t(finding.offset);
            for (PartnerFix& fix : finding.exact->Fixes)
                fix.Offset = std::size_t(qsizetype(fix.Offset) + shift);
        }
    }
}

}  // namespace morv::cli::lsp
