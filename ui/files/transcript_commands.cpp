/*
 * Opens, shows, saves and replaces the source pane's text, with each command run as a coroutine
 * whose slow steps (reading, writing, filling, gathering) go through FileWork and report progress.
 * An open runs Open, then Read on the worker thread, then SettleUnsavedEdits if needed, then Show,
 * which fills the pane and puts it back if stopped. A save runs Save or SaveAs, then WriteTo,
 * which gathers the text, follows the save plan and writes on the worker thread. The state these
 * share is path_, format_, layout_, diskCopy_ and outside_, which change only after a fill or a
 * write succeeds. The document's modified flag drives the caption and clears replacedEdits_, while
 * any content change clears editsKept_.
 */
#include "ui/files/transcript_commands.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>

#include "documents/document_save.h"
#include "ui/files/encoding_choice.h"
#include "ui/files/odt_replacements.h"
#include "ui/widgets/error_reporting.h"
#include "ui/widgets/memo_pane.h"
#include "ui/widgets/message_boxes.h"
#include "ui/widgets/questions.h"

namespace morv {
namespace {

// The whole title when no file is open; otherwise the part after the file name.
const QString kCaption = QStringLiteral("Находим недостающие кавычки");

// The two text kinds share the suffix "txt" and differ only in the filter shown in the dialog.
const SaveKind kOdt{QStringLiteral("Документ OpenDocument (*.odt)"), QStringLiteral("odt")};
const SaveKind kText{QStringLiteral("Текстовый файл (*.txt)"), QStringLiteral("txt")};
const SaveKind kUtf8Text{QStringLiteral("Текстовый файл UTF-8 (*.txt)"), QStringLiteral("txt")};

constexpr FileTask kOpening = FileTask::kOpening;
constexpr FileTask kSaving = FileTask::kSaving;

// How an open and a save share their progress bar: the file read in the first half of an open,
// the pane filled in the other; the pane's text gathered in the first fifth of a save.
constexpr qint64 kRead = kWholeWork / 2;
// Integer division: if kWholeWork were 1000, a save's gathering would cover 0 to 200 and its
// writing 200 to 1000.
constexpr qint64 kGathered = kWholeWork / 5;

// The action is a child of the window and is added to it, so its keys work while the focus is
// anywhere in that window.
QAction* NewAction(const QString& text, const QList<QKeySequence>& keys, QWidget* window) {
    auto* action = new QAction(text, window);
    action->setShortcuts(keys);
    window->addAction(action);
    return action;
}

}  // namespace

// The window parents this object and each action. chooser_ is owned here and can be swapped by
// SetFileChooser. The encoding callback reads path_ only when a choice is made.
TranscriptCommands::TranscriptCommands(QWidget* window, MemoPane* pane, QString boxTitle,
                                       std::function<bool()> isEnding)
    : QObject(window),
      window_(window),
      pane_(pane),
      title_(std::move(boxTitle)),
      isEnding_(std::move(isEnding)),
      chooser_(std::make_unique<FileDialogChooser>()),
      encoding_(new EncodingChoice(window, title_,
                                   [this](TextEncoding encoding) {
                                       // path_ as it is now: a save may reset it meanwhile
                                       Start(Open(path_, encoding));
                                   })),
      documents_(new DocumentSaving(window)),
      work_(new FileWork(window)),
      open_(NewAction(QStringLiteral("Открыть…"), {Qt::CTRL | Qt::Key_O}, window)),
      save_(NewAction(QStringLiteral("Сохранить"), {Qt::CTRL | Qt::Key_S}, window)),
      saveAs_(
          NewAction(QStringLiteral("Сохранить как…"), {Qt::CTRL | Qt::SHIFT | Qt::Key_S}, window)),
      undo_(NewAction(QStringLiteral("Отменить"), QKeySequence::keyBindings(QKeySequence::Undo),
                      window)),
      redo_(NewAction(QStringLiteral("Повторить"), QKeySequence::keyBindings(QKeySequence::Redo),
                      window)) {
    // Wraps each handler so that what it throws goes through RunGuarded. The coroutines these
    // handlers start report their own exceptions through Start.
    auto guarded = [](auto handler) { return [handler] { RunGuarded(handler); }; };
    connect(open_, &QAction::triggered, this, guarded([this] { ChooseAndOpen(); }));
    connect(save_, &QAction::triggered, this, guarded([this] { Start(Save()); }));
    connect(saveAs_, &QAction::triggered, this, guarded([this] { Start(SaveAs()); }));
    // Fields with an undo of their own take these keys first (as a shortcut override).
    connect(undo_, &QAction::triggered, pane_, &QPlainTextEdit::undo);
    connect(redo_, &QAction::triggered, pane_, &QPlainTextEdit::redo);

    // Passes FileWork's messages on as this object's Told signal.
    connect(work_, &FileWork::Told, this, &TranscriptCommands::Told);

    QTextDocument* document = pane_->document();
    // Fires only when the flag flips, for example after an open or a save, or when undo returns to
    // the saved state.
    connect(document, &QTextDocument::modificationChanged, this, [this](bool modified) {
        if (!modified) {
            replacedEdits_ = QString();  // back to what the file (or nothing) holds
        }
        UpdateCaption();
    });
    // Any change, undo included, means the recovery file no longer holds the pane's text, so the
    // next settling asks again.
    connect(document, &QTextDocument::contentsChanged, this, [this] { editsKept_ = false; });

    // A custom menu lets ShowPaneMenu add the file actions to the standard edit menu.
    pane_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pane_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { RunGuarded([&] { ShowPaneMenu(at); }); });
    UpdateCaption();
}

