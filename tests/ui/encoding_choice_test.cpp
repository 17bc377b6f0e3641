// The encoding of an opened .txt in the window: the "Кодировка" submenu shows it and reopens
// the file in another, asking first about unsaved edits; bytes of a UTF-8 file that did not
// decode are named by line in a note, and a save asks before writing U+FFFD in their place.
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "documents/transcript_file.h"
#include "tests/ui/box_answerer.h"
#include "tests/ui/transcript_fixture.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/files/encoding_choice.h"

using namespace Qt::StringLiterals;
using morv::testing::BoxAnswerer;
using morv::testing::FileFolder;
using morv::testing::FileWorkEnded;
using morv::testing::Finished;
using morv::testing::PrivateStateFolder;
using morv::testing::ShownWindow;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the source pane's menu with a right click; returns the "Кодировка" entries' texts,
// the checked one marked "*", the disabled ones "-", and triggers `choose` if given. Whether
// the submenu itself can be opened goes to `enabled`.
QStringList EncodingEntries(const ShownWindow& w, const QString& choose = {},
                            bool* enabled = nullptr) {
    QStringList entries;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        look.stop();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (!action->menu() || action->text() != u"Кодировка"_s)
                continue;
            if (enabled)
                *enabled = action->isEnabled();
            for (QAction* entry : action->menu()->actions()) {
                entries << entry->text() + (entry->isChecked() ? u"*"_s : QString()) +
                               (entry->isEnabled() ? QString() : u"-"_s);
                if (entry->text() == choose)
                    chosen = entry;
            }
        }
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    look.start(10);
    QWidget* viewport = w->sourcePane->viewport();
    const QPoint at = viewport->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    return entries;
}

QLabel* Note(const ShownWindow& w) {
    return w->findChild<QLabel*>(u"UndecodableNote"_s);
}

}  // namespace

class EncodingChoiceTest : public QObject {
    Q_OBJECT
    PrivateStateFolder state_;

private slots:
    void MenuShowsTheEncodingAndReopensInAnother() {
        FileFolder folder;
        const QString path = folder.Path(u"t.txt"_s);
        WriteFile(path, "\xF0\xD2\xC9\xD7\xC5\xD4\r\n");  // "Привет" in KOI8-R
        ShownWindow w;
        QVERIFY(Finished(w->Transcripts()->Open(path)));
        QCOMPARE(w->sourcePane->PaneText(), u"Привет\r\n"_s);
        const QStringList entries = EncodingEntries(w);
        QVERIFY2(entries.contains(u"KOI8-R*"_s), qPrintable(entries.join(u' ')));
        QCOMPARE(entries.filter(u"*"_s).size(), 1);

        // With unsaved edits the question comes first; Отмена leaves all as it was.
        morv::testing::TypeText(w->sourcePane, u"Ж"_s);
        const QString edited = w->sourcePane->PaneText();
        {
            BoxAnswerer answerer;
            answerer.AnswerWith(QMessageBox::Cancel);
            EncodingEntries(w, u"Windows-1251"_s);
            QVERIFY(FileWorkEnded(&*w));
            QCOMPARE(answerer.Seen().size(), size_t(1));
        }
        QCOMPARE(w->sourcePane->PaneText(), edited);
        w->sourcePane->undo();
        QVERIFY(!w->isWindowModified());

        EncodingEntries(w, u"Windows-1251"_s);
        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(w->sourcePane->PaneText(), u"рТЙЧЕФ\r\n"_s);
        QVERIFY(EncodingEntries(w).contains(u"Windows-1251*"_s));
        QVERIFY(!w->isWindowModified());
        QVERIFY(Finished(w->Transcripts()->Save()));
        QCOMPARE(ReadFile(path), QByteArray("\xF0\xD2\xC9\xD7\xC5\xD4\r\n"));  // same bytes
    }

