// Speaks each jump to a finding (announcer.h): the finding in words, its place, its excerpt and
// where it stands among the run's findings; or, when the text has been edited since the
// run, the notice that says so.
#pragma once

#include <QObject>

#include "ui/findings/spoken_texts.h"

class QPlainTextEdit;
class QTextBlock;

namespace morv {

class Announcer;
class FindingNavigator;
class FindingTable;

class FindingSpeech : public QObject {
    Q_OBJECT
public:
    FindingSpeech(FindingNavigator* navigator, QPlainTextEdit* report, const FindingTable* findings,
                  Announcer* announcer);

    // The finding whose line starts at `findingBlock` of the report, as it is to be spoken.
    SpokenFinding FindingAt(const QTextBlock& findingBlock) const;

private:
    void Jumped(const QTextBlock& findingBlock, bool markShown);

    QPlainTextEdit* report_;
    const FindingTable* findings_;
    Announcer* announcer_;
};

}  // namespace morv
