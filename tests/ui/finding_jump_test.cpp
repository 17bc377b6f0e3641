// From a report line to its mark: a run with findings of every kind, then a jump from each
// finding line to its exact mark in Memo1, by double-click and by Ctrl+Enter; what happens
// once Memo1 has been edited; and the highlight of the reported marks.
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>

#include "checks/check_run.h"
#include "tests/recording_sink.h"
#include "tests/ui/box_answerer.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/findings/finding_line.h"
#include "ui/findings/finding_navigator.h"
#include "ui/findings/mark_highlighter.h"

using namespace Qt::StringLiterals;
using morv::testing::BoxAnswerer;
using morv::testing::PositionRecordingSink;
using morv::testing::ShownWindow;

namespace {

// Speakers repeat (the second "Респ"), an unclosed «, a surplus ), a custom pair with a
// surplus ], and on the way a no-break space and a line separator that the pane keeps inside its
// paragraph: every one of them shifts document positions if mapped carelessly.
const QString kTranscript =
    u"Вступление\r\nИнт – «Где\u00A0вы учились?\r\nРесп – В школе) и [там] тоже\u2028"
    u"вторая строка)\r\n\r\nРесп – ещё ] и «потом»\r\nИнт – (конец)"_s;

struct Finding {
    int documentPosition;
    QChar mark;
};

// The engine's own positions for the same inputs, turned into document positions by the
// plain rule: each CR LF of the scanned text is one character in the document.
std::vector<Finding> ExpectedFindings(const QString& source) {
    const std::u16string text = source.toStdU16String();
    morv::CheckInputs inputs;
    inputs.SourceText = text;
    inputs.CheckSpeakers = inputs.CheckGuillemets = inputs.CheckCurlyQuotes =
        inputs.CheckParentheses = inputs.CheckCustomPair = true;
    inputs.ParagraphSkip = 2;
    PositionRecordingSink sink;
    morv::RunChecks(inputs, sink);
    std::vector<Finding> findings;
    for (const auto& call : sink.Calls) {
        if (call.starts_with(u"@")) {
            const auto position = std::stoul(std::string(call.begin() + 1, call.end()));
            const QString before = source.left(qsizetype(position) - 1);
            findings.push_back(
                {int(before.size() - before.count(u"\r\n"_s)), source[qsizetype(position) - 1]});
        }
    }
    return findings;
}

std::vector<QTextBlock> FindingBlocks(QPlainTextEdit* report) {
    std::vector<QTextBlock> blocks;
    for (QTextBlock b = report->document()->begin(); b.isValid(); b = b.next()) {
        if (morv::FindingIndexOf(b) &&
            (!b.previous().isValid() ||
             morv::FindingIndexOf(b.previous()) != morv::FindingIndexOf(b))) {
            blocks.push_back(b);  // the first block of each finding line
        }
    }
    return blocks;
}

// The report lines highlighted across the pane as the current finding.
std::vector<QTextBlock> CurrentLines(QPlainTextEdit* report) {
    std::vector<QTextBlock> current;
    for (const auto& selection : report->extraSelections()) {
        if (selection.format.property(QTextFormat::FullWidthSelection).toBool()) {
            current.push_back(selection.cursor.block());
        }
    }
    return current;
}

void DoubleClick(QPlainTextEdit* pane, const QTextBlock& block) {
    QTextCursor at(block);
    pane->setTextCursor(at);
    pane->ensureCursorVisible();
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, pane->cursorRect(at).center());
}

void CtrlEnter(QPlainTextEdit* pane, const QTextBlock& block) {
    pane->setFocus();
    pane->setTextCursor(QTextCursor(block));
    QTest::keyClick(pane, Qt::Key_Return, Qt::ControlModifier);
}

struct RunWindow : ShownWindow {
    RunWindow() {
        MainWindow& w = *form;
        w.sourcePane->setPlainText(kTranscript);
        for (QCheckBox* box : {w.guillemetsBox, w.curlyQuotesBox, w.parenthesesBox, w.customPairBox,
                               w.speakerCheckBox}) {
            box->setChecked(true);
        }
        w.paragraphSkipField->SetValue(2);
        BoxAnswerer answerer;
        morv::testing::ClickStart(w);
        // The notices took the activation away; the user is back in the window.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    using MainWindow = morv::MainWindow;
};

}  // namespace

