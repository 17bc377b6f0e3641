// A paragraph held in pieces (paragraph_pieces.h) is one paragraph to everyone but Qt's layout:
// the pane's text, its copies, the saved file, the report and the places of the findings are
// those of the same text without pieces, and the keys at a join act as within one paragraph,
// undo and redo included. The sizes are lowered so that a short text goes in pieces.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>

#include "tests/ui/box_answerer.h"
#include "tests/ui/transcript_fixture.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/findings/finding_line.h"
#include "ui/findings/finding_place_margin.h"
#include "ui/findings/finding_table.h"
#include "ui/widgets/paragraph_pieces.h"

using namespace Qt::StringLiterals;
using morv::testing::BoxAnswerer;
using morv::testing::FileFolder;
using morv::testing::FileWorkEnded;
using morv::testing::Finished;
using morv::testing::ReadBytes;
using morv::testing::ShownWindow;

namespace {

// Small pieces for as long as this lives.
struct SmallPieces {
    // Initialised before the constructor's body runs, so it keeps the sizes that were in use
    // before they are lowered. The destructor puts them back even when a QVERIFY returns early, so
    // one test's sizes never reach the next.
    morv::PieceSizes before = morv::PieceSizesInUse();
    // With the defaults, the 47-unit middle paragraph of kPieces is over the threshold of 40 and
    // is cut. "start" and "end" stay whole.
    SmallPieces(int threshold = 40, int piece = 16) {
        morv::PieceSizesInUse() = {threshold, piece};
    }
    // PieceSizesInUse() can be assigned to, so the sizes are shared by every pane made while this
    // lives, not only by one pane.
    ~SmallPieces() { morv::PieceSizesInUse() = before; }
};

// The pane's blocks: "|" stands for a join, "¶" for a paragraph break. Its positions are the
// document's.
QString Blocks(const QPlainTextEdit& pane) {
    // Each block after the first adds one separator character, just as each block boundary takes
    // one position in the QTextDocument. So index i of the result is document position i. In
    // "start¶aaa", the first 'a' is at index 6 and at position 6.
    QString shown;
    for (QTextBlock b = pane.document()->begin(); b.isValid(); b = b.next()) {
        if (b != pane.document()->begin()) {
            // A continuing piece shows as "|" and a real paragraph start as "¶". This lets the
            // expected strings tell a join from a paragraph break.
            shown += morv::ContinuesParagraph(b) ? u'|' : u'¶';
        }
        shown += b.text();
    }
    return shown;
}

// The text the blocks stand for.
QString Joined(QString blocks) {
    // The copy taken by value is changed in place: "ab|cd¶e" becomes "abcd\r\ne". Joins add no
    // text, and each paragraph break is written as CR LF, as PaneText gives it.
    return blocks.remove(u'|').replace(u'¶', u"\r\n"_s);
}

// Cut after the blank that ends each 16 units.
const QString kPieces = u"start¶aaa bbb ccc ddd |eee fff ggg hhh |iii jjj kkk lll¶end"_s;

// Where the caret marked by "^" in a copy of kPieces stands; -1 for a copy of something else.
int At(const QString& marked) {
    // The marker stands before the character the caret precedes, so its index is the caret's
    // document position. In "start¶aaa bbb ccc ddd |^eee", '^' is at index 23, the first position
    // of the second piece. Any other text gives -1, which the callers reject.
    return QString(marked).remove(u'^') == kPieces ? int(marked.indexOf(u'^')) : -1;
}

QStringList Places(ShownWindow& w) {
    // Only report blocks that have a finding place add a label. The list therefore holds one label
    // per placed finding, in the report's order, and the two runs can be compared label for label.
    QStringList places;
    for (QTextBlock b = w->reportPane->document()->begin(); b.isValid(); b = b.next()) {
        if (const auto place = w->FindingPlaces()->PlaceOf(b)) {
            places << morv::FindingPlaceMargin::Label(*place);
        }
    }
    return places;
}

}  // namespace

