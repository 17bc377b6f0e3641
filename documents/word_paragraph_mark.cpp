/*
 * Edits a w:pPr element as text, by offsets, with no XML parser. Tags lists the tags in order. Lay
 * turns them into the offsets that matter: the mark's w:rPr, the revision elements directly inside
 * it, the w:sectPr, and where the children that must follow w:rPr begin. SplitParagraphMark cuts
 * ranges out at those offsets. WithParagraphMark inserts text at them. Both work from the last
 * offset back, so earlier offsets stay valid. WithFreshRevisionIds renumbers id attributes with a
 * regular expression.
 */
#include "documents/word_paragraph_mark.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace morv {
namespace {

// A tag of an XML fragment known to be well formed.
struct Tag {
    qsizetype start = 0;
    qsizetype end = 0;
    QStringView localName;
    bool closing = false;
    bool empty = false;  // <x/>
};

// The fragment's tags in order; comments, processing instructions and CDATA are passed over,
// and a '>' inside a quoted attribute value ends nothing.
std::vector<Tag> Tags(QStringView xml) {
    std::vector<Tag> tags;
    qsizetype i = 0;
    while ((i = xml.indexOf(u'<', i)) >= 0) {
        const QStringView rest = xml.sliced(i);
        const char16_t* skipTo = rest.startsWith(u"<!--")                           ? u"-->"
                                 : rest.startsWith(u"<![CDATA[")                    ? u"]]>"
                                 : rest.startsWith(u"<?") || rest.startsWith(u"<!") ? u">"
                                                                                    : nullptr;
        if (skipTo) {
            const qsizetype end = xml.indexOf(QStringView(skipTo), i);
            if (end < 0)
                break;
            i = end + 1;
            continue;
        }
        Tag tag;
        tag.start = i;
        tag.closing = rest.size() > 1 && rest[1] == u'/';
        qsizetype j = i + (tag.closing ? 2 : 1);
        const qsizetype nameStart = j;
        // The name ends at a blank, '>' or '/', so "<w:rPr/>" names w:rPr.
        while (j < xml.size() && !xml[j].isSpace() && xml[j] != u'>' && xml[j] != u'/')
            ++j;
        const QStringView name = xml.sliced(nameStart, j - nameStart);
        const qsizetype colon = name.lastIndexOf(u':');
        tag.localName = colon >= 0 ? name.sliced(colon + 1) : name;
        QChar quote;
        for (; j < xml.size(); ++j) {
            if (!quote.isNull()) {
                if (xml[j] == quote)
                    quote = QChar();
            } else if (xml[j] == u'"' || xml[j] == u'\'') {
                quote = xml[j];
            } else if (xml[j] == u'>') {
                break;
            }
        }
        tag.end = std::min(j + 1, xml.size());
        tag.empty = !tag.closing && tag.end - tag.start >= 2 && xml[tag.end - 2] == u'/';
        tags.push_back(tag);
        i = tag.end;
    }
    return tags;
}

// The position in Word's order, or -1 for anything that is not a mark revision. It serves both to
// recognise revisions and to sort them.
int RevisionOrder(QStringView localName) {
    static constexpr QStringView kOrder[] = {u"ins", u"del", u"moveFrom", u"moveTo"};
    for (int i = 0; i < 4; ++i) {
        if (localName == kOrder[i])
            return i;
    }
    return -1;
}

// Where the children of the properties' root that matter here stand.
struct Layout {
    // Offsets run from the '<' that starts a tag: markRunContent is just past the rPr's opening
    // tag, markRunClose is its closing tag's '<', and markRunEnd is just past the whole element.
    // All are -1 when there is no such element.
    qsizetype markRunStart = -1;  // the mark's w:rPr
    qsizetype markRunContent = -1;
    qsizetype markRunEnd = -1;
    qsizetype markRunClose = -1;
    bool markRunEmpty = false;
    qsizetype laterStart = -1;  // the first of w:sectPr and w:pPrChange, which follow w:rPr
    qsizetype rootClose = -1;
    std::vector<std::pair<qsizetype, qsizetype>> revisions;  // of the mark
    std::pair<qsizetype, qsizetype> section{-1, -1};
};

// Depth counts the elements open before a tag. A closing tag decrements first, so it sees the same
// depth as its opening tag: the root at 0, its children at 1, and the children of the mark's rPr
// at 2. childStart and grandchildStart remember where the element that a closing tag ends began.
// Only the first rPr child is taken as the mark's, and deeper rPr elements, such as those inside
// w:pPrChange, are not.
Layout Lay(QStringView xml) {
    Layout layout;
    int depth = 0;
    qsizetype childStart = -1;
    bool inMarkRun = false;
    qsizetype grandchildStart = -1;
    for (const Tag& tag : Tags(xml)) {
        if (tag.closing) {
            --depth;
            if (depth == 0) {
                layout.rootClose = tag.start;
            } else if (depth == 1) {
                if (tag.localName == u"rPr" && inMarkRun) {
                    layout.markRunClose = tag.start;
                    layout.markRunEnd = tag.end;
                    inMarkRun = false;
                } else if (tag.localName == u"sectPr") {
                    layout.section = {childStart, tag.end};
                }
            } else if (depth == 2 && inMarkRun && RevisionOrder(tag.localName) >= 0) {
                layout.revisions.emplace_back(grandchildStart, tag.end);
            }
            continue;
        }
        if (depth == 1) {
            childStart = tag.start;
            const bool later = tag.localName == u"sectPr" || tag.localName == u"pPrChange";
            if (later && layout.laterStart < 0)
                layout.laterStart = tag.start;
            if (tag.localName == u"rPr" && layout.markRunStart < 0) {
                layout.markRunStart = tag.start;
                layout.markRunContent = tag.end;
                layout.markRunEmpty = tag.empty;
                if (tag.empty)
                    layout.markRunEnd = tag.end;
                inMarkRun = !tag.empty;
            } else if (tag.localName == u"sectPr" && tag.empty) {
                layout.section = {tag.start, tag.end};
            }
        } else if (depth == 2 && inMarkRun) {
            grandchildStart = tag.start;
            if (tag.empty && RevisionOrder(tag.localName) >= 0)
                layout.revisions.emplace_back(tag.start, tag.end);
        }
        if (!tag.empty)
            ++depth;
    }
    return layout;
}

}  // namespace

