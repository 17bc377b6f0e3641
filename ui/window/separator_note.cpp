/*
 * Shows a status-bar note after a speaker check whose separator never occurs in the text. BeginRun
 * decides from the text, before the run, whether the note is due and which separator the text
 * seems to use. Show, after the run, fills in and reveals the note and returns its text for the
 * screen reader. Clear hides the note and forgets both. The order is BeginRun then Show; when
 * nothing is missing, Show returns an empty string and the note stays hidden.
 */
#include "ui/window/separator_note.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

#include "checks/separator_guess.h"

namespace morv {

SeparatorNote::SeparatorNote(QStatusBar* statusBar, QComboBox* separatorBox, QObject* parent)
    : QObject(parent),
      separatorBox_(separatorBox),
      note_(new QWidget(statusBar)),
      label_(new QLabel(note_)),
      switch_(new QToolButton(note_)) {
    note_->setObjectName(QStringLiteral("SeparatorNote"));
    // The separator comes from the user's box, so plain text keeps it from being read as markup.
    label_->setTextFormat(Qt::PlainText);
    // Beside the status line the note takes what room is left, and is cut short rather than
    // push the line out; its tool-tip and its name hold the whole of it.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    switch_->setObjectName(QStringLiteral("SeparatorSwitch"));
    switch_->setAutoRaise(true);
    switch_->setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(note_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(label_, 1);
    row->addWidget(switch_);
    // Stretch 1 gives the note the status bar's spare width beside the status line.
    statusBar->addWidget(note_, 1);
    note_->hide();

    connect(switch_, &QToolButton::clicked, this, [this] {
        if (likely_) {
            separatorBox_->setEditText(QString(*likely_));  // which takes the note away
            separatorBox_->setFocus(Qt::OtherFocusReason);
        }
    });
    connect(separatorBox_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // Only a different separator clears the note; the same text emitted again leaves it.
        if (text != separator_) {
            Clear();
        }
    });
}

QString SeparatorNote::Text(const QString& separator, std::optional<QChar> likely) {
    QString text =
        QStringLiteral("Разделитель «%1» не встречается ни в одном абзаце").arg(separator);
    if (likely) {
        text += QStringLiteral("; похоже, здесь «%1»").arg(*likely);
    }
    return text;
}

void SeparatorNote::BeginRun(std::u16string_view text, bool checkSpeakers,
                             const QString& separator) {
    // Clearing first hides the last run's note during this run, and keeps an old likely separator
    // from carrying over when this text yields none.
    Clear();
    separator_ = separator;
    // With the speaker check off, no note is due whatever the text holds.
    missing_ = checkSpeakers && !SeparatorOccurs(text, separator.toStdU16String());
    if (missing_) {
        if (const auto likely = LikelySpeakerSeparator(text)) {
            likely_ = QChar(*likely);
        }
    }
}

QString SeparatorNote::Show() {
    if (!missing_) {
        return QString();
    }
    const QString text = Text(separator_, likely_);
    label_->setText(text);
    label_->setToolTip(text);
    note_->setAccessibleName(text);
    // The button is hidden without a likely separator; its captions are set only when there is
    // one.
    switch_->setVisible(likely_.has_value());
    if (likely_) {
        switch_->setText(QStringLiteral("Взять «%1»").arg(*likely_));
        switch_->setAccessibleName(QStringLiteral("Взять разделитель «%1»").arg(*likely_));
    }
    note_->show();
    return text;
}

void SeparatorNote::Clear() {
    missing_ = false;
    likely_.reset();
    note_->hide();
}

}  // namespace morv
