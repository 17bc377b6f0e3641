// The help link: where it finds the page in each install layout; that a click opens it once,
// a double-click included, and so do Enter and Space once Tab has reached it; and where the
// page shows: in the desktop's browser, or in Morv's own help window when there is none.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>

#include "tests/ui/fake_browser.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/widgets/link_label.h"
#include "ui/window/help_page.h"
#include "ui/window/help_window.h"

using namespace Qt::StringLiterals;
using morv::testing::FakeXdgOpen;
using morv::testing::ShownWindow;

namespace {

void WriteFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

}  // namespace

class HelpLinkTest : public QObject {
    Q_OBJECT
private slots:
    void OpensOncePerClick() {
        ShownWindow w;
        QSignalSpy opened(w->helpLink, &morv::LinkLabel::Clicked);
        // Through the window, as the platform delivers them: a double-click arrives as press,
        // release, press, double-click, release.
        QWindow* window = w->windowHandle();
        const QPoint middle = w->helpLink->mapTo(w.form.get(), w->helpLink->rect().center());
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, middle);
        QCOMPARE(opened.count(), 1);
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, middle);
        QCOMPARE(opened.count(), 2);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, middle);
        QCOMPARE(opened.count(), 3);
        QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, middle);
        QCOMPARE(opened.count(), 3);
        QVERIFY(!w->helpLink->hasFocus());  // a click leaves the focus where it was
    }

    // Reached by Tab, the link opens with Enter or Space and with nothing else; Enter there
    // is not the window's Start either.
    void KeysOpenItOnceReachedByTab_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("opens");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
        QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
    }
    void KeysOpenItOnceReachedByTab() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, opens);
        ShownWindow w;
        QSignalSpy opened(w->helpLink, &morv::LinkLabel::Clicked);
        QSignalSpy started(w->startButton, &QPushButton::clicked);
        w->reportPane->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(w->helpLink->hasFocus());
        QTest::keyClick(w->helpLink, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(opened.count(), opens);
        QCOMPARE(started.count(), 0);
    }

    // The page goes to xdg-open; Morv's own window shows it only when xdg-open says it found
    // no program for it, or when there is no xdg-open and Qt cannot open the page either.
    void ShowsThePageWhereItCan_data() {
        QTest::addColumn<bool>("xdgOpen");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("ownWindow");
        QTest::newRow("a browser takes it") << true << 0 << false;
        QTest::newRow("no program for the page") << true << 3 << true;
        QTest::newRow("the browser failed") << true << 4 << true;
        QTest::newRow("no xdg-open") << false << 0 << true;
    }
    void ShowsThePageWhereItCan() {
        QFETCH(bool, xdgOpen);
        QFETCH(int, exitCode);
        QFETCH(bool, ownWindow);
        QTemporaryDir folder;
        const QString file = folder.filePath(u"справка.html"_s);
        QFile page(file);
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><head><title>Заголовок</title></head><body>Текст</body></html>");
        page.close();
        QWidget window;
        morv::HelpOpener help(&window);
        QSignalSpy ended(&help, &morv::HelpOpener::BrowserEnded);
        FakeXdgOpen browser(exitCode, xdgOpen);

        help.Open(QUrl::fromLocalFile(file));
        if (xdgOpen) {
            QTRY_COMPARE(ended.count(), 1);
            QCOMPARE(ended.front().front().toBool(), !ownWindow);
            QCOMPARE(browser.Pages(), QStringList{file});
        }
        if (ownWindow) {
            QVERIFY(help.OwnWindow() != nullptr && help.OwnWindow()->isVisible());
            QCOMPARE(help.OwnReader()->source(), QUrl::fromLocalFile(file));
            QCOMPARE(help.OwnWindow()->windowTitle(), u"Заголовок"_s);
            QCOMPARE(help.OwnReader()->toPlainText(), u"Текст"_s);
        } else {
            QVERIFY(help.OwnWindow() == nullptr);
        }
    }

    // A page that is not there is said so in the help window, rather than an empty window.
    void MissingPageIsSaidSo() {
        QWidget window;
        morv::HelpOpener help(&window);
        FakeXdgOpen browser(0, false);
        help.Open(QUrl::fromLocalFile(u"/nonexistent/help/index.html"_s));
        QVERIFY(help.OwnWindow() != nullptr);
        QCOMPARE(help.OwnReader()->toPlainText(),
                 u"Страница справки не найдена: /nonexistent/help/index.html"_s);
    }

    // With no browser, the help window is one: F1 again brings it back; Escape closes it.
    void OwnWindowIsOne() {
        ShownWindow w;
        FakeXdgOpen browser(0, false);
        QTest::keyClick(w->sourcePane, Qt::Key_F1);
        QWidget* first = w->Help()->OwnWindow();
        QVERIFY(first != nullptr && first->isVisible());
        // The page beside the program (here, beside the tests: none).
        const QString page = QUrl(w->helpLink->toolTip()).toLocalFile();
        QVERIFY(w->Help()->OwnReader()->source() == QUrl::fromLocalFile(page) ||
                w->Help()->OwnReader()->toPlainText().endsWith(page));
        QApplication::setActiveWindow(first);
        QVERIFY(QTest::qWaitForWindowActive(first));
        QTest::keyClick(w->Help()->OwnReader(), Qt::Key_Escape);
        QVERIFY(!first->isVisible());
        w->helpLink->Activate();
        QCOMPARE(w->Help()->OwnWindow(), first);
        QVERIFY(first->isVisible());
        QCOMPARE(w->findChildren<morv::HelpOpener*>().size(), 1);
    }

    void FindsThePageInEitherLayout() {
        QTemporaryDir root;
        const QString portable = root.filePath(u"portable"_s);
        WriteFile(portable + u"/help/index.html"_s);
        QCOMPARE(morv::HelpPageFile(portable), portable + u"/help/index.html"_s);

        const QString usr = root.filePath(u"usr"_s);
        WriteFile(usr + u"/share/morv/help/index.html"_s);
        QDir().mkpath(usr + u"/bin"_s);
        QCOMPARE(morv::HelpPageFile(usr + u"/bin"_s), usr + u"/share/morv/help/index.html"_s);

        const QString none = root.filePath(u"none"_s);
        QCOMPARE(morv::HelpPageFile(none), none + u"/help/index.html"_s);
    }
};

MORV_UI_TEST(HelpLinkTest);
#include "help_link_test.moc"