TranscriptCommands::~TranscriptCommands() = default;

void TranscriptCommands::SetFileChooser(std::unique_ptr<FileChooser> chooser) {
    chooser_ = std::move(chooser);
}

QList<QAction*> TranscriptCommands::FileActions() const {
    return {open_, save_, saveAs_};
}

// With closing_ set, a filling stopped by Abandon leaves the pane as far as it got and unmodified
// (see Show).
void TranscriptCommands::StopForClosing() {
    closing_ = true;
    work_->Abandon();
}

// Example: no file, text typed, then Очистить. The flag is set and the pane is empty, but
// replacedEdits_ holds the typed text, so the result is true.
bool TranscriptCommands::HasUnsavedEdits() const {
    if (filling_) {
        return false;
    }
    const QTextDocument* document = pane_->document();
    // With no file behind it, an emptied pane has nothing left to lose, unless emptying it
    // threw away edits.
    return document->isModified() &&
           (!path_.isEmpty() || !document->isEmpty() || !replacedEdits_.isNull());
}

// savingText_ is non-null only inside WriteTo's writing scope; a scope guard nulls it on every way
// out.
QString TranscriptCommands::PaneTextNow() const {
    return savingText_.isNull() ? pane_->PaneText() : savingText_;
}

void TranscriptCommands::MarkUnsavedEditsKept() {
    editsKept_ = true;
}

bool TranscriptCommands::UnsavedEditsKept() const {
    return editsKept_ && HasUnsavedEdits();
}

// The command's result is dropped; a throw from it ends in an error box.
void TranscriptCommands::Start(Resumable<bool> command) {
    std::move(command).Start([](bool) {}, [] { ReportCurrentException(); });
}

// Ending() is checked after the answer because the program may have started to end while the
// question was up. A Discard then still returns false.
Resumable<bool> TranscriptCommands::SettleUnsavedEdits() {
    if (!HasUnsavedEdits() || editsKept_) {
        co_return true;
    }
    switch (AskToSaveChanges(window_, title_)) {
        case UnsavedEditsAnswer::Save:
            if (Ending()) {
                co_return false;
            }
            co_return co_await Save();
        case UnsavedEditsAnswer::Discard:
            co_return !Ending();
        case UnsavedEditsAnswer::Cancel:
            break;
    }
    co_return false;
}

