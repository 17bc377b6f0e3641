/*
 * Builds the words of morv-check's output: kind names and descriptions, one-line renderings of
 * text, and the messages for count-based findings and for marks without a partner with their
 * fixes. OnOneLine is the common step: every mark, speaker and excerpt passes through it, so a
 * line break never splits a message line.
 */
#include "cli/finding_kinds.h"

#include <algorithm>

#include "checks/line_column.h"

namespace morv::cli {

QString KindName(FindingKind kind) {
    switch (kind) {
        case FindingKind::SurplusOpening:
            return QStringLiteral("surplus-opening");
        case FindingKind::SurplusClosing:
            return QStringLiteral("surplus-closing");
        case FindingKind::RepeatedSpeaker:
            return QStringLiteral("repeated-speaker");
    }
    // Reached only for a value outside the three handled kinds; the caller then gets an empty
    // string.
    return {};
}

QString KindDescription(FindingKind kind) {
    switch (kind) {
        case FindingKind::SurplusOpening:
            return QStringLiteral(
                "Лишняя открывающая: кавычке или скобке не нашлось закрывающей пары.");
        case FindingKind::SurplusClosing:
            return QStringLiteral(
                "Лишняя закрывающая: кавычке или скобке не нашлось открывающей пары.");
        case FindingKind::RepeatedSpeaker:
            return QStringLiteral(
                "Повторяется говорящий: абзац начинает тот же говорящий, что и предыдущий.");
    }
    return {};
}

std::size_t KindIndex(FindingKind kind) {
    // A kind missing from kFindingKinds gives its size, 3, one past the last index.
    return std::size_t(std::find(kFindingKinds.begin(), kFindingKinds.end(), kind) -
                       kFindingKinds.begin());
}

QString OnOneLine(std::u16string_view text) {
    QString line;
    // The result never grows past the input: each unit stays one unit, and a CR LF pair shrinks to
    // one arrow.
    line.reserve(qsizetype(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (!IsLineBreakUnit(c)) {
            line.append(QChar(c));
            continue;
        }
        // A CR directly followed by LF consumes both units, so a Windows line end shows as one
        // arrow, not two.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        line.append(u'\u21B5');
    }
    return line;
}

QString FindingMessage(const Finding& finding, std::u16string_view excerpt) {
    // The mark goes through OnOneLine as well, so a mark that is a line-break unit still shows as
    // the arrow.
    const QString mark = OnOneLine(std::u16string_view(&finding.Mark, 1));
    QString what;
    switch (finding.Kind) {
        case FindingKind::SurplusOpening:
            what = QStringLiteral("лишняя открывающая %1").arg(mark);
            break;
        case FindingKind::SurplusClosing:
            what = QStringLiteral("лишняя закрывающая %1").arg(mark);
            break;
        case FindingKind::RepeatedSpeaker:
            what = QStringLiteral("повторяется говорящий \"%1\"").arg(OnOneLine(finding.Speaker));
            break;
    }
    return what + QStringLiteral(": \"") + OnOneLine(excerpt) + u'"';
}

namespace {

QString At(const TextPlace& place, bool displayColumns) {
    // displayColumns picks the terminal column (tabs and wide characters counted) over the plain
    // column.
    return QString::number(place.Line) + u':' +
           QString::number(displayColumns ? place.DisplayColumn : place.Column);
}

QString Mark(char16_t mark) {
    return OnOneLine(std::u16string_view(&mark, 1));
}

}  // namespace

QString NoPartnerName() {
    return QStringLiteral("no-partner");
}

QString NoPartnerDescription() {
    return QStringLiteral(
        "Нет пары: кавычке или скобке не нашлось парной в её абзаце; предлагается, куда "
        "вставить недостающую.");
}

QString FixDescription(const PlacedFix& fix, bool displayColumns) {
    // A deletion gives fixed wording with no place; an insertion names its text and where it goes.
    if (fix.Fix.What == PartnerFix::Action::Delete)
        return QStringLiteral("удалить этот знак");
    return QStringLiteral("вставить ") + OnOneLine(fix.Fix.Text) + QStringLiteral(" в ") +
           At(fix.Start, displayColumns);
}

QString NoPartnerMessage(const PlacedExactFinding& placed, bool displayColumns) {
    QString message = QStringLiteral("у %1 нет пары").arg(Mark(placed.Finding.Mark));
    if (placed.Fixes.empty())
        return message;
    message += QStringLiteral(": ") + FixDescription(placed.Fixes[0], displayColumns);
    // Only the first fix is tagged confident here; the second follows after "; или " and each
    // later one after ", или ".
    if (placed.Fixes[0].Fix.Preferred)
        message += QStringLiteral(" (уверенно)");
    for (std::size_t i = 1; i < placed.Fixes.size(); ++i)
        message += (i == 1 ? QStringLiteral("; или ") : QStringLiteral(", или ")) +
                   FixDescription(placed.Fixes[i], displayColumns);
    return message;
}

}  // namespace morv::cli