// Every test that cuts short text lowers the piece sizes through SmallPieces. FillPaneAsksAndStops
// does not, so its joins come from the sizes already in use.
class ParagraphPiecesTest : public QObject {
    Q_OBJECT
private slots:
    void LongParagraphGoesInPieces() {
        SmallPieces small;
        morv::MemoPane pane;
        // SetPaneText counts as a load, not an edit. The checks below need it to leave the
        // document unmodified, with no undo step and the caret at 0.
        pane.SetPaneText(Joined(kPieces));
        QCOMPARE(Blocks(pane), kPieces);
        QCOMPARE(pane.PaneText(), Joined(kPieces));
        QVERIFY(!pane.document()->isModified());
        QVERIFY(!pane.document()->isUndoAvailable());
        QCOMPARE(pane.textCursor().position(), 0);

        // No blank in the second half of a piece: cut at its size, never inside a pair of
        // surrogates or before a combining mark.
        const QString word = QString(15, u'x') + u"\U0001F600"_s + QString(13, u'y') +
                             u"e\u0301"_s + QString(14, u'z');
        // The units are 15 x, a surrogate pair at 15–16, 13 y, e at 30, a combining mark at 31,
        // then 14 z: 46 in all. A cut at 16 would split the pair, so it moves back to 15. The next
        // cut, at 31, would fall before the combining mark, so it moves back to 30.
        pane.SetPaneText(word);
        QCOMPARE(Blocks(pane), QString(15, u'x') + u"|\U0001F600"_s + QString(13, u'y') +
                                   u"|e\u0301"_s + QString(14, u'z'));
        QCOMPARE(pane.PaneText(), word);
    }

