/*
 * Both boxes go through ShowBox, which builds a modal box with one OK button and plain-text format
 * and blocks in exec() until the box is closed.
 */
#include "ui/widgets/message_boxes.h"

#include <QMessageBox>

namespace morv {
namespace {

void ShowBox(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

void ShowNotice(QWidget* parent, const QString& title, const QString& text) {
    ShowBox(QMessageBox::NoIcon, parent, title, text);
}

void ShowErrorBox(QWidget* parent, const QString& title, const QString& text) {
    ShowBox(QMessageBox::Critical, parent, title, text);
}

}  // namespace morv
