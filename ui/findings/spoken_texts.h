// What a screen reader is given to say after a run and at each jump to a finding (announcer.h
// speaks it). Built from values alone, so that how the window keeps its findings does not
// matter here.
#pragma once

#include <QString>
#include <cstddef>
#include <vector>

#include "checks/finding.h"

namespace morv {

enum class SpokenFindingKind { SurplusOpening, SurplusClosing, RepeatedSpeaker };

struct SpokenFinding {
    SpokenFindingKind Kind = SpokenFindingKind::SurplusOpening;
    QString Mark;  // the reported mark: the opening or closing one, or the speaker's separator
    std::size_t Line = 0;  // where it stands, both from 1; 0 when unknown
    std::size_t Column = 0;
    QString Excerpt;        // the report line
    std::size_t Index = 0;  // this is finding Index of Count, from 1
    std::size_t Count = 0;
};

// "лишняя открывающая «, строка 12, знак 7: <excerpt>; 3 из 5".
QString SpokenFindingText(const SpokenFinding& finding);

// "Проверка закончена: 5 находок; 2 знака без пары; не сходится число знаков « и ». « - 3; » -
// 2": how many findings, how many marks the exact pairing found without a partner (when any),
// each pair of `counts` whose counts differ, then the status line as it stands, with a comma
// between one pair's counts and the next pair. A run stopped by the user says so instead of
// "закончена". "находок нет" is said only when no pair's counts differ and no mark is without
// a partner: an empty report otherwise is "в отчёте пусто", since the report misses a closing
// mark that no later closing mark follows.
QString SpokenRunOutcome(std::size_t findingCount, const QString& statusLine, bool finished,
                         const std::vector<PairCount>& counts = {}, std::size_t withoutPartner = 0);

// The status line with `between` put between one pair's counts and the next pair's, which the
// line itself runs together ("» - 3( - 1" gives "» - 3, ( - 1" with ", ").
QString PairsApart(const QString& status, const QString& between);

// "1 находка", "3 находки", "11 находок": the Russian plural for a count of findings.
QString FindingCountText(std::size_t count);
// "1 знак без пары", "3 знака без пары", "11 знаков без пары".
QString WithoutPartnerText(std::size_t count);

}  // namespace morv
