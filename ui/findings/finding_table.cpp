#include "ui/findings/finding_table.h"

#include <QTextDocument>
#include <algorithm>

#include "ui/findings/source_edits.h"

namespace morv {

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
    for (ReportedFinding& finding : findings_) {
        Apply(edit, finding);
    }
    places_.clear();
    emit Changed();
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
