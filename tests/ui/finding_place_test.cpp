// The place of each finding in the window: the margin left of the report pane shows, on the first
// row of every finding line, the same line and column as morv-check gives for the same text,
// and nothing else about the report changes.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include "tests/ui/box_answerer.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/findings/finding_line.h"
#include "ui/findings/finding_place_margin.h"

using namespace Qt::StringLiterals;
using morv::testing::BoxAnswerer;
using morv::testing::ShownWindow;

namespace {

// Repeated speakers, unclosed and surplus marks, excerpts over line breaks, a line separator
// inside a paragraph, characters outside the BMP before a mark.
const QString kTranscript =
    u"Вступление\r\nИнт – «Где вы учились?\r\nРесп – В школе) и [там]\u2028вторая) строка\r\n"
    u"\r\nРесп – ещё ) и «потом»\nИнт – (конец\u2029Инт – а «б \U0001F600\U0001F600 «в"_s;

QStringList CheckerPlaces(const QString& text) {
    QTemporaryDir dir;
    QFile file(dir.filePath(u"t.txt"_s));
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write(text.toUtf8());
    file.close();
    QProcess checker;
    checker.start(
        QStringLiteral(MORV_CHECK_PROGRAM),
        {u"--format=json"_s, u"--checks=speakers,guillemets,parentheses,custom"_s, u"--pair=[]"_s,
         u"--skip=2"_s, u"--excerpt=10"_s, u"--separator=–"_s, file.fileName()});
    checker.waitForFinished(30000);
    QStringList places;
    const QJsonArray files =
        QJsonDocument::fromJson(checker.readAllStandardOutput()).object()[u"files"_s].toArray();
    for (const auto finding : files[0].toObject()[u"findings"_s].toArray()) {
        // The marks without a partner are morv-check's second answer; the report has only the
        // count-based findings.
        if (finding.toObject()[u"kind"_s].toString() == u"no-partner"_s) {
            continue;
        }
        places << u"%1:%2"_s.arg(finding.toObject()[u"line"_s].toInt())
                      .arg(finding.toObject()[u"column"_s].toInt());
    }
    return places;
}

void Run(ShownWindow& w) {
    BoxAnswerer answerer;
    morv::testing::ClickStart(*w);
}

}  // namespace

class FindingPlaceTest : public QObject {
    Q_OBJECT
private slots:
    void MarginShowsTheCheckersPlaces() {
        ShownWindow w;
        w->sourcePane->setPlainText(kTranscript);
        for (QCheckBox* box :
             {w->speakerCheckBox, w->guillemetsBox, w->parenthesesBox, w->customPairBox}) {
            box->setChecked(true);
        }
        w->paragraphSkipField->SetValue(2);
        Run(w);

        morv::FindingPlaceMargin* margin = w->FindingPlaces();
        QStringList shown, tips;
        int findingLines = 0;
        for (QTextBlock b = w->reportPane->document()->begin(); b.isValid(); b = b.next()) {
            if (morv::FindingIndexOf(b) &&
                morv::FindingIndexOf(b.previous()) != morv::FindingIndexOf(b)) {
                ++findingLines;
            }
            if (const auto place = margin->PlaceOf(b)) {
                shown << morv::FindingPlaceMargin::Label(*place);
                tips << morv::FindingPlaceMargin::ToolTip(*place);
            }
        }
        QCOMPARE(shown.size(), findingLines);
        QVERIFY(shown.size() >= 6);
        QCOMPARE(shown, CheckerPlaces(kTranscript));
        // The last «: after a line separator, a paragraph separator and two characters outside the
        // BMP.
        QVERIFY(tips.contains(u"Строка 8, знак 15 в тексте"_s));
        QVERIFY(margin->isVisible());
        QVERIFY(margin->width() > 0);
        QVERIFY(w->reportPane->viewport()->geometry().left() >= margin->geometry().right());
        // The report's own text carries no places.
        QVERIFY(!w->reportPane->PaneText().contains(shown.first()));

        // The places follow an edit that leaves every mark where it was in the text: they are
        // those of a check of the edited text.
        QTextCursor(w->sourcePane->document()).insertText(u"два\u2028"_s);
        shown.clear();
        for (QTextBlock b = w->reportPane->document()->begin(); b.isValid(); b = b.next()) {
            if (const auto place = margin->PlaceOf(b)) {
                shown << morv::FindingPlaceMargin::Label(*place);
            }
        }
        QCOMPARE(shown, CheckerPlaces(w->sourcePane->PaneText()));

        // A report without findings takes back the margin's room.
        w->sourcePane->setPlainText(u"«a»"_s);
        Run(w);
        QVERIFY(!margin->isVisible());
        QCOMPARE(w->reportPane->viewport()->geometry().left(),
                 w->reportPane->contentsRect().left());
    }
};

MORV_UI_TEST(FindingPlaceTest);
#include "finding_place_test.moc"
