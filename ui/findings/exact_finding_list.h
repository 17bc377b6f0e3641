// The marks without a partner (exact_finding_table.h) in a list of their own, below the report
// pane: the report's lines, the status line and the notices stay as they are.
//
// Each row is one mark: the mark, its line:column in the source pane, how the text around the
// first fix reads with the fix applied, and the other fixes. On the list, Enter applies the
// first fix (the preferred one, when the analysis is confident of it), Alt+1, Alt+2 and Alt+3
// the first, second and third, each as one undo step of the source pane; Ctrl+Enter and a
// double-click select the mark in the source pane. A fix applied takes its row away at once;
// undo in the source pane brings it back. "Исправить все уверенные…" lists the confident fixes
// with check boxes and applies the ticked ones as one undo step. "Не ошибка" hides the current
// finding and remembers its key for the document (not_error_store.h); "Скрытые…" lists what is
// hidden, with check boxes, and shows the ticked ones again. The fixes go into the pane as any
// edit does, so a save with tracked changes records them as tracked insertions and deletions.
//
// For screen readers the list is named by its title, "Знаки без пары", and each row's first
// cell says all of it in words; the buttons are named by their captions. After a fix the
// number left is announced (Announce). The pane takes room only after a run that found such
// marks, or when the document has hidden ones (HeightWanted).
#pragma once

#include <QFrame>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "ui/findings/not_error_store.h"

class QLabel;
class QPushButton;
class QTreeView;

namespace morv {

class ExactFindingModel;
class ExactFindingTable;
class MemoPane;

class ExactFindingList : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHeight = 160;  // docked, while shown

    // Findings follow the edits of `source`. Boxes carry `boxTitle`; the hidden keys are kept
    // under the folder `storeFolder` gives.
    ExactFindingList(MemoPane* source, QString boxTitle, std::function<QString()> storeFolder,
                     QWidget* parent);

    ExactFindingTable* Table() const { return table_; }
    const NotErrorStore& Store() const { return store_; }
    QTreeView* View() const { return view_; }
    QPushButton* FixButton() const { return fix_; }
    QPushButton* NotErrorButton() const { return notError_; }
    QPushButton* FixAllButton() const { return fixAll_; }
    QPushButton* HiddenButton() const { return hidden_; }
    // The focusable controls, in the order they stand on the screen.
    QList<QWidget*> TabOrder() const;

    // The table index of the finding on `row` of the list, and the row a finding is on.
    std::optional<std::size_t> FindingOnRow(int row) const;
    std::optional<int> RowOf(std::size_t finding) const;
    int RowCount() const;
    // The row's text as a screen reader gets it.
    QString RowDescription(int row) const;

    // Applies fix `fix` (0: the first) of the current row's finding; false (with a beep) when
    // there is none or its place is gone.
    bool ApplyCurrent(std::size_t fix);
    // Selects the current finding's mark in the source pane and gives that pane the focus.
    bool JumpToCurrent();
    void HideCurrent();
    void FixAllConfident();
    void ShowHidden();

    // Another transcript is shown (its absolute path; empty for none): its hidden keys apply.
    void DocumentShown(const QString& path);
    // The transcript shown now lives at `path`: its hidden keys go with it.
    void DocumentRenamed(const QString& path);

signals:
    // How tall the pane wants to be docked: kHeight, or 0 while there is nothing to show.
    void HeightWanted(int height);
    void Announce(const QString& text);

private:
    void TableChanged();
    void UpdateTitle();
    QString LeftText() const;

    MemoPane* source_;
    QString boxTitle_;
    ExactFindingTable* table_;
    NotErrorStore store_;
    ExactFindingModel* model_;
    QLabel* title_;
    QTreeView* view_;
    QPushButton* fix_;
    QPushButton* notError_;
    QPushButton* fixAll_;
    QPushButton* hidden_;
    int heightWanted_ = -1;
};

}  // namespace morv
