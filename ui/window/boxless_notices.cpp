#include "ui/window/boxless_notices.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>

namespace morv {

BoxlessNotices::BoxlessNotices(QStatusBar* statusBar, QObject* parent)
    : QObject(parent),
      option_(new QAction(QStringLiteral("Сообщения без окон"), this)),
      note_(new QLabel(statusBar)) {
    option_->setObjectName(QStringLiteral("NoticesWithoutBoxes"));
    option_->setCheckable(true);
    option_->setToolTip(
        QStringLiteral("Сообщения проверки — в строке состояния и диктору, без окон"));
    note_->setObjectName(QStringLiteral("NoticeNote"));
    note_->setTextFormat(Qt::PlainText);
    // The notes share the bar with the status line rather than push it out of the window.
    note_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar->addWidget(note_, 1);
    note_->hide();
}

bool BoxlessNotices::On() const {
    return option_->isChecked();
}

void BoxlessNotices::SetOn(bool on) {
    option_->setChecked(on);
}

void BoxlessNotices::BeginRun() {
    notices_.clear();
    note_->clear();
    note_->setToolTip(QString());
    note_->hide();
}

void BoxlessNotices::Add(const QString& text) {
    notices_ << text;
    const QString all = Spoken();
    note_->setText(all);
    note_->setToolTip(notices_.join(u'\n'));  // the whole of it, should the bar cut it off
    note_->setAccessibleName(all);
    note_->show();
}

QString BoxlessNotices::Spoken() const {
    return notices_.join(u' ');
}

}  // namespace morv
