// The help link: where it finds the page in each install layout, and that a click opens it
// once, a double-click included.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/help_page.h"
#include "ui/link_label.h"

using namespace Qt::StringLiterals;
using morv::testing::ShownWindow;

namespace {

// Counts the pages the window asks the desktop to open.
class OpenedPages : public QObject {
    Q_OBJECT
public:
    OpenedPages() { QDesktopServices::setUrlHandler(u"file"_s, this, "Open"); }
    ~OpenedPages() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    int count = 0;
public slots:
    void Open(const QUrl&) { ++count; }
};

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
        OpenedPages opened;
        // Through the window, as the platform delivers them: a double-click arrives as press,
        // release, press, double-click, release.
        QWindow* window = w->windowHandle();
        const QPoint middle = w->Label5->mapTo(w.form.get(), w->Label5->rect().center());
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, middle);
        QCOMPARE(opened.count, 1);
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, middle);
        QCOMPARE(opened.count, 2);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, middle);
        QCOMPARE(opened.count, 3);
        QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, middle);
        QCOMPARE(opened.count, 3);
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
