// The source pane as the editor of a transcript file.
//
// It knows which file the pane shows (none at first), opens another (Open: Ctrl+O, a dropped
// file, the command line) and saves (Save: Ctrl+S; SaveAs: Ctrl+Shift+S). A plain-text file
// is saved back in its own encoding and line ends. A .docx or .odt the user opened is saved in
// place with only the changed text rewritten (see document_saving.h); Save As offers its
// own format first, then .odt and UTF-8 text. A file that cannot be read or saved
// is named in an error box, and the pane keeps its text. A file that another program changed
// since it was opened or saved here is not written over without asking (disk_copy_guard.h).
// A document whose text cannot go back into it (Transcript::saveAsOnlyReason) is saved under a
// new name only, after the user is told why. What a save writes, asks and refuses is decided
// by documents/save_plan.h; this carries it out.
//
// Unsaved edits are edits that exist nowhere else: made since the last open or save, or since
// a paste over nothing of the user's (pasted text is still on the clipboard). With a file open the
// caption is "<file name>[*] — Находим недостающие кавычки" and marks unsaved edits; with none it
// is the plain caption. Before the pane's text is given up (another file, the window closing) the
// user is asked "Сохранить изменения?" about unsaved edits, unless they are already kept in the
// recovery file and have not changed since.
//
// Opening and saving keep the window alive (file_work.h): they are coroutines that the window's
// own event loop resumes; the file is read, decoded, patched and written on a worker thread, and
// the pane is filled and its text gathered in pieces between which the window's events go
// through. Escape stops an open or a save. A stopped open leaves the
// window as it was: the pane's text, the file and the modified mark (the pane is put back as it
// was when the filling was stopped; its undo history is gone then, and findings whose marks the
// filling replaced stay stale). A stopped save leaves the file as it was, and the edits unsaved.
// Neither says anything: the user stopped it. When the window is closing (StopForClosing), a
// stopped filling leaves the pane empty instead: the edits were settled before it began.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "documents/opened_transcript.h"
#include "documents/outside_body.h"
#include "documents/save_plan.h"
#include "documents/transcript_file.h"
#include "ui/files/disk_copy_guard.h"
#include "ui/files/document_saving.h"
#include "ui/files/file_chooser.h"
#include "ui/files/file_work.h"

class QAction;
class QWidget;

namespace morv {

class EncodingChoice;
class MemoPane;

class TranscriptCommands : public QObject {
    Q_OBJECT
public:
    // `isEnding` tells whether the program has started to end, after which no question is
    // asked and no file is opened. Boxes carry `boxTitle`.
    TranscriptCommands(QWidget* window, MemoPane* pane, QString boxTitle,
                       std::function<bool()> isEnding);
    ~TranscriptCommands() override;

    void SetFileChooser(std::unique_ptr<FileChooser> chooser);

    // "Открыть…" (Ctrl+O), "Сохранить" (Ctrl+S), "Сохранить как…" (Ctrl+Shift+S), added to
    // the window so that their keys work anywhere in it. Undo and redo keys pressed where the
    // focus has no undo of its own (a button just clicked, a check box) act on the pane.
    QList<QAction*> FileActions() const;

    QString FilePath() const { return path_; }  // absolute; empty when no file is open
    DocumentSaving* Documents() const { return documents_; }
    // The text the shown file holds outside its body (footnotes, comments, ...: outside_body.h),
    // read with it on the worker thread; empty for plain text and for no file.
    const std::vector<OutsideText>& OutsideTexts() const { return outside_; }
    // The open or save under way: its progress, its end, Escape.
    FileWork* Work() const { return work_; }
    bool Busy() const { return work_->Busy(); }
    // The window is closing: the open or save under way stops, and an open leaves the pane as
    // far as it got.
    void StopForClosing();
    // While the pane is being filled with a file's text, it holds no unsaved edits: those were
    // settled before the filling began.
    bool HasUnsavedEdits() const;
    // The pane's text (MemoPane::PaneText); while a save writes it, the copy the save has, which
    // the pane cannot have changed since: for the recovery file at the program's end, where
    // gathering a long text again would keep the end waiting.
    QString PaneTextNow() const;

