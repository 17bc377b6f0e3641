// Transcript files through the real window: the ways in (command line, drop, Ctrl+O, the
// source pane's menu), the caption, the question before unsaved edits are given up, saving
// back byte for byte or under a new name, undo after Очистить and Вставить, and the checks on
// opened text.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include "documents/transcript_file.h"
#include "tests/ui/box_answerer.h"
#include "tests/ui/transcript_fixture.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/findings/finding_line.h"
#include "ui/findings/finding_navigator.h"
#include "ui/findings/finding_place_margin.h"
#include "ui/findings/finding_table.h"
#include "ui/findings/mark_highlighter.h"
#include "ui/shell/qt_translations.h"

using namespace Qt::StringLiterals;
using morv::TextEncoding;
using morv::TranscriptFormat;
using morv::testing::BoxAnswerer;
using morv::testing::DocumentFixture;
using morv::testing::FileFolder;
using morv::testing::FileWorkEnded;
using morv::testing::Finished;
using morv::testing::kPlainCaption;
using morv::testing::OpenSourceMenu;
using morv::testing::PrivateStateFolder;
using morv::testing::ReadBytes;
using morv::testing::ShownWindow;
using morv::testing::TypeText;
using morv::testing::UseScriptedChooser;

// StandardButton is registered as a metatype so that it can be a column in the _data tables of the
// close, open and encoding tests.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// Reads a file's text through the document library, the reference that each pane comparison uses.
// A failed read gives a marker with the library's message, so a comparison fails and shows why,
// instead of matching some other text.
QString LibraryText(const QString& path) {
    const morv::TranscriptReading reading = morv::ReadTranscript(path);
    return reading.Succeeded() ? reading.Value().text
                               : u"<unreadable: %1>"_s.arg(reading.Message());
}

// The caption as the window system shows it, the modified mark in place of "[*]".
QString ShownCaption(const ShownWindow& w) {
    return w->windowHandle()->title();
}

// The focus is set first and the cursor moved to the start, so the typed text lands at the
// beginning of the pane as a user's edit, which makes the window count the text as unsaved.
void TypeAtStart(ShownWindow& w, const QString& text) {
    w->sourcePane->setFocus();
    w->sourcePane->moveCursor(QTextCursor::Start);
    morv::testing::TypeText(w->sourcePane, text);
}

// Sends a drag enter and then a drop at the target's centre, with no move event in between. Both
// must be accepted, so a target that refuses the drag fails here rather than later.
void DropOn(QWidget* target, const QMimeData& data) {
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}

// For the panes, the drag events go to their viewports; for the pair field they go to the field
// itself. Any other name falls back to the window's form.
QWidget* DropTarget(const ShownWindow& w, const QString& name) {
    if (name == u"source pane") {
        return w->sourcePane->viewport();
    }
    if (name == u"report pane") {
        return w->reportPane->viewport();
    }
    if (name == u"custom pair field") {
        return w->customPairField;
    }
    return w.form.get();
}

}  // namespace

