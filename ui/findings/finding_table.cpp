#include "ui/findings/finding_table.h"

#include <QTextDocument>
#include <algorithm>

#include "ui/widgets/paragraph_pieces.h"
#include "ui/widgets/text_units.h"

namespace morv {

FindingTable::FindingTable(QTextDocument* source, QObject* parent)
    : QObject(parent), source_(source) {
    connect(source_, &QTextDocument::contentsChange, this, &FindingTable::SourceChanged);
}

void FindingTable::BeginRun(const QString& checkedText) {
    findings_.clear();
    places_.clear();
    editsDuringRun_.clear();
    paragraphBreaks_.clear();
    for (qsizetype i = checkedText.indexOf(u'\r'); i >= 0; i = checkedText.indexOf(u'\r', i + 1)) {
        if (i + 1 < checkedText.size() && checkedText[i + 1] == u'\n') {
            paragraphBreaks_.push_back(i);
        }
    }
    // The run takes its text from the document as it stands now.
    joins_ = JoinPositionsInPaneText(*source_);
    running_ = true;
    emit Changed();
}

// The checked text has two units (CR LF) where the document has one paragraph break, and none
// where the document joins two pieces of a paragraph; a mark reported on either unit of a
// break maps to that break.
std::size_t FindingTable::Add(const Finding& finding) {
    const auto index = qsizetype(finding.Position) - 1;
    const auto breaksBefore =
        std::lower_bound(paragraphBreaks_.begin(), paragraphBreaks_.end(), index) -
        paragraphBreaks_.begin();
    const auto joinsBefore = std::upper_bound(joins_.begin(), joins_.end(), index) - joins_.begin();
    ReportedFinding reported;
    reported.Value = finding;
    reported.DocumentPosition = int(std::max<qsizetype>(index - breaksBefore + joinsBefore, 0));
    for (const Edit& edit : editsDuringRun_) {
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

void FindingTable::Apply(const Edit& edit, ReportedFinding& finding) {
    if (finding.Stale || finding.DocumentPosition < edit.position) {
        return;
    }
    if (finding.DocumentPosition < edit.position + edit.removed) {
        finding.Stale = true;
        return;
    }
    finding.DocumentPosition += edit.added - edit.removed;
}

void FindingTable::SourceChanged(int position, int removed, int added) {
    if (removed == 0 && added == 0) {
        return;  // a change of format only
    }
    const Edit edit{position, removed, added};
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
        // The document separates its blocks with U+2029, one unit each, just as its positions
        // count them; the joins between the pieces of a paragraph are left out, and the
        // positions after them moved back over them.
        const std::vector<int> joins = JoinPositions(*source_);
        QString text = source_->toRawText();
        if (!joins.empty()) {
            QString joined;
            joined.reserve(text.size());
            qsizetype from = 0;
            for (const int join : joins) {
                joined += QStringView(text).sliced(from, join - 1 - from);
                from = join;
            }
            joined += QStringView(text).sliced(from);
            text = std::move(joined);
        }
        std::vector<std::size_t> positions;
        positions.reserve(findings_.size());
        for (const ReportedFinding& finding : findings_) {
            const auto joinsBefore =
                std::upper_bound(joins.begin(), joins.end(), finding.DocumentPosition) -
                joins.begin();
            positions.push_back(std::size_t(finding.DocumentPosition - joinsBefore) + 1);
        }
        places_ = LinesAndColumns(UnitsOf(text), positions);
    }
    return places_[index];
}

}  // namespace morv
