// Ways the window could lose the user's work and does not: Вставить and Очистить over text
// that exists nowhere else, and a save over a file another program changed meanwhile.
#include <utime.h>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "documents/transcript_file.h"
#include "tests/ui/box_answerer.h"
#include "tests/ui/transcript_fixture.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/files/recovery_file.h"
#include "ui/widgets/cue_line_edit.h"

using namespace Qt::StringLiterals;
using morv::testing::BoxAnswerer;
using morv::testing::FileFolder;
using morv::testing::FileWorkEnded;
using morv::testing::Finished;
using morv::testing::PrivateStateFolder;
using morv::testing::ReadBytes;
using morv::testing::ShownWindow;
using morv::testing::TypeText;
using morv::testing::UseScriptedChooser;
using morv::testing::WriteBytes;

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

QString LibraryText(const QString& path) {
    const morv::TranscriptReading reading = morv::ReadTranscript(path);
    return reading.Succeeded() ? reading.Value().text
                               : u"<unreadable: %1>"_s.arg(reading.Message());
}

// Another program writes `bytes` over the file; its time moves on by a minute, as a later
// write's would.
void WrittenElsewhere(const QString& path, const QByteArray& bytes) {
    const QDateTime before = QFileInfo(path).lastModified();
    WriteBytes(path, bytes);
    const auto later = static_cast<time_t>(before.toSecsSinceEpoch() + 60);
    const utimbuf times{later, later};
    QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
}

}  // namespace

