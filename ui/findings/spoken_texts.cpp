/*
 * Builds the Russian sentences a screen reader speaks for a finding and for the end of a run, from
 * plain values. SpokenFindingText joins a finding's kind with its mark, then its line and column,
 * a one-line excerpt and its place among all the findings. SpokenRunOutcome reports the finding
 * count, marks without a partner and pairs whose counts differ, each count with its correct plural
 * from CountOf. It then adds the flattened status line with a separator inserted between pairs.
 */
#include "ui/findings/spoken_texts.h"

#include <QStringList>

namespace morv {
namespace {

// A kind outside the three cases gives an empty string.
QString KindWords(const SpokenFinding& finding) {
    switch (finding.Kind) {
        case SpokenFindingKind::SurplusOpening:
            return QStringLiteral("лишняя открывающая ") + finding.Mark;
        case SpokenFindingKind::SurplusClosing:
            return QStringLiteral("лишняя закрывающая ") + finding.Mark;
        case SpokenFindingKind::RepeatedSpeaker:
            return QStringLiteral("говорящий повторяется");
    }
    return QString();
}

// A report line may hold line breaks of its own, which a screen reader would read as pauses
// or not at all.
QString OneLine(const QString& text) {
    // simplified turns every run of whitespace, line breaks included, into one space and trims
    // both ends.
    return text.simplified();
}

// The Russian plural: `one` for 1, 21, 101…, `few` for 2–4, 22–24…, `many` for the rest.
QString CountOf(std::size_t count, const char16_t* one, const char16_t* few, const char16_t* many) {
    // 21 gives lastTwo 21 and last 1, so the word is one. 112 gives lastTwo 12, which falls in 11
    // to 14, so the word is many. 0 and 5 to 9 also end with many.
    const std::size_t lastTwo = count % 100;
    const std::size_t last = count % 10;
    const char16_t* word = many;
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1) {
            word = one;
        } else if (last >= 2 && last <= 4) {
            word = few;
        }
    }
    return QString::number(count) + u' ' + QString::fromUtf16(word);
}

}  // namespace

// The status line puts one pair's counts straight after the other's ("» - 3( - 1"): heard
// that way, the count and the next mark run together.
QString PairsApart(const QString& status, const QString& between) {
    QString apart;
    apart.reserve(status.size() + 4 * between.size());
    for (qsizetype i = 0; i < status.size(); ++i) {
        apart += status[i];
        // A digit, a space or a semicolon continues the current pair. Any other character after a
        // digit starts the next pair: in "» - 3( - 1", the '(' after '3' gets between inserted
        // before it.
        const bool nextStartsPair = i + 1 < status.size() && !status[i + 1].isDigit() &&
                                    !status[i + 1].isSpace() && status[i + 1] != u';';
        if (status[i].isDigit() && nextStartsPair) {
            apart += between;
        }
    }
    return apart;
}

QString FindingCountText(std::size_t count) {
    return CountOf(count, u"находка", u"находки", u"находок");
}

QString WithoutPartnerText(std::size_t count) {
    return CountOf(count, u"знак", u"знака", u"знаков") + QStringLiteral(" без пары");
}

QString SpokenFindingText(const SpokenFinding& finding) {
    QString text = KindWords(finding);
    if (finding.Line > 0) {
        text += QStringLiteral(", строка %1, знак %2").arg(finding.Line).arg(finding.Column);
    }
    const QString excerpt = OneLine(finding.Excerpt);
    if (!excerpt.isEmpty()) {
        text += QStringLiteral(": ") + excerpt;
    }
    // A Count of 0 leaves out the "N of M" part.
    if (finding.Count > 0) {
        text += QStringLiteral("; %1 из %2").arg(finding.Index).arg(finding.Count);
    }
    return text;
}

QString SpokenRunOutcome(std::size_t findingCount, const QString& statusLine, bool finished,
                         const std::vector<PairCount>& counts, std::size_t withoutPartner) {
    // Pairs with equal counts are skipped. A pair whose Close is '\0' is named by its opening mark
    // alone.
    QStringList unequal;
    for (const PairCount& count : counts) {
        if (count.OpenCount == count.CloseCount)
            continue;
        QString pair = QString(QChar(count.Open));
        if (count.Close != u'\0')
            pair += QStringLiteral(" и ") + QChar(count.Close);
        unequal << pair;
    }
    QString text =
        finished ? QStringLiteral("Проверка закончена: ") : QStringLiteral("Проверка прервана: ");
    // No findings gives the "no findings" wording only when no pair's counts differ and no mark
    // lacks a partner. Zero findings with one unequal pair gives the "report empty" wording.
    if (findingCount > 0)
        text += FindingCountText(findingCount);
    else if (unequal.isEmpty() && withoutPartner == 0)
        text += QStringLiteral("находок нет");
    else
        text += QStringLiteral("в отчёте пусто");
    if (withoutPartner > 0)
        text += QStringLiteral("; ") + WithoutPartnerText(withoutPartner);
    if (!unequal.isEmpty())
        text += QStringLiteral("; не сходится число знаков ") + unequal.join(QStringLiteral(", "));
    text += u'.';
    // The status line is first flattened to one line and then has its pairs separated by a comma;
    // if the result is empty, nothing is added.
    const QString status = PairsApart(OneLine(statusLine), QStringLiteral(", "));
    if (!status.isEmpty()) {
        text += u' ' + status;
    }
    return text;
}

}  // namespace morv
