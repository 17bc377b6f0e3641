/*
 * Turns each jump of the navigator into a spoken announcement. When the mark was shown, FindingAt
 * builds a SpokenFinding from the report. The excerpt is the text of every block of the finding
 * joined by spaces. The kind and the mark come from the nearest header line above; the line and
 * column come from the place margin. The number of the finding among all findings in the report is
 * found by counting finding starts. When the positions are stale, only the navigator's notice is
 * spoken. The object is a child of the navigator.
 */
#include "ui/finding_speech.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include "ui/announcer.h"
#include "ui/finding_line.h"
#include "ui/finding_navigator.h"
#include "ui/finding_place_margin.h"

namespace morv {
namespace {

bool StartsFinding(const QTextBlock& block) {
    const auto mark = FindingMarkOf(block);
    return mark && FindingMarkOf(block.previous()) != mark;
}

// The report says what its findings are in the header line above them: "ОТКРЫВАЮЩИЕСЯ «:"
// over surplus opening marks, "ЗАКРЫВАЮЩИЕСЯ »:" over surplus closing ones, and the speaker
// check's own header over repeated speakers.
void ReadHeader(const QString& header, SpokenFinding& finding) {
    // Only the two prefixes name a mark; any other header is taken as the speaker check's, which
    // leaves Mark empty.
    if (header.startsWith(QStringLiteral("ОТКРЫВАЮЩИЕСЯ "))) {
        finding.Kind = SpokenFindingKind::SurplusOpening;
    } else if (header.startsWith(QStringLiteral("ЗАКРЫВАЮЩИЕСЯ "))) {
        finding.Kind = SpokenFindingKind::SurplusClosing;
    } else {
        finding.Kind = SpokenFindingKind::RepeatedSpeaker;
        return;
    }
    const qsizetype space = header.indexOf(u' ');
    // The mark is what follows the first space, with a trailing colon cut: "ОТКРЫВАЮЩИЕСЯ «:"
    // gives "«".
    finding.Mark = header.mid(space + 1).chopped(header.endsWith(u':') ? 1 : 0);
}

}  // namespace

FindingSpeech::FindingSpeech(FindingNavigator* navigator, QPlainTextEdit* report,
                             const FindingPlaceMargin* places, Announcer* announcer)
    : QObject(navigator), report_(report), places_(places), announcer_(announcer) {
    connect(navigator, &FindingNavigator::Jumped, this, &FindingSpeech::Jumped);
}

SpokenFinding FindingSpeech::FindingAt(const QTextBlock& findingBlock) const {
    SpokenFinding finding;
    const auto mark = FindingMarkOf(findingBlock);
    QTextBlock block = findingBlock;
    QStringList lines;
    // Every consecutive block carrying the same mark belongs to this finding's line.
    for (; block.isValid() && FindingMarkOf(block) == mark; block = block.next()) {
        lines << block.text();
    }
    finding.Excerpt = lines.join(u' ');

    block = findingBlock;
    // Climbs past this finding and any findings above it to the nearest block with no mark, the
    // header; at the top of the report there is none and Kind keeps its default.
    while (block.isValid() && FindingMarkOf(block)) {
        block = block.previous();
    }
    if (block.isValid()) {
        ReadHeader(block.text(), finding);
    }

    // Line and Column keep their defaults when the margin has no place for this block.
    if (const auto place = places_->PlaceOf(findingBlock)) {
        finding.Line = place->Line;
        finding.Column = place->Column;
    }

    // Each jump walks the whole report: Count ends as the number of findings, and Index is this
    // finding's 1-based number.
    for (QTextBlock b = report_->document()->firstBlock(); b.isValid(); b = b.next()) {
        if (StartsFinding(b)) {
            ++finding.Count;
            if (b == findingBlock) {
                finding.Index = finding.Count;
            }
        }
    }
    return finding;
}

void FindingSpeech::Jumped(const QTextBlock& findingBlock, bool markShown) {
    announcer_->Announce(markShown ? SpokenFindingText(FindingAt(findingBlock))
                                   : FindingNavigator::StaleNotice());
}

}  // namespace morv
