/*
 * Speaks each jump the navigator reports. Jumped hands the announcer either SpokenFindingText of
 * the finding, built by FindingAt from the report rows and the FindingTable, or the stale notice.
 */
#include "ui/findings/finding_speech.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include "ui/findings/finding_line.h"
#include "ui/findings/finding_navigator.h"
#include "ui/findings/finding_table.h"
#include "ui/widgets/announcer.h"

namespace morv {
namespace {

// A kind outside the two surplus cases, RepeatedSpeaker included, reads as a repeated speaker.
SpokenFindingKind SpokenKindOf(FindingKind kind) {
    switch (kind) {
        case FindingKind::SurplusOpening:
            return SpokenFindingKind::SurplusOpening;
        case FindingKind::SurplusClosing:
            return SpokenFindingKind::SurplusClosing;
        case FindingKind::RepeatedSpeaker:
            break;
    }
    return SpokenFindingKind::RepeatedSpeaker;
}

}  // namespace

FindingSpeech::FindingSpeech(FindingNavigator* navigator, QPlainTextEdit* report,
                             const FindingTable* findings, Announcer* announcer)
    : QObject(navigator), report_(report), findings_(findings), announcer_(announcer) {
    connect(navigator, &FindingNavigator::Jumped, this, &FindingSpeech::Jumped);
}

SpokenFinding FindingSpeech::FindingAt(const QTextBlock& findingBlock) const {
    SpokenFinding spoken;
    const auto index = FindingIndexOf(findingBlock);
    // An index that is absent or past the table gives a default-constructed SpokenFinding.
    if (!index || *index >= findings_->Size()) {
        return spoken;
    }
    // A long excerpt wraps over several blocks of the report, all of them this finding's.
    QStringList lines;
    for (QTextBlock block = findingBlock; block.isValid() && FindingIndexOf(block) == index;
         block = block.next()) {
        lines << block.text();
    }
    spoken.Excerpt = lines.join(u' ');

    const Finding& value = findings_->At(*index).Value;
    spoken.Kind = SpokenKindOf(value.Kind);
    spoken.Mark = QString(QChar(value.Mark));
    // Without a place, Line and Column keep their default values.
    if (const auto place = findings_->PlaceOf(*index)) {
        spoken.Line = place->Line;
        spoken.Column = place->Column;
    }
    // Number and count read as "n of count", from 1.
    spoken.Index = *index + 1;
    spoken.Count = findings_->Size();
    return spoken;
}

void FindingSpeech::Jumped(const QTextBlock& findingBlock, bool markShown) {
    announcer_->Announce(markShown ? SpokenFindingText(FindingAt(findingBlock))
                                   : FindingNavigator::StaleNotice());
}

}  // namespace morv
