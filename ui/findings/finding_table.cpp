#include "ui/findings/finding_table.h"

#include <QTextDocument>
#include <algorithm>

#include "ui/findings/source_edits.h"

namespace morv {
namespace {

// Edits kept for undoing: far more than anyone undoes one by one.
constexpr std::size_t kUndoableEdits = 1000;

}  // namespace

FindingTable::FindingTable(QTextDocument* source, QObject* parent)
    : QObject(parent), source_(source) {
    connect(SourceEdits::Of(source_), &SourceEdits::Edited, this, [this](const TextEdit& edit) {
        SourceChanged(edit.position, edit.removed, edit.added);
    });
}

void FindingTable::BeginRun(const QString& checkedText) {
    findings_.clear();
    places_.clear();
    editsDuringRun_.clear();
    history_.clear();
    // The run takes its text from the document as it stands now.
    checked_ = CheckedToDocument(checkedText, *source_);
    running_ = true;
    emit Changed();
}

std::size_t FindingTable::Add(const Finding& finding) {
    ReportedFinding reported;
    reported.Value = finding;
    reported.DocumentPosition = checked_.Position(qsizetype(finding.Position) - 1);
    for (const TextEdit& edit : editsDuringRun_) {
        Apply(edit, reported);
    }
    findings_.push_back(reported);
    places_.clear();
    return findings_.size() - 1;
}

void FindingTable::EndRun() {
    running_ = false;
    editsDuringRun_.clear();
    emit Changed();
}

void FindingTable::Clear() {
    const bool had = !findings_.empty();
    findings_.clear();
    places_.clear();
    editsDuringRun_.clear();
    history_.clear();
    running_ = false;
    if (had) {
        emit Changed();
    }
}

void FindingTable::Apply(const TextEdit& edit, ReportedFinding& finding) {
    if (finding.Stale) {
        return;
    }
    if (const std::optional<int> moved = UnitAfter(edit, finding.DocumentPosition)) {
        finding.DocumentPosition = *moved;
    } else {
        finding.Stale = true;
    }
}

void FindingTable::SourceChanged(int position, int removed, int added) {
    if (removed == 0 && added == 0) {
        return;  // a change of format only
    }
    const TextEdit edit{position, removed, added};
    if (running_) {
        editsDuringRun_.push_back(edit);
    }
    if (findings_.empty()) {
        return;
    }
    MadeEdit made{edit, {}};
    for (std::size_t i = 0; i < findings_.size(); ++i) {
        ReportedFinding& finding = findings_[i];
        const bool wasStale = finding.Stale;
        const int before = finding.DocumentPosition;
        Apply(edit, finding);
        if (finding.Stale && !wasStale) {
            made.staled.emplace_back(i, before);
        }
    }
    // An undo is the one change after which there is something to redo.
    if (!source_->isRedoAvailable() || !Undoes(edit)) {
        history_.push_back(std::move(made));
        if (history_.size() > kUndoableEdits) {
            history_.pop_front();
        }
    }
    places_.clear();
    emit Changed();
}

// The document's undo takes back one step, which may be several edits that touched one another
// (a word typed, units deleted one after another, a selection typed over), and reports it as one
// change: those edits are put together, newest first, into one edit made on the text as it was
// before them, and the change must be exactly its reverse. The text is then as it was before
// them, so the marks they deleted stand where they stood, if they are the same marks.
bool FindingTable::Undoes(const TextEdit& edit) {
    MadeEdit together{};
    std::size_t taken = 0;
    for (auto older = history_.rbegin(); older != history_.rend(); ++older, ++taken) {
        if (taken == 0) {
            together = *older;
        } else {
            // `together` was made on the text `older` left; `older` inserted [e, e + ea).
            const TextEdit& e = older->edit;
            const TextEdit& c = together.edit;
            const int insertedEnd = e.position + e.added;
            if (c.position + c.removed < e.position || c.position > insertedEnd) {
                return false;  // apart: no one undo step holds both
            }
            const int overlap = std::max(0, std::min(c.position + c.removed, insertedEnd) -
                                                std::max(c.position, e.position));
            const int start = std::min(e.position, c.position);
            const int end =
                std::max(e.position + e.removed, c.position + c.removed - e.added + e.removed);
            MadeEdit merged{{start, end - start, e.added - overlap + c.added}, older->staled};
            for (const auto& [index, at] : together.staled) {
                if (at < e.position) {
                    merged.staled.emplace_back(index, at);
                } else if (at >= insertedEnd) {
                    merged.staled.emplace_back(index, at - e.added + e.removed);
                }
            }
            together = std::move(merged);
        }
        const TextEdit& made = together.edit;
        if (edit.position == made.position && edit.removed == made.added &&
            edit.added == made.removed) {
            history_.erase(history_.end() - std::ptrdiff_t(taken + 1), history_.end());
            for (const auto& [index, at] : together.staled) {
                ReportedFinding& finding = findings_[index];
                if (finding.Stale && source_->characterAt(at) == QChar(finding.Value.Mark)) {
                    finding.Stale = false;
                    finding.DocumentPosition = at;
                }
            }
            return true;
        }
    }
    return false;
}

std::vector<int> FindingTable::LivePositions() const {
    std::vector<int> positions;
    positions.reserve(findings_.size());
    for (const ReportedFinding& finding : findings_) {
        if (!finding.Stale) {
            positions.push_back(finding.DocumentPosition);
        }
    }
    // In report order the positions ascend within each check; the few runs are merged.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

std::optional<LineColumn> FindingTable::PlaceOf(std::size_t index) const {
    if (findings_[index].Stale) {
        return std::nullopt;
    }
    if (places_.size() != findings_.size()) {
        std::vector<int> positions;
        positions.reserve(findings_.size());
        for (const ReportedFinding& finding : findings_) {
            positions.push_back(finding.DocumentPosition);
        }
        places_ = DocumentPlaces(*source_, positions);
    }
    return places_[index];
}

}  // namespace morv