class FindingJumpTest : public QObject {
    Q_OBJECT
private slots:
    void EveryFindingLineLeadsToItsMark_data() {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("double-click") << false;
        QTest::newRow("Ctrl+Enter") << true;
    }
    void EveryFindingLineLeadsToItsMark() {
        QFETCH(bool, byKeyboard);
        RunWindow w;
        const std::vector<Finding> expected = ExpectedFindings(w->sourcePane->PaneText());
        // Speaker, opening «, closing ) and the custom pair's ]: every kind is there.
        QCOMPARE(expected.size(), size_t(4));

        const std::vector<QTextBlock> lines = FindingBlocks(w->reportPane);
        QCOMPARE(lines.size(), expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            w->sourcePane->moveCursor(QTextCursor::Start);
            w->reportPane->setFocus();
            if (byKeyboard) {
                CtrlEnter(w->reportPane, lines[i]);
            } else {
                DoubleClick(w->reportPane, lines[i]);
            }
            const QTextCursor selected = w->sourcePane->textCursor();
            QCOMPARE(selected.selectionStart(), expected[i].documentPosition);
            QCOMPARE(selected.selectedText(), QString(expected[i].mark));
            QVERIFY(w->sourcePane->hasFocus());
        }
    }

    // Excerpts that hold line breaks, or end in the middle of one, span several blocks of the
    // report; the findings after them must still find their own marks.
    void MultiLineExcerptsKeepLaterTargets_data() {
        QTest::addColumn<int>("excerpt");
        QTest::newRow("ends on CR") << 3;
        QTest::newRow("spans a break") << 5;
        QTest::newRow("spans two breaks") << 9;
    }
    void MultiLineExcerptsKeepLaterTargets() {
        QFETCH(int, excerpt);
        ShownWindow w;
        const QString text = u"«a\r\n«b\r\n\r\n«c"_s;
        w->sourcePane->setPlainText(text);
        w->guillemetsBox->setChecked(true);
        w->excerptLengthField->SetValue(excerpt);
        morv::testing::ClickStart(*w);

        const std::vector<QTextBlock> lines = FindingBlocks(w->reportPane);
        const std::vector<int> marks = {0, 3, 7};  // each « in the document
        QCOMPARE(lines.size(), marks.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            DoubleClick(w->reportPane, lines[i]);
            QCOMPARE(w->sourcePane->textCursor().selectionStart(), marks[i]);
            QCOMPARE(w->sourcePane->textCursor().selectedText(), u"«"_s);
        }
    }

