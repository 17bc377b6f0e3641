/*
 * Keeps the marks without a partner that a pairing run found, and follows each of them through
 * later edits of the source document. PairExactly analyses a copy of the text. Begin maps that
 * checked text onto the document and starts recording edits. Take turns each finding's offsets
 * into document positions and replays the edits recorded meanwhile, so findings land where the
 * marks stand now. Every later edit reaches Follow through SourceChanged. Line:column results are
 * cached in places_ and dropped on each change, and ApplyFixes makes a set of fixes as one undo
 * step.
 */
#include "ui/findings/exact_finding_table.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include "ui/findings/source_edits.h"
#include "ui/widgets/paragraph_pieces.h"
#include "ui/widgets/text_units.h"

namespace morv {
namespace {

// QTextDocument reports each block boundary as this unit; Around stops there unless the next block
// carries on the same paragraph.
constexpr QChar kParagraphEnd(0x2029);
// ...and around a hidden finding's mark.
constexpr std::size_t kContext = 12;

// Where a place that stands for removed text (a deleted mark, an inserted one undone) goes with
// `edit`: text typed at it goes after it, so that the same mark typed there is found again.
int CollapsedAfter(const TextEdit& edit, int place) {
    // For an edit at 10 that removes 3 units and adds 5: place 10 stays 10, places 11 and 12
    // become 10, and place 13 becomes 15.
    if (place <= edit.position) {
        return place;
    }
    if (place < edit.position + edit.removed) {
        return edit.position;
    }
    return place + edit.added - edit.removed;
}

// A line break inside a paragraph would break the row it is shown in.
QString OnOneLine(std::u16string_view units) {
    // Both units become a single space, so the row stays on one line and the text keeps its
    // length.
    QString text = ToQString(units);
    text.replace(QChar(0x2028), u' ');
    text.replace(u'\t', u' ');
    return text;
}

}  // namespace

ExactPairingOutcome PairExactly(std::u16string_view text, const CheckInputs& inputs) {
    const std::vector<MarkPair> pairs =
        TickedPairs(inputs.CheckGuillemets, inputs.CheckCurlyQuotes, inputs.CheckParentheses,
                    inputs.CheckCustomPair, inputs.CustomPair);
    ExactPairingOutcome outcome;
    // With no pair ticked, the outcome has no findings, nothing omitted and no TooManyMarks.
    if (pairs.empty()) {
        return outcome;
    }
    // „ opens the inner quotation of «…».
    std::u16string units = u"\u201E";
    for (const MarkPair& pair : pairs) {
        units += pair.Open;
        units += pair.Close;
    }
    // Counts every unit that is „ or any ticked mark before the analysis runs; above kMaxMarks the
    // run reports TooManyMarks and no findings.
    std::size_t marks = 0;
    for (const char16_t unit : text) {
        marks += units.find(unit) != std::u16string::npos;
    }
    if (marks > ExactFindingTable::kMaxMarks) {
        outcome.TooManyMarks = true;
        return outcome;
    }
    PartnerOptions options;
    options.SpeakerSeparator = inputs.SpeakerSeparator;
    options.MaxFindings = ExactFindingTable::kMaxFindings;
    ExactAnalysis analysis = AnalyzePairs(text, pairs, options);
    // Unpaired marks that got no finding: 250 unpaired and 200 findings give 50 omitted.
    outcome.Omitted = analysis.Pairing.Unpaired.size() - analysis.Findings.size();
    outcome.Findings = std::move(analysis.Findings);
    return outcome;
}

ExactFindingTable::ExactFindingTable(QTextDocument* source, QObject* parent)
    : QObject(parent), source_(source) {
    // Every edit that SourceEdits reports for this document goes to SourceChanged.
    connect(SourceEdits::Of(source_), &SourceEdits::Edited, this, [this](const TextEdit& edit) {
        SourceChanged(edit.position, edit.removed, edit.added);
    });
}

void ExactFindingTable::Begin(const QString& checkedText) {
    findings_.clear();
    places_.clear();
    omitted_ = 0;
    tooManyMarks_ = false;
    editsSinceBegin_.clear();
    // checked_ turns offsets in the checked text into document positions as they stood at Begin.
    // Edits made from here until Take are recorded so they can be replayed.
    checked_ = CheckedToDocument(checkedText, *source_);
    recording_ = true;
    taken_ = false;
    // Emitted so the list empties as soon as a run starts.
    emit Changed();
}

void ExactFindingTable::Take(ExactPairingOutcome outcome) {
    std::vector<ExactFinding>& findings = outcome.Findings;
    omitted_ = outcome.Omitted;
    // A second cap; whatever is cut is added to omitted_.
    if (findings.size() > kMaxFindings) {
        omitted_ += findings.size() - kMaxFindings;
        findings.resize(kMaxFindings);
    }
    tooManyMarks_ = outcome.TooManyMarks;
    findings_.clear();
    findings_.reserve(findings.size());
    for (ExactFinding& finding : findings) {
        TrackedExactFinding tracked;
        // These positions are as of Begin; the loop below moves them through the edits made since
        // then.
        tracked.Position = checked_.Position(qsizetype(finding.Offset));
        for (const PartnerFix& fix : finding.Fixes) {
            tracked.FixPlaces.push_back(checked_.Position(qsizetype(fix.Offset)));
        }
        // With no test set, nothing starts hidden.
        tracked.Hidden = hidden_ && hidden_(finding.Key);
        tracked.Value = std::move(finding);
        for (const TextEdit& edit : editsSinceBegin_) {
            Follow(edit, tracked);
        }
        findings_.push_back(std::move(tracked));
    }
    recording_ = false;
    editsSinceBegin_.clear();
    taken_ = true;
    // Positions changed, so cached line:column places are invalid.
    places_.clear();
    emit Changed();
}

void ExactFindingTable::Clear() {
    // Changed goes out only if there was something to clear, so clearing an empty table stays
    // silent.
    const bool had = !findings_.empty() || taken_;
    findings_.clear();
    places_.clear();
    omitted_ = 0;
    tooManyMarks_ = false;
    editsSinceBegin_.clear();
    recording_ = false;
    taken_ = false;
    if (had) {
        emit Changed();
    }
}

std::size_t ExactFindingTable::ListedCount() const {
    return std::size_t(std::count_if(findings_.begin(), findings_.end(),
                                     [](const TrackedExactFinding& f) { return f.Listed(); }));
}

// A mark (a unit) moves with the edit or goes stale; once a fix has deleted it, or inserted its
// partner, the text itself tells whether the fix is still there: undo or redo changes exactly
// that one unit at its place.
void ExactFindingTable::Follow(const TextEdit& edit, TrackedExactFinding& finding) const {
    // Fix places move with the edit; a place whose text is removed becomes -1 and stays -1.
    for (int& place : finding.FixPlaces) {
        if (place >= 0) {
            place = PlaceAfter(edit, place).value_or(-1);
        }
    }
    if (finding.Stale) {
        return;
    }
    // True for an edit that inserts exactly one unit at `place`, where that unit now stands: the
    // undo of a deletion, or the redo of an insertion.
    auto reinserted = [&](int place, char16_t unit) {
        return edit.removed == 0 && edit.added == 1 && edit.position == place &&
               CharacterAt(place) == QChar(unit);
    };
    using Fix = TrackedExactFinding::Fix;
    // Deleted and not taken back means the mark is absent and Position stands for it. An edit that
    // puts the mark back there undoes the fix.
    if (finding.Applied == Fix::Deleted && !finding.TakenBack) {
        if (reinserted(finding.Position, finding.Value.Mark)) {
            finding.TakenBack = true;
        } else {
            finding.Position = CollapsedAfter(edit, finding.Position);
        }
    } else if (const std::optional<int> moved = UnitAfter(edit, finding.Position)) {
        finding.Position = *moved;
    } else if (finding.Applied == Fix::Deleted) {
        finding.TakenBack = false;  // deleted again: redone
        finding.Position = edit.position;
    } else {
        // Any other removal of the mark makes the finding stale; its position is no longer
        // followed.
        finding.Stale = true;
        return;
    }
    // An inserted fix is followed by its first unit only: removing it undoes the fix, and putting
    // it back redoes it.
    if (finding.Applied == Fix::Inserted) {
        if (!finding.TakenBack) {
            if (const std::optional<int> moved = UnitAfter(edit, finding.AppliedAt)) {
                finding.AppliedAt = *moved;
            } else {
                finding.TakenBack = true;
                finding.AppliedAt = edit.position;
            }
        } else if (reinserted(finding.AppliedAt, finding.AppliedUnit)) {
            finding.TakenBack = false;
        } else {
            finding.AppliedAt = CollapsedAfter(edit, finding.AppliedAt);
        }
    }
}

void ExactFindingTable::SourceChanged(int position, int removed, int added) {
    if (removed == 0 && added == 0) {
        return;  // a change of format only
    }
    const TextEdit edit{position, removed, added};
    // Recorded even while findings_ is empty, because during a run the findings only arrive with
    // Take.
    if (recording_) {
        editsSinceBegin_.push_back(edit);
    }
    if (findings_.empty()) {
        return;
    }
    for (TrackedExactFinding& finding : findings_) {
        Follow(edit, finding);
    }
    places_.clear();
    // While ApplyFixes runs, a single Changed at its end replaces one per edit.
    if (!applying_) {
        emit Changed();
    }
}

QChar ExactFindingTable::CharacterAt(int position) const {
    return source_->characterAt(position);
}

std::u16string ExactFindingTable::Around(int position, std::size_t count, bool before,
                                         bool* cut) const {
    std::u16string units;
    bool more = false;
    const int step = before ? -1 : 1;
    // characterCount includes the document's final paragraph end, so `last` excludes it.
    const int last = source_->characterCount() - 1;  // the document's closing paragraph end
    for (int at = before ? position - 1 : position; at >= 0 && at < last; at += step) {
        const QChar c = CharacterAt(at);
        if (c == kParagraphEnd) {
            // A join between two pieces of one paragraph is no end.
            if (!ContinuesParagraph(source_->findBlock(at + 1))) {
                break;
            }
            continue;
        }
        // Tested before adding a unit, so `more` is set only when text really goes on past `count`
        // units; with 12 units and nothing beyond, no "…" is shown.
        if (units.size() == count) {
            more = true;
            break;
        }
        units.push_back(c.unicode());
    }
    if (before) {
        // Units before the place were collected backwards.
        std::reverse(units.begin(), units.end());
    }
    if (cut != nullptr) {
        *cut = more;
    }
    return units;
}

std::u16string ExactFindingTable::CurrentKey(std::size_t index) const {
    const TrackedExactFinding& finding = findings_[index];
    // The key is built from the text around the mark as it reads now, not as it read at the run.
    const std::u16string before = Around(finding.Position, kKeyContext, true, nullptr);
    const std::u16string after = Around(finding.Position + 1, kKeyContext, false, nullptr);
    const std::u16string text = before + finding.Value.Mark + after;
    return FindingKey(text, before.size(), finding.Value.Open, finding.Value.Close);
}

QString ExactFindingTable::MarkInContext(std::size_t index) const {
    const TrackedExactFinding& finding = findings_[index];
    bool cutBefore = false;
    bool cutAfter = false;
    const std::u16string before = Around(finding.Position, kContext, true, &cutBefore);
    const std::u16string after = Around(finding.Position + 1, kContext, false, &cutAfter);
    return (cutBefore ? QStringLiteral("…") : QString()) + OnOneLine(before) +
           QChar(finding.Value.Mark) + OnOneLine(after) +
           (cutAfter ? QStringLiteral("…") : QString());
}

QString ExactFindingTable::Preview(std::size_t index, std::size_t fix, std::size_t context) const {
    const TrackedExactFinding& finding = findings_[index];
    const PartnerFix& value = finding.Value.Fixes[fix];
    const bool deletion = value.What == PartnerFix::Action::Delete;
    // A deletion is shown at the mark itself. An insertion is shown at its fix place, and the text
    // after it starts value.Length units further on.
    const int place = deletion ? finding.Position : finding.FixPlaces[fix];
    // A fix place lost to an edit gives an empty preview.
    if (place < 0) {
        return QString();
    }
    bool cutBefore = false;
    bool cutAfter = false;
    const std::u16string before = Around(place, context, true, &cutBefore);
    const std::u16string after = Around(place + int(value.Length), context, false, &cutAfter);
    return (cutBefore ? QStringLiteral("…") : QString()) + OnOneLine(before) +
           ToQString(value.Text) + OnOneLine(after) + (cutAfter ? QStringLiteral("…") : QString());
}

std::optional<LineColumn> ExactFindingTable::PlaceOf(std::size_t index) const {
    if (findings_[index].Stale) {
        return std::nullopt;
    }
    // One DocumentPlaces call serves every finding: each finding's position, then one entry per
    // fix. placesStart_ points at the finding's first entry, so findings with 2 fixes and 1 fix
    // start at 0 and 3. Lost fix places are sent as 0 so the layout stays aligned.
    if (places_.empty()) {
        std::vector<int> positions;
        placesStart_.clear();
        for (const TrackedExactFinding& finding : findings_) {
            placesStart_.push_back(positions.size());
            positions.push_back(finding.Position);
            for (std::size_t k = 0; k < finding.FixPlaces.size(); ++k) {
                const bool deletion = finding.Value.Fixes[k].What == PartnerFix::Action::Delete;
                positions.push_back(deletion ? finding.Position
                                             : std::max(finding.FixPlaces[k], 0));
            }
        }
        places_ = DocumentPlaces(*source_, positions);
    }
    return places_[placesStart_[index]];
}

std::optional<LineColumn> ExactFindingTable::PlaceOfFix(std::size_t index, std::size_t fix) const {
    const TrackedExactFinding& finding = findings_[index];
    const bool deletion = finding.Value.Fixes[fix].What == PartnerFix::Action::Delete;
    // PlaceOf also fills the cache that the return below reads.
    if (!PlaceOf(index) || (!deletion && finding.FixPlaces[fix] < 0)) {
        return std::nullopt;
    }
    return places_[placesStart_[index] + 1 + fix];
}

std::size_t ExactFindingTable::ApplyFixes(
    const std::vector<std::pair<std::size_t, std::size_t>>& fixes) {
    // `next` outlives each call of the lambda. Each call hands out one replacement, resumes after
    // the pair it last returned, and gives nullopt when no pair is left.
    std::size_t next = 0;
    applying_ = true;
    const std::size_t applied =
        SourceEdits::Of(source_)->AsOneStep([&]() -> std::optional<SourceEdits::Replacement> {
            for (; next < fixes.size(); ++next) {
                const auto [index, fix] = fixes[next];
                // Out-of-range indexes and findings that are not listed are skipped without an
                // edit.
                if (index >= findings_.size() || fix >= findings_[index].Value.Fixes.size() ||
                    !findings_[index].Listed()) {
                    continue;
                }
                TrackedExactFinding& finding = findings_[index];
                const PartnerFix& value = finding.Value.Fixes[fix];
                using Fix = TrackedExactFinding::Fix;
                // Marked as applied and undone: the edit itself then applies it (Follow).
                if (value.What == PartnerFix::Action::Delete) {
                    // A mark that is no longer at its position is left alone.
                    if (CharacterAt(finding.Position) != QChar(finding.Value.Mark)) {
                        continue;
                    }
                    finding.Applied = Fix::Deleted;
                    finding.TakenBack = true;
                    // Advanced before returning, so the next call starts with the following pair.
                    ++next;
                    return SourceEdits::Replacement{finding.Position, 1, QString()};
                }
                // A lost fix place, or a fix with no text, makes no edit.
                if (finding.FixPlaces[fix] < 0 || value.Text.empty()) {
                    continue;
                }
                finding.Applied = Fix::Inserted;
                finding.TakenBack = true;
                finding.AppliedAt = finding.FixPlaces[fix];
                // Follow watches only this first unit of the inserted text.
                finding.AppliedUnit = value.Text.front();
                ++next;
                return SourceEdits::Replacement{finding.AppliedAt, 0, ToQString(value.Text)};
            }
            return std::nullopt;
        });
    applying_ = false;
    places_.clear();
    emit Changed();
    return applied;
}

void ExactFindingTable::Hide(std::size_t index) {
    findings_[index].Hidden = true;
    // The key is taken from the text as it reads now, which can differ from the run's key after
    // nearby edits. HiddenKeysChanged therefore tests both keys.
    findings_[index].HiddenKey = CurrentKey(index);
    emit Changed();
}

void ExactFindingTable::SetHiddenTest(std::function<bool(const std::u16string&)> hidden) {
    hidden_ = std::move(hidden);
}

void ExactFindingTable::HiddenKeysChanged() {
    bool changed = false;
    for (TrackedExactFinding& finding : findings_) {
        // A finding shows again only when neither its run key nor its key at hiding time is still
        // hidden; an empty HiddenKey skips the second test.
        if (finding.Hidden && !hidden_(finding.Value.Key) &&
            (finding.HiddenKey.empty() || !hidden_(finding.HiddenKey))) {
            finding.Hidden = false;
            finding.HiddenKey.clear();
            changed = true;
        }
    }
    if (changed) {
        emit Changed();
    }
}

}  // namespace morv
