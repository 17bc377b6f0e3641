// The marks' highlight and the splitter in light and dark colour schemes, judged by the pixels
// actually painted: a mark must stay readable (contrast of at least 4.5:1 against its
// highlight) and the highlight must stand out from the pane.
#include <QApplication>
#include <QImage>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <QTextCursor>
#include <map>

#include "tests/ui/box_answerer.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/findings/finding_navigator.h"
#include "ui/findings/mark_highlighter.h"
#include "ui/widgets/link_label.h"
#include "ui/widgets/pane_splitter.h"
#include "ui/widgets/scheme_colours.h"

using namespace Qt::StringLiterals;
using morv::ContrastRatio;
using morv::testing::BoxAnswerer;
using morv::testing::ShownWindow;

namespace {

QPalette LightPalette() {
    return QApplication::style()->standardPalette();
}

// A dark scheme as desktops commonly give it.
QPalette DarkPalette() {
    QPalette dark;
    const QColor window(53, 53, 53), base(35, 35, 35), text(240, 240, 240);
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase}) {
        dark.setColor(role, window);
    }
    dark.setColor(QPalette::Base, base);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                      QPalette::HighlightedText, QPalette::BrightText}) {
        dark.setColor(role, text);
    }
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::Link, QColor(42, 130, 218));
    dark.setColor(QPalette::ToolTipBase, window);
    dark.setColor(QPalette::ToolTipText, text);
    return dark;
}

// The colour that covers most of an area, and the one that stands out from it most.
struct AreaColours {
    QColor background;
    QColor strongest;
};

AreaColours ColoursIn(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    QRgb background = 0;
    int most = -1;
    for (const auto& [rgb, count] : counts) {
        if (count > most) {
            most = count;
            background = rgb;
        }
    }
    QColor strongest = QColor(background);
    for (const auto& [rgb, count] : counts) {
        if (ContrastRatio(QColor(rgb), QColor(background)) >
            ContrastRatio(strongest, QColor(background))) {
            strongest = QColor(rgb);
        }
    }
    return {QColor(background), strongest};
}

// A new colour scheme, as the desktop hands it over. A running application tells its windows
// (and they their children); the tests never enter the event loop's exec(), before which Qt
// tells nobody, so the event goes out here.
void SwitchScheme(const QPalette& palette) {
    QApplication::setPalette(palette);
    QEvent changed(QEvent::ApplicationPaletteChange);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QApplication::sendEvent(window, &changed);
    }
}

// Restores the application's palette when a test ends, failed or not.
struct PaletteScope {
    QPalette saved = QApplication::palette();
    ~PaletteScope() { SwitchScheme(saved); }
};

}  // namespace

class SchemeColoursTest : public QObject {
    Q_OBJECT
private slots:
    void MarksStayReadable_data() {
        QTest::addColumn<QPalette>("atRun");
        QTest::addColumn<QPalette>("shown");  // the scheme may change after the run
        QTest::newRow("light") << LightPalette() << LightPalette();
        QTest::newRow("dark") << DarkPalette() << DarkPalette();
        QTest::newRow("light, then dark") << LightPalette() << DarkPalette();
        QTest::newRow("dark, then light") << DarkPalette() << LightPalette();
    }
    void MarksStayReadable() {
        QFETCH(QPalette, atRun);
        QFETCH(QPalette, shown);
        PaletteScope restore;
        SwitchScheme(atRun);
        ShownWindow w;
        w->fontSizeField->SetValue(20);  // big glyphs: their cores are the text colour itself
        w->sourcePane->setPlainText(u"Инт – «Где вы учились?\r\nРесп – В школе «номер три"_s);
        w->guillemetsBox->setChecked(true);
        {
            BoxAnswerer answerer;
            morv::testing::ClickStart(*w);
        }
        SwitchScheme(shown);
        QCOMPARE(w->Findings()->Highlighter().MarkCount(), 2);

        const QImage pane = w->sourcePane->viewport()->grab().toImage();
        const QColor base = w->sourcePane->palette().color(QPalette::Base);
        QTextCursor mark(w->sourcePane->document());
        mark.setPosition(w->sourcePane->toPlainText().indexOf(u'«'));
        const QRect caret = w->sourcePane->cursorRect(mark);
        mark.movePosition(QTextCursor::NextCharacter);
        const QRect area(caret.left() + 1, caret.top(),
                         w->sourcePane->cursorRect(mark).left() - caret.left() - 1, caret.height());
        QVERIFY(area.width() > 3);
        const AreaColours painted = ColoursIn(pane, area);
        const double readable = ContrastRatio(painted.strongest, painted.background);
        QVERIFY2(
            readable >= morv::kReadableContrast,
            qPrintable(u"%1 on %2: %3"_s.arg(painted.strongest.name(), painted.background.name())
                           .arg(readable)));
        QVERIFY2(
            ContrastRatio(painted.background, base) > 1.1,
            qPrintable(u"highlight %1 on base %2"_s.arg(painted.background.name(), base.name())));
        if (shown == LightPalette()) {
            QCOMPARE(painted.background, morv::MarkHighlighter::Colour());  // as designed
        }
    }

