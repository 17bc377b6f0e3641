// The marks without a partner that the last run found (checks/partner_places.h), kept as values
// and kept up with the source pane's edits, as FindingTable keeps the report's findings.
//
// Each finding arrives with offsets in the text the run checked; from then on its mark and the
// places of its fixes move with every edit of the document. A finding whose mark is deleted or
// replaced is stale; a fix whose place lies inside removed text is gone. Edits made while the
// analysis was under way are remembered from the moment the run took its text.
//
// A fix is applied here, through the document, as one undo step (ApplyFixes: several as one).
// The finding is then fixed and no longer listed. Undo takes the fix back, and the finding is
// listed again; redo applies it again. Both are told apart by the text itself: the inserted mark
// gone from its place or there again, the deleted mark back at its place or gone again.
//
// "Не ошибка" hides a finding. Hidden findings are kept, so that showing them again needs no run.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "checks/check_run.h"
#include "checks/line_column.h"
#include "checks/partner_places.h"
#include "ui/findings/document_positions.h"

class QTextDocument;

namespace morv {

// What the exact pairing of a run gives the table.
struct ExactPairingOutcome {
    std::vector<ExactFinding> Findings;  // the first ExactFindingTable::kMaxFindings
    std::size_t Omitted = 0;             // findings past those
    bool TooManyMarks = false;           // not paired at all: see PairExactly
};

// The exact pairing of `text` for the pairs a run of `inputs` checks, as morv-check pairs them,
// within bounds: a text with more than ExactFindingTable::kMaxMarks marks of those pairs is not
// paired (its marks alone would take gigabytes), and findings past kMaxFindings are only counted.
// Runs on a worker thread.
ExactPairingOutcome PairExactly(std::u16string_view text, const CheckInputs& inputs);

struct TrackedExactFinding {
    enum class Fix : std::uint8_t { None, Inserted, Deleted };

    ExactFinding Value;          // as the analysis gave it (offsets in the checked text)
    int Position = 0;            // of the mark in the document now; while deleted, where it stood
    std::vector<int> FixPlaces;  // where each of Value.Fixes applies now; -1 once gone
    bool Stale = false;          // the mark was deleted or replaced by an edit of the user's
    bool Hidden = false;         // "Не ошибка"
    std::u16string HiddenKey;    // the key it was hidden under (the text may have changed since)
    Fix Applied = Fix::None;     // a fix of it was applied
    bool TakenBack = false;      // ...and undone since
    int AppliedAt = 0;           // Inserted: the unit inserted (a place while taken back)
    char16_t AppliedUnit = 0;    // Inserted: that unit

    bool Listed() const { return !Stale && !Hidden && (Applied == Fix::None || TakenBack); }
};

class ExactFindingTable : public QObject {
    Q_OBJECT
public:
    // At most this many findings are kept; the rest are counted (Omitted).
    static constexpr std::size_t kMaxFindings = 100000;
    // Texts with more marks of the checked pairs than this are not paired exactly.
    static constexpr std::size_t kMaxMarks = 8'000'000;

    ExactFindingTable(QTextDocument* source, QObject* parent);

    // The run takes `checkedText` from the document now; the findings of the last run are gone.
    void Begin(const QString& checkedText);
    // The analysis of that text, its findings in text order.
    void Take(ExactPairingOutcome outcome);
    // No findings at all (a stopped run, another file).
    void Clear();

    std::size_t Size() const { return findings_.size(); }
    const TrackedExactFinding& At(std::size_t index) const { return findings_[index]; }
    std::size_t Omitted() const { return omitted_; }
    // The last run's text had too many marks to be paired exactly.
    bool TooManyMarks() const { return tooManyMarks_; }
    std::size_t ListedCount() const;
    // Whether the analysis has given its findings since Begin (none when the run was stopped).
    bool Taken() const { return taken_; }
    // Begun, and the findings not yet taken.
    bool Pending() const { return recording_; }

    // The line and column of the mark now, and of the place of fix `fix` (its start).
    std::optional<LineColumn> PlaceOf(std::size_t index) const;
    std::optional<LineColumn> PlaceOfFix(std::size_t index, std::size_t fix) const;
    // The paragraph's text around the place of fix `fix`, `context` units on each side, as it
    // would read with the fix applied; "…" where it is cut short. Empty when the fix's place
    // is gone.
    QString Preview(std::size_t index, std::size_t fix, std::size_t context = 18) const;
    // The key of the finding as the text around its mark reads now (FindingKey).
    std::u16string CurrentKey(std::size_t index) const;
    // The mark with the text around it now, for a person to recognise the finding by.
    QString MarkInContext(std::size_t index) const;

    // Applies the fixes, given as (finding, fix), as one undo step of the document. Fixes whose
    // place is gone, or whose finding is not listed, are passed over. Returns how many were
    // applied.
    std::size_t ApplyFixes(const std::vector<std::pair<std::size_t, std::size_t>>& fixes);

    // Which keys are marked as no error for the document shown (not_error_store.h).
    void SetHiddenTest(std::function<bool(const std::u16string&)> hidden);
    void Hide(std::size_t index);
    // The keys changed: hidden findings whose keys are no longer marked are listed again.
    void HiddenKeysChanged();

signals:
    // Marks or places moved, findings came, went, were fixed or hidden.
    void Changed();

private:
    void SourceChanged(int position, int removed, int added);
    void Follow(const TextEdit& edit, TrackedExactFinding& finding) const;
    QChar CharacterAt(int position) const;
    // Up to `count` units of the paragraph next to `position`, before it or from it on; the
    // joins between the pieces of a paragraph are stepped over. `cut`: the paragraph goes on.
    std::u16string Around(int position, std::size_t count, bool before, bool* cut) const;

    QTextDocument* source_;
    CheckedToDocument checked_;
    bool recording_ = false;
    bool taken_ = false;
    bool applying_ = false;  // ApplyFixes: Changed once, at the end
    std::vector<TextEdit> editsSinceBegin_;
    std::vector<TrackedExactFinding> findings_;
    std::size_t omitted_ = 0;
    bool tooManyMarks_ = false;
    std::function<bool(const std::u16string&)> hidden_;
    mutable std::vector<LineColumn> places_;        // marks and fix places, empty until asked
    mutable std::vector<std::size_t> placesStart_;  // where each finding's places start
};

}  // namespace morv
