// The single-line fields (the custom pair EAny, the separator box CBRazdText) hold one line:
// pasted and dropped text brings only what comes before its first line break.
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"

using namespace Qt::StringLiterals;
using morv::testing::ShownWindow;

namespace {

// Maps a row's field name to the line edit under test. "EAny" gives the custom pair field itself,
// and any other name, here "CBRazdText", gives the line edit inside the separator combo box, so
// one test body serves both fields.
QLineEdit* FieldNamed(morv::MainWindow& w, const QString& name) {
    return name == u"EAny"_s ? static_cast<QLineEdit*>(w.customPairField)
                             : w.separatorBox->lineEdit();
}

}  // namespace

class SingleLineFieldTest : public QObject {
    Q_OBJECT
private slots:
    // Each case runs once per field. A caret of -1 selects all the old text, so the paste replaces
    // it; otherwise the paste goes in at that index. In the first row the caret at 1 sits between
    // "[" and "]", and only "«" of the clipboard goes in, giving "[«]" with the caret at 2. In the
    // "line break first" row the first line is empty, so nothing is inserted and the caret stays
    // at 1.
    void PasteKeepsTheFirstLine_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");  // -1: everything selected
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caretAfter");
        for (const QString& field : {u"EAny"_s, u"CBRazdText"_s}) {
            const QByteArray f = field.toUtf8();
            QTest::newRow(f + " CR LF from the left pane")
                << field << u"[]"_s << 1 << u"«\r\n»\r\n"_s << u"[«]"_s << 2;
            QTest::newRow(f + " LF") << field << u""_s << 0 << u"x\ny"_s << u"x"_s << 1;
            QTest::newRow(f + " lone CR") << field << u"ab"_s << 2 << u"c\rd"_s << u"abc"_s << 3;
            QTest::newRow(f + " line break first")
                << field << u"ab"_s << 1 << u"\r\nz"_s << u"ab"_s << 1;
            QTest::newRow(f + " paragraph separator")
                << field << u"old"_s << -1 << u"q\u2029r"_s << u"q"_s << 1;
            // Text with no line break goes in whole: " – " pasted at 1 in "ab" gives "a – b", and
            // the caret moves to 1 + 3 = 4.
            QTest::newRow(f + " one line unchanged")
                << field << u"ab"_s << 1 << u" – "_s << u"a – b"_s << 4;
        }
    }
    void PasteKeepsTheFirstLine() {
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, clipboard);
        QFETCH(QString, after);
        QFETCH(int, caretAfter);
        ShownWindow w;
        QLineEdit* edit = FieldNamed(*w.form, field);
        edit->setText(before);
        edit->setFocus();
        if (caret < 0) {
            edit->selectAll();
        } else {
            edit->setCursorPosition(caret);
        }
        QGuiApplication::clipboard()->setText(clipboard);
        // The paste goes through the Ctrl+V key on the focused edit, the way a user pastes, not
        // through a call on the edit.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), after);
        QCOMPARE(edit->cursorPosition(), caretAfter);
        // The value is read back through the window as well, and for the combo box through
        // currentText rather than its line edit, so the cut must reach the text the rest of the
        // window reads.
        QCOMPARE(field == u"EAny"_s ? w->customPairField->text() : w->separatorBox->currentText(),
                 after);
    }

    // Each field is cleared and then gets the enter, move and drop events a drag would bring,
    // carrying two lines of text. The drop must be accepted, and the field must then hold exactly
    // the first line.
    void DropKeepsTheFirstLine() {
        ShownWindow w;
        for (QLineEdit* edit :
             {static_cast<QLineEdit*>(w->customPairField), w->separatorBox->lineEdit()}) {
            edit->clear();
            QMimeData data;
            data.setText(u"“\r\n”"_s);
            const QPoint at(2, 2);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &move);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &drop);
            QVERIFY(drop.isAccepted());
            QCOMPARE(edit->text(), u"“"_s);
        }
    }

    // Text set by code is cut at the first line break too: setText on the pair field with CR LF,
    // and setEditText on the combo box with a lone LF.
    void TextSetByTheProgramKeepsItsFirstLine() {
        ShownWindow w;
        w->customPairField->setText(u"()\r\n[]"_s);
        QCOMPARE(w->customPairField->text(), u"()"_s);
        w->separatorBox->setEditText(u":\n–"_s);
        QCOMPARE(w->separatorBox->currentText(), u":"_s);
    }
};

MORV_UI_TEST(SingleLineFieldTest);
#include "single_line_field_test.moc"