void TranscriptCommands::ReplaceText(const QString& text, bool fromClipboard) {
    // A file's text or unsaved edits replaced by a click exist nowhere else but in undo: the
    // replacement is an edit then, and what it replaced is kept for the recovery file.
    if (text.isEmpty() && pane_->document()->isEmpty()) {
        // Clearing an empty pane would add an undo step that changes nothing.
        return;  // nothing to replace, nothing to undo
    }
    // The replacement counts as an edit when it overwrites unsaved edits or a file's text.
    const bool replacesSomething = HasUnsavedEdits() || !path_.isEmpty();
    // Only unsaved edits are kept; a file's unchanged text is still on disk.
    QString replaced = replacesSomething && HasUnsavedEdits() ? pane_->PaneText() : QString();
    QTextCursor cursor(pane_->document());
    cursor.select(QTextCursor::Document);
    if (text.isEmpty()) {
        cursor.removeSelectedText();
    } else {
        pane_->InsertPaneText(cursor, text);  // one undo step with the removal of the selection
    }
    pane_->setTextCursor(cursor);
    // A paste over nothing of the user's: the document's own flag, set by the edit, is cleared so
    // the paste is not asked about.
    if (!replacesSomething) {
        if (fromClipboard) {
            pane_->document()->setModified(false);
        }
        return;
    }
    if (!replaced.isNull()) {
        replacedEdits_ = std::move(replaced);
    }
    // The caption is updated explicitly: if the flag was already set, modificationChanged does not
    // fire, yet a new replacedEdits_ can change HasUnsavedEdits.
    pane_->document()->setModified(true);
    UpdateCaption();
}

Resumable<bool> TranscriptCommands::RestoreEdits(QString text, QString sourcePath,
                                                 QString replacedEdits) {
    // A restore after an earlier StopForClosing must again put the pane back if stopped.
    closing_ = false;
    FileWork::Scope work(*work_, kOpening);
    Transcript restored;
    QString path;
    std::optional<FileStamp> stamp;
    std::vector<OutsideText> outside;
    // The source is read with no encoding given. If it cannot be read, the edits come back as
    // belonging to no file and restored stays default.
    if (!sourcePath.isEmpty()) {
        Resumable<std::optional<FileRead>> reading = Read(sourcePath, std::nullopt);
        std::optional<FileRead> read = co_await std::move(reading);
        if (!read) {
            co_return false;
        }
        if (read->Succeeded()) {
            OpenedTranscript& opened = read->Value();
            restored = std::move(opened.transcript);
            path = sourcePath;
            stamp = std::move(opened.stamp);
            outside = std::move(opened.outside);
        }
    }
    if (replacedEdits.isNull()) {
        restored.text = text;
        Resumable<bool> showing = Show(std::move(restored), path, stamp, std::move(outside));
        if (!co_await std::move(showing)) {
            co_return false;
        }
        // Show marks the pane as matching the file, but recovered text is not in it.
        pane_->document()->setModified(true);
        co_return true;
    }
    // As they were: the replaced edits one undo step behind the text.
    restored.text = replacedEdits;
    Resumable<bool> showing = Show(std::move(restored), path, stamp, std::move(outside));
    if (!co_await std::move(showing)) {
        co_return false;
    }
    pane_->document()->setModified(true);
    ReplaceText(text, false);
    co_return true;
}

Resumable<std::optional<TranscriptCommands::FileRead>> TranscriptCommands::Read(
    QString path, std::optional<TextEncoding> encoding) {
    FileWork::Scope work(*work_, kOpening);
    // The worker gets its own copies of the path and the encoding.
    std::function<FileRead(const KeepGoing&)> step = [path, encoding](const KeepGoing& keepGoing) {
        return OpenTranscript(path, encoding, keepGoing);
    };
    Resumable<std::optional<FileRead>> reading =
        work_->OnWorker<FileRead>(StepKind::kReads, std::move(step), 0, kRead);
    std::optional<FileRead> read = co_await std::move(reading);
    // A read stopped on the worker comes back as nothing, like one FileWork gave nothing for, so
    // callers test a single case.
    if (read && read->IsStopped()) {
        co_return std::nullopt;
    }
    co_return read;
}

