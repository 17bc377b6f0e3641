// Rejecting tracked changes as a word processor would, for tests of the changes the in-place
// save records: only those of one author, found by pattern in the main part the save wrote.
// Also the revision numbers that a Word main part holds twice.
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace morv::test {

// Rejects the tracked changes signed by `author` in a main part, as a word processor would:
// their insertions (text and paragraph marks) go, their deletions come back.
inline QByteArray Rejected(QString xml, bool odt, const QString& author) {
    using Re = QRegularExpression;
    const auto dotAll = Re::DotMatchesEverythingOption;
    const QString by = Re::escape(author);
    if (!odt) {
        xml.remove(
            Re(QStringLiteral("<w:ins [^>]*w:author=\"%1\"[^>]*[^/]>.*?</w:ins>").arg(by), dotAll));
        const Re deletion(
            QStringLiteral("<w:del [^>]*w:author=\"%1\"[^>]*[^/]>(.*?)</w:del>").arg(by), dotAll);
        for (QRegularExpressionMatch m = deletion.match(xml); m.hasMatch();
             m = deletion.match(xml)) {
            QString kept = m.captured(1);
            kept.replace(QStringLiteral("<w:delText"), QStringLiteral("<w:t"))
                .replace(QStringLiteral("</w:delText>"), QStringLiteral("</w:t>"));
            xml.replace(m.capturedStart(), m.capturedLength(), kept);
        }
        // A deleted paragraph mark comes back; an inserted one goes (the paragraph runs on).
        xml.remove(Re(QStringLiteral("<w:del [^>]*w:author=\"%1\"[^>]*/>").arg(by)));
        xml.replace(Re(QStringLiteral("<w:ins ([^>]*w:author=\"%1\"[^>]*)/>").arg(by)),
                    QStringLiteral("<w:del \\1/>"));
        return xml.toUtf8();
    }
    // Regions signed by the author: their names, and what a deletion held.
    const Re region(QStringLiteral("<text:changed-region xml:id=\"([^\"]+)\"[^>]*><text:(insertion|"
                                   "deletion)><office:change-info><dc:creator[^>]*>%1</dc:creator>"
                                   ".*?</office:change-info>(.*?)</text:\\2></text:changed-region>")
                        .arg(by),
                    dotAll);
    std::vector<std::tuple<QString, QString, QString>> regions;
    for (auto it = region.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        regions.emplace_back(m.captured(1), m.captured(2), m.captured(3));
    }
    xml.remove(region);
    for (const auto& [id, kind, content] : regions) {
        if (kind == u"insertion") {
            xml.remove(
                Re(QStringLiteral("<text:change-start text:change-id=\"%1\"/>.*?<text:change-end "
                                  "text:change-id=\"%1\"/>")
                       .arg(id),
                   dotAll));
        } else {
            QString inner = content;
            inner.remove(Re(QStringLiteral("^<text:p>"))).remove(Re(QStringLiteral("</text:p>$")));
            xml.replace(QStringLiteral("<text:change text:change-id=\"%1\"/>").arg(id), inner);
        }
    }
    return xml.toUtf8();
}

// Word's revision numbers (w:id of insertions, deletions, property changes) that stand more than
// once: each must differ.
inline std::vector<std::string> RepeatedRevisionIds(const QString& xml) {
    static const QRegularExpression kRevision(QStringLiteral(
        "<w:(ins|del|moveFrom|moveTo|rPrChange|pPrChange|sectPrChange|tblPrChange|trPrChange|"
        "tcPrChange)\\s[^>]*\\bw:id=\"(\\d+)\""));
    std::set<std::string> seen;
    std::vector<std::string> repeated;
    for (auto it = kRevision.globalMatch(xml); it.hasNext();) {
        const std::string id = it.next().captured(2).toStdString();
        if (!seen.insert(id).second)
            repeated.push_back(id);
    }
    return repeated;
}

}  // namespace morv::test
