// Findings follow the edits of the source pane: a table of edits around one reported mark,
// each against where the mark must be found afterwards (the jump, the highlight and the
// margin's line:column), or against the finding turning stale when the mark itself is gone.
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include "tests/ui/box_answerer.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/findings/finding_line.h"
#include "ui/findings/finding_navigator.h"
#include "ui/findings/finding_place_margin.h"
#include "ui/findings/finding_table.h"
#include "ui/findings/mark_highlighter.h"
#include "ui/widgets/scheme_colours.h"

using namespace Qt::StringLiterals;
using morv::testing::BoxAnswerer;
using morv::testing::ShownWindow;

namespace {

// One unclosed «, in the second paragraph: document position 17, line 2, column 7.
const QString kText = u"Вступление\r\nИнт – «Где\r\nРесп – да"_s;
constexpr int kMark = 17;

// Walks the report from its first block and returns the first block FindingIndexOf accepts; with
// no finding line it returns an invalid block, which the test checks before using it.
QTextBlock FindingLine(QPlainTextEdit* report) {
    for (QTextBlock b = report->document()->begin(); b.isValid(); b = b.next()) {
        if (morv::FindingIndexOf(b)) {
            return b;
        }
    }
    return {};
}

// Like FindingLine, but it looks for the block of one given finding index; returns an invalid
// block when no line carries that index.
QTextBlock LineOfFinding(QPlainTextEdit* report, std::size_t index) {
    for (QTextBlock b = report->document()->begin(); b.isValid(); b = b.next()) {
        if (morv::FindingIndexOf(b) == index) {
            return b;
        }
    }
    return {};
}

}  // namespace

