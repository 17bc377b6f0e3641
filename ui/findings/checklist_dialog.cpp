/*
 * Builds a modal check-list dialog. It has the prompt as the list's buddy and accessible name, one
 * checkable item per string (all ticked or none), a default confirm button and a cancel button.
 * Ask runs it with exec and reads the ticked rows back only on acceptance. Ticked scans the rows
 * in order, so they come out ascending.
 */
#include "ui/findings/checklist_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace morv {

ChecklistDialog::ChecklistDialog(QWidget* parent, const QString& title, const QString& prompt,
                                 const QStringList& items, const QString& confirm, bool ticked)
    : QDialog(parent), items_(new QListWidget(this)) {
    setWindowTitle(title);
    setObjectName(QStringLiteral("ChecklistDialog"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(prompt, this);
    // Plain text keeps a prompt from being taken as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // A mnemonic in the prompt moves the focus to the list.
    label->setBuddy(items_);
    layout->addWidget(label);
    items_->setObjectName(QStringLiteral("ChecklistItems"));
    items_->setAccessibleName(prompt);
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, items_);
        // No ItemIsEditable: the user can only tick and untick, never change an item's text.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    // The first item is current from the start, so Space ticks it without the user moving first.
    items_->setCurrentRow(0);
    layout->addWidget(items_);
    auto* buttons = new QDialogButtonBox(this);
    confirm_ = buttons->addButton(confirm, QDialogButtonBox::AcceptRole);
    confirm_->setObjectName(QStringLiteral("ChecklistConfirm"));
    // Default, so Enter anywhere in the dialog confirms.
    confirm_->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("ChecklistCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    items_->setFocus();
    resize(600, 320);
}

std::vector<int> ChecklistDialog::Ticked() const {
    std::vector<int> rows;
    for (int row = 0; row < items_->count(); ++row) {
        if (items_->item(row)->checkState() == Qt::Checked) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::optional<std::vector<int>> ChecklistDialog::Ask(QWidget* parent, const QString& title,
                                                     const QString& prompt,
                                                     const QStringList& items,
                                                     const QString& confirm, bool ticked) {
    ChecklistDialog dialog(parent, title, prompt, items, confirm, ticked);
    // Cancel, Escape or closing the window gives nullopt; confirming with nothing ticked gives an
    // empty vector, which callers can tell apart.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Ticked();
}

}  // namespace morv
