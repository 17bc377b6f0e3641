// morv-check --format report against the real window, on the same text with the same options:
// the report pane's lines, the status line and the notices in order must come out exactly
// alike. The texts hold every kind of line break a file may bring, and excerpts that run over
// them.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "checks/pane_text.h"
#include "tests/ui/box_answerer.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"

using namespace Qt::StringLiterals;
using morv::testing::BoxAnswerer;
using morv::testing::ShownWindow;

// Checks that the command-line checker's report matches the window's on the same text and options.
// Each data row gives a text, the checks to tick, a custom pair, an excerpt length, a paragraph
// skip and a separator. The test slot sets these in the window and clicks Start, while a
// BoxAnswerer closes each notice. It then joins the report pane's lines, the status line and every
// notice text into one LF-separated string. Next it runs the checker with the same values as
// arguments, and expects an empty standard error and exactly that string on standard output.
class CliReportTest : public QObject {
    Q_OBJECT
private slots:
    void SameAsTheWindow_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("checks");
        QTest::addColumn<QString>("pair");
        QTest::addColumn<int>("excerpt");
        QTest::addColumn<int>("skip");
        QTest::addColumn<QString>("separator");
        // One text with CR LF, a bare LF, a bare CR, U+2029, U+2028, an empty line and a no-break
        // space, so each kind of break is crossed by some excerpt.
        const QString transcript =
            u"Вступление\r\nИнт – «Где\u00A0вы (учились»?\nРесп – В школе «номер 5».\rРесп – "
            u"Потом “в техникуме”).\u2029Инт – [да] [нет\u2028ли\r\n\r\nИнт – ну»"_s;
        QTest::newRow("every check")
            << transcript << u"speakers,guillemets,quotes,parentheses,custom"_s << u"[]"_s << 10
            << 2 << u"–"_s;
        QTest::newRow("long excerpts over line breaks")
            << transcript << u"speakers,guillemets,parentheses"_s << u"[]"_s << 40 << 0 << u"–"_s;
        QTest::newRow("excerpt 0, skip 1")
            << transcript << u"speakers,custom"_s << u"[]"_s << 0 << 1 << u"–"_s;
        // The custom pair is a single unit, so the same mark stands on both sides of the pair.
        QTest::newRow("one-unit pair")
            << u"x1 x2\nx3"_s << u"custom"_s << u"x"_s << 3 << 0 << u"–"_s;
        // The custom pair is given closing mark first, and the speaker separator is a colon
        // instead of the dash.
        QTest::newRow("pair turned round, colon")
            << u"Инт: »а« б«\nРесп: в«\nРесп: г"_s << u"speakers,custom"_s << u"»«"_s << 4 << 1
            << u":"_s;
        // An empty checks string still goes to the checker as "--checks=" with nothing after it.
        QTest::newRow("nothing ticked") << transcript << QString() << u"[]"_s << 10 << 0 << u"–"_s;
        QTest::newRow("empty text")
            << QString() << u"guillemets,quotes"_s << u"[]"_s << 10 << 0 << u"–"_s;
    }
    void SameAsTheWindow() {
        QFETCH(QString, text);
        QFETCH(QString, checks);
        QFETCH(QString, pair);
        QFETCH(int, excerpt);
        QFETCH(int, skip);
        QFETCH(QString, separator);

        ShownWindow w;
        w->sourcePane->setPlainText(text);
        // The pane holds the text exactly as morv-check turns it into pane form.
        QCOMPARE(w->sourcePane->PaneText().toStdU16String(),
                 morv::WithPaneBreaks(text.toStdU16String()));
        // Each box is ticked by a substring test on the comma list, so the list order does not
        // matter.
        w->speakerCheckBox->setChecked(checks.contains(u"speakers"));
        w->guillemetsBox->setChecked(checks.contains(u"guillemets"));
        w->curlyQuotesBox->setChecked(checks.contains(u"quotes"));
        w->parenthesesBox->setChecked(checks.contains(u"parentheses"));
        w->customPairBox->setChecked(checks.contains(u"custom"));
        w->customPairField->setText(pair);
        w->excerptLengthField->SetValue(excerpt);
        w->paragraphSkipField->SetValue(skip);
        w->separatorBox->setEditText(separator);
        // Created before the click because each notice is modal: unanswered, it would hold the run
        // open.
        BoxAnswerer answerer;
        morv::testing::ClickStart(*w);

        // The pane separates lines with CR LF while the checker prints LF. The trailing newline
        // makes the last pane line end as the checker's output does.
        QString window = w->reportPane->PaneText().replace(u"\r\n"_s, u"\n"_s) + u'\n';
        window += w->statusLine->text() + u'\n';
        for (const auto& box : answerer.Seen()) {
            window += box.text + u'\n';
        }

        // The file reader refuses an empty file; an empty text comes on standard input.
        QTemporaryDir dir;
        QFile file(dir.filePath(u"transcript.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        QProcess checker;
        // The file is passed by its bare name, which resolves only against this working directory.
        checker.setWorkingDirectory(dir.path());
        checker.start(
            QStringLiteral(MORV_CHECK_PROGRAM),
            {u"--format=report"_s, u"--checks="_s + checks, u"--pair="_s + pair,
             u"--excerpt=%1"_s.arg(excerpt), u"--skip=%1"_s.arg(skip),
             u"--separator="_s + separator, text.isEmpty() ? u"-"_s : u"transcript.txt"_s});
        // Closing standard input at once lets the "-" case read an empty text instead of waiting
        // for input.
        checker.closeWriteChannel();
        QVERIFY(checker.waitForFinished(30000));
        // Standard error is compared first, so a failed run shows its message rather than only an
        // output that differs.
        QCOMPARE(QString::fromUtf8(checker.readAllStandardError()), QString());
        QCOMPARE(QString::fromUtf8(checker.readAllStandardOutput()), window);
    }
};

MORV_UI_TEST(CliReportTest);
#include "cli_report_test.moc"
