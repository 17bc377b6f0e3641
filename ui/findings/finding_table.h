// The findings of the last run, kept as values and kept up with the source pane's edits.
//
// Each finding arrives from the checks with its position in the text the run scanned
// (paragraphs joined by CR LF, a paragraph held in pieces as one); the table turns it into a
// position in the source pane's document and from then on moves it with every edit of that
// document: an edit before the mark shifts it, an edit after it leaves it, and an edit that deletes
// or replaces the mark itself makes the finding stale. Undoing that edit (the document's undo,
// which puts the very units back where they were) brings the finding back; nothing else does.
// The edits are taken as SourceEdits tells them (source_edits.h), so that undoing several fixes
// made as one step moves the marks between them rather than making them stale. Edits made while
// a run is still under way are remembered from the moment its text was taken, so that findings
// arriving later land where their marks stand now. Only a new run brings new findings.
//
// The line and column of each mark (checks/line_column.h) are worked out from the document as
// it is now, when first asked after a change; a stale finding has none.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "checks/finding.h"
#include "checks/line_column.h"
#include "ui/findings/document_positions.h"

class QTextDocument;

namespace morv {

struct ReportedFinding {
    Finding Value;             // as the checks handed it over
    int DocumentPosition = 0;  // where its mark stands in the source document now
    bool Stale = false;        // its mark was deleted or replaced since the run
};

class FindingTable : public QObject {
    Q_OBJECT
public:
    FindingTable(QTextDocument* source, QObject* parent);

    // A run starts over `checkedText`, the source pane's text as the run scans it. The findings
    // of the last run are gone.
    void BeginRun(const QString& checkedText);
    // The index the finding is kept under.
    std::size_t Add(const Finding& finding);
    // No more findings are coming.
    void EndRun();
    // No findings at all (another file shown).
    void Clear();

    std::size_t Size() const { return findings_.size(); }
    const ReportedFinding& At(std::size_t index) const { return findings_[index]; }
    // The document positions of the marks that are still there, ascending.
    std::vector<int> LivePositions() const;
    // The mark's line and column in the source pane now; none once the mark is gone.
    std::optional<LineColumn> PlaceOf(std::size_t index) const;

signals:
    // Marks moved or turned stale, or findings came or went.
    void Changed();

private:
    // An edit as it was made, with the findings it made stale and where their marks stood
    // just before it.
    struct MadeEdit {
        TextEdit edit;
        std::vector<std::pair<std::size_t, int>> staled;
    };
    static void Apply(const TextEdit& edit, ReportedFinding& finding);
    void SourceChanged(int position, int removed, int added);
    // Whether `edit` undoes the last edits made, taken together as the document's undo takes
    // them (typing, or deleting one unit after another, is one step); their findings come back.
    bool Undoes(const TextEdit& edit);

    QTextDocument* source_;
    CheckedToDocument checked_;  // the last run's text to the document as it was then
    bool running_ = false;
    std::vector<TextEdit> editsDuringRun_;  // since the run took its text
    std::deque<MadeEdit> history_;          // the last edits since the findings came, oldest first
    std::vector<ReportedFinding> findings_;
    mutable std::vector<LineColumn> places_;  // of every finding, empty until asked
};

}  // namespace morv