Resumable<bool> TranscriptCommands::Open(QString path, std::optional<TextEncoding> encoding) {
    if (Ending()) {
        co_return false;
    }
    // Clears a leftover StopForClosing so that a stop during this open puts the pane back.
    closing_ = false;
    // One piece of work from the read to the filled pane, unless a question comes between.
    std::optional<FileWork::Scope> work(std::in_place, *work_, kOpening);
    // Read first: a file that cannot be opened costs no question about the pane's edits.
    Resumable<std::optional<FileRead>> reading = Read(path, encoding);
    std::optional<FileRead> read = co_await std::move(reading);
    if (!read) {
        co_return false;
    }
    if (!read->Succeeded()) {
        // The work scope ends before the box so that no progress stays shown behind it.
        work.reset();
        ShowErrorBox(window_, title_, read->Message());
        co_return false;
    }
    // Kept edits skip the question, since the recovery file holds them.
    if (HasUnsavedEdits() && !editsKept_) {
        work.reset();
        if (!co_await SettleUnsavedEdits()) {
            co_return false;
        }
        work.emplace(*work_, kOpening);
        // Reopening: what the question may just have saved is what to read.
        if (encoding) {
            Resumable<std::optional<FileRead>> again = Read(path, encoding);
            if (!(read = co_await std::move(again))) {
                co_return false;
            }
        }
        if (!read->Succeeded()) {
            work.reset();
            ShowErrorBox(window_, title_, read->Message());
            co_return false;
        }
    }
    OpenedTranscript& opened = read->Value();
    // The path comes from the read result, not the argument.
    Resumable<bool> showing =
        Show(std::move(opened.transcript), opened.path, opened.stamp, std::move(opened.outside));
    co_return co_await std::move(showing);
}

void TranscriptCommands::ChooseAndOpen() {
    // With no file open the chooser gets an empty folder and picks its own.
    const QString folder = path_.isEmpty() ? QString() : QFileInfo(path_).absolutePath();
    const QString path = chooser_->ChooseFileToOpen(window_, folder);
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty()) {
        Start(Open(path));
    }
}

Resumable<bool> TranscriptCommands::Save() {
    // A document that cannot take its text back is never written in place: the user is told why,
    // then asked for a new name.
    if (!saveAsOnlyReason_.isEmpty()) {
        ShowNotice(window_, title_, saveAsOnlyReason_);
        if (Ending()) {
            co_return false;
        }
        co_return co_await SaveAs();
    }
    if (path_.isEmpty()) {
        co_return co_await SaveAs();
    }
    Resumable<bool> writing = WriteTo(path_, format_);
    co_return co_await std::move(writing);
}

Resumable<bool> TranscriptCommands::SaveAs() {
    const std::vector<SaveKind> kinds = SaveKinds();
    // The first kind decides the suggested name; SaveKindsFor decides the order.
    const QString path = chooser_->ChooseFileToSave(window_, SuggestedPath(kinds.front()), kinds);
    if (path.isEmpty() || Ending()) {
        co_return false;
    }
    // The format follows the chosen name, not the kind picked in the dialog.
    Resumable<bool> writing = WriteTo(path, FormatForSaveName(path));
    co_return co_await std::move(writing);
}

void TranscriptCommands::ShowPaneMenu(const QPoint& viewportPosition) {
    // The menu is deleted when this returns; exec blocks until it closes.
    std::unique_ptr<QMenu> menu(pane_->createStandardContextMenu(viewportPosition));
    QAction* first = menu->actions().value(0);
    menu->insertActions(first, FileActions());
    // The encoding submenu marks the current encoding only when a plain-text file is shown.
    const bool text = !path_.isEmpty() && format_ == TranscriptFormat::PlainText;
    menu->insertMenu(first, encoding_->NewMenu(
                                menu.get(), text ? std::optional(layout_.encoding) : std::nullopt));
    menu->insertAction(first, documents_->TrackChangesAction());
    menu->insertSeparator(first);
    menu->exec(pane_->viewport()->mapToGlobal(viewportPosition));
}

