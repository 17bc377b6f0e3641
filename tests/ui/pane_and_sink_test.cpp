// The panes' text as the checks and the clipboard see it, and the report sink's lines.
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "tests/ui/ui_test_registry.h"
#include "ui/findings/report_sink.h"
#include "ui/widgets/memo_pane.h"

using namespace Qt::StringLiterals;

using morv::MemoPane;
using morv::ReportPaneSink;

class PaneAndSinkTest : public QObject {
    Q_OBJECT
private slots:
    void PaneTextKeepsEveryUnit_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("paneText");
        QTest::newRow("CR LF stays") << u"a\r\nb"_s << u"a\r\nb"_s;
        QTest::newRow("lone LF and CR become CR LF") << u"a\nb\rc"_s << u"a\r\nb\r\nc"_s;
        QTest::newRow("no-break space kept") << u"1\u00A0000"_s << u"1\u00A0000"_s;
        QTest::newRow("line separator kept") << u"a\u2028b"_s << u"a\u2028b"_s;
        QTest::newRow("paragraph separator is a break") << u"a\u2029b"_s << u"a\r\nb"_s;
        QTest::newRow("tabs and BOM kept") << u"\ta\uFEFF"_s << u"\ta\uFEFF"_s;
        QTest::newRow("empty lines kept") << u"\r\n\r\n"_s << u"\r\n\r\n"_s;
    }
    void PaneTextKeepsEveryUnit() {
        QFETCH(QString, pasted);
        QFETCH(QString, paneText);
        MemoPane pane;
        pane.insertPlainText(pasted);
        QCOMPARE(pane.PaneText(), paneText);

        // Copying puts the same text on the clipboard.
        pane.selectAll();
        pane.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), paneText);
    }

    void EnterWithOrWithoutShiftStartsAParagraph() {
        MemoPane pane;
        pane.show();
        QTest::keyClicks(&pane, "ab");
        QTest::keyClick(&pane, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(&pane, "c");
        QTest::keyClick(&pane, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClicks(&pane, "d");
        QCOMPARE(pane.PaneText(), u"ab\r\nc\r\nd"_s);
    }

    // However a long paragraph comes in (set, pasted, typed on, split in two), its layout is
    // kept between paints; a short one's is not. The text stays as it was put in.
    void LongParagraphsKeepTheirLayout() {
        const QString longLine = u"слово "_s.repeated(MemoPane::kLongParagraph / 3 + 1);  // twice
        MemoPane pane;
        pane.resize(300, 200);
        pane.show();
        auto cached = [&](int blockNumber) {
            const QTextBlock block = pane.document()->findBlockByNumber(blockNumber);
            return block.layout() != nullptr && block.layout()->cacheEnabled();
        };

        pane.setPlainText(u"short\r\n"_s + longLine);
        QVERIFY(!cached(0));
        QVERIFY(cached(1));

        QTextCursor cursor(pane.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(u"\r\n"_s + longLine + u"\r\nshort"_s);
        QVERIFY(cached(2));
        QVERIFY(!cached(3));

        cursor.setPosition(2);
        cursor.insertText(longLine);  // the first paragraph grows long
        QVERIFY(cached(0));

        pane.setTextCursor(cursor);
        cursor.setPosition(pane.document()->findBlockByNumber(2).position() + longLine.size() / 2);
        pane.setTextCursor(cursor);
        QTest::keyClick(&pane, Qt::Key_Return);  // both halves stay long
        QVERIFY(cached(2));
        QVERIFY(cached(3));
        QCOMPARE(pane.PaneText(), u"sh"_s + longLine + u"ort\r\n"_s + longLine + u"\r\n"_s +
                                      longLine.left(longLine.size() / 2) + u"\r\n"_s +
                                      longLine.mid(longLine.size() / 2) + u"\r\nshort"_s);
    }

    // Each line ends with a line break; a notice sees exactly the lines written before it.
    void ReportLinesReachThePaneInOrder() {
        MemoPane report;
        QLabel status;
        QStringList atNotice;
        ReportPaneSink sink(&report, &status,
                            [&](const QString&) { atNotice << report.PaneText(); });
        report.setPlainText(u"left over"_s);
        sink.ClearReport();
        sink.AppendReportLine(u"first");
        sink.AppendReportLine(u"");
        sink.AppendReportLine(u"two\r\nlines");
        sink.SetStatusText(u"« - 1; » - 1");
        sink.Notify(u"notice");
        sink.AppendReportLine(u"after");
        sink.Flush();
        QCOMPARE(atNotice, QStringList{u"first\r\n\r\ntwo\r\nlines\r\n"_s});
        QCOMPARE(report.PaneText(), u"first\r\n\r\ntwo\r\nlines\r\nafter\r\n"_s);
        QCOMPARE(sink.StatusText(), std::u16string(u"« - 1; » - 1"));
        QCOMPARE(status.text(), u"« - 1; » - 1"_s);

        // A last line the user left without a break is ended before the next report line.
        report.setPlainText(u"typed"_s);
        sink.AppendReportLine(u"next");
        sink.Flush();
        QCOMPARE(report.PaneText(), u"typed\r\nnext\r\n"_s);
    }
};

MORV_UI_TEST(PaneAndSinkTest);
#include "pane_and_sink_test.moc"
