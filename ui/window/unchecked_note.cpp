#include "ui/window/unchecked_note.h"

#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>

#include "ui/files/transcript_commands.h"
#include "ui/widgets/cue_line_edit.h"
#include "ui/window/window.h"

namespace morv {

UncheckedNote::UncheckedNote(TForm1* window)
    : QObject(window), window_(window), label_(new QLabel(window->StatusBar1)) {
    label_->setObjectName(QStringLiteral("UncheckedNote"));
    label_->setToolTip(QStringLiteral(
        "Проверяется только основной текст документа, а в этих его частях есть проверяемые "
        "знаки."));
    window->StatusBar1->addPermanentWidget(label_);
    label_->hide();
    for (QCheckBox* box : {window->ChBKavEl, window->ChBKavEn, window->ChBkrug, window->ChBany})
        connect(box, &QCheckBox::toggled, this, &UncheckedNote::Update);
    connect(window->EAny, &QLineEdit::textChanged, this, &UncheckedNote::Update);
}

void UncheckedNote::FileShown(const QString& path) {
    outside_ = path.isEmpty() ? std::vector<OutsideText>() : window_->Transcripts()->OutsideTexts();
    Update();
}

void UncheckedNote::Update() {
    const QString marks = CheckedMarks(
        window_->ChBKavEl->isChecked(), window_->ChBKavEn->isChecked(),
        window_->ChBkrug->isChecked(), window_->ChBany->isChecked(), window_->EAny->text());
    const QString note = UncheckedPlacesNote(PlacesHoldingMarks(outside_, marks));
    label_->setText(note);
    label_->setAccessibleName(note);
    label_->setVisible(!note.isEmpty());
}

}  // namespace morv