    // The report's current line and its stale findings, in the colours the pane is actually
    // given: readable on the pane and on each other, and the stale ones still greyed.
    void FindingLinesStayReadable_data() {
        QTest::addColumn<QPalette>("scheme");
        QTest::newRow("light") << LightPalette();
        QTest::newRow("dark") << DarkPalette();
    }
    void FindingLinesStayReadable() {
        QFETCH(QPalette, scheme);
        PaletteScope restore;
        SwitchScheme(LightPalette());
        ShownWindow w;
        w->sourcePane->setPlainText(u"«один «два «три «четыре"_s);
        w->guillemetsBox->setChecked(true);
        {
            BoxAnswerer answerer;
            morv::testing::ClickStart(*w);
        }
        QApplication::setActiveWindow(w.form.get());
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        QTest::keyClick(w.form.get(), Qt::Key_F8);  // the first finding is the current one
        QTest::keyClick(w.form.get(), Qt::Key_F8);  // then the second
        QTextCursor cursor(w->sourcePane->document());
        for (const int mark : {11, 6}) {  // the third «, then the second: stale, one current
            cursor.setPosition(mark);
            cursor.deleteChar();
        }
        SwitchScheme(scheme);  // the lines follow a change of scheme too

        const QPalette pane = w->reportPane->palette();
        const QColor text = pane.color(QPalette::Text);
        const QColor base = pane.color(QPalette::Base);
        QColor current;
        QList<QColor> stale;
        QSet<int> staleLines;
        for (const auto& selection : w->reportPane->extraSelections()) {
            if (selection.format.property(QTextFormat::FullWidthSelection).toBool()) {
                current = selection.format.background().color();
            }
            if (selection.format.hasProperty(QTextFormat::ForegroundBrush)) {
                stale << selection.format.foreground().color();
                staleLines << selection.cursor.blockNumber();
            }
        }
        QVERIFY(current.isValid());
        QCOMPARE(staleLines.size(), 2);  // the second finding, current, over its tint; the third
        const auto ratio = [](const QColor& a, const QColor& b) {
            return u"%1 on %2: %3"_s.arg(a.name(), b.name()).arg(ContrastRatio(a, b), 0, 'f', 2);
        };
        QVERIFY2(ContrastRatio(text, current) >= morv::kReadableContrast,
                 qPrintable(ratio(text, current)));
        QVERIFY2(ContrastRatio(current, base) > 1.1, qPrintable(ratio(current, base)));
        for (const QColor& grey : stale) {
            QVERIFY2(ContrastRatio(grey, base) >= morv::kReadableContrast,
                     qPrintable(ratio(grey, base)));
            QVERIFY2(ContrastRatio(grey, current) >= morv::kReadableContrast,
                     qPrintable(ratio(grey, current)));
            QVERIFY2(ContrastRatio(grey, text) >= 1.5, qPrintable(ratio(grey, text)));
        }
    }

    // The designed sky blue in a light scheme; in a dark one a dark colour that still shows.
    // The window's face and the help link follow the switch too.
    void SplitterFollowsTheScheme() {
        PaletteScope restore;
        ShownWindow w;
        const auto painted = [&] {
            const QImage bar = w->halvesSplitter->grab().toImage();
            return QColor(bar.pixel(bar.width() / 2, bar.height() / 2));
        };
        QCOMPARE(painted(), QColor(166, 202, 240));
        w->HelpLinkHovered();  // the help link, hovered and left before the switch
        w->HelpLinkLeft();
        SwitchScheme(DarkPalette());
        QCOMPARE(w->helpLink->palette().color(QPalette::WindowText), QColor(240, 240, 240));
        const QColor dark = painted();
        const QImage panel = w->commandArea->grab().toImage();
        const QColor window(panel.pixel(150, 30));  // between the link and the Start button
        QCOMPARE(window, QColor(53, 53, 53));       // the window's button face follows too
        QVERIFY2(dark.lightness() < 128, qPrintable(dark.name()));
        QVERIFY2(ContrastRatio(dark, window) > 1.3, qPrintable(dark.name()));
    }
};

MORV_UI_TEST(SchemeColoursTest);
#include "scheme_colours_test.moc"