Resumable<bool> TranscriptCommands::Show(Transcript transcript, QString path,
                                         std::optional<FileStamp> stamp,
                                         std::vector<OutsideText> outside) {
    FileWork::Scope work(*work_, kOpening);
    // Kept to put the pane back as it was, should the filling be stopped.
    QTextDocument* document = pane_->document();
    const bool wasModified = document->isModified();
    const bool wasKept = editsKept_;
    const int caret = pane_->textCursor().position();
    const int scrolled = pane_->verticalScrollBar()->value();
    // A zero-width step at kRead: gathering the old text adds no progress.
    Resumable<QString> gathering = pane_->GatherPaneText(work_->HereStep(kRead, kRead));
    const QString before = co_await std::move(gathering);
    // Stopped before filling: the pane is untouched, so there is nothing to put back.
    if (work_->Stopped()) {
        co_return false;
    }
    // While set, HasUnsavedEdits reports none, because the filling itself modifies the document.
    filling_ = true;
    Resumable<bool> filling = pane_->FillPane(transcript.text, work_->HereStep(kRead, kWholeWork));
    const bool filled = co_await std::move(filling);
    filling_ = false;
    if (!filled) {
        if (!closing_) {
            pane_->SetPaneText(before);
            QTextCursor cursor(document);
            // characterCount counts the final paragraph separator, so the last caret position is
            // one less. For example, for "abc" the count is 4 and the caret is capped at 3.
            cursor.setPosition(std::min(caret, document->characterCount() - 1));
            pane_->setTextCursor(cursor);
            pane_->verticalScrollBar()->setValue(scrolled);
        }
        // When closing, the pane keeps what was filled and is marked unmodified, because the edits
        // were settled before.
        document->setModified(wasModified && !closing_);
        editsKept_ = wasKept;
        co_return false;
    }
    // Clears replacedEdits_ through the handler; that handler's caption update still sees the old
    // path_, hence the later call.
    document->setModified(false);
    path_ = path;
    diskCopy_.Remember(path_, stamp);
    outside_ = std::move(outside);
    format_ = transcript.format;
    layout_ = transcript.layout;
    saveAsOnlyReason_ = transcript.saveAsOnlyReason;
    // A file just opened is the user's, even an .odt.
    writtenHere_ = false;
    encoding_->Shown(transcript.undecodableLines);
    UpdateCaption();
    emit FileShown(path_);
    emit TranscriptShown();
    co_return true;
}

Resumable<bool> TranscriptCommands::WriteTo(QString path, TranscriptFormat format) {
    switch (diskCopy_.BeforeWriting(window_, title_, path)) {
        case OverwriteAnswer::Overwrite:
            break;
        case OverwriteAnswer::SaveAs:
            if (Ending()) {
                co_return false;
            }
            co_return co_await SaveAs();
        case OverwriteAnswer::Cancel:
            co_return false;
    }
    if (Ending()) {
        co_return false;
    }
    QString text;
    {
        // Gathering has its own scope so that the questions below come with no work under way.
        FileWork::Scope work(*work_, kSaving);
        Resumable<QString> gathering = pane_->GatherPaneText(work_->HereStep(0, kGathered));
        text = co_await std::move(gathering);
        if (work_->Stopped()) {
            co_return false;
        }
    }
    const QString name = QFileInfo(path).fileName();
    // The encoding check names the shown file, or the target when none is shown.
    if (!encoding_->ConfirmSave(text, QFileInfo(path_.isEmpty() ? path : path_).fileName())) {
        co_return false;
    }
    ShownFile shown = Shown();
    // Shown() leaves package false; it is filled in here for the plan only.
    shown.package = format_ != TranscriptFormat::PlainText && IsPackageFile(path_);
    const SavePlan plan = PlanSave(shown, path, format, text);
    // What the worker thread is to do; it gets copies of all it needs.
    std::function<TranscriptSaving(const KeepGoing&)> write;
    switch (plan.way) {
        case SaveWay::kRefused:
            ShowErrorBox(window_, title_, plan.refusal);
            co_return false;
        case SaveWay::kOverDocument:
            // On Save As, source and target differ: the user's document is patched into the new
            // path.
            write = [source = path_, path, text,
                     tracked = documents_->Changes()](const KeepGoing& k) {
                return SaveOverDocument(source, path, text, tracked, k);
            };
            break;
        case SaveWay::kOpenDocument:
            if (!AgreeToOdtReplacements(window_, title_, plan.odtReplacements) || Ending()) {
                co_return false;
            }
            write = [path, text](const KeepGoing& k) { return SaveTranscriptOdt(path, text, k); };
            break;
        case SaveWay::kPlainText:
            // Only plain text can hit this; refusing leaves the pane and the file as they were.
            if (plan.askUtf8Fallback) {
                const QString question =
                    QStringLiteral(
                        "Некоторые знаки текста нельзя записать в кодировке файла «%1». "
                        "Сохранить его в UTF-8?")
                        .arg(name);
                if (!AskYesOrNo(window_, title_, question, QStringLiteral("Сохранить в UTF-8"),
                                QStringLiteral("Отмена")) ||
                    Ending()) {
                    co_return false;
                }
            }
            write = [path, text, layout = plan.layout](const KeepGoing& k) {
                return SaveTranscriptText(path, text, layout, k);
            };
            break;
    }
    struct Written {
        TranscriptSaving saved;
        std::optional<FileStamp> stamp;
    };
    std::optional<Written> written;
    {
        FileWork::Scope work(*work_, kSaving);
        // Lets PaneTextNow return this copy while the worker writes it.
        savingText_ = text;
        const auto forget = qScopeGuard([this] { savingText_ = QString(); });
        std::function<Written(const KeepGoing&)> step = [write = std::move(write),
                                                         path](const KeepGoing& keepGoing) {
            Written done{write(keepGoing), std::nullopt};
            if (done.saved.Succeeded()) {
                // The stamp is taken on the worker right after a successful write, so the guard
                // remembers what this save left.
                done.stamp = StampFile(path);
            }
            return done;
        };
        Resumable<std::optional<Written>> writing =
            work_->OnWorker<Written>(StepKind::kWrites, std::move(step), kGathered, kWholeWork);
        written = co_await std::move(writing);
    }
    if (!written || written->saved.IsStopped()) {
        co_return false;  // stopped: the file as it was, the edits unsaved
    }
    if (written->saved.Failed()) {
        ShowErrorBox(window_, title_, written->saved.Message());
        co_return false;
    }
    // The state changes only after a successful write, so a failed Save As keeps the old file as
    // the save target.
    writtenHere_ = plan.writtenHere;
    if (!plan.keepsOutsideTexts) {
        outside_.clear();  // a new text or OpenDocument file holds its body alone
    }
    encoding_->Saved();
    // path_ is kept absolute, as FilePath() promises.
    path_ = QFileInfo(path).absoluteFilePath();
    diskCopy_.Remember(path_, std::move(written->stamp));
    saveAsOnlyReason_.clear();
    format_ = plan.format;
    // A document's layout_ stays as read, since only plain text has one.
    if (plan.format == TranscriptFormat::PlainText) {
        layout_ = plan.layout;
    }
    // Clears the modified mark and, through the handler, replacedEdits_.
    pane_->document()->setModified(false);
    UpdateCaption();
    emit FileShown(path_);
    emit Told(QStringLiteral("Файл «%1» сохранён").arg(QFileInfo(path_).fileName()));
    co_return true;
}