    // Keys at and around the joins of kPieces ("^" marks the caret, "[" the anchor of a
    // selection); every edit is one undo step back to kPieces and one redo step forward.
    void EditsAroundJoins_data() {
        QTest::addColumn<QString>("caret");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Key_unknown means no key is pressed and only the text is typed. Key_V with Ctrl pastes
        // this text from the clipboard instead of typing it.
        QTest::addColumn<QString>("typed");  // after the key; or pasted in place of it
        QTest::addColumn<QString>("expected");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        // clang-format off
        QTest::newRow("Backspace at a piece's start")
            << u"start¶aaa bbb ccc ddd |^eee fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_Backspace) << none << QString()
            << u"start¶aaa bbb ccc ddd|eee fff ggg hhh |iii jjj kkk lll¶end"_s;
        // Ctrl+Backspace removes the word "ddd " before the join as if the paragraph were whole.
        // The join stays after what is left of the first piece.
        QTest::newRow("Ctrl+Backspace at a piece's start")
            << u"start¶aaa bbb ccc ddd |^eee fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_Backspace) << ctrl << QString()
            << u"start¶aaa bbb ccc |eee fff ggg hhh |iii jjj kkk lll¶end"_s;
        QTest::newRow("Delete at a piece's end")
            << u"start¶aaa bbb ccc ddd ^|eee fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_Delete) << none << QString()
            << u"start¶aaa bbb ccc ddd |ee fff ggg hhh |iii jjj kkk lll¶end"_s;
        QTest::newRow("a piece's text deleted")
            << u"start¶aaa bbb ccc ddd |[eee fff ggg hhh ^|iii jjj kkk lll¶end"_s << int(Qt::Key_Delete) << none << QString()
            << u"start¶aaa bbb ccc ddd |iii jjj kkk lll¶end"_s;
        // Pressed at a piece's start, Enter turns the join into a paragraph break instead of
        // adding an empty paragraph.
        QTest::newRow("Enter at a piece's start")
            << u"start¶aaa bbb ccc ddd |^eee fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_Return) << none << QString()
            << u"start¶aaa bbb ccc ddd ¶eee fff ggg hhh |iii jjj kkk lll¶end"_s;
        QTest::newRow("Shift+Enter at a piece's end")
            << u"start¶aaa bbb ccc ddd ^|eee fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_Return) << int(Qt::ShiftModifier) << QString()
            << u"start¶aaa bbb ccc ddd ¶eee fff ggg hhh |iii jjj kkk lll¶end"_s;
        QTest::newRow("Enter within a continuing piece")
            << u"start¶aaa bbb ccc ddd |ee^e fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QString()
            << u"start¶aaa bbb ccc ddd |ee¶e fff ggg hhh |iii jjj kkk lll¶end"_s;
        QTest::newRow("typing at a piece's start")
            << u"start¶aaa bbb ccc ddd |^eee fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_unknown) << none << u"x"_s
            << u"start¶aaa bbb ccc ddd |xeee fff ggg hhh |iii jjj kkk lll¶end"_s;
        // The join is no character to the caret: one Right step passes over it and over the 'e'
        // after it.
        QTest::newRow("Right over a join")
            << u"start¶aaa bbb ccc ddd ^|eee fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_Right) << none << u"x"_s
            << u"start¶aaa bbb ccc ddd |exee fff ggg hhh |iii jjj kkk lll¶end"_s;
        QTest::newRow("Left over a join")
            << u"start¶aaa bbb ccc ddd |^eee fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_Left) << none << u"x"_s
            << u"start¶aaa bbb ccc dddx |eee fff ggg hhh |iii jjj kkk lll¶end"_s;
        QTest::newRow("Ctrl+Right over a join")
            << u"start¶aaa bbb ccc ddd ^|eee fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_Right) << ctrl << u"x"_s
            << u"start¶aaa bbb ccc ddd |eee xfff ggg hhh |iii jjj kkk lll¶end"_s;
        QTest::newRow("Ctrl+Left over a join")
            << u"start¶aaa bbb ccc ddd |^eee fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_Left) << ctrl << u"x"_s
            << u"start¶aaa bbb ccc xddd |eee fff ggg hhh |iii jjj kkk lll¶end"_s;
        // The typed x replaces the selected blank. The blank was all that was left of the first
        // piece before the join, so the two pieces merge into one block.
        QTest::newRow("Shift+Left over a join, then typing")
            << u"start¶aaa bbb ccc ddd |^eee fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_Left) << int(Qt::ShiftModifier) << u"x"_s
            << u"start¶aaa bbb ccc dddxeee fff ggg hhh |iii jjj kkk lll¶end"_s;
        QTest::newRow("Backspace after the paragraph")
            << u"start¶aaa bbb ccc ddd |eee fff ggg hhh |iii jjj kkk lll¶^end"_s << int(Qt::Key_Backspace) << none << QString()
            << u"start¶aaa bbb ccc ddd |eee fff ggg hhh |iii jjj kkk lllend"_s;
        QTest::newRow("Delete before the paragraph")
            << u"start^¶aaa bbb ccc ddd |eee fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_Delete) << none << QString()
            << u"startaaa bbb ccc ddd |eee fff ggg hhh |iii jjj kkk lll¶end"_s;
        QTest::newRow("a selection over a join deleted")
            << u"start¶aaa bbb ccc dd[d |ee^e fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_Delete) << none << QString()
            << u"start¶aaa bbb ccc dde fff ggg hhh |iii jjj kkk lll¶end"_s;
        // The selection runs from the third unit of "start" into the second piece. Deleting it
        // removes the paragraph break, the whole first piece and the join.
        QTest::newRow("a selection from the paragraph before deleted")
            << u"sta[rt¶aaa bbb ccc ddd |ee^e fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_Backspace) << none << QString()
            << u"stae fff ggg hhh |iii jjj kkk lll¶end"_s;
        QTest::newRow("a selection over a join pasted over")
            << u"start¶aaa bbb ccc dd[d |ee^e fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_V) << ctrl << u"Q\r\nR"_s
            << u"start¶aaa bbb ccc ddQ¶Re fff ggg hhh |iii jjj kkk lll¶end"_s;
        // The lone LF and the lone CR in the pasted text both become paragraph breaks. Each new
        // paragraph is short, so it is a whole block.
        QTest::newRow("lines pasted at a piece's start")
            << u"start¶aaa bbb ccc ddd |^eee fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_V) << ctrl << u"Q\nR\rS"_s
            << u"start¶aaa bbb ccc ddd |Q¶R¶Seee fff ggg hhh |iii jjj kkk lll¶end"_s;
        QTest::newRow("a line break pasted at a piece's start")
            << u"start¶aaa bbb ccc ddd |^eee fff ggg hhh |iii jjj kkk lll¶end"_s << int(Qt::Key_V) << ctrl << u"\r\nQ"_s
            << u"start¶aaa bbb ccc ddd ¶Qeee fff ggg hhh |iii jjj kkk lll¶end"_s;
        // The pasted paragraph is over the threshold and arrives in pieces. Its trailing CR LF
        // ends it, so "nd" becomes a paragraph of its own.
        QTest::newRow("a long paragraph pasted in pieces")
            << u"start¶aaa bbb ccc ddd |eee fff ggg hhh |iii jjj kkk lll¶e^nd"_s << int(Qt::Key_V) << ctrl << u"ppppppp qqqqqqq rrrrrrr sssssss ttttttt uuu\r\n"_s
            << u"start¶aaa bbb ccc ddd |eee fff ggg hhh |iii jjj kkk lll¶eppppppp qqqqqqq |rrrrrrr sssssss |ttttttt uuu¶nd"_s;
        // clang-format on
    }
    void EditsAroundJoins() {
        QFETCH(QString, caret);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        SmallPieces small;
        morv::MemoPane pane;
        pane.resize(400, 300);
        pane.show();
        pane.SetPaneText(Joined(kPieces));
        QCOMPARE(Blocks(pane), kPieces);

        // The index of '[' is taken while '^' is still in the string. It matches the document
        // position only because '[' comes before '^' in every row. In "dd[d |ee^e", the anchor is
        // 20 and the caret 25, so the selection is "d ", the join and "ee".
        const qsizetype anchor = caret.indexOf(u'[');
        caret.remove(u'[');
        const int position = At(caret);
        QVERIFY(position >= 0);
        QTextCursor cursor(pane.document());
        cursor.setPosition(anchor >= 0 ? int(anchor) : position);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        pane.setTextCursor(cursor);

        // The clipboard is filled before Ctrl+V, so the paste takes the row's text.
        const bool pastes = key == Qt::Key_V;
        if (pastes) {
            QGuiApplication::clipboard()->setText(typed);
        }
        if (key != Qt::Key_unknown) {
            QTest::keyClick(&pane, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
        // For every key but a paste, the text is typed after the key. An empty QString types
        // nothing.
        if (!pastes) {
            morv::testing::TypeText(&pane, typed);
        }
        QCOMPARE(Blocks(pane), expected);
        QCOMPARE(pane.PaneText(), Joined(expected));

        // SetPaneText left no undo history, so undoing all there is must give back kPieces with
        // its joins where they were. Redoing all must give the edited blocks again.
        while (pane.document()->isUndoAvailable()) {
            pane.undo();
        }
        QCOMPARE(Blocks(pane), kPieces);
        while (pane.document()->isRedoAvailable()) {
            pane.redo();
        }
        QCOMPARE(Blocks(pane), expected);
    }

    // A copy leaves the joins out and writes paragraph breaks as CR LF.
    void CopyOverJoins() {
        SmallPieces small;
        morv::MemoPane pane;
        pane.SetPaneText(Joined(kPieces));
        QTextCursor cursor(pane.document());
        // The selection runs from after "sta" to the middle of "iii". It crosses one paragraph
        // break and two joins.
        cursor.setPosition(3);
        cursor.setPosition(At(u"start¶aaa bbb ccc ddd |eee fff ggg hhh |ii^i jjj kkk lll¶end"_s),
                           QTextCursor::KeepAnchor);
        pane.setTextCursor(cursor);
        pane.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 u"rt\r\naaa bbb ccc ddd eee fff ggg hhh ii"_s);
    }

    // Filled with questions in between: at least every million units, and a "no" leaves the
    // pane as a new one.
    void FillPaneAsksAndStops() {
        morv::MemoPane pane;
        // A long paragraph, then short ones: a question comes in the middle of either.
        QString text = u"Инт – первая строка\r\n"_s;
        for (int i = 0; text.size() < 1'200'000; ++i) {
            text += u"слово «"_s + QString::number(i) + u"» "_s;
        }
        while (text.size() < 2'400'000) {
            text += u"\r\nРесп – строка"_s;
        }
        // The pane already holds the same text when FillPane runs. The check after FillPane
        // therefore shows that refilling replaces the text rather than adding to it.
        pane.SetPaneText(text);
        QCOMPARE(pane.PaneText(), text);
        std::vector<qsizetype> asked;
        QVERIFY(pane.FillPane(text, morv::AnsweringBreath([&](qsizetype done, qsizetype total) {
                                  // QCOMPARE returns void from its function on failure, which a
                                  // bool-returning callback cannot do. So it sits in a lambda of
                                  // its own, called at once.
                                  [&] { QCOMPARE(total, text.size()); }();
                                  asked.push_back(done);
                                  return true;
                              }))
                    .RunToEnd());
        QCOMPARE(pane.PaneText(), text);
        QCOMPARE(
            pane.GatherPaneText(morv::AnsweringBreath([](qsizetype, qsizetype) { return true; }))
                .RunToEnd(),
            text);
        // With the sizes in use, the long paragraph is held in more than 100 pieces.
        // GatherPaneText still gave back the exact text.
        QVERIFY(morv::JoinPositions(*pane.document()).size() > 100);
        QVERIFY(!pane.document()->isModified());
        QVERIFY(!pane.document()->isUndoAvailable());
        QVERIFY(!pane.isReadOnly());
        QVERIFY(asked.size() >= 3);
        QCOMPARE(asked.front(), 0);
        // The end is added as a last entry so that the stretch after the final question is also
        // held to a million. For 2.4 million units, questions at 0, 1M and 2M would pass.
        asked.push_back(text.size());
        for (std::size_t i = 1; i < asked.size(); ++i) {
            QVERIFY(asked[i] > asked[i - 1]);
            QVERIFY(asked[i] - asked[i - 1] <= 1'000'000);
        }

        int questions = 0;
        // The first question gets 1 < 2, true. The second gets 2 < 2, false, so the fill stops at
        // the second question. The pane, which was full before, must then be empty, unmodified and
        // writable.
        QVERIFY(!pane.FillPane(text, morv::AnsweringBreath(
                                         [&](qsizetype, qsizetype) { return ++questions < 2; }))
                     .RunToEnd());
        QCOMPARE(questions, 2);
        QVERIFY(pane.document()->isEmpty());
        QVERIFY(!pane.document()->isModified());
        QVERIFY(!pane.document()->isUndoAvailable());
        QVERIFY(!pane.isReadOnly());
    }

    // A run over a text in pieces gives the report, status line and places of the same text
    // without them, and each finding's mark is where the document has that character.
    void RunSeesOneParagraph() {
        // The emoji is a surrogate pair, so the places count in units, and a piece boundary can
        // fall near it.
        const QString paragraph =
            u"Респ – раз «два» три (четыре) \U0001F600 пять «шесть семь ) восемь [девять] "_s
            u"десять «одиннадцать »» двенадцать ( тринадцать [ четырнадцать ] ) «"_s;
        // The three copies make one long paragraph. The last two lines leave marks open, so the
        // findings also include unclosed pairs.
        const QString text = u"Инт – начало\r\n"_s + paragraph + paragraph + paragraph +
                             u"\r\nРесп – «конец (x\r\nРесп – ещё «"_s;
        struct Outcome {
            QString report, status;
            QStringList places;
            std::size_t joins = 0;
        };
        auto run = [&](int threshold) {
            // A threshold of 100000 keeps the paragraph in one block. A threshold of 40 cuts it,
            // so the two runs differ only in joins.
            SmallPieces small(threshold, 16);
            ShownWindow w;
            for (QCheckBox* box :
                 {w->speakerCheckBox, w->guillemetsBox, w->parenthesesBox, w->customPairBox}) {
                box->setChecked(true);
            }
            w->paragraphSkipField->SetValue(2);
            w->sourcePane->SetPaneText(text);
            [&] {
                // The answerer lives only for the start click, and goes as soon as the run
                // returns.
                BoxAnswerer answerer;
                morv::testing::ClickStart(*w);
            }();
            // The report, status and places are taken before any keys are pressed. Later
            // mismatches are added to places, so they also show up in the final comparison.
            Outcome outcome{w->reportPane->PaneText(), w->statusLine->text(), Places(w),
                            morv::JoinPositions(*w->sourcePane->document()).size()};
            const morv::FindingTable& findings = *w->FindingValues();
            for (std::size_t i = 0; i < findings.Size(); ++i) {
                // Each finding's DocumentPosition must point at the very character its Mark holds.
                // A miss is listed by its index, so a shift caused by joins makes the places
                // differ.
                const int at = findings.At(i).DocumentPosition;
                if (w->sourcePane->document()->characterAt(at) !=
                    QChar(findings.At(i).Value.Mark)) {
                    outcome.places << u"misplaced %1"_s.arg(i);
                }
            }
            // Keys at joins move the marks after them with their characters.
            QTextDocument* doc = w->sourcePane->document();
            if (outcome.joins > 6) {
                for (const auto& [join, key] :
                     {std::pair{2, Qt::Key_Return}, {5, Qt::Key_Backspace}, {6, Qt::Key_Delete}}) {
                    QTextCursor at(doc);
                    at.setPosition(morv::JoinPositions(*doc)[join]);
                    w->sourcePane->setTextCursor(at);
                    QTest::keyClick(w->sourcePane, key);
                }
            }
            for (std::size_t i = 0; i < findings.Size(); ++i) {
                const int at = findings.At(i).DocumentPosition;
                // Stale findings are left out of this check. Only those still in force must have
                // their mark at their position.
                if (!findings.At(i).Stale &&
                    doc->characterAt(at) != QChar(findings.At(i).Value.Mark)) {
                    outcome.places << u"misplaced after the keys %1"_s.arg(i);
                }
            }
            return outcome;
        };
        const Outcome whole = run(100'000);
        const Outcome pieces = run(40);
        // Both comparisons only mean something if the runs really differed: no joins in one, many
        // in the other.
        QCOMPARE(whole.joins, std::size_t(0));
        QVERIFY(pieces.joins > 20);
        QVERIFY(whole.places.size() > 10);
        QCOMPARE(pieces.report, whole.report);
        QCOMPARE(pieces.status, whole.status);
        QCOMPARE(pieces.places, whole.places);
    }

    // A triple click selects the whole paragraph, all its pieces.
    void TripleClickSelectsTheParagraph() {
        SmallPieces small;
        morv::MemoPane pane;
        pane.resize(400, 300);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        pane.SetPaneText(Joined(kPieces));
        QTextCursor middle(pane.document());
        middle.setPosition(At(u"start¶aaa bbb ccc ddd |eee f^ff ggg hhh |iii jjj kkk lll¶end"_s));
        const QPoint at = pane.cursorRect(middle).center();
        // A press soon after a double click at the same point is taken as a triple click, which
        // selects the paragraph.
        QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, at);
        QTest::mousePress(pane.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(pane.viewport(), Qt::LeftButton, {}, at);
        pane.copy();
        // The copy is the whole middle paragraph across both joins, with no joins and no break.
        // "start" and "end" are left out.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 u"aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll"_s);
    }

    // The window's paste button puts a long paragraph in pieces too, in one undo step.
    void PasteButtonPutsPieces() {
        SmallPieces small;
        ShownWindow w;
        const QString before = u"Инт – раз\r\nРесп – два"_s;
        w->sourcePane->SetPaneText(before);
        const QString pasted = Joined(kPieces) + u"\r\n"_s + Joined(kPieces);
        QGuiApplication::clipboard()->setText(pasted);
        // Nothing is selected, yet the result holds only the pasted text. The paste button puts
        // the clipboard in place of the pane's whole text.
        QTest::mouseClick(w->pasteButton, Qt::LeftButton);
        QCOMPARE(Blocks(*w->sourcePane), kPieces + u'¶' + kPieces);
        QCOMPARE(w->sourcePane->PaneText(), pasted);
        // One undo brings back the text from before the paste, so the paste with all its pieces is
        // a single step.
        w->sourcePane->undo();
        QCOMPARE(w->sourcePane->PaneText(), before);
    }

    // A text file opened and saved again comes back byte for byte, its long line in pieces
    // meanwhile.
    void SavedAsItWasOpened() {
        SmallPieces small;
        FileFolder folder;
        const QString path = folder.Path(u"long.txt"_s);
        // Lines end in CR LF, with one after the last line. The middle line of 20 words is far
        // over the threshold of 40.
        QByteArray original = "Инт – начало\r\n";
        for (int i = 0; i < 20; ++i) {
            original += "слово «" + QByteArray::number(i) + "» ";
        }
        original += "\r\nРесп – конец\r\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(original);
        }
        ShownWindow w;
        QVERIFY(Finished(w->Transcripts()->Open(path)));
        QVERIFY(morv::JoinPositions(*w->sourcePane->document()).size() > 5);
        QTextCursor start(w->sourcePane->document());
        w->sourcePane->setTextCursor(start);
        // Typing and then erasing one letter marks the document modified without changing its
        // text. Ctrl+S then has something to save, and the bytes must come out as they went in.
        morv::testing::TypeText(w->sourcePane, u"Ж"_s);
        QTest::keyClick(w->sourcePane, Qt::Key_Backspace);
        BoxAnswerer answerer;
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(ReadBytes(path), original);
    }
};

// Each test that lowers the piece sizes restores them when it ends, so no test depends on the
// order in which they run.
MORV_UI_TEST(ParagraphPiecesTest);
#include "paragraph_pieces_test.moc"
