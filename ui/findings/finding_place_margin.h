// A narrow margin on the left of the report pane: beside each finding line it shows where the
// line's mark stands in the source text, as "line:column", counted exactly as morv-check
// counts them (checks/line_column.h). The report's lines themselves stay as they are.
//
// The margin is as wide as the longest place of the current report and takes no room while the
// report has no finding lines. A place belongs to the finding line (it travels with the line
// when the user edits the report) and shows on the line's first row. The places follow the
// edits of the source text (finding_table.h); a finding whose mark is gone shows none. The
// tool-tip over a place spells it out.
#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <optional>
#include <vector>

#include "checks/line_column.h"

class QPlainTextEdit;
class QTextBlock;

namespace morv {

class FindingTable;
class MemoPane;

class FindingPlaceMargin : public QWidget {
    Q_OBJECT
public:
    FindingPlaceMargin(MemoPane* report, FindingTable* findings);

    // The place shown beside `reportBlock`, if it is the first row of a finding line.
    std::optional<LineColumn> PlaceOf(const QTextBlock& reportBlock) const;
    static QString Label(LineColumn place);
    static QString ToolTip(LineColumn place);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fit();
    QTextBlock BlockAt(int y) const;

    MemoPane* report_;
    FindingTable* findings_;
    QString widest_;  // a label as wide as the widest one
};

}  // namespace morv