ShownFile TranscriptCommands::Shown() const {
    ShownFile shown;
    shown.path = path_;
    shown.format = format_;
    shown.layout = layout_;
    shown.writtenHere = writtenHere_;
    return shown;
}

std::vector<SaveKind> TranscriptCommands::SaveKinds() const {
    std::vector<SaveKind> kinds;
    for (const SaveKindId kind : SaveKindsFor(Shown())) {
        switch (kind) {
            case SaveKindId::kWord:
                kinds.push_back(DocumentSaving::WordKind());
                break;
            case SaveKindId::kOpenDocument:
                kinds.push_back(kOdt);
                break;
            case SaveKindId::kText:
                kinds.push_back(kText);
                break;
            case SaveKindId::kUtf8Text:
                kinds.push_back(kUtf8Text);
                break;
        }
    }
    return kinds;
}

// The home folder is passed to SuggestedSavePath as the fallback folder.
QString TranscriptCommands::SuggestedPath(const SaveKind& kind) const {
    return SuggestedSavePath(Shown(), kind.suffix, QDir::homePath());
}

void TranscriptCommands::UpdateCaption() {
    if (path_.isEmpty()) {
        // No file: no modified mark at all, whatever the document's flag.
        window_->setWindowModified(false);
        window_->setWindowTitle(kCaption);
        return;
    }
    // "[*]" marks where the modified mark goes; one typed in a file name stays literal.
    QString name = QFileInfo(path_).fileName();
    // Example: "a[*]b.txt" becomes "a[*][*]b.txt", which Qt shows as "a[*]b.txt", while the one
    // "[*]" after the name shows the mark.
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    window_->setWindowTitle(name + QStringLiteral("[*] — ") + kCaption);
    // Uses HasUnsavedEdits, not the raw flag, so a filling or a paste over nothing shows no mark.
    window_->setWindowModified(HasUnsavedEdits());
}

}  // namespace morv