class FindingFollowTest : public QObject {
    Q_OBJECT
private slots:
    void EditsAroundAMark_data() {
        QTest::addColumn<int>("from");  // the edit replaces [from, to) by `typed`
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<int>("position");  // where the mark is then, if not stale
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::newRow("typed at the start of the text")
            << 0 << 0 << u"ab"_s << false << 19 << 2 << 7;
        QTest::newRow("typed before the mark on its line")
            << 11 << 11 << u"ab"_s << false << 19 << 2 << 9;
        QTest::newRow("typed just before the mark")
            << kMark << kMark << u"x"_s << false << 18 << 2 << 8;
        QTest::newRow("typed just after the mark")
            << kMark + 1 << kMark + 1 << u"x"_s << false << kMark << 2 << 7;
        QTest::newRow("typed in a later paragraph")
            << 23 << 23 << u"x"_s << false << kMark << 2 << 7;
        QTest::newRow("deleted before the mark") << 11 << 13 << QString() << false << 15 << 2 << 5;
        QTest::newRow("a paragraph break before it")
            << 14 << 14 << u"\n"_s << false << 18 << 3 << 4;
        QTest::newRow("a line separator before it")
            << 14 << 14 << u"\u2028"_s << false << 18 << 3 << 4;
        QTest::newRow("the paragraph break before it removed")
            << 10 << 11 << QString() << false << 16 << 1 << 17;
        QTest::newRow("the mark deleted") << kMark << kMark + 1 << QString() << true << 0 << 0 << 0;
        QTest::newRow("the mark replaced by itself")
            << kMark << kMark + 1 << u"«"_s << true << 0 << 0 << 0;
        QTest::newRow("a stretch holding the mark deleted")
            << 15 << 19 << QString() << true << 0 << 0 << 0;
        QTest::newRow("the whole text put in again") << 0 << -1 << kText << true << 0 << 0 << 0;
    }
    void EditsAroundAMark() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, typed);
        QFETCH(bool, stale);
        QFETCH(int, position);
        QFETCH(int, line);
        QFETCH(int, column);
        ShownWindow w;
        w->sourcePane->setPlainText(kText);
        w->guillemetsBox->setChecked(true);
        morv::testing::ClickStart(*w);
        const QTextBlock finding = FindingLine(w->reportPane);
        QVERIFY(finding.isValid());
        QCOMPARE(w->FindingValues()->At(0).DocumentPosition, kMark);

        // A negative `to` stands for replacing the whole text through setPlainText, not through a
        // cursor edit.
        if (to < 0) {
            w->sourcePane->setPlainText(typed);
        } else {
            // One cursor with [from, to) selected, then insertText, makes the replacement a single
            // edit, as a user's typing over a selection would.
            QTextCursor edit(w->sourcePane->document());
            edit.setPosition(from);
            edit.setPosition(to, QTextCursor::KeepAnchor);
            edit.insertText(typed);
        }

        // Read after the edit, since the edit is what moves the finding or marks it stale.
        const morv::ReportedFinding& found = w->FindingValues()->At(0);
        QCOMPARE(found.Stale, stale);
        // The margin's place is taken before the jump; for a stale finding it is empty.
        const auto place = w->FindingPlaces()->PlaceOf(finding);
        // Starting the caret at 0 ensures that any selection found afterwards comes from the jump.
        w->sourcePane->moveCursor(QTextCursor::Start);
        // JumpFrom reports true for a stale finding as well; it then selects nothing and only
        // shows the stale notice as a tool-tip.
        QVERIFY(w->Findings()->JumpFrom(finding));
        if (stale) {
            QCOMPARE(w->Findings()->Highlighter().MarkCount(), 0);
            QVERIFY(!place);
            QVERIFY(!w->sourcePane->textCursor().hasSelection());
            // QTRY_COMPARE keeps retrying for a while, so the notice may appear after the jump
            // returns.
            QTRY_COMPARE(QToolTip::text(), morv::FindingNavigator::StaleNotice());
            // The tool-tip is application-wide; hiding it keeps it out of the next data row.
            QToolTip::hideText();
            return;
        }
        QCOMPARE(found.DocumentPosition, position);
        QCOMPARE(w->Findings()->Highlighter().MarkCount(), 1);
        QCOMPARE(w->sourcePane->extraSelections().value(0).cursor.selectionStart(), position);
        QCOMPARE(w->sourcePane->textCursor().selectionStart(), position);
        QCOMPARE(w->sourcePane->textCursor().selectedText(), u"«"_s);
        QVERIFY(place);
        QCOMPARE(int(place->Line), line);
        QCOMPARE(int(place->Column), column);
    }

    // Only the finding whose mark went turns stale; its report line is greyed, and the others
    // keep their look.
    void OnlyTheEditedFindingTurnsStale() {
        // The three « stand at 0, 3 and 6; each is unclosed, so each is its own finding.
        ShownWindow w;
        w->sourcePane->setPlainText(u"«a «b «c"_s);
        w->guillemetsBox->setChecked(true);
        morv::testing::ClickStart(*w);
        QCOMPARE(w->FindingValues()->Size(), std::size_t(3));
        QTextCursor edit(w->sourcePane->document());
        edit.setPosition(3);
        // Removing the « at 3 shifts the third mark from 6 to 5 and leaves two marks to highlight.
        edit.deleteChar();  // the second «
        QCOMPARE(w->FindingValues()->At(0).Stale, false);
        QCOMPARE(w->FindingValues()->At(1).Stale, true);
        QCOMPARE(w->FindingValues()->At(2).Stale, false);
        QCOMPARE(w->FindingValues()->At(2).DocumentPosition, 5);
        QCOMPARE(w->Findings()->Highlighter().MarkCount(), 2);

        // The stale colour comes from the report's palette, so the test compares against the same
        // colour the window uses; only the stale finding's excerpt, which starts at its mark, must
        // carry it.
        const QColor grey = morv::FindingLineColoursFor(w->reportPane->palette()).stale;
        QStringList greyed;
        for (const auto& selection : w->reportPane->extraSelections()) {
            if (selection.format.foreground().color() == grey) {
                greyed << selection.cursor.selectedText();
            }
        }
        QCOMPARE(greyed, QStringList{u"«b «c"_s});
    }

    // Undoing the edit that deleted a mark brings its finding back, however the edit was made
    // and however the undo takes it; redoing it makes it stale again. Anything else leaves it
    // stale. In "«a «b «c" the second « stands at 3.
    void UndoBringsAFindingBack_data() {
        // Keys per row: a selection 3–4 covers the second «; three backspaces from 5 take b, « and
        // the space; a cut of 2–6 takes " «b ". "DTZ" undoes only the later typing, so the
        // deletion stays.
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("anchor");    // the caret's, for no selection
        QTest::addColumn<QString>("keys");  // D Delete, B Backspace, X cut, Z undo, Y redo,
                                            // T type "x" at the end, any other letter typed
        QTest::addColumn<bool>("stale");
        QTest::newRow("selected and deleted") << 4 << 3 << u"DZ"_s << false;
        QTest::newRow("three backspaces") << 5 << 5 << u"BBBZ"_s << false;
        QTest::newRow("two deletes") << 3 << 3 << u"DDZ"_s << false;
        QTest::newRow("typed over") << 3 << 4 << u"xyZ"_s << false;
        QTest::newRow("cut") << 2 << 6 << u"XZ"_s << false;
        QTest::newRow("undone, redone") << 4 << 3 << u"DZY"_s << true;
        QTest::newRow("undone, redone, undone") << 4 << 3 << u"DZYZ"_s << false;
        QTest::newRow("another edit undone first") << 4 << 3 << u"DTZZ"_s << false;
        QTest::newRow("another edit not undone") << 4 << 3 << u"DTZ"_s << true;
        QTest::newRow("the mark typed again in its place") << 4 << 3 << u"D«"_s << true;
    }
    void UndoBringsAFindingBack() {
        QFETCH(int, caret);
        QFETCH(int, anchor);
        QFETCH(QString, keys);
        QFETCH(bool, stale);
        ShownWindow w;
        w->sourcePane->setPlainText(u"«a «b «c"_s);
        w->guillemetsBox->setChecked(true);
        morv::testing::ClickStart(*w);
        QCOMPARE(w->FindingValues()->Size(), std::size_t(3));
        w->sourcePane->setFocus();
        QTextCursor select(w->sourcePane->document());
        select.setPosition(anchor);
        select.setPosition(caret, QTextCursor::KeepAnchor);
        w->sourcePane->setTextCursor(select);
        // Each letter of `keys` becomes one user action on the focused pane, in order, so undo and
        // redo see the same steps a user would make.
        for (const QChar key : keys) {
            if (key == u'D') {
                QTest::keyClick(w->sourcePane, Qt::Key_Delete);
            } else if (key == u'B') {
                QTest::keyClick(w->sourcePane, Qt::Key_Backspace);
            } else if (key == u'X') {
                QTest::keyClick(w->sourcePane, Qt::Key_X, Qt::ControlModifier);
            } else if (key == u'Z') {
                QTest::keyClick(w->sourcePane, Qt::Key_Z, Qt::ControlModifier);
            } else if (key == u'Y') {
                // Redo is Ctrl+Shift+Z here, not Ctrl+Y.
                QTest::keyClick(w->sourcePane, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            } else if (key == u'T') {
                // The caret goes to the end first, so this other edit lands away from the marks
                // and is a separate undo step.
                w->sourcePane->moveCursor(QTextCursor::End);
                QTest::keyClicks(w->sourcePane, u"x"_s);
            } else {
                QTest::keyClicks(w->sourcePane, QString(key));
            }
        }
        // Index 1 is the finding of the second «, the only one these edits touch.
        const morv::ReportedFinding& second = w->FindingValues()->At(1);
        QCOMPARE(second.Stale, stale);
        // The first and third marks stay highlighted in every row; the second adds a third
        // highlight only when its finding is live again.
        QCOMPARE(w->Findings()->Highlighter().MarkCount(), stale ? 2 : 3);
        if (!stale) {
            // Only the first 8 characters are compared, since a row may leave extra text after
            // them.
            QCOMPARE(w->sourcePane->toPlainText().left(8), u"«a «b «c"_s);
            QCOMPARE(second.DocumentPosition, 3);
            QCOMPARE(w->FindingValues()->At(2).DocumentPosition, 6);
            // The jump must land at 3 again, showing that the restored finding follows its mark
            // and not a stored offset.
            QVERIFY(w->Findings()->JumpFrom(LineOfFinding(w->reportPane, 1)));
            QCOMPARE(w->sourcePane->textCursor().selectionStart(), 3);
        }
    }
};

MORV_UI_TEST(FindingFollowTest);
#include "finding_follow_test.moc"
