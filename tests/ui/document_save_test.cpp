// A .docx or .odt through the real window: Ctrl+S saves it in place and leaves an unchanged
// one alone, Save As keeps a typed ".docx", and the choice to record edits as tracked changes
// sits in the source pane's menu and is kept in Morv.ini.
#include <sys/stat.h>

#include <QTest>

#include "documents/transcript_file.h"
#include "tests/ui/box_answerer.h"
#include "tests/ui/transcript_fixture.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/files/document_saving.h"

using namespace Qt::StringLiterals;
using morv::testing::FileFolder;
using morv::testing::FileWorkEnded;
using morv::testing::Finished;
using morv::testing::PrivateStateFolder;
using morv::testing::ReadBytes;
using morv::testing::ShownWindow;
using morv::testing::UseScriptedChooser;

namespace {

// Returns the text as the library reader gets it. When reading fails it returns a marked message,
// so a comparison with the pane text fails and shows why.
QString LibraryText(const QString& path) {
    const morv::TranscriptReading reading = morv::ReadTranscript(path);
    return reading.Succeeded() ? reading.Value().text
                               : u"<unreadable: %1>"_s.arg(reading.Message());
}

// Modification time in nanoseconds, e.g. 2 s and 5 ns give 2000000005, so even a rewrite within
// the same second is seen.
qint64 ChangeTime(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return qint64{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
}

// Focus comes first so the typed keys reach the source pane, and the cursor moves to the end so
// the text is appended.
void TypeAtEnd(ShownWindow& w, const QString& text) {
    w->sourcePane->setFocus();
    w->sourcePane->moveCursor(QTextCursor::End);
    morv::testing::TypeText(w->sourcePane, text);
}

}  // namespace

class DocumentSaveTest : public QObject {
    Q_OBJECT
    PrivateStateFolder state_;

private slots:
    void CtrlSSavesADocumentInPlace_data() {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("Word") << u"interview.docx"_s;
        QTest::newRow("OpenDocument") << u"interview.odt"_s;
    }
    // With nothing edited, Ctrl+S must leave both the bytes and the nanosecond time as they were.
    // After an edit it must save without a dialog, clear the modified mark, and write a file that
    // reads back as the pane text. It must also clear the group and other read and write bits.
    void CtrlSSavesADocumentInPlace() {
        QFETCH(QString, fixture);
        FileFolder folder;
        const QString path = folder.CopyOf(fixture);
        const QByteArray original = ReadBytes(path);
        const qint64 originalTime = ChangeTime(path);
        ShownWindow w;
        auto* chooser = UseScriptedChooser(*w.form);
        QVERIFY(Finished(w->Transcripts()->Open(path)));

        // Nothing changed: nothing written.
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier);
        // Waits for the save to end before the file is read back.
        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(ReadBytes(path), original);
        QCOMPARE(ChangeTime(path), originalTime);

        TypeAtEnd(w, u" Ж"_s);
        QVERIFY(w->isWindowModified());
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(chooser->saveQuestions, 0);
        QVERIFY(!w->isWindowModified());
        QCOMPARE(LibraryText(path), w->sourcePane->PaneText());
        QVERIFY(ReadBytes(path) != original);
        QCOMPARE(QFile::permissions(path) &
                     (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
                 QFile::Permissions());
    }

    // A name typed with the document's own suffix is kept as typed.
    void SaveAsKeepsATypedDocxName() {
        FileFolder folder;
        const QString path = folder.CopyOf(u"interview.docx"_s);
        ShownWindow w;
        auto* chooser = UseScriptedChooser(*w.form);
        chooser->toSave = folder.Path(u"x-fixed.docx"_s);
        QVERIFY(Finished(w->Transcripts()->Open(path)));
        TypeAtEnd(w, u"!"_s);
        // Ctrl+Shift+S is Save As; the scripted chooser answers with the name in toSave.
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(chooser->saveQuestions, 1);
        // Whichever offered kind is picked, the suffixing helper must return the typed name
        // unchanged.
        for (const morv::SaveKind& chosen : chooser->offered) {
            QCOMPARE(morv::WithSaveSuffix(chooser->toSave, chooser->offered, chosen),
                     chooser->toSave);
        }
        QCOMPARE(LibraryText(chooser->toSave), w->sourcePane->PaneText());
        // A ".odt" must not be appended to the typed ".docx" name.
        QVERIFY(!QFile::exists(chooser->toSave + u".odt"_s));
    }

    // A Word document is one by its contents: without a suffix it is still copied as Word.
    void SaveAsDocxOfADocumentWithoutSuffix() {
        FileFolder folder;
        const QString path = folder.Path(u"interview"_s);
        QVERIFY(QFile::copy(folder.CopyOf(u"interview.docx"_s), path));
        ShownWindow w;
        auto* chooser = UseScriptedChooser(*w.form);
        chooser->toSave = folder.Path(u"copy.docx"_s);
        QVERIFY(Finished(w->Transcripts()->Open(path)));
        TypeAtEnd(w, u"!"_s);
        // Catches any notice; none may appear, since the suffixless file is known as Word by its
        // contents.
        morv::testing::BoxAnswerer answerer;
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(answerer.Seen().size(), size_t(0));
        const morv::TranscriptReading copy = morv::ReadTranscript(chooser->toSave);
        QVERIFY(copy.Succeeded());
        QCOMPARE(copy.Value().format, morv::TranscriptFormat::Docx);
        QCOMPARE(copy.Value().text, w->sourcePane->PaneText());
    }

    // The menu entry toggles the setting, sits below Save As, and shows a check mark that matches
    // the value before the click.
    void TrackChangesIsAMenuChoiceKeptInTheSettings() {
        const QString entry = u"Записывать правки как исправления"_s;
        ShownWindow w;
        morv::DocumentSaving* documents = w->Transcripts()->Documents();
        const bool before = documents->TrackChanges();
        QStringList checked;
        const QStringList entries = morv::testing::OpenSourceMenu(w, entry, &checked);
        QVERIFY(entries.contains(entry));
        QVERIFY(entries.indexOf(entry) > entries.indexOf(u"Сохранить как…"_s));
        QCOMPARE(checked.contains(entry), before);
        // After the menu call the setting is flipped, so the call ends by choosing the entry.
        QCOMPARE(documents->TrackChanges(), !before);
        QVERIFY(documents->TrackChangesAction()->isCheckable());
        // Restores the value so that later tests start from the setting as it was.
        documents->SetTrackChanges(before);
    }
};

MORV_UI_TEST(DocumentSaveTest);
#include "document_save_test.moc"
