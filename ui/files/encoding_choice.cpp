/*
 * Builds the encoding menu that reopens the file in another encoding, shows a status-bar note
 * listing the lines with undecodable bytes, and asks before a save would write replacement
 * characters. Shown stores the line numbers that NoteText and ConfirmSave read later, so it has to
 * be called whenever a file is shown for the save question to apply to it.
 */
#include "ui/files/encoding_choice.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QWidget>

#include "ui/widgets/questions.h"

namespace morv {

EncodingChoice::EncodingChoice(QWidget* window, QString boxTitle,
                               std::function<void(TextEncoding)> reopen)
    : QObject(window), window_(window), title_(std::move(boxTitle)), reopen_(std::move(reopen)) {}

// A new menu owned by parent is built on each call; with no current encoding every item is
// disabled and none is checked.
QMenu* EncodingChoice::NewMenu(QWidget* parent, std::optional<TextEncoding> current) const {
    auto* menu = new QMenu(QStringLiteral("Кодировка"), parent);
    menu->setObjectName(QStringLiteral("EncodingMenu"));
    auto* group = new QActionGroup(menu);
    for (const TextEncoding encoding : TextEncodings()) {
        QAction* action = menu->addAction(EncodingName(encoding));
        action->setCheckable(true);
        action->setChecked(current == encoding);
        action->setEnabled(current.has_value());
        group->addAction(action);
        // Choosing the encoding that was current when this menu was built does nothing; any other
        // choice calls reopen_.
        connect(action, &QAction::triggered, this, [this, encoding, current] {
            if (encoding != current)
                reopen_(encoding);
        });
    }
    return menu;
}

void EncodingChoice::Shown(const QList<qsizetype>& undecodableLines) {
    lines_ = undecodableLines;
    if (lines_.isEmpty()) {
        if (note_ != nullptr)
            note_->hide();
        return;
    }
    // The label is created on first need in the first status bar found among the window's
    // children; without one, the lines are still kept for ConfirmSave but nothing is shown.
    if (note_ == nullptr) {
        auto* statusBar = window_->findChild<QStatusBar*>();
        if (statusBar == nullptr)
            return;
        note_ = new QLabel(statusBar);
        note_->setObjectName(QStringLiteral("UndecodableNote"));
        statusBar->addPermanentWidget(note_);
    }
    note_->setText(NoteText(lines_));
    note_->show();
}

bool EncodingChoice::ConfirmSave(const QString& paneText, const QString& fileName) const {
    // The question is asked only when the file had undecodable lines and the pane still holds a
    // U+FFFD; otherwise saving goes ahead.
    if (lines_.isEmpty() || !paneText.contains(QChar(0xFFFD)))
        return true;
    // Only the part of the note after ": " goes into the question, e.g. "строки 3, 8, 9, 12, 20 и
    // ещё 2".
    const QString question =
        QStringLiteral(
            "В файле «%1» были байты, которые не читаются как UTF-8 (%2). Они показаны знаком "
            "\uFFFD, и сохранение запишет этот знак вместо них. Сохранить?")
            .arg(fileName, NoteText(lines_).section(QStringLiteral(": "), 1));
    return AskYesOrNo(window_, title_, question, QStringLiteral("Сохранить"),
                      QStringLiteral("Отмена"));
}

QString EncodingChoice::NoteText(const QList<qsizetype>& lines) {
    // At most five numbers are listed; for seven lines the first five are shown and " и ещё 2" is
    // appended.
    constexpr qsizetype kShown = 5;
    QStringList numbers;
    for (qsizetype i = 0; i < lines.size() && i < kShown; ++i)
        numbers << QString::number(lines[i]);
    QString text = QStringLiteral("Байты не в UTF-8 (показаны знаком \uFFFD): %1 %2")
                       .arg(lines.size() == 1 ? QStringLiteral("строка") : QStringLiteral("строки"),
                            numbers.join(QStringLiteral(", ")));
    if (lines.size() > kShown)
        text += QStringLiteral(" и ещё %1").arg(lines.size() - kShown);
    return text;
}

}  // namespace morv
