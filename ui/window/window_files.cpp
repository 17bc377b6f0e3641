// The window's side of transcript files: the commands wired in, the question before closing,
// and the recovery file written when the program is ended from outside and offered at the
// next start.
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "ui/files/file_drops.h"
#include "ui/files/other_windows.h"
#include "ui/files/recovery_file.h"
#include "ui/files/transcript_commands.h"
#include "ui/findings/exact_finding_list.h"
#include "ui/widgets/announcer.h"
#include "ui/widgets/error_reporting.h"
#include "ui/widgets/memo_pane.h"
#include "ui/widgets/questions.h"
#include "ui/window/unchecked_note.h"
#include "ui/window/window.h"

namespace morv {

void MainWindow::CreateFileCommands() {
    transcripts_ = new TranscriptCommands(this, sourcePane, title_, [this] { return IsEnding(); });
    connect(transcripts_, &TranscriptCommands::TranscriptShown, this, &MainWindow::ForgetLastRun);
    connect(transcripts_, &TranscriptCommands::Told, announcer_, &Announcer::Announce);
    // The findings marked "Не ошибка" belong to the document: another one shown brings its own,
    // and a Save As takes them along. FileShown comes before TranscriptShown at an open, so the
    // rename waits until that has been told.
    connect(transcripts_, &TranscriptCommands::TranscriptShown, exactFindings,
            [this] { exactFindings->DocumentShown(transcripts_->FilePath()); });
    connect(transcripts_, &TranscriptCommands::FileShown, exactFindings,
            &ExactFindingList::DocumentRenamed, Qt::QueuedConnection);
    // A close that came during an open or a save stopped it; the window closes once it is over,
    // from the event loop rather than from within the command.
    connect(transcripts_->Work(), &FileWork::Ended, this, [this] {
        if (closing_ == WindowState::kClosing) {
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        }
    });
    recovery_ = std::make_unique<RecoveryKeeper>();
    auto* unchecked = new UncheckedNote(this);
    connect(transcripts_, &TranscriptCommands::FileShown, unchecked, &UncheckedNote::FileShown);
    auto* others = new OtherWindows(this, title_);
    others->setObjectName(QStringLiteral("OtherWindows"));
    auto* drops = new FileDropTarget(this);
    connect(drops, &FileDropTarget::FilesDropped, this,
            [this](const QStringList& paths) { TranscriptCommands::Start(OpenFiles(paths)); });
}

// The first file here, each other one in a window of its own (other_windows.h).
Resumable<bool> MainWindow::OpenFiles(QStringList files) {
    if (files.isEmpty() || IsEnding()) {
        co_return false;
    }
    Resumable<bool> open = transcripts_->Open(files.first());
    const bool opened = co_await std::move(open);
    if (files.size() > 1 && !IsEnding()) {
        findChild<OtherWindows*>(QString(), Qt::FindDirectChildrenOnly)->OpenEach(files.mid(1));
    }
    co_return opened;
}

Resumable<bool> MainWindow::OpenAtStart(QStringList files) {
    if (!OtherWindows::StartedForAnotherWindow()) {
        try {
            co_await OfferRecoveredEdits();
        } catch (...) {
            ReportCurrentException();
        }
    }
    Resumable<bool> open = OpenFiles(files);
    co_return co_await std::move(open);
}

// Whatever the user decides here settles the edits, so a recovery file written earlier in
// this run (a session end that was then cancelled) is no longer wanted; edits still kept in
// it, and not asked about, keep it.
//
// A signal or the session's end may come while the question is open. The box is closed
// unanswered, and the close that follows finds this one still under way and does nothing, so
// this one closes the window: the edits are in the recovery file by then.
Resumable<bool> MainWindow::SettleBeforeClosing() {
    bool settled = false;
    try {
        settled = co_await transcripts_->SettleUnsavedEdits();
    } catch (...) {
        ReportCurrentException();
    }
    if (IsEnding() || (!settled && transcripts_->UnsavedEditsKept())) {
        co_return true;
    }
    if (settled && !transcripts_->UnsavedEditsKept()) {
        recovery_->Discard();
    }
    co_return settled;
}

// After a save the question asked for: the close it held back goes on from the event loop.
void MainWindow::Settled(bool settled) {
    if (!settled) {
        closing_ = WindowState::kIdle;  // the user kept the window after all
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            settledForClosing_ = true;
            close();
            settledForClosing_ = false;
        },
        Qt::QueuedConnection);
}

// Runs on the way out, with nobody left to answer a box: a failure is only logged.
void MainWindow::KeepUnsavedEdits() {
    if (IsEnding()) {
        return;  // the user has already settled the edits
    }
    try {
        if (!transcripts_->HasUnsavedEdits()) {
            recovery_->Discard();
            return;
        }
        const QString error = recovery_->Keep(transcripts_->PaneTextNow(), transcripts_->FilePath(),
                                              transcripts_->ReplacedEdits());
        if (error.isEmpty()) {
            transcripts_->MarkUnsavedEditsKept();
        } else {
            qWarning("Unsaved edits could not be kept in %s: %s", qUtf8Printable(RecoveryFolder()),
                     qUtf8Printable(error));
        }
    } catch (...) {
        qWarning("Unsaved edits could not be kept");
    }
}

// Each set of edits left behind is offered, newest first, until one is restored: the pane holds
// one text, so the rest wait for the next start.
Resumable<bool> MainWindow::OfferRecoveredEdits() {
    for (const RecoveredEdits& edits : FindRecoveredEdits()) {
        Resumable<bool> offer = OfferRecoveredEdits(edits);
        if (co_await std::move(offer)) {
            co_return true;
        }
    }
    co_return false;
}

Resumable<bool> MainWindow::OfferRecoveredEdits(RecoveredEdits edits) {
    const QString when = QLocale(QLocale::Russian).toString(edits.keptAt, QLocale::ShortFormat);
    QString question = QStringLiteral(
                           "При прошлом завершении программы остались несохранённые "
                           "правки (%1")
                           .arg(when);
    if (!edits.sourcePath.isEmpty()) {
        question += QStringLiteral(", файл «%1»").arg(QFileInfo(edits.sourcePath).fileName());
    }
    question += QStringLiteral("). Восстановить их?");
    const bool restore = AskYesOrNo(this, title_, question, QStringLiteral("Восстановить"),
                                    QStringLiteral("Удалить"));
    if (IsEnding()) {
        co_return true;  // unanswered: offered again next time
    }
    if (!restore) {
        QFile::remove(edits.path);
        co_return false;
    }
    Resumable<bool> restoring =
        transcripts_->RestoreEdits(edits.text, edits.sourcePath, edits.replaced);
    if (!co_await std::move(restoring)) {
        co_return true;  // stopped: offered again next time
    }
    recovery_->Adopt(edits.path);  // the edits live on in it until they are settled
    co_return true;
}

}  // namespace morv