ParagraphMarkParts SplitParagraphMark(const QString& properties) {
    ParagraphMarkParts parts;
    if (properties.isEmpty())
        return parts;
    const Layout layout = Lay(properties);
    std::vector<std::pair<qsizetype, qsizetype>> removed = layout.revisions;
    for (const auto& [start, end] : layout.revisions)
        parts.revisions.push_back(properties.mid(start, end - start));
    if (layout.section.first >= 0) {
        parts.section =
            properties.mid(layout.section.first, layout.section.second - layout.section.first);
        removed.push_back(layout.section);
    }
    // Mark properties that held nothing but the revisions go with them.
    if (!layout.revisions.empty() && layout.markRunClose >= 0) {
        QString rest =
            properties.mid(layout.markRunContent, layout.markRunClose - layout.markRunContent);
        for (auto it = layout.revisions.rbegin(); it != layout.revisions.rend(); ++it)
            rest.remove(it->first - layout.markRunContent, it->second - it->first);
        // The revision ranges inside the rPr are dropped before the whole rPr range is added, so
        // no two removed ranges overlap. Removing overlapping ranges from the back would corrupt
        // the text.
        if (rest.trimmed().isEmpty()) {
            removed.erase(std::remove_if(removed.begin(), removed.end(),
                                         [&](const auto& range) {
                                             return range.first >= layout.markRunStart &&
                                                    range.second <= layout.markRunEnd;
                                         }),
                          removed.end());
            removed.emplace_back(layout.markRunStart, layout.markRunEnd);
        }
    }
    // Sorting and removing from the last range back keeps the earlier offsets right.
    std::sort(removed.begin(), removed.end());
    parts.properties = properties;
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        parts.properties.remove(it->first, it->second - it->first);
    return parts;
}

