// The window's controls as designed: places, texts, hints, accessible names; the docking that
// keeps them there at any window size; the splitter.
#include <QAbstractButton>
#include <QGroupBox>
#include <QMouseEvent>
#include <QSet>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTest>

#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/widgets/dock_layout.h"
#include "ui/widgets/link_label.h"
#include "ui/widgets/pane_splitter.h"
#include "ui/window/control_names.h"

using namespace Qt::StringLiterals;
using morv::testing::ShownWindow;

namespace {

// Returns the text a user sees on the control: a button's, label's, line edit's or spin field's
// text, or a combo's current item. Any other kind gives an empty string, which is what the Memo1,
// Memo2 and StatusBar1 rows expect.
QString CaptionOf(QWidget* w) {
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return button->text();
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return label->text();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        return edit->text();
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        return combo->currentText();
    }
    if (auto* spin = qobject_cast<morv::SpinField*>(w)) {
        return spin->text();
    }
    return QString();
}

// What can be seen of `control` in `window`: its rectangle as far as each of its parents
// shows it.
QRect VisiblePart(QWidget* control, QWidget* window) {
    // Starts from the control's whole rectangle in window coordinates, so every later intersection
    // is in the same coordinate space.
    QRect part(control->mapTo(window, QPoint()), control->size());
    for (QWidget* parent = control->parentWidget(); parent != nullptr && parent != window;
         parent = parent->parentWidget()) {
        // Each ancestor cuts away whatever of the control lies outside it. For example, a 110-wide
        // button at x 243 in a parent only 300 wide keeps 57 pixels.
        part &= QRect(parent->mapTo(window, QPoint()), parent->size());
    }
    // The loop stops before the window itself, so the window's own bounds are applied last.
    return part & window->rect();
}

