// What a screen reader is given to say without a key press: the spoken texts themselves, and
// the notification object that carries them after a run, at each jump to a finding and when
// the text has changed since the run. (tests/atspi/ checks the same through a real
// accessibility bus.)
#include <QAccessible>
#include <QTest>

#include "tests/ui/box_answerer.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/findings/spoken_texts.h"
#include "ui/widgets/announcer.h"

using namespace Qt::StringLiterals;
using morv::SpokenFinding;
using morv::SpokenFindingKind;
using morv::testing::BoxAnswerer;
using morv::testing::ShownWindow;

Q_DECLARE_METATYPE(SpokenFinding)

namespace {

// The names the announcer had each time it was shown, as an assistive tool would read them then.
// (Without a screen reader Qt passes on no accessibility events; tests/atspi/ sees them.)
class ShownAnnouncements : public QObject {
public:
    explicit ShownAnnouncements(morv::Announcer* announcer) { announcer->installEventFilter(this); }
    QStringList names;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(watched);
            names << (iface->role() == QAccessible::Notification ? iface->text(QAccessible::Name)
                                                                 : u"(not a notification)"_s);
        }
        return false;
    }
};

}  // namespace

class AnnouncementTest : public QObject {
    Q_OBJECT
private slots:
    void FindingCounts_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        const std::pair<int, const char16_t*> rows[] = {
            {0, u"0 находок"},     {1, u"1 находка"},       {2, u"2 находки"},
            {4, u"4 находки"},     {5, u"5 находок"},       {11, u"11 находок"},
            {12, u"12 находок"},   {14, u"14 находок"},     {21, u"21 находка"},
            {22, u"22 находки"},   {25, u"25 находок"},     {101, u"101 находка"},
            {111, u"111 находок"}, {1012, u"1012 находок"}, {1022, u"1022 находки"}};
        for (const auto& [count, text] : rows) {
            QTest::addRow("%d", count) << count << QString::fromUtf16(text);
        }
    }
    void FindingCounts() {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(morv::FindingCountText(std::size_t(count)), text);
    }

    void SpokenFindings_data() {
        QTest::addColumn<SpokenFinding>("finding");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("opening")
            << SpokenFinding{SpokenFindingKind::SurplusOpening, u"«"_s, 12, 7, u"«Где вы"_s, 3, 5}
            << u"лишняя открывающая «, строка 12, знак 7: «Где вы; 3 из 5"_s;
        QTest::newRow("closing")
            << SpokenFinding{SpokenFindingKind::SurplusClosing, u")"_s, 1, 1, u"школе)"_s, 1, 1}
            << u"лишняя закрывающая ), строка 1, знак 1: школе); 1 из 1"_s;
        QTest::newRow("speaker")
            << SpokenFinding{SpokenFindingKind::RepeatedSpeaker,
                             u"–"_s,
                             3,
                             6,
                             u"Респ – ещё"_s,
                             2,
                             2}
            << u"говорящий повторяется, строка 3, знак 6: Респ – ещё; 2 из 2"_s;
        QTest::newRow("an excerpt over lines, blanks around")
            << SpokenFinding{SpokenFindingKind::SurplusOpening, u"["_s, 2, 1,
                             u"  [а\u2028б\r\nв  "_s,           1,      2}
            << u"лишняя открывающая [, строка 2, знак 1: [а б в; 1 из 2"_s;
        QTest::newRow("no place, no excerpt")
            << SpokenFinding{SpokenFindingKind::SurplusClosing, u"»"_s, 0, 0, QString(), 4, 9}
            << u"лишняя закрывающая »; 4 из 9"_s;
    }
    void SpokenFindings() {
        QFETCH(SpokenFinding, finding);
        QFETCH(QString, spoken);
        QCOMPARE(morv::SpokenFindingText(finding), spoken);
    }

    void RunOutcomes_data() {
        QTest::addColumn<int>("findings");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("findings and counts")
            << 3 << u"« - 3; » - 2"_s << true << u"Проверка закончена: 3 находки. « - 3; » - 2"_s;
        QTest::newRow("pairs run together in the status line")
            << 1 << u"« - 1; » - 1( - 1; ) - 0"_s << true
            << u"Проверка закончена: 1 находка. « - 1; » - 1, ( - 1; ) - 0"_s;
        QTest::newRow("nothing found, no counts")
            << 0 << QString() << true << u"Проверка закончена: находок нет."_s;
        QTest::newRow("stopped") << 21 << u"« - 40; » - 19"_s << false
                                 << u"Проверка прервана: 21 находка. « - 40; » - 19"_s;
    }
    void RunOutcomes() {
        QFETCH(int, findings);
        QFETCH(QString, status);
        QFETCH(bool, finished);
        QFETCH(QString, spoken);
        QCOMPARE(morv::SpokenRunOutcome(std::size_t(findings), status, finished), spoken);
    }

    // Never "находок нет" while a pair's counts differ or a mark has no partner: the report
    // misses a closing mark that no later closing mark follows, so the outcome names every pair
    // whose counts differ, and counts the marks the exact pairing found without a partner.
    void RunOutcomesNameUnequalPairs() {
        using morv::PairCount;
        const struct {
            std::size_t findings;
            QString status;
            std::vector<PairCount> counts;
            std::size_t withoutPartner;
            QString spoken;
        } cases[] = {
            {0, u"( - 1; ) - 2"_s, {{u'(', u')', 1, 2}}, 0,
             u"Проверка закончена: в отчёте пусто; не сходится число знаков ( и ). ( - 1; ) - 2"_s},
            {2, u"« - 3; » - 1( - 1; ) - 2"_s, {{u'«', u'»', 3, 1}, {u'(', u')', 1, 2}}, 0,
             u"Проверка закончена: 2 находки; не сходится число знаков « и », ( и ). "
             u"« - 3; » - 1, ( - 1; ) - 2"_s},
            {0, u"« - 1; » - 1x - 2;  - 0"_s, {{u'«', u'»', 1, 1}, {u'x', u'\0', 2, 0}}, 0,
             u"Проверка закончена: в отчёте пусто; не сходится число знаков x. "
             u"« - 1; » - 1, x - 2; - 0"_s},
            {0, u"( - 2; ) - 2"_s, {{u'(', u')', 2, 2}}, 0,
             u"Проверка закончена: находок нет. ( - 2; ) - 2"_s},
            {0, u"( - 1; ) - 2"_s, {{u'(', u')', 1, 2}}, 1,
             u"Проверка закончена: в отчёте пусто; 1 знак без пары; не сходится число знаков "
             u"( и ). ( - 1; ) - 2"_s},
            {3, u"« - 5; » - 2"_s, {{u'«', u'»', 5, 2}}, 3,
             u"Проверка закончена: 3 находки; 3 знака без пары; не сходится число знаков « и ». "
             u"« - 5; » - 2"_s},
            // ") (" balances by count, and neither mark has a partner.
            {0, u"( - 1; ) - 1"_s, {{u'(', u')', 1, 1}}, 2,
             u"Проверка закончена: в отчёте пусто; 2 знака без пары. ( - 1; ) - 1"_s},
            {0, u"« - 12; » - 1"_s, {{u'«', u'»', 12, 1}}, 11,
             u"Проверка закончена: в отчёте пусто; 11 знаков без пары; не сходится число знаков "
             u"« и ». « - 12; » - 1"_s},
        };
        for (const auto& c : cases)
            QCOMPARE(morv::SpokenRunOutcome(c.findings, c.status, true, c.counts, c.withoutPartner),
                     c.spoken);
    }

    // A run, two jumps, an edit and a jump: each is shown once as a notification with its own
    // text, also when a text repeats.
    void RunAndJumpsAreAnnounced() {
        ShownWindow w;
        ShownAnnouncements shown(w->Announcements());
        w->guillemetsBox->setChecked(true);
        w->parenthesesBox->setChecked(true);
        w->excerptLengthField->SetValue(4);
        w->sourcePane->setPlainText(u"а «б\nв (г) «д"_s);
        BoxAnswerer boxes;  // () balances: one notice
        morv::testing::ClickStart(*w.form);
        QCOMPARE(boxes.Seen().size(), std::size_t(1));
        QApplication::setActiveWindow(w.form.get());  // back from the box
        const QString outcome =
            u"Проверка закончена: 2 находки; 2 знака без пары; не сходится число знаков « и ». "
            u"« - 2; » - 0, ( - 1; ) - 1"_s;
        QTRY_COMPARE(shown.names, QStringList{outcome});

        QTest::keyClick(w->sourcePane, Qt::Key_F8);
        QTest::keyClick(w->sourcePane, Qt::Key_F8);
        QTest::keyClick(w->sourcePane, Qt::Key_F8);  // wraps round to the first
        const QString first = u"лишняя открывающая «, строка 1, знак 3: «б; 1 из 2"_s;
        const QString second = u"лишняя открывающая «, строка 2, знак 7: «д; 2 из 2"_s;
        QCOMPARE(shown.names, (QStringList{outcome, first, second, first}));

        // Typing over the selected first mark replaces it: the second finding still speaks,
        // the first now only says that its mark is gone.
        QTest::keyClick(w->sourcePane, Qt::Key_X);
        QTest::keyClick(w->sourcePane, Qt::Key_F8);
        QCOMPARE(shown.names.back(), second);
        QTest::keyClick(w->sourcePane, Qt::Key_F8);
        QCOMPARE(shown.names.back(), u"Текст изменён после проверки — запустите проверку снова"_s);

        morv::Announcer* announcer = w->Announcements();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(announcer);
        QVERIFY(!iface->state().invisible);
        QVERIFY(!iface->state().focusable);
        QVERIFY(announcer->width() <= 1 && announcer->height() <= 1);
    }

    // While another window is active (a notice box, say), the text waits, and is shown once
    // the window is active again: the screen reader first speaks the window it returns to.
    void WaitsForTheWindow() {
        ShownWindow w;
        ShownAnnouncements shown(w->Announcements());
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(!w->isActiveWindow());
        w->Announcements()->Announce(u"первое"_s);
        w->Announcements()->Announce(u"второе"_s);
        QVERIFY(w->Announcements()->Waiting());
        QVERIFY(shown.names.isEmpty());
        QApplication::setActiveWindow(w.form.get());
        QTRY_COMPARE(shown.names, QStringList{u"второе"_s});
        QVERIFY(!w->Announcements()->Waiting());
    }
};

MORV_UI_TEST(AnnouncementTest);
#include "announcement_test.moc"