    // With no plain text open there is nothing to choose: the submenu is disabled as a whole
    // (a screen reader says so at once), over entries that are all disabled too.
    void MenuIsDisabledWithoutATextFile_data() {
        QTest::addColumn<QString>("fixture");  // none opened for an empty name
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no file") << QString() << false;
        QTest::newRow("Word document") << u"interview.docx"_s << false;
        QTest::newRow("OpenDocument text") << u"interview.odt"_s << false;
        QTest::newRow("plain text") << u"utf8_lf.txt"_s << true;
    }
    void MenuIsDisabledWithoutATextFile() {
        QFETCH(QString, fixture);
        QFETCH(bool, enabled);
        ShownWindow w;
        if (!fixture.isEmpty()) {
            QVERIFY(Finished(w->Transcripts()->Open(morv::testing::DocumentFixture(fixture))));
        }
        bool submenuEnabled = !enabled;
        const QStringList entries = EncodingEntries(w, QString(), &submenuEnabled);
        QVERIFY(!entries.isEmpty());
        QCOMPARE(submenuEnabled, enabled);
        const auto disabled = std::count_if(entries.begin(), entries.end(),
                                            [](const QString& e) { return e.endsWith(u'-'); });
        QCOMPARE(disabled, enabled ? 0 : entries.size());
    }

    void UndecodableBytesAreNamedAndASaveAsks() {
        FileFolder folder;
        const QString path = folder.Path(u"cut.txt"_s);
        const QByteArray bytes =
            "\xD0\x98\xD0\xBD\xD1\x82\xD0\xB5\xD1\x80\xD0\xB2\xD1\x8C\xD1\x8E\n"
            "\xD0\x94\xD0\xB0 \xC4\xE0\n\xD0\x9D\xD0\xB5\xD1\x82\n\xD0";
        WriteFile(path, bytes);
        ShownWindow w;
        const QString status = w->statusLine->text();
        QVERIFY(Finished(w->Transcripts()->Open(path)));
        QCOMPARE(w->sourcePane->PaneText(), u"Интервью\r\nДа \uFFFD\uFFFD\r\nНет\r\n\uFFFD"_s);
        QVERIFY(Note(w) != nullptr && Note(w)->isVisible());
        QVERIFY2(Note(w)->text().endsWith(u"строки 2, 4"_s), qPrintable(Note(w)->text()));
        QCOMPARE(w->statusLine->text(), status);
        QVERIFY(EncodingEntries(w).contains(u"UTF-8*"_s));

        {
            BoxAnswerer answerer;
            answerer.AnswerWith(QMessageBox::No);
            QVERIFY(!Finished(w->Transcripts()->Save()));
            QCOMPARE(answerer.Seen().size(), size_t(1));
            QVERIFY(answerer.Seen().front().text.contains(u"cut.txt"_s));
        }
        QCOMPARE(ReadFile(path), bytes);
        {
            BoxAnswerer answerer;
            QVERIFY(Finished(w->Transcripts()->Save()));
            QCOMPARE(answerer.Seen().size(), size_t(1));
        }
        QCOMPARE(ReadFile(path),
                 QByteArray("Интервью\nДа \xEF\xBF\xBD\xEF\xBF\xBD\nНет\n\xEF\xBF\xBD"));
        QVERIFY(!Note(w)->isVisible());
        BoxAnswerer none;
        QVERIFY(Finished(w->Transcripts()->Save()));  // nothing left to replace: no question
        QCOMPARE(none.Seen().size(), size_t(0));
    }

    void NoteNamesAFewLines() {
        QCOMPARE(morv::EncodingChoice::NoteText({7}),
                 u"Байты не в UTF-8 (показаны знаком \uFFFD): строка 7"_s);
        QCOMPARE(morv::EncodingChoice::NoteText({1, 2, 3, 4, 5, 6, 9}),
                 u"Байты не в UTF-8 (показаны знаком \uFFFD): строки 1, 2, 3, 4, 5 и ещё 2"_s);
    }
};

MORV_UI_TEST(EncodingChoiceTest);
#include "encoding_choice_test.moc"
