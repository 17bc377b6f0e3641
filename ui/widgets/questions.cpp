/*
 * Each question is a QMessageBox on the stack, run modally with exec(). Its standard buttons get
 * fixed labels, and the button clicked is mapped back to a plain answer. The standard roles stay
 * in place, so Enter picks the default button and Escape picks the escape button whatever the
 * labels say.
 */
#include "ui/widgets/questions.h"

#include <QMessageBox>
#include <QPushButton>

namespace morv {

UnsavedEditsAnswer AskToSaveChanges(QWidget* parent, const QString& title) {
    QMessageBox box(QMessageBox::Question, title, QStringLiteral("Сохранить изменения?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Save)->setText(QStringLiteral("Сохранить"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Не сохранять"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    // Any result other than Save or Discard counts as Cancel, which is also the escape button.
    switch (box.exec()) {
        case QMessageBox::Save:
            return UnsavedEditsAnswer::Save;
        case QMessageBox::Discard:
            return UnsavedEditsAnswer::Discard;
        default:
            return UnsavedEditsAnswer::Cancel;
    }
}

bool AskYesOrNo(QWidget* parent, const QString& title, const QString& text, const QString& yes,
                const QString& no) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    // Plain text, so that markup characters in the caller's text are shown as typed.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(yes);
    box.button(QMessageBox::No)->setText(no);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    // Only Yes gives true; Escape gives No.
    return box.exec() == QMessageBox::Yes;
}

}  // namespace morv