// With nothing to add, `properties` comes back unchanged, so empty stays empty. An empty or
// self-closing w:pPr is first given a closing tag for the insertions to go before.
QString WithParagraphMark(const QString& properties, const QString& prefix,
                          const std::vector<QString>& revisions, const QString& section) {
    if (revisions.empty() && section.isEmpty())
        return properties;
    QString out = properties;
    if (out.isEmpty()) {
        out = u'<' + prefix + QStringLiteral("pPr></") + prefix + QStringLiteral("pPr>");
    } else if (out.endsWith(QStringLiteral("/>"))) {
        out.chop(2);
        out += QStringLiteral("></") + prefix + QStringLiteral("pPr>");
    }
    std::vector<QString> ordered = revisions;
    // The sort is stable, so revisions of one kind keep their order. Text with no tag sorts after
    // every revision.
    std::stable_sort(ordered.begin(), ordered.end(), [](const QString& a, const QString& b) {
        auto order = [](const QString& xml) {
            const std::vector<Tag> tags = Tags(xml);
            return tags.empty() ? 4 : RevisionOrder(tags.front().localName);
        };
        return order(a) < order(b);
    });
    QString marks;
    for (const QString& revision : ordered)
        marks += revision;
    const Layout layout = Lay(out);
    if (layout.rootClose < 0)
        return out;  // not a w:pPr: left as it is
    // New elements go before w:sectPr or w:pPrChange, whichever comes first, or else before the
    // root's closing tag, so that w:rPr stays ahead of them.
    const qsizetype later = layout.laterStart >= 0 ? layout.laterStart : layout.rootClose;
    // Insertions at the same offset join in the map in the order they are added: the rPr first,
    // then the section. They are applied from the highest offset back; a length of 0 means a pure
    // insertion.
    std::map<qsizetype, std::pair<qsizetype, QString>> edits;  // start: (end, text)
    if (!marks.isEmpty()) {
        if (layout.markRunStart < 0) {
            edits[later].second += u'<' + prefix + QStringLiteral("rPr>") + marks +
                                   QStringLiteral("</") + prefix + QStringLiteral("rPr>");
        } else if (layout.markRunEmpty) {
            QString open = out.mid(layout.markRunStart, layout.markRunEnd - layout.markRunStart);
            open.chop(2);
            edits[layout.markRunStart] = {
                layout.markRunEnd - layout.markRunStart,
                open + u'>' + marks + QStringLiteral("</") + prefix + QStringLiteral("rPr>")};
        } else {
            // Into an existing rPr, the revisions go right after its opening tag.
            edits[layout.markRunContent].second += marks;
        }
    }
    if (!section.isEmpty()) {
        // A new section goes before the sectPr already there, if any, and otherwise at `later`.
        const qsizetype at = layout.section.first >= 0 ? layout.section.first : later;
        edits[at].second += section;
    }
    for (auto it = edits.rbegin(); it != edits.rend(); ++it)
        out.replace(it->first, it->second.first, it->second.second);
    return out;
}

// The pattern wants a blank before `prefix` and id, with optional blanks around '=', so longer
// names such as w:rsidR are left alone. Each quoted value is replaced, in order, by a
// double-quoted number. Example: with nextId 7, w:id="3" and w:id='9' become "7" and "8", and
// nextId ends at 9. The caller keeps nextId across calls, so ids stay unique across copies.
QString WithFreshRevisionIds(const QString& xml, const QString& prefix, int& nextId) {
    const QRegularExpression id(QStringLiteral("(\\s%1id\\s*=\\s*)(\"[^\"]*\"|'[^']*')")
                                    .arg(QRegularExpression::escape(prefix)));
    QString out;
    qsizetype at = 0;
    for (auto it = id.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(xml).sliced(at, m.capturedStart(2) - at);
        out += u'"' + QString::number(nextId++) + u'"';
        at = m.capturedEnd(2);
    }
    // A match always ends past offset 0, so at is still 0 only when nothing matched.
    if (at == 0)
        return xml;
    out += QStringView(xml).sliced(at);
    return out;
}

}  // namespace morv
