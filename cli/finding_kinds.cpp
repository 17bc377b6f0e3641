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
    return std::size_t(std::find(kFindingKinds.begin(), kFindingKinds.end(), kind) -
                       kFindingKinds.begin());
}

QString OnOneLine(std::u16string_view text) {
    QString line;
    line.reserve(qsizetype(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (!IsLineBreakUnit(c)) {
            line.append(QChar(c));
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        line.append(u'\u21B5');
    }
    return line;
}

QString FindingMessage(const Finding& finding, std::u16string_view excerpt) {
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

}  // namespace morv::cli
