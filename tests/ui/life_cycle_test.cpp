// The program's title, its handling of errors nobody else handles, and ending on a signal.
#include <QMessageBox>
#include <QTest>
#include <csignal>
#include <stdexcept>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "tests/ui/box_answerer.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/shell/shutdown_signals.h"
#include "ui/widgets/app_title.h"
#include "ui/widgets/error_reporting.h"

using namespace Qt::StringLiterals;
using morv::testing::BoxAnswerer;
using morv::testing::ShownWindow;

class LifeCycleTest : public QObject {
    Q_OBJECT
private slots:
    void TitleFromTheExecutableName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << u"/work/build/Morv"_s << u"Morv"_s;
        QTest::newRow("cut at the first dot") << u"/opt/MyTool.Beta.exe"_s << u"Mytool"_s;
        QTest::newRow("rest lowered") << u"/usr/bin/MORV"_s << u"Morv"_s;
        QTest::newRow("first kept as it is") << u"/usr/bin/morv"_s << u"morv"_s;
        QTest::newRow("Cyrillic") << u"/home/u/ПРОВЕРКА"_s << u"Проверка"_s;
        QTest::newRow("dot in a folder only") << u"/a.b/Tool"_s << u"Tool"_s;
        QTest::newRow("hidden file") << u"/x/.morv"_s << QString();
        QTest::newRow("no folder") << u"Morv"_s << u"Morv"_s;
    }
    void TitleFromTheExecutableName() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(morv::ApplicationTitle(path), title);
    }

    void FullStopRule_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << u"Unable to write to /x/Morv.ini"_s
                                << u"Unable to write to /x/Morv.ini."_s;
        QTest::newRow("already a stop") << u"Done."_s << u"Done."_s;
        QTest::newRow("bracket sorts before") << u"failed (5)"_s << u"failed (5)"_s;
        QTest::newRow("hyphen sorts before") << u"a -"_s << u"a -"_s;
        QTest::newRow("slash sorts after") << u"in /tmp/"_s << u"in /tmp/."_s;
        QTest::newRow("Cyrillic") << u"Ошибка"_s << u"Ошибка."_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void FullStopRule() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(morv::WithFullStop(message), shown);
    }

    // An exception escaping a handler is shown in an error box, and the program carries on.
    void ErrorFromAHandlerIsShownAndTheProgramGoesOn() {
#if defined(__SANITIZE_ADDRESS__)
        // The exception below unwinds through Qt's own frames, which are built without
        // exception cleanups: what they hold at that moment (a copy of the mouse event, an
        // accessibility interface) is never freed. Qt's leak, provoked by this test alone; the
        // program never lets an exception reach Qt (RunGuarded).
        __lsan::ScopedDisabler qtLeaksWhenUnwound;
#endif
        ShownWindow w;
        auto thrower = QObject::connect(w->clearButton, &QPushButton::clicked, [] {
            throw std::runtime_error("Unable to write to /x/Morv.ini");
        });
        {
            BoxAnswerer answerer;
            QTest::mouseClick(w->clearButton, Qt::LeftButton);
            QTRY_COMPARE(answerer.Seen().size(), size_t(1));
            const auto& box = answerer.Seen().front();
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.title, morv::ApplicationTitle());
            QCOMPARE(box.text, u"Unable to write to /x/Morv.ini."_s);
        }
        QObject::disconnect(thrower);
        QVERIFY(w->isVisible());
        w->sourcePane->setPlainText(u"still here"_s);
        QTest::mouseClick(w->clearButton, Qt::LeftButton);
        QCOMPARE(w->sourcePane->PaneText(), QString());

        BoxAnswerer answerer;
        morv::RunGuarded([] { throw 42; });
        QCOMPARE(answerer.Seen().size(), size_t(1));
        QCOMPARE(answerer.Seen().front().text, u"Unknown error."_s);
    }

    // SIGTERM (log-off, shutdown) while a notice is open: the notice closes, the run stops
    // there (no further notice, no further line), and the window closes through the same
    // ending as a user's close.
    void SigtermClosesTheNoticeAndTheWindow() {
        ShownWindow w;
        morv::ShutdownSignalBridge bridge(w.form.get());
        w->sourcePane->setPlainText(u"«a» (b) “c”"_s);
        w->guillemetsBox->setChecked(true);
        w->curlyQuotesBox->setChecked(true);
        w->parenthesesBox->setChecked(true);

        int noticesSeen = 0;
        QTimer signalOnNotice;
        connect(&signalOnNotice, &QTimer::timeout, [&] {
            if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) &&
                noticesSeen++ == 0) {
                std::raise(SIGTERM);
            }
        });
        signalOnNotice.start(10);
        w->startButton->click();
        QVERIFY(morv::testing::WaitForRunEnd(*w));

        QCOMPARE(noticesSeen, 1);
        QVERIFY(w->IsEnding());
        QVERIFY(!w->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(w->statusLine->text(), u"« - 1; » - 1"_s);
        QCOMPARE(w->reportPane->PaneText(), QString());
    }
};

MORV_UI_TEST(LifeCycleTest);
#include "life_cycle_test.moc"