// state_ lives as long as the test object, so every test in this class runs with the state folder
// pointing at one fresh temporary folder.
class TranscriptWindowTest : public QObject {
    Q_OBJECT
    PrivateStateFolder state_;  // no recovery file of the user's is ever offered here

private slots:
    void OpenByArgument_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("relative");
        QTest::newRow("UTF-8 text") << u"utf8_lf.txt"_s << false;
        QTest::newRow("Windows-1251 text") << u"windows1251_crlf.txt"_s << false;
        QTest::newRow("Word document") << u"interview.docx"_s << false;
        QTest::newRow("OpenDocument") << u"interview.odt"_s << false;
        // For the relative row, the bare fixture name is passed after the working folder has been
        // changed to the folder that holds the copy.
        QTest::newRow("relative to the working folder") << u"interview.docx"_s << true;
    }
    void OpenByArgument() {
        QFETCH(QString, fixture);
        QFETCH(bool, relative);
        FileFolder folder;
        const QString path = folder.CopyOf(fixture);
        const QString before = QDir::currentPath();
        if (relative) {
            QDir::setCurrent(folder.dir.path());
        }
        ShownWindow w;
        QCOMPARE(w->windowTitle(), kPlainCaption);
        BoxAnswerer answerer;
        // OpenAtStart gets two names. The first opens in this window and the second goes to a
        // window of its own. The working folder is put back only after the open has finished, so a
        // relative name is resolved while it still applies.
        Finished(w->OpenAtStart({relative ? fixture : path, u"second.txt"_s}));
        QDir::setCurrent(before);

        // A good open shows no box at all.
        QCOMPARE(answerer.Seen().size(), size_t(0));
        QCOMPARE(w->sourcePane->PaneText(), LibraryText(path));
        QVERIFY(!w->sourcePane->PaneText().isEmpty());
        // The second file goes to a window of its own, named by its absolute path.
        QCOMPARE(w.otherWindows.size(), 1);
        QVERIFY(QFileInfo(w.otherWindows.front()).isAbsolute());
        QCOMPARE(QFileInfo(w.otherWindows.front()).fileName(), u"second.txt"_s);
        QCOMPARE(w->Transcripts()->FilePath(), path);
        // The caption is the file name, a dash and the plain caption. After an edit the name gains
        // an asterisk, and Ctrl+Z takes the modified mark away again once the text matches the
        // file.
        QCOMPARE(ShownCaption(w), fixture + u" — "_s + kPlainCaption);
        QVERIFY(!w->isWindowModified());

        TypeAtStart(w, u"Ж"_s);
        QVERIFY(w->isWindowModified());
        QCOMPARE(ShownCaption(w), fixture + u"* — "_s + kPlainCaption);
        QTest::keyClick(w->sourcePane, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!w->isWindowModified());  // back to what the file holds
    }

    // A file that cannot be read is named in an error box; the pane, the file behind it and
    // the caption stay as they were.
    void UnreadableFileChangesNothing_data() {
        QTest::addColumn<QString>("path");
        // The three rows are a format the library does not read, a damaged archive and a path that
        // does not exist.
        QTest::newRow("legacy Word") << DocumentFixture(u"interview.doc"_s);
        QTest::newRow("broken zip") << DocumentFixture(u"truncated.docx"_s);
        QTest::newRow("missing") << DocumentFixture(u"no such file.txt"_s);
    }
    // The window first holds an edited file, so any change a failed open made to the pane, the
    // path or the caption would show. Exactly one box is seen, the critical one naming the file,
    // so no save question comes for the edits.
    void UnreadableFileChangesNothing() {
        QFETCH(QString, path);
        FileFolder folder;
        const QString opened = folder.CopyOf(u"utf8_lf.txt"_s);
        ShownWindow w;
        QVERIFY(Finished(w->Transcripts()->Open(opened)));
        TypeAtStart(w, u"Ж"_s);
        const QString text = w->sourcePane->PaneText();
        BoxAnswerer answerer;
        QVERIFY(!Finished(w->Transcripts()->Open(path)));
        QCOMPARE(answerer.Seen().size(), size_t(1));  // no question about the edits
        QCOMPARE(answerer.Seen().front().icon, QMessageBox::Critical);
        QVERIFY2(answerer.Seen().front().text.contains(QFileInfo(path).fileName()),
                 qPrintable(answerer.Seen().front().text));
        QCOMPARE(w->sourcePane->PaneText(), text);
        QCOMPARE(w->Transcripts()->FilePath(), opened);
        QCOMPARE(ShownCaption(w), u"utf8_lf.txt* — "_s + kPlainCaption);
    }

    void OpenByDrop_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("window") << u"window"_s;
        QTest::newRow("source pane") << u"source pane"_s;
        QTest::newRow("report pane") << u"report pane"_s;
        QTest::newRow("custom pair field") << u"custom pair field"_s;
    }
    void OpenByDrop() {
        QFETCH(QString, target);
        ShownWindow w;
        const QString first = DocumentFixture(u"interview.odt"_s);
        QMimeData files;
        // The list holds a web address and then two local files. Only local files count: the first
        // one opens here and the second goes to a window of its own. The text a file manager adds
        // must not go into the pair field, which takes dropped text otherwise.
        files.setUrls({QUrl(u"https://example.org/x.docx"_s), QUrl::fromLocalFile(first),
                       QUrl::fromLocalFile(DocumentFixture(u"utf8_lf.txt"_s))});
        files.setText(first);  // what a file manager adds; it must not land in a field
        const QString pairBefore = w->customPairField->text();
        DropOn(DropTarget(w, target), files);
        // QTRY_COMPARE waits, because the open started by a drop ends later through the event
        // loop.
        QTRY_COMPARE(w->sourcePane->PaneText(), LibraryText(first));
        QCOMPARE(ShownCaption(w), u"interview.odt — "_s + kPlainCaption);
        QCOMPARE(w->customPairField->text(), pairBefore);
        QCOMPARE(w.otherWindows, QStringList{DocumentFixture(u"utf8_lf.txt"_s)});
    }

    // A drag without a local file is the pane's own business, as before.
    void DroppedTextIsNoFile() {
        // A drop that carries only text and no URL is inserted by the pane as text. It sets no
        // file path and leaves the caption plain.
        ShownWindow w;
        QMimeData text;
        text.setText(u"брошенный текст"_s);
        QWidget* viewport = w->sourcePane->viewport();
        DropOn(viewport, text);
        // processEvents lets any queued handling of the drop run before the pane is checked.
        QCoreApplication::processEvents();
        QCOMPARE(w->sourcePane->PaneText(), u"брошенный текст"_s);
        QCOMPARE(w->Transcripts()->FilePath(), QString());
        QCOMPARE(ShownCaption(w), kPlainCaption);
    }

    // Ctrl+O and the entries at the top of the source pane's menu, whose standard entries
    // speak Russian with Qt's translations loaded.
    void OpenFromTheKeyAndTheMenu() {
        // Qt's translations are installed before the window is built. They are removed at the end
        // so that later tests see untranslated standard entries.
        QVERIFY(morv::InstallQtTranslations(*qApp));
        ShownWindow w;
        auto* chooser = UseScriptedChooser(*w.form);
        chooser->toOpen = DocumentFixture(u"interview.docx"_s);
        QTest::keyClick(w->sourcePane, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(w->sourcePane->PaneText(), LibraryText(chooser->toOpen));

        chooser->toOpen = DocumentFixture(u"utf8_lf.txt"_s);
        // The menu's entry texts come back as a list, with "-" for a separator. The first seven
        // are the file commands and a separator. More than nine entries means standard entries
        // follow. Every entry from index 5 on must be a separator or contain Cyrillic, which shows
        // that the standard entries were translated.
        const QStringList entries = OpenSourceMenu(w, u"Открыть…"_s);
        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(
            entries.mid(0, 7),
            (QStringList{u"Открыть…"_s, u"Сохранить"_s, u"Сохранить как…"_s, u"Кодировка"_s,
                         u"Записывать правки как исправления"_s, u"Сообщения без окон"_s, u"-"_s}));
        QVERIFY(entries.size() > 9);
        for (const QString& entry : entries.mid(5)) {
            QVERIFY2(entry == u"-" || entry.contains(QRegularExpression(u"[а-яА-Я]"_s)),
                     qPrintable(entry));
        }
        QCOMPARE(w->sourcePane->PaneText(), LibraryText(chooser->toOpen));

        // Each translator found under the application object is removed from the application and
        // deleted.
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    // Closing with edits asks; each answer does what it says. Вставить and Очистить over a
    // file's text are edits too. Without edits nothing is asked.
    void CloseWithUnsavedEdits_data() {
        // The "no edits" row answers Cancel but expects no question and a closed window. The
        // "pasted" and "cleared" rows show that text replaced by the buttons counts as an edit.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("save") << u"type"_s << QMessageBox::Save << true << true << true;
        QTest::newRow("don't save") << u"type"_s << QMessageBox::Discard << true << true << false;
        QTest::newRow("cancel") << u"type"_s << QMessageBox::Cancel << true << false << false;
        QTest::newRow("no edits") << u"none"_s << QMessageBox::Cancel << false << true << false;
        QTest::newRow("pasted") << u"paste"_s << QMessageBox::Cancel << true << false << false;
        QTest::newRow("pasted, saved") << u"paste"_s << QMessageBox::Save << true << true << true;
        QTest::newRow("cleared") << u"clear"_s << QMessageBox::Save << true << true << true;
    }
    // The answerer is given its reply before close is called. When Save is chosen, the window
    // closes only after the save has ended, so FileWorkEnded comes before the IsEnding check, and
    // QTRY_COMPARE waits for it. In every case the pane keeps the text it had before closing.
    void CloseWithUnsavedEdits() {
        QFETCH(QString, edit);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        FileFolder folder;
        const QString path = folder.CopyOf(u"utf8_lf.txt"_s);
        const QByteArray original = ReadBytes(path);
        ShownWindow w;
        QVERIFY(Finished(w->Transcripts()->Open(path)));
        if (edit == u"type") {
            TypeAtStart(w, u"Ж"_s);
        } else if (edit == u"paste") {
            QGuiApplication::clipboard()->setText(u"из буфера"_s);
            QTest::mouseClick(w->pasteButton, Qt::LeftButton);
        } else if (edit == u"clear") {
            QTest::mouseClick(w->clearButton, Qt::LeftButton);
        }
        const QString text = w->sourcePane->PaneText();

        BoxAnswerer answerer;
        answerer.AnswerWith(answer);
        w->close();
        QCOMPARE(answerer.Seen().size(), size_t(asked ? 1 : 0));
        if (asked) {
            // The question's title must be the window's own title.
            QCOMPARE(answerer.Seen().front().text, u"Сохранить изменения?"_s);
            QCOMPARE(answerer.Seen().front().title, w->Title());
        }
        QVERIFY(FileWorkEnded(&*w));  // a save asked for: the window closes once it is over
        QTRY_COMPARE(w->IsEnding(), closed);
        QCOMPARE(w->isVisible(), !closed);
        QCOMPARE(w->sourcePane->PaneText(), text);
        // A save of empty text is checked as a file of zero bytes. Other saves are checked through
        // the library's reading, and unsaved rows are checked by comparing the file with its
        // original bytes.
        if (saved && text.isEmpty()) {
            QCOMPARE(ReadBytes(path), QByteArray());
        } else if (saved) {
            QCOMPARE(LibraryText(path), text);
        } else {
            QCOMPARE(ReadBytes(path), original);
        }
    }

    void OpeningAnotherFileAsksFirst_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("saved");
        QTest::newRow("save") << QMessageBox::Save << true << true;
        QTest::newRow("don't save") << QMessageBox::Discard << true << false;
        QTest::newRow("cancel") << QMessageBox::Cancel << false << false;
    }
    // The second file arrives by a drop onto the edited pane. The question and the open that
    // follows run through the event loop, hence the QTRY checks. Cancel keeps the edited text, the
    // first path and the modified mark. Save writes the edits into the first file before the
    // second one opens.
    void OpeningAnotherFileAsksFirst() {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, opened);
        QFETCH(bool, saved);
        FileFolder folder;
        const QString first = folder.CopyOf(u"utf8_lf.txt"_s);
        const QByteArray original = ReadBytes(first);
        const QString second = DocumentFixture(u"interview.docx"_s);
        ShownWindow w;
        QVERIFY(Finished(w->Transcripts()->Open(first)));
        TypeAtStart(w, u"Ж"_s);
        const QString edited = w->sourcePane->PaneText();

        BoxAnswerer answerer;
        answerer.AnswerWith(answer);
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(second)});
        DropOn(w->sourcePane->viewport(), files);
        QTRY_COMPARE(answerer.Seen().size(), size_t(1));
        QCOMPARE(answerer.Seen().front().text, u"Сохранить изменения?"_s);
        QTRY_COMPARE(w->sourcePane->PaneText(), opened ? LibraryText(second) : edited);
        QCOMPARE(w->Transcripts()->FilePath(), opened ? second : first);
        QCOMPARE(w->isWindowModified(), !opened);
        if (saved) {
            QCOMPARE(LibraryText(first), edited);
        } else {
            QCOMPARE(ReadBytes(first), original);
        }
    }

    // Ctrl+S writes a text file back as it was: unchanged, the very same bytes; edited, in the
    // file's own encoding and line ends.
    void SaveTextFileByteForByte_data() {
        // markLength is the number of bytes at the file's start that come before the text: 3 for
        // UTF-8 with a mark, 2 for each UTF-16 file, and 0 for the rest.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("markLength");
        QTest::addColumn<QByteArray>("typedBytes");  // "Ж" in the file's encoding
        QTest::newRow("UTF-8, LF") << u"utf8_lf.txt"_s << 0 << "\xD0\x96"_ba;
        QTest::newRow("UTF-8, CR") << u"utf8_cr.txt"_s << 0 << "\xD0\x96"_ba;
        QTest::newRow("UTF-8 with mark, CR LF") << u"utf8_bom_crlf.txt"_s << 3 << "\xD0\x96"_ba;
        QTest::newRow("UTF-16 LE") << u"utf16le_crlf.txt"_s << 2 << "\x16\x04"_ba;
        QTest::newRow("UTF-16 BE") << u"utf16be_lf.txt"_s << 2 << "\x04\x16"_ba;
        QTest::newRow("Windows-1251") << u"windows1251_crlf.txt"_s << 0 << "\xC6"_ba;
        QTest::newRow("KOI8-R") << u"koi8r_lf.txt"_s << 0 << "\xF6"_ba;
        QTest::newRow("DOS 866") << u"cp866_crlf.txt"_s << 0 << "\x86"_ba;
    }
    void SaveTextFileByteForByte() {
        QFETCH(QString, fixture);
        QFETCH(int, markLength);
        QFETCH(QByteArray, typedBytes);
        FileFolder folder;
        const QString path = folder.CopyOf(fixture);
        const QByteArray original = ReadBytes(path);
        ShownWindow w;
        auto* chooser = UseScriptedChooser(*w.form);
        QVERIFY(Finished(w->Transcripts()->Open(path)));
        BoxAnswerer answerer;

        // The first Ctrl+S comes with no edits, and the file must still hold its original bytes.
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier);

        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(ReadBytes(path), original);

        TypeAtStart(w, u"Ж"_s);
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(FileWorkEnded(&*w));
        // The typed character goes straight after the mark. For the UTF-8 file with a mark, the
        // expected bytes are the first 3 original bytes, then the typed bytes, then the original
        // bytes from index 3 on. No file dialog and no box may appear, since the file has a path
        // and its encoding can hold the character.
        QCOMPARE(ReadBytes(path),
                 original.left(markLength) + typedBytes + original.mid(markLength));
        QVERIFY(!w->isWindowModified());
        QCOMPARE(chooser->saveQuestions, 0);
        QCOMPARE(answerer.Seen().size(), size_t(0));
        QCOMPARE(LibraryText(path), w->sourcePane->PaneText());
    }

    // Save As offers a document's own format first, then OpenDocument and UTF-8 text; from
    // then on Ctrl+S saves to that file, and the document opened stays as it was.
    void SaveDocumentUnderANewName_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("saveAs");
        QTest::newRow("docx as odt") << u"interview.docx"_s << u"copy.odt"_s;
        QTest::newRow("docx as text") << u"interview.docx"_s << u"copy.txt"_s;
        QTest::newRow("odt as odt") << u"interview.odt"_s << u"copy.odt"_s;
        QTest::newRow("docx as docx") << u"interview.docx"_s << u"copy.docx"_s;
    }
    // Ctrl+Shift+S asks for a name once. The suffixes offered are read from what the chooser
    // recorded. A docx source is offered docx, odt and txt. An odt source is offered only odt and
    // txt, so its own format is not listed twice. The suggested path is the copy's folder, its
    // base name and its own suffix. The document opened keeps its bytes.
    void SaveDocumentUnderANewName() {
        QFETCH(QString, fixture);
        QFETCH(QString, saveAs);
        FileFolder folder;
        const QString source = folder.CopyOf(fixture);
        const QByteArray original = ReadBytes(source);
        ShownWindow w;
        auto* chooser = UseScriptedChooser(*w.form);
        chooser->toSave = folder.Path(saveAs);
        QVERIFY(Finished(w->Transcripts()->Open(source)));
        TypeAtStart(w, u"Ж"_s);

        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);

        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(chooser->saveQuestions, 1);
        const QString own = QFileInfo(fixture).suffix();
        QStringList offered;
        for (const morv::SaveKind& kind : chooser->offered) {
            offered << kind.suffix;
        }
        const QStringList expected = own == u"docx" ? QStringList{u"docx"_s, u"odt"_s, u"txt"_s}
                                                    : QStringList{u"odt"_s, u"txt"_s};
        QCOMPARE(offered, expected);
        QCOMPARE(chooser->suggested,
                 folder.Path(QFileInfo(fixture).completeBaseName() + u'.' + own));
        QCOMPARE(ReadBytes(source), original);
        // A line break within a paragraph stays one in UTF-8 plain text too (U+2028).
        auto saved = [&] { return w->sourcePane->PaneText(); };
        QCOMPARE(LibraryText(chooser->toSave), saved());
        QCOMPARE(ShownCaption(w), saveAs + u" — "_s + kPlainCaption);
        const morv::TranscriptReading copy = morv::ReadTranscript(chooser->toSave);
        QVERIFY(copy.Succeeded());
        if (saveAs.endsWith(u".txt")) {
            QCOMPARE(copy.Value().format, TranscriptFormat::PlainText);
            QCOMPARE(copy.Value().layout.encoding, TextEncoding::Utf8);
        } else {
            QCOMPARE(copy.Value().format,
                     saveAs.endsWith(u".docx") ? TranscriptFormat::Docx : TranscriptFormat::Odt);
        }

        TypeAtStart(w, u"Ё"_s);
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(FileWorkEnded(&*w));
        // The second Ctrl+S writes to the file chosen by Save As without asking, and the source
        // still keeps its original bytes.
        QCOMPARE(chooser->saveQuestions, 1);  // its own file now
        QCOMPARE(LibraryText(chooser->toSave), saved());
        QCOMPARE(ReadBytes(source), original);
    }

    // Text with no file behind it is saved under a name the user gives, UTF-8 text first;
    // a cancelled dialog saves nothing and keeps the edits.
    void SaveTextWithoutAFile() {
        // Without a file, Ctrl+S asks for a name, with txt offered first. toSave starts empty, and
        // that empty answer saves nothing: there is still no path and the edits stay unsaved.
        FileFolder folder;
        ShownWindow w;
        auto* chooser = UseScriptedChooser(*w.form);
        TypeText(w->sourcePane, u"«Текст»"_s);
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(chooser->saveQuestions, 1);
        QCOMPARE(chooser->offered[0].suffix, u"txt"_s);
        QCOMPARE(w->Transcripts()->FilePath(), QString());
        QVERIFY(w->Transcripts()->HasUnsavedEdits());

        chooser->toSave = folder.Path(u"новый.txt"_s);
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(chooser->saveQuestions, 2);
        // The saved file holds the typed text as UTF-8 bytes, with no mark before it and no line
        // end after it.
        QCOMPARE(ReadBytes(chooser->toSave), "«Текст»"_ba);
        QCOMPARE(ShownCaption(w), u"новый.txt — "_s + kPlainCaption);
    }

    // A character the file's encoding cannot hold: the user is told, and may save as UTF-8.
    void CharacterOutsideTheEncoding_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("save as UTF-8") << QMessageBox::Yes;
        QTest::newRow("cancel") << QMessageBox::No;
    }
    // "中" cannot be written in Windows-1251. The one box names the file and mentions UTF-8. Yes
    // saves the text as UTF-8 but keeps the file's CR LF line ends and clears the modified mark.
    // No leaves the file's bytes as they were and keeps the mark.
    void CharacterOutsideTheEncoding() {
        QFETCH(QMessageBox::StandardButton, answer);
        FileFolder folder;
        const QString path = folder.CopyOf(u"windows1251_crlf.txt"_s);
        const QByteArray original = ReadBytes(path);
        ShownWindow w;
        QVERIFY(Finished(w->Transcripts()->Open(path)));
        TypeAtStart(w, u"中"_s);
        BoxAnswerer answerer;
        answerer.AnswerWith(answer);
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(answerer.Seen().size(), size_t(1));
        QVERIFY(answerer.Seen().front().text.contains(u"windows1251_crlf.txt"_s));
        QVERIFY(answerer.Seen().front().text.contains(u"UTF-8"_s));
        if (answer == QMessageBox::Yes) {
            const morv::TranscriptReading saved = morv::ReadTranscript(path);
            QVERIFY(saved.Succeeded());
            QCOMPARE(saved.Value().text, w->sourcePane->PaneText());
            QCOMPARE(saved.Value().layout.encoding, TextEncoding::Utf8);
            QCOMPARE(saved.Value().layout.lineEnding, morv::LineEnding::CrLf);
            QVERIFY(!w->isWindowModified());
        } else {
            QCOMPARE(ReadBytes(path), original);
            QVERIFY(w->isWindowModified());
        }
    }

    // A form feed or a vertical tab cannot be in an OpenDocument file: the user is told before
    // they are written as U+FFFD, and may cancel.
    void CharacterOutsideOpenDocument_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("save") << QMessageBox::Yes;
        QTest::newRow("cancel") << QMessageBox::No;
    }
    // The text is set with one form feed and one vertical tab, so the box must count "2 шт.". Yes
    // writes each of them as U+FFFD. No creates no file and keeps the edits unsaved.
    void CharacterOutsideOpenDocument() {
        QFETCH(QMessageBox::StandardButton, answer);
        FileFolder folder;
        ShownWindow w;
        auto* chooser = UseScriptedChooser(*w.form);
        chooser->toSave = folder.Path(u"страницы.odt"_s);
        w->Transcripts()->ReplaceText(u"первая\fвторая\vстрока"_s, false);
        BoxAnswerer answerer;
        answerer.AnswerWith(answer);
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(answerer.Seen().size(), size_t(1));
        QVERIFY2(answerer.Seen().front().text.contains(u"2 шт."_s),
                 qPrintable(answerer.Seen().front().text));
        if (answer == QMessageBox::Yes) {
            QCOMPARE(morv::ReadTranscript(chooser->toSave).Value().text,
                     u"первая\uFFFDвторая\uFFFDстрока"_s);
            QVERIFY(!w->isWindowModified());
        } else {
            QVERIFY(!QFile::exists(chooser->toSave));
            QVERIFY(w->Transcripts()->HasUnsavedEdits());
        }
    }

    // A save that fails says why and keeps the text and its unsaved state.
    void FailedSaveKeepsTheText() {
        // The file is opened from a subfolder that is then removed, so the save cannot write. One
        // critical box must name the file.
        FileFolder folder;
        QDir(folder.dir.path()).mkdir(u"gone"_s);
        const QString path = folder.Path(u"gone/a.txt"_s);
        morv::testing::WriteBytes(path, "«а»\n"_ba);
        ShownWindow w;
        QVERIFY(Finished(w->Transcripts()->Open(path)));
        TypeAtStart(w, u"Ж"_s);
        QVERIFY(QDir(folder.Path(u"gone"_s)).removeRecursively());
        BoxAnswerer answerer;
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(answerer.Seen().size(), size_t(1));
        QCOMPARE(answerer.Seen().front().icon, QMessageBox::Critical);
        QVERIFY(answerer.Seen().front().text.contains(u"a.txt"_s));
        // PaneText gives the file's LF as "\r\n", so the pane must hold "Ж", the old text and
        // "\r\n", with the window still marked as modified.
        QCOMPARE(w->sourcePane->PaneText(), u"Ж«а»\r\n"_s);
        QVERIFY(w->isWindowModified());
        QVERIFY(w->Transcripts()->HasUnsavedEdits());
    }

    // Очистить and Вставить replace the text as one step that Ctrl+Z takes back, pressed in
    // the pane or straight after the click, with the focus still on the button.
    void UndoAfterClearAndPaste_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("inThePane");
        // Buttons are found by object name: "BitBtn2" for Очистить and "BtPaste" for Вставить.
        QTest::newRow("Очистить, key on the button") << u"BitBtn2"_s << false;
        QTest::newRow("Очистить, key in the pane") << u"BitBtn2"_s << true;
        QTest::newRow("Вставить, key on the button") << u"BtPaste"_s << false;
        QTest::newRow("Вставить, key in the pane") << u"BtPaste"_s << true;
    }
    // Two lines are typed, then the button replaces all of the text. Вставить puts in the
    // clipboard text and Очистить empties the pane.
    void UndoAfterClearAndPaste() {
        QFETCH(QString, button);
        QFETCH(bool, inThePane);
        ShownWindow w;
        TypeText(w->sourcePane, u"первая"_s);
        QTest::keyClick(w->sourcePane, Qt::Key_Return);
        TypeText(w->sourcePane, u"вторая"_s);
        const QString typed = w->sourcePane->PaneText();
        QGuiApplication::clipboard()->setText(u"из\r\nбуфера"_s);

        auto* clicked = w->findChild<QPushButton*>(button);
        QTest::mouseClick(clicked, Qt::LeftButton);
        QCOMPARE(w->sourcePane->PaneText(), button == u"BtPaste" ? u"из\r\nбуфера"_s : QString());
        QWidget* keyTarget = inThePane ? static_cast<QWidget*>(w->sourcePane) : clicked;
        if (inThePane) {
            w->sourcePane->setFocus();
        }
        // One Ctrl+Z brings back both typed lines at once, which shows the replacement is a single
        // undo step. The text still counts as unsaved, since nothing was ever saved. Ctrl+Shift+Z
        // then redoes the replacement. The keys go either to the button, which still has focus
        // after the click, or to the pane once it has been given focus.
        QTest::keyClick(keyTarget, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w->sourcePane->PaneText(), typed);
        QVERIFY(w->Transcripts()->HasUnsavedEdits());
        QTest::keyClick(keyTarget, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w->sourcePane->PaneText(), button == u"BtPaste" ? u"из\r\nбуфера"_s : QString());
    }

    // The check run, the jump and the highlight work on text that came from a file.
    void ChecksRunOnOpenedText() {
        FileFolder folder;
        const QString path = folder.Path(u"marks.odt"_s);
        // The file written here holds an opening guillemet with no closer and a closing
        // parenthesis with no opener. With both checks on, the status line counts one of each.
        QVERIFY(morv::SaveTranscriptOdt(path, u"Инт – «Где вы учились?\r\nРесп – В школе)"_s)
                    .Succeeded());
        ShownWindow w;
        QVERIFY(Finished(w->Transcripts()->Open(path)));
        w->guillemetsBox->setChecked(true);
        w->parenthesesBox->setChecked(true);
        BoxAnswerer answerer;
        w->startButton->click();
        QVERIFY(morv::testing::WaitForRunEnd(*w));
        QCOMPARE(w->statusLine->text(), u"« - 1; » - 0( - 0; ) - 1"_s);
        QVERIFY(w->Findings()->Highlighter().MarkCount() > 0);
        QTextBlock finding = w->reportPane->document()->begin();
        // The walk skips report blocks for which FindingIndexOf gives nothing, and stops at the
        // first finding. Jumping from that finding must select the "«" in the source pane.
        while (finding.isValid() && !morv::FindingIndexOf(finding)) {
            finding = finding.next();
        }
        QVERIFY(finding.isValid());
        QVERIFY(w->Findings()->JumpFrom(finding));
        QCOMPARE(w->sourcePane->textCursor().selectedText(), u"«"_s);

        // Another file leaves nothing of the last one's run in view.
        const QString other = folder.Path(u"other.odt"_s);
        QVERIFY(morv::SaveTranscriptOdt(other, u"Инт – «ещё»"_s).Succeeded());
        // Opening a second file must clear everything left from the run: the report, the status
        // line, the finding values, the marks, the extra selections, and the place margin and
        // position widget, which must be hidden.
        QVERIFY(Finished(w->Transcripts()->Open(other)));
        QCOMPARE(w->reportPane->PaneText(), QString());
        QCOMPARE(w->statusLine->text(), QString());
        QCOMPARE(w->FindingValues()->Size(), std::size_t(0));
        QCOMPARE(w->Findings()->Highlighter().MarkCount(), 0);
        QVERIFY(w->sourcePane->extraSelections().isEmpty());
        QVERIFY(!w->FindingPlaces()->isVisible());
        QVERIFY(!w->FindingPosition->isVisible());
    }
};

MORV_UI_TEST(TranscriptWindowTest);
#include "transcript_window_test.moc"