// Simulates one drag: a press 4 pixels inside the splitter at height 50, a single move by `dx`, an
// optional Escape while the button is still down, then the release at the moved point.
void DragSplitter(QWidget* splitter, int dx, bool escape = false) {
    const QPointF start(4, 50);
    // The events go through sendEvent, so each is handled before the next is built. The drag ends
    // before the function returns.
    QMouseEvent press(QEvent::MouseButtonPress, start, splitter->mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &press);
    const QPointF end = start + QPointF(dx, 0);
    QMouseEvent move(QEvent::MouseMove, end, splitter->mapToGlobal(end), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &move);
    // Escape arrives between the move and the release, so a splitter that cancels on it must undo
    // the move already made. The "escape cancels" row expects the designed width 361.
    if (escape) {
        QTest::keyClick(splitter, Qt::Key_Escape);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, end, splitter->mapToGlobal(end), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &release);
}

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void ControlsAsDesigned_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");  // an empty width: the control sizes itself
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("accessibleName");
        // The row's tag is also the object name looked up, so each tag must equal a control's
        // objectName.
        auto row = [](const char* name, const char* parent, QRect place, const QString& caption,
                      const QString& hint, const QString& accessible) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << place
                                << caption << hint << accessible;
        };
        // A zero width means the position is checked but not the size, since the label sizes
        // itself to its text.
        row("Label1", "Panel1", {148, 31, 0, 0}, u"Количество символов:"_s, {}, {});
        row("SpinEdit1", "Panel1", {268, 22, 86, 22}, u"10"_s,
            u"Количество символов отображаемое в найденном результате поиска"_s,
            u"Количество символов"_s);
        row("Label4", "Panel1", {185, 66, 0, 0}, u"Кегль шрифта:"_s, {}, {});
        row("SpinEdit2", "Panel1", {297, 58, 57, 22}, u"8"_s, u"Размер шрифта текста в полях"_s,
            u"Кегль шрифта"_s);
        row("ChBKavEl", "Panel1", {7, 23, 41, 17}, u"«»"_s, u"отмечаем поиск для кавычек «»"_s,
            u"«»"_s);
        row("ChBkrug", "Panel1", {7, 46, 41, 17}, u"()"_s, u"отмечаем поиск для скобок ()"_s,
            u"()"_s);
        row("ChBKavEn", "Panel1", {7, 69, 41, 17}, u"\"\""_s, u"отмечаем поиск для кавычек ''"_s,
            u"\"\""_s);
        row("ChBany", "Panel1", {7, 92, 57, 17}, u"другое"_s,
            u"отмечаем поиск для выбранного пользователем шаблона"_s, u"другое"_s);
        row("EAny", "Panel1", {70, 92, 58, 21}, u"[]"_s, u"Вводим парные символы: начало и конец"_s,
            u"Своя пара"_s);
        row("BitBtn2", "Panel1", {54, 6, 83, 25}, u"Очистить"_s, u"Очистить поле"_s, u"Очистить"_s);
        row("BtPaste", "Panel1", {160, 0, 86, 25}, u"Вставить"_s, u"Вставить текст из буфера"_s,
            u"Вставить"_s);
        row("ChBProvResp", "Panel1", {155, 97, 91, 17}, u"Чередование:"_s,
            u"отмечаем поиск для проверки чередования респондентов в тексте"_s, u"Чередование:"_s);
        row("SEKolAfter", "Panel1", {252, 94, 53, 22}, u"0"_s,
            u"Количество символов прощущенных в начале абзаца"_s, u"Пропуск в начале абзаца"_s);
        row("CBRazdText", "Panel1", {311, 98, 41, 21}, u"\u2013"_s,
            u"Разделитель респондента от текста"_s, u"Разделитель"_s);
        // Here the height 23 is given but not checked, because size is compared only when the
        // width is above zero.
        row("Label5", "Panel4", {32, 40, 0, 23}, u"Справка"_s, {}, {});
        row("Label6", "Panel4", {5, 76, 0, 0}, u"version 0.3"_s, {}, {});
        row("BitBtn1", "Panel4", {243, 6, 110, 73}, u"НАЧАЛИ"_s,
            u"Нажимаем и смотрим результат поиска"_s, u"НАЧАЛИ"_s);
        // A default rectangle skips both the position and size checks. The empty caption must come
        // from CaptionOf falling through to its empty result.
        row("Memo1", "Panel2", {}, {}, {}, u"Исходный текст"_s);
        row("Memo2", "Panel3", {}, {}, {}, u"Результат проверки"_s);
        row("StatusBar1", "Form1", {}, {}, {}, u"Строка состояния"_s);
    }
    void ControlsAsDesigned() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QString, accessibleName);
        ShownWindow w;
        // findChild searches all descendants by object name, not only direct children.
        auto* control = w->findChild<QWidget*>(name);
        QVERIFY(control);
        // The immediate parent is compared by object name, so a control moved into a nested widget
        // fails even if it looks the same.
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QVERIFY(control->isVisible());
        // Only a default-constructed rectangle skips the position. A row such as {148, 31, 0, 0}
        // is not equal to QRect() and still has its position checked.
        if (place != QRect()) {
            QCOMPARE(control->pos(), place.topLeft());
        }
        if (place.width() > 0) {
            QCOMPARE(control->size(), place.size());
        }
        QCOMPARE(CaptionOf(control), caption);
        // An empty hint or accessible name in a row means "not checked", not "must be empty".
        if (!hint.isEmpty()) {
            QCOMPARE(control->toolTip(), hint);
        }
        if (!accessibleName.isEmpty()) {
            QCOMPARE(control->accessibleName(), accessibleName);
        }
    }

    void WindowItself() {
        ShownWindow w;
        QCOMPARE(w->objectName(), u"Form1"_s);
        QCOMPARE(w->windowTitle(), u"Находим недостающие кавычки"_s);
        QVERIFY(!w->windowIcon().isNull());
        QVERIFY(w->statusBar->isSizeGripEnabled());
        // The help link's tooltip must be a local file URL ending in the help index.
        QVERIFY(w->helpLink->toolTip().startsWith(u"file:///"_s));
        QVERIFY(w->helpLink->toolTip().endsWith(u"/help/index.html"_s));
        // These controls must exist under their names yet stay hidden.
        for (const char* hidden : {"RadioGroup1", "Label2", "Label3"}) {
            QVERIFY2(!w->findChild<QWidget*>(QLatin1String(hidden))->isVisible(), hidden);
        }
        QCOMPARE(w->unusedRadioGroup->title(), u"RadioGroup1"_s);
    }

    // Each member is the control found by its name: the settings, screen-reader scripts and the
    // tests above reach the controls by name, the code by member.
    void MembersCarryTheirNames() {
        ShownWindow w;
        QSet<QString> seen;
        for (const auto& [name, control] : NamedControls(*w)) {
            QVERIFY2(control != nullptr, name);
            QCOMPARE(control->objectName(), QLatin1String(name));
            QVERIFY2(!seen.contains(QLatin1String(name)), name);
            seen.insert(QLatin1String(name));
            // The form is skipped here because findChild looks only below the object it is called
            // on and never returns the form itself.
            if (control != w.form.get()) {
                QCOMPARE(w->findChild<QWidget*>(QLatin1String(name)), control);
            }
        }
        // Thirty distinct names. A control added to NamedControls changes this count.
        QCOMPARE(seen.size(), 30);
    }

    // Docked parts keep their extents at any size; a small window clips, nothing enlarges it.
    void DockingAtAnySize_data() {
        QTest::addColumn<QSize>("client");
        QTest::newRow("designed") << QSize(729, 472);
        QTest::newRow("settings default") << QSize(223, 296);
        QTest::newRow("tiny") << QSize(40, 30);
        QTest::newRow("enlarged") << QSize(1000, 700);
    }
    void DockingAtAnySize() {
        QFETCH(QSize, client);
        ShownWindow w;
        w->resize(client);
        // A zero wait lets the resize's posted layout events run before any geometry is read.
        QTest::qWait(0);
        // Even the 40 x 30 row keeps exactly that size, so no minimum size may be imposed by the
        // docked parts.
        QCOMPARE(w->size(), client);
        QCOMPARE(w->statusBar->geometry(), QRect(0, client.height() - 19, client.width(), 19));
        // The left half stays 361 wide even in a window narrower than that, and is then clipped.
        // qMax keeps the height at zero or above; the tiny row gives 30 − 19 = 11.
        QCOMPARE(w->leftHalf->geometry(), QRect(0, 0, 361, qMax(0, client.height() - 19)));
        QCOMPARE(w->halvesSplitter->geometry(), QRect(361, 0, 8, qMax(0, client.height() - 19)));
        QCOMPARE(w->rightHalf->x(), 369);
        // The right half takes whatever is left past 361 + 8. In the tiny row, 40 − 369 is
        // negative, so the width is 0.
        QCOMPARE(w->rightHalf->width(), qMax(0, client.width() - 369));
        // Inside a panel, docking starts within its one-pixel bevel.
        QCOMPARE(w->optionArea->geometry(), QRect(1, w->leftHalf->height() - 1 - 135, 359, 135));
        QCOMPARE(w->commandArea->height(), 94);
        // The source pane fills the left half above the option area, minus both bevel pixels.
        // Designed: 472 − 19 = 453, and 453 − 2 − 135 = 316.
        QCOMPARE(w->sourcePane->height(), qMax(0, w->leftHalf->height() - 2 - 135));
    }

    // Every control can be seen whole, and the panes in good part, at the sizes the window
    // takes on small screens: designed, on 1024 x 600 and on 1366 x 768 at 200 % (a frame and a
    // panel less); narrower than designed, the Start button keeps to the right edge.
    void EveryControlInViewOnSmallScreens_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("startLeft");  // in the command area
        QTest::newRow("designed") << QSize(729, 472) << 243;
        QTest::newRow("1024 x 600") << QSize(1020, 574) << 243;
        // The right half's width, less 2, less 5, less the Start button's 110. For 679 this gives
        // 310 − 117 = 193. At 729 the same sum gives the designed 243, and a wider window keeps
        // 243 rather than moving right.
        QTest::newRow("1366 x 768 at 200 %") << QSize(679, 343) << 679 - 369 - 2 - 5 - 110;
        QTest::newRow("narrower still") << QSize(620, 330) << 620 - 369 - 2 - 5 - 110;
    }
    void EveryControlInViewOnSmallScreens() {
        QFETCH(QSize, client);
        QFETCH(int, startLeft);
        ShownWindow w;
        w->resize(client);
        QTest::qWait(0);
        // The top of 6 matches BitBtn1's designed place at every size.
        QCOMPARE(w->startButton->pos(), QPoint(startLeft, 6));
        // QRect::right() is the last pixel inside, so +1 is the first free column. The Start
        // button may touch the help link but never overlap it.
        QVERIFY(w->startButton->x() >= w->helpLink->geometry().right() + 1);
        const QList<QWidget*> controls = {
            w->clearButton,        w->pasteButton,    w->guillemetsBox,   w->excerptLengthLabel,
            w->excerptLengthField, w->parenthesesBox, w->curlyQuotesBox,  w->fontSizeLabel,
            w->fontSizeField,      w->customPairBox,  w->customPairField, w->speakerCheckBox,
            w->paragraphSkipField, w->separatorBox,   w->helpLink,        w->versionLabel,
            w->startButton};
        for (QWidget* control : controls) {
            // A visible part as large as the control means nothing of it is clipped by any parent
            // or by the window.
            QCOMPARE(VisiblePart(control, w.form.get()).size(), control->size());
        }
        for (QWidget* pane : QList<QWidget*>{w->sourcePane, w->reportPane}) {
            const QSize seen = VisiblePart(pane, w.form.get()).size();
            QVERIFY2(seen.width() >= 200 && seen.height() >= 100, pane->objectName().toLatin1());
        }
    }

    // The paste button's glyph (33 x 32) fits inside the button beside its caption, and has
    // pixels enough for a scale of 200 %.
    void PasteGlyphInsideItsButton() {
        ShownWindow w;
        QPushButton* button = w->pasteButton;
        QStyleOptionButton option;
        // The option is filled as the button would fill it when painting, so the style reports the
        // contents area the button actually uses.
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        const QRect inside =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QSize glyph = button->iconSize();
        QVERIFY2(glyph.height() <= inside.height(),
                 qPrintable(u"%1 in %2"_s.arg(glyph.height()).arg(inside.height())));
        // The glyph and the caption's text advance together must fit the contents width. No
        // spacing between them is counted.
        QVERIFY(glyph.width() + button->fontMetrics().horizontalAdvance(button->text()) <=
                inside.width());
        // Asking for twice the icon size must yield exactly 33 x 32, so the glyph has pixels at
        // that size.
        QCOMPARE(button->icon().actualSize(glyph * 2), QSize(33, 32));
        // At 100 % the icon is half the glyph. Its width may be 16 or 17, since either doubled is
        // within one of 33, while its height must be exactly 16.
        QVERIFY(qAbs(glyph.width() * 2 - 33) <= 1 && glyph.height() * 2 == 32);
    }

    void SplitterDrag_data() {
        QTest::addColumn<int>("dx");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<int>("leftWidth");  // the window is 760 wide
        // The designed left width 361 plus 100 gives 461.
        QTest::newRow("wider") << 100 << false << 461;
        QTest::newRow("narrower") << -200 << false << 161;
        // 361 − 330 = 31 is still kept. One pixel further, a width of 30, collapses the left half
        // to 0.
        QTest::newRow("to 31 stays") << -330 << false << 31;
        QTest::newRow("to 30 collapses") << -331 << false << 0;
        QTest::newRow("far left") << -1000 << false << 0;
        // Dragging far right stops where the right half keeps 30 pixels: 760 − 8 − 30 = 722.
        QTest::newRow("right half keeps 30") << 1000 << false << 760 - 8 - 30;
        QTest::newRow("escape cancels") << 100 << true << 361;
    }
    void SplitterDrag() {
        QFETCH(int, dx);
        QFETCH(bool, escape);
        QFETCH(int, leftWidth);
        ShownWindow w;
        DragSplitter(w->halvesSplitter, dx, escape);
        QCOMPARE(w->leftHalf->width(), leftWidth);
        // The splitter always sits right after the left half, and the right half takes the rest of
        // the 760.
        QCOMPARE(w->halvesSplitter->x(), leftWidth);
        QCOMPARE(w->rightHalf->width(), 760 - leftWidth - 8);
        // The option area's height is not changed by any drag, including one that collapses the
        // left half.
        QCOMPARE(w->optionArea->height(), 135);
    }
};

MORV_UI_TEST(WindowLayoutTest);
#include "window_layout_test.moc"