class FileSafetyTest : public QObject {
    Q_OBJECT
    PrivateStateFolder state_;

private slots:
    // With no file behind the pane, Вставить and Очистить over typed text leave it modified
    // (the typed text is only in undo), and over nothing of the user's they do not.
    void ReplacingWithoutAFile_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("typedFirst");
        QTest::addColumn<bool>("asked");
        QTest::newRow("Вставить over typed text") << u"BtPaste"_s << true << true;
        QTest::newRow("Очистить over typed text") << u"BitBtn2"_s << true << true;
        QTest::newRow("Вставить into an empty pane") << u"BtPaste"_s << false << false;
        QTest::newRow("Вставить over a paste") << u"BtPaste"_s << false << false;
    }
    void ReplacingWithoutAFile() {
        QFETCH(QString, button);
        QFETCH(bool, typedFirst);
        QFETCH(bool, asked);
        ShownWindow w;
        QGuiApplication::clipboard()->setText(u"из буфера"_s);
        if (typedFirst) {
            TypeText(w->sourcePane, u"набранное"_s);
        } else if (QString(QTest::currentDataTag()).contains(u"over a paste")) {
            QTest::mouseClick(w->pasteButton, Qt::LeftButton);
        }
        QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(w->Transcripts()->HasUnsavedEdits(), asked);
        QCOMPARE(w->Transcripts()->ReplacedEdits(), typedFirst ? u"набранное"_s : QString());
        BoxAnswerer answerer;
        answerer.AnswerWith(QMessageBox::Cancel);
        w->close();
        QCOMPARE(answerer.Seen().size(), size_t(asked ? 1 : 0));
        QCOMPARE(w->isVisible(), asked);
        if (asked) {
            w->sourcePane->undo();  // the typed text is back, still unsaved
            QCOMPARE(w->sourcePane->PaneText(), u"набранное"_s);
            QVERIFY(w->Transcripts()->HasUnsavedEdits());
        }
    }

    // Ctrl+S over a file that changed since it was opened (or since the last save here) asks
    // first; each answer does what it says. A file only touched, with its bytes the same, is
    // saved without a question.
    void ChangedFileAsksBeforeOverwriting_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("fileHolds");  // "pane", "other" or "original"
        QTest::addColumn<bool>("savedAs");
        QTest::newRow("overwrite") << u"bytes"_s << QMessageBox::Yes << true << u"pane"_s << false;
        QTest::newRow("save as") << u"bytes"_s << QMessageBox::Save << true << u"other"_s << true;
        QTest::newRow("cancel") << u"bytes"_s << QMessageBox::Cancel << true << u"other"_s << false;
        QTest::newRow("same size, other bytes")
            << u"same size"_s << QMessageBox::Cancel << true << u"other"_s << false;
        QTest::newRow("after a save here")
            << u"after save"_s << QMessageBox::Cancel << true << u"other"_s << false;
        QTest::newRow("only touched")
            << u"touch"_s << QMessageBox::Cancel << false << u"pane"_s << false;
        QTest::newRow("unchanged")
            << u"none"_s << QMessageBox::Cancel << false << u"pane"_s << false;
    }
    void ChangedFileAsksBeforeOverwriting() {
        QFETCH(QString, change);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, asked);
        QFETCH(QString, fileHolds);
        QFETCH(bool, savedAs);
        FileFolder folder;
        const QString path = folder.CopyOf(u"utf8_lf.txt"_s);
        const QByteArray original = ReadBytes(path);
        ShownWindow w;
        auto* chooser = UseScriptedChooser(*w.form);
        chooser->toSave = folder.Path(u"copy.txt"_s);
        QVERIFY(Finished(w->Transcripts()->Open(path)));
        TypeText(w->sourcePane, u"Ж"_s);
        if (change == u"after save") {
            QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(FileWorkEnded(&*w));
            QCOMPARE(LibraryText(path), w->sourcePane->PaneText());
            TypeText(w->sourcePane, u"Ё"_s);
        }
        QByteArray other = "written by another program\n"_ba;
        if (change == u"same size") {
            other = original;
            other[0] = other[0] == 'x' ? 'y' : 'x';
        } else if (change == u"touch") {
            other = ReadBytes(path);
        }
        if (change != u"none") {
            WrittenElsewhere(path, other);
        }

        BoxAnswerer answerer;
        answerer.AnswerWith(answer);
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(answerer.Seen().size(), size_t(asked ? 1 : 0));
        if (asked) {
            const morv::testing::SeenBox& box = answerer.Seen().front();
            QVERIFY2(box.text.contains(u"«utf8_lf.txt»"_s) &&
                         box.text.contains(u"изменён другой программой"_s),
                     qPrintable(box.text));
            QCOMPARE(box.title, w->Title());
        }
        if (fileHolds == u"pane") {
            QCOMPARE(LibraryText(path), w->sourcePane->PaneText());
        } else {
            QCOMPARE(ReadBytes(path), other);
        }
        QCOMPARE(chooser->saveQuestions, savedAs ? 1 : 0);
        if (savedAs) {
            QCOMPARE(LibraryText(chooser->toSave), w->sourcePane->PaneText());
            QCOMPARE(w->Transcripts()->FilePath(), chooser->toSave);
        }
        QCOMPARE(w->isWindowModified(), answer == QMessageBox::Cancel && asked);
    }

    // The document's footnote, header and comment hold the letter К and no «: with the custom
    // pair "Кк" ticked, the note at the right of the status bar names them; it follows the
    // ticks, leaves the status line alone, and goes with a plain text file.
    void NoteOnWhatIsNotChecked() {
        ShownWindow w;
        auto* note = w->findChild<QLabel*>(u"UncheckedNote"_s);
        QVERIFY(note);
        w->guillemetsBox->setChecked(true);
        const QString status = w->statusLine->text();
        QVERIFY(
            Finished(w->Transcripts()->Open(morv::testing::DocumentFixture(u"interview.docx"_s))));
        QVERIFY(note->isHidden());

        w->customPairField->setText(u"Кк"_s);
        w->customPairBox->setChecked(true);
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), u"Не проверены: сноски, колонтитулы, примечания"_s);
        QCOMPARE(w->statusLine->text(), status);
        w->customPairField->setText(u"[]"_s);
        QVERIFY(note->isHidden());
        w->customPairField->setText(u"Кк"_s);
        QVERIFY(note->isVisible());

        QVERIFY(Finished(w->Transcripts()->Open(morv::testing::DocumentFixture(u"utf8_lf.txt"_s))));
        QVERIFY(note->isHidden());
    }

    // A window started for one of several files does not offer the recovery file an earlier
    // run left: the window that started it has already done so.
    void AWindowForOneOfSeveralFilesOffersNoRecovery() {
        morv::RecoveryKeeper earlier;
        QCOMPARE(earlier.Keep(u"правки"_s, QString()), QString());
        qputenv("MORV_STARTED_FOR_FILE", "1");
        ShownWindow w;
        BoxAnswerer answerer;
        const QString path = morv::testing::DocumentFixture(u"utf8_lf.txt"_s);
        Finished(w->OpenAtStart({path}));
        qunsetenv("MORV_STARTED_FOR_FILE");
        QCOMPARE(answerer.Seen().size(), size_t(0));
        QCOMPARE(w->Transcripts()->FilePath(), path);
        QCOMPARE(state_.RecoveryFiles().size(), 1);
        earlier.Discard();
    }

    // A .docx read through its imported HTML page: Ctrl+S says why it cannot save into it and
    // asks for a new name; the document stays as it was, and the copy is the file from then on.
    void ImportedPageIsSavedUnderANewName() {
        FileFolder folder;
        const QString path = folder.CopyOf(u"altchunk.docx"_s);
        const QByteArray original = ReadBytes(path);
        ShownWindow w;
        auto* chooser = UseScriptedChooser(*w.form);
        chooser->toSave = folder.Path(u"copy.odt"_s);
        QVERIFY(Finished(w->Transcripts()->Open(path)));
        QVERIFY(w->sourcePane->PaneText().startsWith(u"Интервью № 7\r\nИнт – «Где вы учились?"_s));
        TypeText(w->sourcePane, u"Ж"_s);
        BoxAnswerer answerer;
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(answerer.Seen().size(), size_t(1));
        QVERIFY2(answerer.Seen().front().text.contains(u"HTML"_s),
                 qPrintable(answerer.Seen().front().text));
        QCOMPARE(chooser->saveQuestions, 1);
        QCOMPARE(ReadBytes(path), original);
        QCOMPARE(LibraryText(chooser->toSave), w->sourcePane->PaneText());

        QApplication::setActiveWindow(w.form.get());  // back from the box
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        TypeText(w->sourcePane, u"Ё"_s);
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(answerer.Seen().size(), size_t(1));
        QCOMPARE(chooser->saveQuestions, 1);
        QCOMPARE(LibraryText(chooser->toSave), w->sourcePane->PaneText());
    }
};

MORV_UI_TEST(FileSafetyTest);
#include "file_safety_test.moc"
