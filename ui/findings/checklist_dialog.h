// A modal list of items with check boxes, all ticked at first or none: the user ticks what is
// wanted and confirms. For applying several fixes at once and for showing hidden findings again.
//
// The list has the prompt as its accessible name and the focus when the dialog opens; Space
// ticks and unticks the current item, Enter confirms, Escape cancels.
#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>
#include <vector>

class QListWidget;
class QPushButton;

namespace morv {

class ChecklistDialog : public QDialog {
    Q_OBJECT
public:
    ChecklistDialog(QWidget* parent, const QString& title, const QString& prompt,
                    const QStringList& items, const QString& confirm, bool ticked);

    QListWidget* Items() const { return items_; }
    QPushButton* ConfirmButton() const { return confirm_; }
    // The rows ticked, ascending.
    std::vector<int> Ticked() const;

    // Shows the dialog and waits: the rows ticked when confirmed, none when cancelled.
    static std::optional<std::vector<int>> Ask(QWidget* parent, const QString& title,
                                               const QString& prompt, const QStringList& items,
                                               const QString& confirm, bool ticked);

private:
    QListWidget* items_;
    QPushButton* confirm_;
};

}  // namespace morv
