// What assistive tools are given by the window: its role and its panes, the fields with their
// names, labels, values and ranges, the hidden controls, the status line. (tests/atspi/ checks
// focus and events through a real accessibility bus.)
#include <QAccessible>
#include <QStatusBar>
#include <QTest>

#include "tests/ui/box_answerer.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"

using namespace Qt::StringLiterals;
using morv::testing::BoxAnswerer;
using morv::testing::ShownWindow;

namespace {

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

int CountWindows(QAccessibleInterface* iface) {
    int windows = iface->role() == QAccessible::Window ? 1 : 0;
    for (int i = 0; i < iface->childCount(); ++i) {
        if (QAccessibleInterface* child = iface->child(i)) {
            windows += CountWindows(child);
        }
    }
    return windows;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    // One window at the top, its panels as panes: a screen reader takes the nearest window
    // for the one its focus events come from.
    void OneWindowWithPanes() {
        ShownWindow w;
        QAccessibleInterface* window = Accessible(w.form.get());
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), u"Находим недостающие кавычки"_s);
        QVERIFY(window->state().active);
        QCOMPARE(CountWindows(window), 1);
        for (QWidget* panel : {w->optionArea, w->leftHalf, w->rightHalf, w->commandArea}) {
            QCOMPARE(Accessible(panel)->role(), QAccessible::Pane);
        }
    }

    // Each field is heard by its name and its role, tied to its label, and a spin field says
    // its value and its range.
    void FieldsTellNameLabelAndValue_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");  // the text of the label tied to it
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("maximum");
        QTest::newRow("SpinEdit1")
            << u"SpinEdit1"_s << QAccessible::SpinBox << u"Количество символов"_s
            << u"Количество символов:"_s << 250 << 1000;
        QTest::newRow("SpinEdit2") << u"SpinEdit2"_s << QAccessible::SpinBox << u"Кегль шрифта"_s
                                   << u"Кегль шрифта:"_s << 12 << 100;
        QTest::newRow("SEKolAfter") << u"SEKolAfter"_s << QAccessible::SpinBox
                                    << u"Пропуск в начале абзаца"_s << QString() << 3 << 1000;
        QTest::newRow("CBRazdText") << u"CBRazdText"_s << QAccessible::ComboBox << QString()
                                    << u"Разделитель"_s << -1 << -1;
        QTest::newRow("EAny") << u"EAny"_s << QAccessible::EditableText << u"Своя пара"_s
                              << QString() << -1 << -1;
        QTest::newRow("Start") << u"BitBtn1"_s << QAccessible::Button << u"НАЧАЛИ"_s << QString()
                               << -1 << -1;
    }
    void FieldsTellNameLabelAndValue() {
        QFETCH(QString, field);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(int, value);
        QFETCH(int, maximum);
        ShownWindow w;
        QWidget* control = w->findChild<QWidget*>(field);
        if (auto* spin = qobject_cast<morv::SpinField*>(control)) {
            spin->SetText(QString::number(value));
        }
        QAccessibleInterface* iface = Accessible(control);
        QCOMPARE(iface->role(), role);
        if (!name.isEmpty()) {
            QCOMPARE(iface->text(QAccessible::Name), name);
        }
        const auto labels = iface->relations(QAccessible::Label);
        if (label.isEmpty()) {
            QVERIFY(labels.isEmpty());
        } else {
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.front().first->text(QAccessible::Name), label);
        }
        if (value >= 0) {
            QAccessibleValueInterface* numbers = iface->valueInterface();
            QVERIFY(numbers);
            QCOMPARE(numbers->currentValue().toInt(), value);
            QCOMPARE(numbers->minimumValue().toInt(), 0);
            QCOMPARE(numbers->maximumValue().toInt(), maximum);
        }
    }

    void HiddenControlsAreNotShowing() {
        ShownWindow w;
        for (const char* hidden : {"RadioGroup1", "Label2", "Label3", "LabelRazdText"}) {
            QVERIFY2(Accessible(w->findChild<QWidget*>(QLatin1String(hidden)))->state().invisible,
                     hidden);
        }
    }

    // The counts line is the text of a status bar. Its pairs, which the line runs together,
    // are read apart; what it shows stays as it is. (That it is announced after each run, Qt
    // tells only a live accessibility bus: tests/atspi/ checks it there.)
    void TheCountsLineIsInTheStatusBar_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allPairs");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("read");
        QTest::newRow("one pair") << u"«а» «б"_s << false << u"« - 2; » - 1"_s << u"« - 2; » - 1"_s;
        QTest::newRow("every pair") << u"«а» «б» » “в” (г [д] 10"_s << true
                                    << u"« - 2; » - 3“ - 1; ” - 1( - 1; ) - 0[ - 1; ] - 1"_s
                                    << u"« - 2; » - 3; “ - 1; ” - 1; ( - 1; ) - 0; [ - 1; ] - 1"_s;
    }
    void TheCountsLineIsInTheStatusBar() {
        QFETCH(QString, text);
        QFETCH(bool, allPairs);
        QFETCH(QString, shown);
        QFETCH(QString, read);
        ShownWindow w;
        QCOMPARE(Accessible(w->statusBar)->role(), QAccessible::StatusBar);
        QCOMPARE(Accessible(w->statusLine)->parent()->object(), w->statusBar);
        w->sourcePane->setPlainText(text);
        w->guillemetsBox->setChecked(true);
        w->curlyQuotesBox->setChecked(allPairs);
        w->parenthesesBox->setChecked(allPairs);
        w->customPairBox->setChecked(allPairs);
        BoxAnswerer answerer;
        morv::testing::ClickStart(*w);
        QCOMPARE(w->statusLine->text(), shown);
        QCOMPARE(Accessible(w->statusLine)->text(QAccessible::Name), read);
    }
};

MORV_UI_TEST(AccessibilityTest);
#include "accessibility_test.moc"
