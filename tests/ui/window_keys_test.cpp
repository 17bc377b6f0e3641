// The keyboard and the window's small commands: the default button, the tab order, paste and
// clear, the panes' font size, the help link's hover colour.
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "tests/ui/fake_browser.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/widgets/link_label.h"

using namespace Qt::StringLiterals;
using morv::testing::ShownWindow;

namespace {

// The named control a focused widget belongs to (spin fields and the combo box focus an
// inner line edit).
QString NamedFocus() {
    // Climbs from the focused widget through its parents and returns the first name that is not
    // empty and does not start with "qt_", the prefix of Qt's own inner widgets. It returns an
    // empty string when nothing has focus or no widget on the way up has a usable name.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_")) {
            return w->objectName();
        }
    }
    return QString();
}

}  // namespace

// Every slot builds its own ShownWindow, so nothing one test changes in the window reaches the
// next. Each slot ending in _data feeds rows to the slot of the same name without that suffix.
class WindowKeysTest : public QObject {
    Q_OBJECT
private slots:
    // An empty "clicked" means the key must click no button and leave both panes as one line. A
    // button name means that button's clicked signal fires once. A pane name means the key breaks
    // that pane's text into two lines.
    void EnterDependsOnTheFocus_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("clicked");  // the button clicked, or the pane broken
        // Modifiers go into an int column and are turned back into Qt::KeyboardModifiers when the
        // key is sent.
        const int none = Qt::NoModifier;
        const int enter = Qt::Key_Return;
        QTest::newRow("EAny") << u"EAny"_s << enter << none << u"BitBtn1"_s;
        // The keypad's Enter, which carries KeypadModifier, must act like Return.
        QTest::newRow("EAny keypad")
            << u"EAny"_s << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << u"BitBtn1"_s;
        // Enter with Shift, Ctrl or Alt, and Escape, click nothing, even on controls where a plain
        // Enter would start.
        QTest::newRow("EAny Shift") << u"EAny"_s << enter << int(Qt::ShiftModifier) << QString();
        QTest::newRow("EAny Escape") << u"EAny"_s << int(Qt::Key_Escape) << none << QString();
        QTest::newRow("check box") << u"ChBKavEl"_s << enter << none << u"BitBtn1"_s;
        QTest::newRow("check box Ctrl")
            << u"ChBkrug"_s << enter << int(Qt::ControlModifier) << QString();
        QTest::newRow("check box Alt") << u"ChBany"_s << enter << int(Qt::AltModifier) << QString();
        QTest::newRow("speaker box") << u"ChBProvResp"_s << enter << none << u"BitBtn1"_s;
        QTest::newRow("separator") << u"CBRazdText"_s << enter << none << u"BitBtn1"_s;
        // In the two spin fields Enter clicks nothing, unlike in the check boxes and the separator
        // box.
        QTest::newRow("spin field") << u"SpinEdit1"_s << enter << none << QString();
        QTest::newRow("skip field") << u"SEKolAfter"_s << enter << none << QString();
        QTest::newRow("source pane") << u"Memo1"_s << enter << none << u"Memo1"_s;
        QTest::newRow("report pane") << u"Memo2"_s << enter << none << u"Memo2"_s;
        QTest::newRow("clear button") << u"BitBtn2"_s << enter << none << u"BitBtn2"_s;
        QTest::newRow("paste button") << u"BtPaste"_s << enter << none << u"BtPaste"_s;
        QTest::newRow("start button") << u"BitBtn1"_s << enter << none << u"BitBtn1"_s;
    }
    void EnterDependsOnTheFocus() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, clicked);
        ShownWindow w;
        // Each pane holds a single block, so an Enter that reaches a pane shows up as a block
        // count of 2.
        QGuiApplication::clipboard()->setText(u"pasted"_s);
        w->sourcePane->setPlainText(u"ab"_s);
        w->reportPane->setPlainText(u"cd"_s);
        QSignalSpy start(w->startButton, &QPushButton::clicked);
        QSignalSpy clear(w->clearButton, &QPushButton::clicked);
        QSignalSpy paste(w->pasteButton, &QPushButton::clicked);
        w->findChild<QWidget*>(focus)->setFocus();
        // Makes sure the named control really took the focus; otherwise the key would go to some
        // other control and the row would test the wrong thing.
        QCOMPARE(NamedFocus(), focus);

        // The key goes to the widget that actually has focus, which for a spin field or the combo
        // box is the inner line edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));

        QCOMPARE(start.count(), clicked == u"BitBtn1" ? 1 : 0);
        QCOMPARE(clear.count(), clicked == u"BitBtn2" ? 1 : 0);
        QCOMPARE(paste.count(), clicked == u"BtPaste" ? 1 : 0);
        QCOMPARE(w->sourcePane->blockCount(), clicked == u"Memo1" ? 2 : 1);
        QCOMPARE(w->reportPane->blockCount(), clicked == u"Memo2" ? 2 : 1);
        // No row may change the excerpt length the fixture set to 10, not even an Enter typed
        // inside that field.
        QCOMPARE(w->excerptLengthField->text(), u"10"_s);
    }

    // Tab walks the controls as they stand on the screen and wraps; fields entered by Tab have
    // all their text selected.
    void TabOrder() {
        ShownWindow w;
        w->excerptLengthField->SetText(u"250"_s);
        // There are 16 expected stops, ending at Memo1, so the last Tab proves the order wraps
        // back to where it started.
        w->sourcePane->setFocus();
        const QStringList expected = {
            u"BitBtn2"_s, u"BtPaste"_s,     u"ChBKavEl"_s,   u"SpinEdit1"_s,
            u"ChBkrug"_s, u"ChBKavEn"_s,    u"SpinEdit2"_s,  u"ChBany"_s,
            u"EAny"_s,    u"ChBProvResp"_s, u"SEKolAfter"_s, u"CBRazdText"_s,
            u"Memo2"_s,   u"Label5"_s,      u"BitBtn1"_s,    u"Memo1"_s};
        QStringList visited;
        QStringList selectedOnEntry;
        QList<QWidget*> controls;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << NamedFocus();
            QWidget* focused = QApplication::focusWidget();
            // The named control is stored, not the inner line edit, so the layout check below
            // measures the whole control.
            controls << w->findChild<QWidget*>(NamedFocus());
            auto* edit = qobject_cast<QLineEdit*>(focused);
            // Buttons and check boxes have no text to select. Any other focused widget without an
            // edit of its own is searched for a child line edit.
            if (!edit && !qobject_cast<QAbstractButton*>(focused)) {
                edit = focused->findChild<QLineEdit*>();  // inside a spin field or the combo box
            }
            // An empty text is skipped, because its selection would equal its text without
            // anything being selected.
            if (edit && !edit->text().isEmpty()) {
                if (edit->selectedText() == edit->text()) {
                    selectedOnEntry << NamedFocus();
                }
            }
        }
        QCOMPARE(visited, expected);
        QCOMPARE(selectedOnEntry, (QStringList{u"SpinEdit1"_s, u"SpinEdit2"_s, u"EAny"_s,
                                               u"SEKolAfter"_s, u"CBRazdText"_s}));
        // One Backtab from the source pane goes back to the last stop before the wrap.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(NamedFocus(), u"BitBtn1"_s);

        // The left half comes first. Within a half, each control stands in a later row than
        // the one before it, or in the same row further right; two controls share a row when
        // they overlap by at least half the height of the lower one.
        controls.removeLast();  // back at the start
        // Climbs to the main window's direct child, which the check below expects to be leftHalf
        // or rightHalf.
        auto halfOf = [&w](QWidget* control) {
            while (control->parentWidget() != w.form.get()) {
                control = control->parentWidget();
            }
            return control;
        };
        for (qsizetype i = 1; i < controls.size(); ++i) {
            QWidget* before = controls[i - 1];
            QWidget* after = controls[i];
            const QString pair = before->objectName() + u" then "_s + after->objectName();
            // The only crossing allowed between halves goes from the left half to the right one.
            if (halfOf(before) != halfOf(after)) {
                QVERIFY2(halfOf(before) == w->leftHalf && halfOf(after) == w->rightHalf,
                         qPrintable(pair));
                continue;
            }
            // Both rectangles are mapped into window coordinates, so controls in different nested
            // layouts can be compared.
            const QRect a(before->mapTo(w.form.get(), QPoint()), before->size());
            const QRect b(after->mapTo(w.form.get(), QPoint()), after->size());
            // Example: a spans top 10 to bottom 30 (height 21) and b spans 20 to 35 (height 16).
            // The overlap is 30 − 20 = 10, and 20 ≥ 16, so they share a row and b must lie further
            // right.
            const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
            const bool sameRow = overlap * 2 >= std::min(a.height(), b.height());
            QVERIFY2(sameRow ? b.left() > a.left() : b.top() > a.top(), qPrintable(pair));
        }
    }

    // The source pane has focus as soon as the window is shown, without any setFocus call.
    void FocusStartsInTheSourcePane() {
        ShownWindow w;
        QCOMPARE(NamedFocus(), u"Memo1"_s);
    }

    void PasteReplacesAndClearEmpties_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("paneText");
        // A CRLF and a no-break space stay as they are, a lone LF comes back as CRLF, and an empty
        // clipboard still replaces the old text, leaving the pane empty.
        QTest::newRow("text with breaks") << u"a\r\nb\u00A0c"_s << u"a\r\nb\u00A0c"_s;
        QTest::newRow("lone LF") << u"x\ny"_s << u"x\r\ny"_s;
        QTest::newRow("empty clipboard") << QString() << QString();
    }
    void PasteReplacesAndClearEmpties() {
        QFETCH(QString, clipboard);
        QFETCH(QString, paneText);
        ShownWindow w;
        w->sourcePane->setPlainText(u"old text"_s);
        // A null string marks the empty-clipboard row, which clears the clipboard instead of
        // setting empty text.
        if (clipboard.isNull()) {
            QGuiApplication::clipboard()->clear();
        } else {
            QGuiApplication::clipboard()->setText(clipboard);
        }
        QTest::mouseClick(w->pasteButton, Qt::LeftButton);
        QCOMPARE(w->sourcePane->PaneText(), paneText);

        w->sourcePane->setPlainText(u"more"_s);
        QTest::mouseClick(w->clearButton, Qt::LeftButton);
        QCOMPARE(w->sourcePane->PaneText(), QString());
    }

    // Every text change of SpinEdit2 applies its size to both panes at once.
    void FontSizeFollowsEveryKeystroke() {
        ShownWindow w;
        // Points become pixels as round(points × dpi / 72). At 96 dpi, 12 points give 16 pixels
        // and 1 point gives 1.
        const double dpi = w->sourcePane->logicalDpiY();
        const double platformPoints = QApplication::font().pointSizeF();
        QLineEdit* edit = w->fontSizeField->findChild<QLineEdit*>();
        w->fontSizeField->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);  // "" reads as 0: the default size
        for (auto* pane : {w->sourcePane, w->reportPane}) {
            QCOMPARE(pane->font().pointSizeF(), platformPoints);
        }
        const struct {
            char key;
            int pixels;
        } steps[] = {{'1', qRound(1 * dpi / 72)}, {'2', qRound(12 * dpi / 72)}};
        for (const auto& step : steps) {
            QTest::keyClick(edit, step.key);
            for (auto* pane : {w->sourcePane, w->reportPane}) {
                QCOMPARE(pane->font().pixelSize(), step.pixels);
            }
        }
        // A negative size is the height of the whole character cell.
        w->fontSizeField->SetText(u"-20"_s);
        for (auto* pane : {w->sourcePane, w->reportPane}) {
            // Allows 1 pixel of slack on the cell height; at 96 dpi, 20 × 96 / 72 ≈ 26.7 rounds to
            // 27.
            QVERIFY(qAbs(QFontMetrics(pane->font()).height() - qRound(20 * dpi / 72)) <= 1);
        }
        // Whatever is typed, the panes get a font they can show.
        w->fontSizeField->SetText(u"2147483647"_s);
        // The largest int still leaves the pane with a positive pixel size.
        QVERIFY(w->sourcePane->font().pixelSize() > 0);
    }

    void HelpLinkTurnsRedUnderThePointer() {
        ShownWindow w;
        const QColor normal = w->palette().color(QPalette::WindowText);
        // The local, scene and global positions all name one point inside the label.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(w->helpLink, &enter);
        QCOMPARE(w->helpLink->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w->helpLink, &leave);
        QCOMPARE(w->helpLink->palette().color(QPalette::WindowText), normal);
    }

    // F1 opens the help page from any control, as a click on Справка does.
    void F1OpensTheHelp_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("source pane") << u"Memo1"_s;
        QTest::newRow("report pane") << u"Memo2"_s;
        QTest::newRow("spin field") << u"SpinEdit1"_s;
        QTest::newRow("separator") << u"CBRazdText"_s;
    }
    void F1OpensTheHelp() {
        QFETCH(QString, focus);
        ShownWindow w;
        morv::testing::FakeXdgOpen browser(0);
        w->findChild<QWidget*>(focus)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        // QTRY_COMPARE keeps polling, because the page may open only after the key event has
        // returned.
        QTRY_COMPARE(browser.Pages().size(), 1);
        QVERIFY(browser.Pages().front().endsWith(u"/help/index.html"_s));
        // The page opened by F1 and the link's tooltip URL must name the same local file.
        QCOMPARE(browser.Pages().front(), QUrl(w->helpLink->toolTip()).toLocalFile());
    }
};

// Registers a factory while statics are set up. main then runs this class with every other one, or
// alone when MORV_UI_TEST_CLASS=WindowKeysTest.
MORV_UI_TEST(WindowKeysTest);
#include "window_keys_test.moc"