    // A finding's report line may take several lines of the pane, the first of them empty
    // when its excerpt starts with a line break: a double-click on any of them, anywhere along
    // it, leads to its mark.
    void EveryLineOfAFindingLeadsToItsMark_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("excerpt");
        QTest::addColumn<int>("mark");  // in the document
        // The first ) is the one reported: another follows it before any (.
        QTest::newRow("starts with a line break") << u"а\r\nб) в)"_s << 3 << 3;
        QTest::newRow("starts with an empty paragraph") << u"а\r\n\r\nб) в)"_s << 5 << 4;
        QTest::newRow("a break in the middle") << u"аа\r\nб) в)"_s << 5 << 4;
        QTest::newRow("starts within a line break") << u"а\r\nб) в)"_s << 2 << 3;
        QTest::newRow("ends within a line break") << u"а\r\n) в)"_s << 2 << 2;
    }
    void EveryLineOfAFindingLeadsToItsMark() {
        QFETCH(QString, text);
        QFETCH(int, excerpt);
        QFETCH(int, mark);
        ShownWindow w;
        w->sourcePane->setPlainText(text);
        w->parenthesesBox->setChecked(true);
        w->excerptLengthField->SetValue(excerpt);
        {
            BoxAnswerer answerer;
            morv::testing::ClickStart(*w);
        }
        const std::vector<QTextBlock> lines = FindingBlocks(w->reportPane);
        QCOMPARE(lines.size(), size_t(1));
        int blocks = 0;
        for (QTextBlock b = lines.front(); b.isValid() && morv::FindingIndexOf(b); b = b.next()) {
            ++blocks;
            for (const bool farRight : {false, true}) {
                w->sourcePane->moveCursor(QTextCursor::Start);
                QTextCursor at(b);
                w->reportPane->setTextCursor(at);
                QPoint point = w->reportPane->cursorRect(at).center();
                if (farRight) {
                    point.setX(w->reportPane->viewport()->width() - 5);
                }
                QTest::mouseDClick(w->reportPane->viewport(), Qt::LeftButton, {}, point);
                QCOMPARE(w->sourcePane->textCursor().selectionStart(), mark);
                QCOMPARE(w->sourcePane->textCursor().selectedText(), u")"_s);
            }
        }
        QVERIFY(blocks > 1);
    }

    // A header line leads to the first finding under it; the empty line the report ends with
    // leads nowhere.
    void HeaderLinesLeadToTheirFirstFinding_data() {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("double-click") << false;
        QTest::newRow("Ctrl+Enter") << true;
    }
    void HeaderLinesLeadToTheirFirstFinding() {
        QFETCH(bool, byKeyboard);
        RunWindow w;
        const std::vector<Finding> expected = ExpectedFindings(w->sourcePane->PaneText());
        const std::vector<QTextBlock> lines = FindingBlocks(w->reportPane);
        int headers = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const QTextBlock header = lines[i].previous();
            if (!header.isValid() || morv::FindingIndexOf(header)) {
                continue;
            }
            ++headers;
            w->sourcePane->moveCursor(QTextCursor::Start);
            if (byKeyboard) {
                CtrlEnter(w->reportPane, header);
            } else {
                DoubleClick(w->reportPane, header);
            }
            QCOMPARE(w->sourcePane->textCursor().selectionStart(), expected[i].documentPosition);
            QCOMPARE(w->reportPane->textCursor().block(), lines[i]);
        }
        QCOMPARE(headers, 4);  // one per section: each finding here has a section of its own

        w->sourcePane->moveCursor(QTextCursor::End);
        const int before = w->sourcePane->textCursor().position();
        DoubleClick(w->reportPane, w->reportPane->document()->lastBlock());
        QCOMPARE(w->sourcePane->textCursor().position(), before);
        QVERIFY(!w->sourcePane->textCursor().hasSelection());
    }

    // F8 and Shift+F8 walk the findings from wherever the focus is, wrapping at the ends; the
    // report's caret follows.
    void F8WalksTheFindings() {
        RunWindow w;
        const std::vector<Finding> expected = ExpectedFindings(w->sourcePane->PaneText());
        const std::vector<QTextBlock> lines = FindingBlocks(w->reportPane);
        w->reportPane->moveCursor(QTextCursor::Start);  // on the first header
        w->customPairField->setFocus();
        const auto press = [&](Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8, modifiers);
        };
        const std::vector<std::pair<Qt::KeyboardModifiers, std::size_t>> walk = {
            {Qt::NoModifier, 0},    {Qt::NoModifier, 1}, {Qt::NoModifier, 2},
            {Qt::NoModifier, 3},    {Qt::NoModifier, 0},  // wrapped
            {Qt::ShiftModifier, 3},                       // wrapped back
            {Qt::ShiftModifier, 2}, {Qt::NoModifier, 3}};
        QVERIFY(!w->FindingPosition->isVisible());
        for (const auto& [modifiers, finding] : walk) {
            press(modifiers);
            QCOMPARE(w->reportPane->textCursor().block(), lines[finding]);
            QCOMPARE(w->sourcePane->textCursor().selectionStart(),
                     expected[finding].documentPosition);
            QVERIFY(w->sourcePane->hasFocus());
            // The report shows which finding is current, and so does the label beside the
            // status line.
            QCOMPARE(CurrentLines(w->reportPane), std::vector<QTextBlock>{lines[finding]});
            QVERIFY(w->FindingPosition->isVisible());
            QCOMPARE(w->FindingPosition->text(), u"%1 из 4"_s.arg(finding + 1));
        }
        QCOMPARE(w->statusLine->text().contains(u"из"_s), false);
        QCOMPARE(w->FindingPosition->objectName(), u"FindingPosition"_s);
        QVERIFY(!w->FindingPosition->accessibleName().isEmpty());

        // A double-click makes its line the current one too; a new run has none.
        DoubleClick(w->reportPane, lines[1]);
        QCOMPARE(CurrentLines(w->reportPane), std::vector<QTextBlock>{lines[1]});
        QCOMPARE(w->FindingPosition->text(), u"2 из 4"_s);
        BoxAnswerer answerer;
        morv::testing::ClickStart(*w);
        QVERIFY(CurrentLines(w->reportPane).empty());
        QVERIFY(!w->FindingPosition->isVisible());
    }

    void F8WithoutFindingsDoesNothing() {
        ShownWindow w;
        w->sourcePane->setPlainText(u"«ровно»"_s);
        w->guillemetsBox->setChecked(true);
        BoxAnswerer answerer;
        morv::testing::ClickStart(*w);
        QApplication::setActiveWindow(w.form.get());
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        w->sourcePane->moveCursor(QTextCursor::End);
        w->customPairField->setFocus();
        QTest::keyClick(w->customPairField, Qt::Key_F8);
        QVERIFY(w->customPairField->hasFocus());
        QVERIFY(!w->sourcePane->textCursor().hasSelection());
    }

    // A jump puts the mark's line in the middle of the source pane, wherever it was.
    void AJumpCentresTheMark_data() {
        QTest::addColumn<int>("paragraph");
        QTest::addColumn<bool>("fromBelow");
        QTest::newRow("scrolling down") << 300 << false;
        QTest::newRow("scrolling up") << 300 << true;
        QTest::newRow("near the end") << 1150 << false;
    }
    void AJumpCentresTheMark() {
        QFETCH(int, paragraph);
        QFETCH(bool, fromBelow);
        ShownWindow w;
        QString text;
        for (int i = 0; i < 1200; ++i) {
            text +=
                (i == paragraph ? u"Инт – строка «номер %1\r\n"_s : u"Инт – строка номер %1\r\n"_s)
                    .arg(i);
        }
        w->sourcePane->setPlainText(text);
        w->guillemetsBox->setChecked(true);
        BoxAnswerer answerer;
        morv::testing::ClickStart(*w);
        w->sourcePane->moveCursor(fromBelow ? QTextCursor::End : QTextCursor::Start);
        w->sourcePane->ensureCursorVisible();
        DoubleClick(w->reportPane, FindingBlocks(w->reportPane).front());
        QCOMPARE(w->sourcePane->textCursor().selectedText(), u"«"_s);
        const QRect mark = w->sourcePane->cursorRect();
        const int middle = w->sourcePane->viewport()->height() / 2;
        const int lineHeight = mark.height();
        if (paragraph < 1100) {
            QVERIFY2(std::abs(mark.center().y() - middle) <= lineHeight,
                     qPrintable(u"mark at %1, middle %2"_s.arg(mark.center().y()).arg(middle)));
        } else {
            // Near the end the pane cannot scroll further: the line below stays in view.
            QVERIFY(mark.bottom() + lineHeight <= w->sourcePane->viewport()->height());
        }
    }

    // Positions travel with their lines: lines added above them by hand shift nothing.
    void EditsInTheReportKeepTheTargets() {
        RunWindow w;
        const std::vector<Finding> expected = ExpectedFindings(w->sourcePane->PaneText());
        QTextCursor top(w->reportPane->document());
        top.insertText(u"моя заметка\nещё одна\n"_s);
        const std::vector<QTextBlock> lines = FindingBlocks(w->reportPane);
        QCOMPARE(lines.size(), expected.size());
        DoubleClick(w->reportPane, lines.back());
        QCOMPARE(w->sourcePane->textCursor().selectionStart(), expected.back().documentPosition);
    }

    // A finding whose own mark is deleted only explains; the others still lead to their marks.
    void ADeletedMarkOnlyExplains() {
        RunWindow w;
        const std::vector<Finding> expected = ExpectedFindings(w->sourcePane->PaneText());
        const int marks = w->Findings()->Highlighter().MarkCount();
        QVERIFY(marks > 1);
        QTextCursor mark(w->sourcePane->document());
        mark.setPosition(expected.front().documentPosition);
        mark.deleteChar();
        QCOMPARE(w->Findings()->Highlighter().MarkCount(), marks - 1);

        w->sourcePane->moveCursor(QTextCursor::Start);
        DoubleClick(w->reportPane, FindingBlocks(w->reportPane).front());
        QVERIFY(!w->sourcePane->textCursor().hasSelection());
        QCOMPARE(w->sourcePane->textCursor().position(), 0);
        QTRY_COMPARE(QToolTip::text(), morv::FindingNavigator::StaleNotice());
        QToolTip::hideText();

        // A real double-click ends with a release, which closes Qt's tool-tips: the notice
        // must stand after it.
        const QTextBlock line = FindingBlocks(w->reportPane).front();
        const QPoint at = w->reportPane->cursorRect(QTextCursor(line)).center();
        QWidget* viewport = w->reportPane->viewport();
        for (QEvent::Type type :
             {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent click(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton,
                              down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &click);
        }
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), morv::FindingNavigator::StaleNotice());
        QToolTip::hideText();

        // The marks after the deleted one moved one place back, and jumps still land on them.
        const std::vector<QTextBlock> lines = FindingBlocks(w->reportPane);
        for (std::size_t i = 1; i < expected.size(); ++i) {
            DoubleClick(w->reportPane, lines[i]);
            const bool after = expected[i].documentPosition > expected[0].documentPosition;
            QCOMPARE(w->sourcePane->textCursor().selectionStart(),
                     expected[i].documentPosition - (after ? 1 : 0));
            QCOMPARE(w->sourcePane->textCursor().selectedText(), QString(expected[i].mark));
        }

        // Only a new run brings findings of the text as it is now.
        BoxAnswerer answerer;
        morv::testing::ClickStart(*w);
        QCOMPARE(w->Findings()->Highlighter().MarkCount(),
                 int(ExpectedFindings(w->sourcePane->PaneText()).size()));
    }

    void ReportedMarksAreHighlightedInView() {
        RunWindow w;
        const std::vector<Finding> expected = ExpectedFindings(w->sourcePane->PaneText());
        QCOMPARE(w->Findings()->Highlighter().MarkCount(), int(expected.size()));
        std::vector<int> marks;
        for (const Finding& f : expected)
            marks.push_back(f.documentPosition);
        std::sort(marks.begin(), marks.end());
        const auto selections = w->sourcePane->extraSelections();
        QCOMPARE(selections.size(), qsizetype(marks.size()));  // the short text is all in view
        for (std::size_t i = 0; i < marks.size(); ++i) {
            QCOMPARE(selections[qsizetype(i)].cursor.selectionStart(), marks[i]);
            QCOMPARE(selections[qsizetype(i)].cursor.selectionEnd(), marks[i] + 1);
            QCOMPARE(selections[qsizetype(i)].format.background().color(),
                     morv::MarkHighlighter::Colour());
        }
        // Changing the panes' font size is no edit.
        w->fontSizeField->SetValue(14);
        QCOMPARE(w->Findings()->Highlighter().MarkCount(), int(expected.size()));
    }

    // Only the marks whose characters are on screen are handed to the pane, and scrolling
    // brings the others in; a text without line breaks is no different.
    void ALongTextHighlightsWhatIsInView_data() {
        QTest::addColumn<QString>("lineBreak");
        QTest::newRow("paragraphs") << u"\r\n"_s;
        QTest::newRow("one paragraph") << u" "_s;
    }
    void ALongTextHighlightsWhatIsInView() {
        QFETCH(QString, lineBreak);
        ShownWindow w;
        QString text;
        for (int i = 0; i < 3000; ++i)
            text += u"Инт – строка «номер %1"_s.arg(i) + lineBreak;
        w->sourcePane->setPlainText(text);
        w->guillemetsBox->setChecked(true);
        BoxAnswerer answerer;
        morv::testing::ClickStart(*w);
        QCOMPARE(w->Findings()->Highlighter().MarkCount(), 3000);

        // Every mark on screen is handed over, and few more: those of a line or two around it.
        auto expectOnScreen = [&](std::vector<int>& handed) {
            const QRect view = w->sourcePane->viewport()->rect();
            std::vector<int> onScreen;
            const QString shown = w->sourcePane->document()->toRawText();
            for (qsizetype at = shown.indexOf(u'«'); at >= 0; at = shown.indexOf(u'«', at + 1)) {
                QTextCursor mark(w->sourcePane->document());
                mark.setPosition(int(at));
                const QRect place = w->sourcePane->cursorRect(mark);
                if (place.bottom() >= view.top() && place.top() <= view.bottom())
                    onScreen.push_back(int(at));
            }
            for (const auto& selection : w->sourcePane->extraSelections())
                handed.push_back(selection.cursor.selectionStart());
            QVERIFY(!onScreen.empty());
            QVERIFY(std::includes(handed.begin(), handed.end(), onScreen.begin(), onScreen.end()));
            QVERIFY(handed.size() <= onScreen.size() + 20);
        };
        std::vector<int> atTop;
        expectOnScreen(atTop);
        if (QTest::currentTestFailed())
            return;

        w->sourcePane->verticalScrollBar()->setValue(w->sourcePane->verticalScrollBar()->maximum());
        std::vector<int> atBottom;
        expectOnScreen(atBottom);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!atTop.empty() && !atBottom.empty());
        QVERIFY(atBottom.front() > atTop.back());
        QCOMPARE(w->sourcePane->extraSelections().back().cursor.selectedText(), u"«"_s);
    }
};

MORV_UI_TEST(FindingJumpTest);
#include "finding_jump_test.moc"