    // Asks "Сохранить изменения?" when there are unsaved edits not kept elsewhere, and saves
    // when told to. True when the pane's text may now be given up.
    Resumable<bool> SettleUnsavedEdits();

    // The recovery file now holds the pane's text: no question until it is edited again.
    void MarkUnsavedEditsKept();
    bool UnsavedEditsKept() const;

    // Replaces the whole text as one step that undo takes back (Очистить, Вставить). Replacing
    // a file's text or unsaved edits is an unsaved edit itself; otherwise a paste
    // (`fromClipboard`) leaves no unsaved edits, the text being still on the clipboard.
    void ReplaceText(const QString& text, bool fromClipboard);
    // The unsaved edits the last Очистить or Вставить replaced, while undo can still bring
    // them back (null otherwise).
    QString ReplacedEdits() const { return replacedEdits_; }

    // Puts recovered edits into the pane as unsaved edits of `sourcePath`, which is opened
    // again when it can still be read so that a save goes where the edits belong. Edits that
    // Очистить or Вставить had replaced come back one undo step behind `text`. False when the
    // reading or the filling was stopped: nothing is restored then.
    Resumable<bool> RestoreEdits(QString text, QString sourcePath,
                                 QString replacedEdits = QString());

signals:
    // The pane now shows the file at `path` (absolute), just opened or saved under it.
    void FileShown(const QString& path);

public:
    // Reads the file, then settles unsaved edits. With `encoding`, a plain-text file is read in
    // it (the "Кодировка" submenu), after the edits are settled.
    Resumable<bool> Open(QString path, std::optional<TextEncoding> encoding = std::nullopt);
    Resumable<bool> Save();
    Resumable<bool> SaveAs();
    // Runs a command given by the user (a key, a menu, a drop) from here to its end; what it
    // throws is reported in an error box.
    static void Start(Resumable<bool> command);

public slots:
    void ChooseAndOpen();
    void ShowPaneMenu(const QPoint& viewportPosition);

signals:
    // Another transcript is in the pane (opened, or recovered edits put back).
    void TranscriptShown();
    // What a screen reader should say: an open or a save going on or stopped, a save done.
    void Told(const QString& text);

private:
    // A file read on the worker thread, with its stamp and its text outside the body taken
    // from the same bytes (opened_transcript.h).
    using FileRead = TranscriptOpening;
    // Nothing when stopped.
    Resumable<std::optional<FileRead>> Read(QString path, std::optional<TextEncoding> encoding);
    // False when stopped (see the top of this file).
    Resumable<bool> Show(Transcript transcript, QString path, std::optional<FileStamp> stamp,
                         std::vector<OutsideText> outside);
    Resumable<bool> WriteTo(QString path, TranscriptFormat format);
    // What is shown, for the save plan; `package` is left false.
    ShownFile Shown() const;
    std::vector<SaveKind> SaveKinds() const;
    QString SuggestedPath(const SaveKind& kind) const;
    void UpdateCaption();
    bool Ending() const { return isEnding_(); }

    QWidget* window_;
    MemoPane* pane_;
    QString title_;
    std::function<bool()> isEnding_;
    std::unique_ptr<FileChooser> chooser_;
    EncodingChoice* encoding_;
    DocumentSaving* documents_;
    FileWork* work_;
    QAction* open_;
    QAction* save_;
    QAction* saveAs_;
    QAction* undo_;
    QAction* redo_;

    QString path_;
    TranscriptFormat format_ = TranscriptFormat::PlainText;
    TextLayout layout_;
    bool writtenHere_ = false;  // path_ is an .odt this program wrote, not the user's document
    bool editsKept_ = false;
    QString replacedEdits_;             // see ReplacedEdits()
    DiskCopyGuard diskCopy_;            // what path_ held when last read or written here
    QString saveAsOnlyReason_;          // said before Save turns to Save As (Transcript's)
    std::vector<OutsideText> outside_;  // OutsideTexts()
    QString savingText_;                // PaneTextNow(), while a save writes it
    bool filling_ = false;              // the pane is being filled with a file's text
    bool closing_ = false;              // StopForClosing: a stopped filling is not undone
};

}  // namespace morv
