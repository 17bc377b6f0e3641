// The notes a run leaves beside the status line, and what a screen reader hears of them: the
// notices when they come without boxes (boxless_notices.h), the speaker separator the text
// never holds (separator_note.h), the status line's pairs told apart.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "ui/files/transcript_commands.h"
#include "ui/findings/spoken_texts.h"
#include "ui/widgets/memo_pane.h"
#include "ui/widgets/text_units.h"
#include "ui/window/boxless_notices.h"
#include "ui/window/pane_menu_additions.h"
#include "ui/window/separator_note.h"
#include "ui/window/window.h"

namespace morv {

void MainWindow::CreateNotes() {
    notices_ = new BoxlessNotices(statusBar, this);
    separatorNote_ = new SeparatorNote(statusBar, separatorBox, this);
    new PaneMenuAdditions(sourcePane, transcripts_->Documents()->TrackChangesAction(),
                          {notices_->Option()});
}

void MainWindow::NotesBeforeRun(const QString& source) {
    ClearNotes();
    separatorNote_->BeginRun(UnitsOf(source), speakerCheckBox->isChecked(),
                             separatorBox->currentText());
}

QString MainWindow::NotesAfterRun(const QString& outcome) {
    // The line runs one pair's counts into the next ("» - 9“ - 3"); a screen reader reading
    // it out gets them apart. What the line shows stays as it is.
    statusLine->setAccessibleName(PairsApart(statusLine->text(), QStringLiteral("; ")));
    QStringList spoken;
    if (const QString notices = notices_->Spoken(); !notices.isEmpty()) {
        spoken << notices;
    }
    spoken << outcome;
    if (const QString note = separatorNote_->Show(); !note.isEmpty()) {
        spoken << note + u'.';
    }
    KeepStatusLineWhole();
    return spoken.join(u' ');
}

void MainWindow::ClearNotes() {
    statusLine->setAccessibleName(QString());  // the line's own text, as it fills
    notices_->Clear();
    separatorNote_->Clear();
    KeepStatusLineWhole();
}

// The status line gives way to the bar's other widgets; while notes share the bar with it, it
// keeps the room its counts need, no more, and the notes have the rest.
void MainWindow::KeepStatusLineWhole() {
    if (notices_->Note()->isHidden() && separatorNote_->Note()->isHidden()) {
        statusLine->setMinimumWidth(0);
        statusLine->setMaximumWidth(QWIDGETSIZE_MAX);
        return;
    }
    const QMargins margins = statusLine->contentsMargins();
    statusLine->setFixedWidth(statusLine->fontMetrics().horizontalAdvance(statusLine->text()) +
                              margins.left() + margins.right() + 2 * statusLine->margin());
}

}  // namespace morv
