// The notes a run leaves beside the status line: the notices without boxes when the user chose
// so, and the speaker separator the text never holds, with the one the text seems to use.
#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "tests/ui/box_answerer.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/widgets/announcer.h"
#include "ui/window/boxless_notices.h"
#include "ui/window/separator_note.h"

using namespace Qt::StringLiterals;
using morv::testing::BoxAnswerer;
using morv::testing::ShownWindow;

namespace {

const QString kEqualGuillemets = u"Количество равное «». Все правильно."_s;
const QString kEqualParentheses = u"Количество равное (). Все правильно."_s;

}  // namespace

class RunNotesTest : public QObject {
    Q_OBJECT
private slots:
    // Boxes by default; chosen, the notices go into the note in the order they came, none of
    // them waits for a key, and the screen reader hears them before the outcome. The next run
    // starts the note afresh.
    void NoticesWithoutBoxes_data() {
        QTest::addColumn<bool>("withoutBoxes");
        QTest::newRow("boxes") << false;
        QTest::newRow("without boxes") << true;
    }
    void NoticesWithoutBoxes() {
        QFETCH(bool, withoutBoxes);
        ShownWindow w;
        QVERIFY(!w->Notices()->On());
        if (withoutBoxes) {
            w->Notices()->Option()->trigger();
        }
        QCOMPARE(w->Notices()->On(), withoutBoxes);
        w->sourcePane->setPlainText(u"«а» (б) «в»"_s);
        w->guillemetsBox->setChecked(true);
        w->parenthesesBox->setChecked(true);
        QLabel* note = w->Notices()->Note();
        for (const bool secondRun : {false, true}) {
            if (secondRun) {
                w->sourcePane->setPlainText(u"«а» (б"_s);
            }
            BoxAnswerer answerer;
            morv::testing::ClickStart(*w);
            QApplication::setActiveWindow(w.form.get());
            QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
            QTRY_VERIFY(!w->Announcements()->Waiting());
            const QString spoken = w->Announcements()->Text();
            QVERIFY(spoken.contains(u"Проверка закончена"_s));
            const QStringList notices = secondRun
                                            ? QStringList{kEqualGuillemets}
                                            : QStringList{kEqualGuillemets, kEqualParentheses};
            if (!withoutBoxes) {
                QCOMPARE(answerer.Seen().size(), size_t(notices.size()));
                QCOMPARE(answerer.Seen().front().text, notices.front());
                QVERIFY(!note->isVisible());
                QVERIFY(!spoken.contains(u"Количество равное"_s));
                continue;
            }
            QVERIFY(answerer.Seen().empty());
            QVERIFY(note->isVisible());
            QCOMPARE(note->text(), notices.join(u' '));
            QVERIFY(spoken.startsWith(notices.join(u' ') + u" Проверка закончена"_s));
            QVERIFY(w->statusLine->isVisible());
        }
    }

    // The option is chosen in the source pane's menu, after the file commands' own options.
    void NoticesOptionIsInTheSourcePanesMenu() {
        ShownWindow w;
        for (const bool on : {true, false}) {
            const QStringList entries = morv::testing::OpenSourceMenu(w, u"Сообщения без окон"_s);
            const qsizetype at = entries.indexOf(u"Сообщения без окон"_s);
            QVERIFY(at > 0);
            QCOMPARE(entries[at - 1], u"Записывать правки как исправления"_s);
            QCOMPARE(w->Notices()->On(), on);
        }
    }

    // Ticked, a speaker check whose separator the text never holds says so after the run, and
    // names the separator the paragraphs seem to use; one click puts it into the list.
    void MissingSeparatorIsTold_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("speakers");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("note");  // none when empty
        QTest::addColumn<QString>("button");
        const QString colons = u"Инт: Где вы учились?\r\nРесп: В школе.\r\nИнт: А потом?"_s;
        QTest::newRow("colons, dash chosen")
            << colons << true << u"–"_s
            << u"Разделитель «–» не встречается ни в одном абзаце; похоже, здесь «:»"_s
            << u"Взять «:»"_s;
        QTest::newRow("long dashes, colon chosen")
            << u"Инт — Где?\r\nРесп — Там.\r\nИнт — Когда?"_s << true << u":"_s
            << u"Разделитель «:» не встречается ни в одном абзаце; похоже, здесь «—»"_s
            << u"Взять «—»"_s;
        QTest::newRow("nothing like a separator")
            << u"Просто текст.\r\nЕщё текст."_s << true << u"–"_s
            << u"Разделитель «–» не встречается ни в одном абзаце"_s << QString();
        QTest::newRow("separator there") << colons << true << u":"_s << QString() << QString();
        QTest::newRow("speakers not checked")
            << colons << false << u"–"_s << QString() << QString();
    }
    void MissingSeparatorIsTold() {
        QFETCH(QString, text);
        QFETCH(bool, speakers);
        QFETCH(QString, separator);
        QFETCH(QString, note);
        QFETCH(QString, button);
        ShownWindow w;
        w->sourcePane->setPlainText(text);
        w->speakerCheckBox->setChecked(speakers);
        w->separatorBox->setEditText(separator);
        const QString report = [&] {
            morv::testing::ClickStart(*w);
            return w->reportPane->toPlainText();
        }();
        morv::SeparatorNote* told = w->MissingSeparator();
        QCOMPARE(told->Note()->isVisible(), !note.isEmpty());
        if (note.isEmpty()) {
            QVERIFY(!w->Announcements()->Text().contains(u"Разделитель"_s));
            return;
        }
        QVERIFY(w->Announcements()->Text().endsWith(note + u'.'));
        QCOMPARE(told->Note()->findChild<QLabel*>()->text(), note);
        QCOMPARE(told->Note()->accessibleName(), note);
        QCOMPARE(w->reportPane->toPlainText(), report);  // the report is what it was
        QCOMPARE(told->SwitchButton()->isVisible(), !button.isEmpty());
        if (button.isEmpty()) {
            return;
        }
        QCOMPARE(told->SwitchButton()->text(), button);
        QTest::mouseClick(told->SwitchButton(), Qt::LeftButton);
        QCOMPARE(w->separatorBox->currentText(), button.mid(7, 1));
        QVERIFY(!told->Note()->isVisible());
        QVERIFY(w->separatorBox->hasFocus());
        morv::testing::ClickStart(*w);  // now the check has speakers to compare
        QVERIFY(!told->Note()->isVisible());
    }

    // The note goes with the text it was about.
    void MissingSeparatorNoteGoesWithItsText() {
        ShownWindow w;
        w->sourcePane->setPlainText(u"Инт: а\r\nРесп: б"_s);
        w->speakerCheckBox->setChecked(true);
        morv::testing::ClickStart(*w);
        QVERIFY(w->MissingSeparator()->Note()->isVisible());
        w->separatorBox->setEditText(u"-"_s);  // another separator: the note no longer holds
        QVERIFY(!w->MissingSeparator()->Note()->isVisible());
    }
};

MORV_UI_TEST(RunNotesTest);
#include "run_notes_test.moc"
