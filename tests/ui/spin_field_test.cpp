// The lenient spin field: its value is its text read by the integer rule, what is typed stays
// as typed, numbers are brought into range only when the focus leaves.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include "tests/ui/ui_test_registry.h"
#include "ui/widgets/spin_field.h"

using namespace Qt::StringLiterals;
using morv::SpinField;

namespace {

// A field in a window with a second widget to move the focus to.
struct FieldInWindow {
    QWidget window;
    // The range is 0 to 1000 and the starting value is 10, the text that the refusal cases expect
    // to find unchanged.
    SpinField* field = new SpinField(0, 1000, 10, &window);
    QLineEdit* other = new QLineEdit(&window);
    // The window is shown and made active so that setFocus gives real keyboard focus, and moving
    // the focus to the second widget sends the field a real focus-out. The second widget is moved
    // down so that the two do not overlap.
    FieldInWindow() {
        other->move(0, 40);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }
    // Keys, clipboard pastes and drag events in these tests go to the inner line edit, found as
    // the field's child, not to the field itself.
    QLineEdit* Edit() const { return field->findChild<QLineEdit*>(); }
};

}  // namespace

class SpinFieldTest : public QObject {
    Q_OBJECT
private slots:
    // What the field holds after typing over its text, what it reads, and what it holds once
    // the focus has left.
    void TypingReadingAndClamping_data() {
        // Value reads the text by the integer rule, while the text stays as typed. Unreadable text
        // reads as 0 and stays after focus loss, for example "1-2", a lone "+" or a number too
        // large for an int. A readable number outside the range is clamped only when the focus
        // leaves: 2000 becomes 1000 and -5 becomes 0. Letters and blanks are refused key by key,
        // so typing "1a2b" leaves "12".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("afterFocusLoss");
        QTest::newRow("in range") << u"250"_s << u"250"_s << 250 << u"250"_s;
        QTest::newRow("above range") << u"2000"_s << u"2000"_s << 2000 << u"1000"_s;
        QTest::newRow("below range") << u"-5"_s << u"-5"_s << -5 << u"0"_s;
        QTest::newRow("letters refused") << u"1a2b"_s << u"12"_s << 12 << u"12"_s;
        QTest::newRow("blank refused") << u"1 2"_s << u"12"_s << 12 << u"12"_s;
        QTest::newRow("unreadable stays") << u"1-2"_s << u"1-2"_s << 0 << u"1-2"_s;
        QTest::newRow("lone sign stays") << u"+"_s << u"+"_s << 0 << u"+"_s;
        QTest::newRow("overflow stays")
            << u"99999999999"_s << u"99999999999"_s << 0 << u"99999999999"_s;
        QTest::newRow("empty") << QString() << QString() << 0 << QString();
    }
    // The old text is selected and deleted first, so typing starts from empty. Each character goes
    // to whichever widget has focus, which is the inner edit. toLatin1 is enough because every
    // typed row is ASCII.
    void TypingReadingAndClamping() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, value);
        QFETCH(QString, afterFocusLoss);
        FieldInWindow w;
        w.Edit()->selectAll();
        QTest::keyClick(w.Edit(), Qt::Key_Delete);
        for (QChar ch : typed) {
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        }
        QCOMPARE(w.field->text(), shown);
        QCOMPARE(w.field->Value(), value);
        // Moving the focus away is the step that makes the field clamp its text.
        w.other->setFocus();
        QCOMPARE(w.field->text(), afterFocusLoss);
    }

    // Pasted or dropped text goes in only when every character of it could have been typed;
    // otherwise the field keeps what it had. A readable number is still clamped later.
    void PasteAndDropFollowTheTypingRule_data() {
        // "-+1" is taken because each of its characters could be typed, even though it cannot be
        // read as a number, so it stays as it is. A single character that could not be typed, such
        // as "$", a letter, a blank or a line break, refuses the whole text.
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("afterFocusLoss");
        QTest::newRow("digits") << u"250"_s << true << u"250"_s;
        QTest::newRow("digits out of range") << u"2047"_s << true << u"1000"_s;
        QTest::newRow("signs stay as typed") << u"-+1"_s << true << u"-+1"_s;
        QTest::newRow("hexadecimal") << u"$1F"_s << false << u"10"_s;
        QTest::newRow("words") << u"abc"_s << false << u"10"_s;
        QTest::newRow("leading blanks") << u"  42"_s << false << u"10"_s;
        QTest::newRow("a transcript")
            << u"Инт – Где вы учились?\r\nРесп – В школе."_s << false << u"10"_s;
        QTest::newRow("a line break") << u"12\n"_s << false << u"10"_s;
    }
    // Each row runs twice, once by clipboard paste and once by drop, each with a fresh window, so
    // the field starts as "10" with all of its text selected. The spy counts inputRejected:
    // exactly one for refused text and none for taken text.
    void PasteAndDropFollowTheTypingRule() {
        QFETCH(QString, given);
        QFETCH(bool, taken);
        QFETCH(QString, afterFocusLoss);
        for (const bool drop : {false, true}) {
            FieldInWindow w;
            QSignalSpy refused(w.Edit(), &QLineEdit::inputRejected);  // the beep
            w.Edit()->selectAll();
            if (drop) {
                QMimeData data;
                data.setText(given);
                const QPoint at = w.Edit()->rect().center();
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(w.Edit(), &enter);
                QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(w.Edit(), &dropped);
            } else {
                QGuiApplication::clipboard()->setText(given);
                QTest::keyClick(w.Edit(), Qt::Key_V, Qt::ControlModifier);
            }
            const QString how = drop ? u"drop"_s : u"paste"_s;
            QCOMPARE(refused.count(), taken ? 0 : 1);
            if (taken) {
                // The check asks for contains rather than equality, so it passes whether the given
                // text replaced the selection or went in beside the old text.
                QVERIFY2(w.field->text().contains(given),
                         qPrintable(how + u" gave "_s + w.field->text()));
            } else {
                QVERIFY2(w.field->text() == u"10"_s, qPrintable(how));
            }
            w.other->setFocus();
            // After a taken drop, the text after focus loss is not compared, since it depends on
            // where the drop put the given text. Refused text must leave "10" whichever way it
            // came.
            if (taken && !drop) {
                QCOMPARE(w.field->text(), afterFocusLoss);
            }
            if (!taken) {
                QCOMPARE(w.field->text(), afterFocusLoss);
            }
        }
    }

    // Up and Down step by one within the range; Enter changes nothing.
    void KeysStepWithinTheRange_data() {
        // A step reads the text, moves by one and clamps the result. "5000" with Up becomes 1000,
        // not 5001. Unreadable "abc" reads as 0, so Up gives 1. Enter leaves "2000" as it is,
        // because clamping waits for the focus to leave.
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("after");
        QTest::newRow("up") << u"10"_s << int(Qt::Key_Up) << u"11"_s;
        QTest::newRow("down") << u"10"_s << int(Qt::Key_Down) << u"9"_s;
        QTest::newRow("up at the top") << u"1000"_s << int(Qt::Key_Up) << u"1000"_s;
        QTest::newRow("down at the bottom") << u"0"_s << int(Qt::Key_Down) << u"0"_s;
        QTest::newRow("up from unreadable") << u"abc"_s << int(Qt::Key_Up) << u"1"_s;
        QTest::newRow("up from far above") << u"5000"_s << int(Qt::Key_Up) << u"1000"_s;
        QTest::newRow("enter") << u"2000"_s << int(Qt::Key_Return) << u"2000"_s;
    }
    void KeysStepWithinTheRange() {
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, after);
        FieldInWindow w;
        // SetText puts the starting text in directly, so unreadable or out-of-range starts need no
        // typing.
        w.field->SetText(start);
        QTest::keyClick(w.Edit(), Qt::Key(key));
        QCOMPARE(w.field->text(), after);
    }

    // SetValue clamps: 5000 shows as "1000" and -3 shows as "0". The third call sets 0 over a "0"
    // that is already there, so the text does not change and TextChanged is counted only twice.
    void SetValueClampsAndChangesFireOnlyOnNewText() {
        FieldInWindow w;
        int changes = 0;
        connect(w.field, &SpinField::TextChanged, [&] { ++changes; });
        w.field->SetValue(5000);
        QCOMPARE(w.field->text(), u"1000"_s);
        w.field->SetValue(-3);
        QCOMPARE(w.field->text(), u"0"_s);
        w.field->SetValue(0);
        QCOMPARE(changes, 2);
    }
};

MORV_UI_TEST(SpinFieldTest);
#include "spin_field_test.moc"
