/*
 * Keeps a status-bar label naming the shown document's unchecked parts that hold any mark now
 * ticked. FileShown stores those parts and recomputes. Each tick box toggle and each custom-pair
 * edit recomputes from the stored parts only.
 */
#include "ui/window/unchecked_note.h"

#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>

#include "ui/files/transcript_commands.h"
#include "ui/widgets/cue_line_edit.h"
#include "ui/window/window.h"

namespace morv {

UncheckedNote::UncheckedNote(MainWindow* window)
    : QObject(window), window_(window), label_(new QLabel(window->statusBar)) {
    label_->setObjectName(QStringLiteral("UncheckedNote"));
    label_->setToolTip(QStringLiteral(
        "Проверяется только основной текст документа, а в этих его частях есть проверяемые "
        "знаки."));
    window->statusBar->addPermanentWidget(label_);
    label_->hide();
    // Both the box and the field matter, since the custom pair's marks depend on each.
    for (QCheckBox* box : {window->guillemetsBox, window->curlyQuotesBox, window->parenthesesBox,
                           window->customPairBox})
        connect(box, &QCheckBox::toggled, this, &UncheckedNote::Update);
    connect(window->customPairField, &QLineEdit::textChanged, this, &UncheckedNote::Update);
}

void UncheckedNote::FileShown(const QString& path) {
    // An empty path means no file, so there are no parts and the note hides.
    outside_ = path.isEmpty() ? std::vector<OutsideText>() : window_->Transcripts()->OutsideTexts();
    Update();
}

void UncheckedNote::Update() {
    const QString marks =
        CheckedMarks(window_->guillemetsBox->isChecked(), window_->curlyQuotesBox->isChecked(),
                     window_->parenthesesBox->isChecked(), window_->customPairBox->isChecked(),
                     window_->customPairField->text());
    const QString note = UncheckedPlacesNote(PlacesHoldingMarks(outside_, marks));
    label_->setText(note);
    label_->setAccessibleName(note);
    // An empty note hides the label rather than leaving a blank slot.
    label_->setVisible(!note.isEmpty());
}

}  // namespace morv
