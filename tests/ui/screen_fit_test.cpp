// Where the window goes among screens of every kind: the first start and stored places, worked
// out from the screens' available areas alone, so that no real screens are needed.
#include <QTest>

#include "tests/ui/ui_test_registry.h"
#include "ui/window/screen_fit.h"

namespace {

using Screens = QList<QRect>;

// A window 733 x 498 with a caption 24 high, and its Start button 110 x 73 near its lower
// right corner: the two parts that must be on a screen.
constexpr QSize kWindow(733, 498);
QList<QRect> MustShow(QSize window) {
    return {QRect(0, 0, window.width(), 24),
            QRect(window.width() - 120, window.height() - 100, 110, 73)};
}

const QRect kFullHd(0, 0, 1920, 1040);  // 1920 x 1080 less a panel at the bottom
const QRect kNetbook(0, 0, 1024, 600);  // 1024 x 600, no panel
const QRect kDoubled(0, 0, 683, 369);   // 1366 x 768 at 200 %, a panel of 30 pixels
const QRect kRightOfFullHd(1920, 0, 1280, 1024);
const QRect kLeftOfFullHd(-1280, 0, 1280, 1024);

}  // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    // The designed size in the middle of the screen, no larger than it.
    void FirstStartCentres_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("full HD") << kFullHd << QRect(593, 271, 733, 498);
        QTest::newRow("1024 x 600") << kNetbook << QRect(145, 51, 733, 498);
        QTest::newRow("200 %, shrunk") << kDoubled << QRect(0, 0, 683, 369);
        QTest::newRow("second screen") << kRightOfFullHd << QRect(2193, 263, 733, 498);
        QTest::newRow("screen left of the first") << kLeftOfFullHd << QRect(-1007, 263, 733, 498);
        QTest::newRow("under a top panel") << QRect(0, 28, 1024, 572) << QRect(145, 65, 733, 498);
        QTest::newRow("narrow and tall") << QRect(0, 0, 600, 1024) << QRect(0, 263, 600, 498);
    }
    void FirstStartCentres() {
        QFETCH(QRect, screen);
        QFETCH(QRect, placed);
        QCOMPARE(morv::CentredIn(kWindow, screen), placed);
    }

    void StoredPlaceBroughtOnScreen_data() {
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("placed");
        const Screens one = {kFullHd};
        const Screens netbook = {kNetbook};
        const Screens pair = {kFullHd, kRightOfFullHd};
        const Screens leftPair = {kLeftOfFullHd, kFullHd};
        auto keeps = [](const char* name, const Screens& screens, QRect stored) {
            QTest::newRow(name) << screens << stored << stored;
        };
        keeps("on the screen", one, QRect(100, 100, 733, 498));
        keeps("filling the screen", netbook, kNetbook);
        keeps("only the lower border below", one, QRect(100, 560, 733, 498));
        keeps("across two screens", pair, QRect(1500, 100, 733, 498));
        keeps("on a screen left of the first", leftPair, QRect(-1000, 100, 733, 498));
        keeps("no screens known", Screens(), QRect(5000, 5000, 733, 498));

        QTest::newRow("Start below the screen")
            << one << QRect(100, 900, 733, 498) << QRect(100, 542, 733, 498);
        QTest::newRow("caption above the screen")
            << one << QRect(100, -10, 733, 498) << QRect(100, 0, 733, 498);
        QTest::newRow("caption past the right edge")
            << one << QRect(1500, 100, 733, 498) << QRect(1187, 100, 733, 498);
        QTest::newRow("left of every screen")
            << one << QRect(-700, 100, 733, 498) << QRect(0, 100, 733, 498);
        QTest::newRow("far away: the nearest screen")
            << pair << QRect(5000, 5000, 733, 498) << QRect(2467, 526, 733, 498);
        // The second screen is shorter: below its bottom there is no screen at all.
        QTest::newRow("below the shorter screen")
            << pair << QRect(2000, 800, 733, 498) << QRect(2000, 526, 733, 498);
        QTest::newRow("larger than the netbook's screen")
            << netbook << QRect(50, 20, 1400, 900) << QRect(0, 0, 1024, 600);
        QTest::newRow("stored on a big screen, started at 200 %")
            << Screens{kDoubled} << QRect(593, 271, 733, 498) << QRect(0, 0, 683, 369);
        QTest::newRow("stored beside a screen no longer there")
            << one << QRect(2193, 263, 733, 498) << QRect(1187, 263, 733, 498);
    }
    void StoredPlaceBroughtOnScreen() {
        QFETCH(Screens, screens);
        QFETCH(QRect, stored);
        QFETCH(QRect, placed);
        QCOMPARE(morv::BroughtOnScreen(stored, screens, MustShow(stored.size())), placed);
    }
};

MORV_UI_TEST(ScreenFitTest);
#include "screen_fit_test.moc"
