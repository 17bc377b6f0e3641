#include "documents/text_patch.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <set>

#include "documents/paragraph_diff.h"

namespace morv {
namespace {

// One replacement of the XML's [start, end).
struct Edit {
    qsizetype start;
    qsizetype end;
    QString text;
};

QStringList SplitParagraphs(const QString& text) {
    QStringList paragraphs;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n' && text[i] != u'\u2029')
            continue;
        paragraphs << text.mid(start, i - start);
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return paragraphs;
}

bool IsXmlChar(QStringView text, qsizetype i) {
    const char16_t c = text[i].unicode();
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    if (c == 0xFFFE || c == 0xFFFF)
        return false;
    if (QChar::isHighSurrogate(c))
        return i + 1 < text.size() && text[i + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(c))
        return i > 0 && text[i - 1].isHighSurrogate();
    return true;
}

QString Escaped(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!IsXmlChar(text, i))
            out += u'\uFFFD';
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else if (c == u'&')
            out += QStringLiteral("&amp;");
        else
            out += c;
    }
    return out;
}

QString LocalName(const QString& qualifiedName) {
    return qualifiedName.section(u':', -1);
}

QString PrefixOf(const QString& qualifiedName) {
    return qualifiedName.contains(u':') ? qualifiedName.section(u':', 0, 0) + u':' : QString();
}

// Writes new text in the place of old, inside the elements open at that place (from the
// paragraph inward), so that a paragraph break can close them and open their copies.
class Fragment {
public:
    Fragment(const MappedText& map, std::vector<int> open) : map_(map), open_(std::move(open)) {
        prefix_ = PrefixOf(map_.elements[open_.front()].qualifiedName);
        const QString inner = LocalName(map_.elements[open_.back()].qualifiedName);
        if (map_.kind == DocumentKind::Odt)
            mode_ = Mode::Text;
        else
            mode_ = inner == u"t" ? Mode::Text : inner == u"r" ? Mode::Run : Mode::Other;
    }

    QString Write(QStringView text) {
        QString out;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && !IsSpecial(text[i]))
                continue;
            WriteText(text.sliced(start, i - start), out);
            if (i < text.size()) {
                if (text[i] == u'\n')
                    WriteBreak(out);
                else
                    WriteSpecial(text[i], out);
            }
            start = i + 1;
        }
        return out;
    }

    QString OpenTags() const {
        QString out;
        for (int index : open_)
            out += OpenTag(index);
        return out;
    }
    QString CloseTags() const {
        QString out;
        for (auto it = open_.rbegin(); it != open_.rend(); ++it)
            out += QStringLiteral("</") + map_.elements[*it].qualifiedName + u'>';
        return out;
    }

private:
    enum class Mode { Text, Run, Other };

    bool IsSpecial(QChar c) const {
        if (c == u'\n' || c == u'\t' || c == u'\u2028')
            return true;
        return map_.kind == DocumentKind::Docx && (c == u'\u2011' || c == u'\u00AD');
    }

    QString WordElement(QChar c) const {
        const char16_t* name = c == u'\t'       ? u"tab"
                               : c == u'\u2028' ? u"br"
                               : c == u'\u2011' ? u"noBreakHyphen"
                                                : u"softHyphen";
        return u'<' + prefix_ + QString::fromUtf16(name) + QStringLiteral("/>");
    }

    QString TextStart() const {
        return u'<' + prefix_ + QStringLiteral("t xml:space=\"preserve\">");
    }
    QString TextEnd() const { return QStringLiteral("</") + prefix_ + QStringLiteral("t>"); }

    void WriteText(QStringView text, QString& out) const {
        if (text.isEmpty())
            return;
        if (map_.kind == DocumentKind::Odt) {
            WriteOdtText(text, out);
            return;
        }
        switch (mode_) {
            case Mode::Text:
                out += Escaped(text);
                break;
            case Mode::Run:
                out += TextStart() + Escaped(text) + TextEnd();
                break;
            case Mode::Other:
                out += u'<' + prefix_ + QStringLiteral("r>") + TextStart() + Escaped(text) +
                       TextEnd() + QStringLiteral("</") + prefix_ + QStringLiteral("r>");
                break;
        }
    }

    // Spaces that OpenDocument would fold (at either end, more than one) are written as
    // text:s, so that the text reads the same wherever it stands.
    void WriteOdtText(QStringView text, QString& out) const {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != u' ') {
                out +=
                    Escaped(text.sliced(i, 1 + (text[i].isHighSurrogate() && i + 1 < text.size())));
                if (text[i].isHighSurrogate() && i + 1 < text.size())
                    ++i;
                continue;
            }
            qsizetype run = 1;
            while (i + run < text.size() && text[i + run] == u' ')
                ++run;
            if (run == 1 && i > 0 && i + 1 < text.size())
                out += u' ';
            else if (run == 1)
                out += u'<' + prefix_ + QStringLiteral("s/>");
            else
                out += u'<' + prefix_ + QStringLiteral("s ") + prefix_ + QStringLiteral("c=\"") +
                       QString::number(run) + QStringLiteral("\"/>");
            i += run - 1;
        }
    }

    void WriteSpecial(QChar c, QString& out) const {
        if (map_.kind == DocumentKind::Odt) {
            out += u'<' + prefix_ +
                   (c == u'\t' ? QStringLiteral("tab/>") : QStringLiteral("line-break/>"));
            return;
        }
        switch (mode_) {
            case Mode::Text:
                out += TextEnd() + WordElement(c) + TextStart();
                break;
            case Mode::Run:
                out += WordElement(c);
                break;
            case Mode::Other:
                out += u'<' + prefix_ + QStringLiteral("r>") + WordElement(c) +
                       QStringLiteral("</") + prefix_ + QStringLiteral("r>");
                break;
        }
    }

    void WriteBreak(QString& out) const {
        out += CloseTags();
        out += OpenTags();
    }

    // A copy of the element's start tag and properties, without what must stay unique.
    QString OpenTag(int index) const {
        const MappedElement& element = map_.elements[index];
        if (map_.kind == DocumentKind::Docx && LocalName(element.qualifiedName) == u"t")
            return u'<' + element.qualifiedName + QStringLiteral(" xml:space=\"preserve\">");
        QString tag = map_.xml.mid(element.start, element.startTagEnd - element.start);
        static const QRegularExpression kUnique(QStringLiteral(
            "\\s+(w14:paraId|w14:textId|xml:id|text:id)\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
        tag.remove(kUnique);
        if (element.selfClosing) {
            tag.chop(2);
            tag += u'>';
        }
        if (element.propertiesStart >= 0) {
            QString properties = map_.xml.mid(element.propertiesStart,
                                              element.propertiesEnd - element.propertiesStart);
            // A section ends at one paragraph only.
            static const QRegularExpression kSection(
                QStringLiteral("<(\\w+:)?sectPr[\\s>/].*</(\\w+:)?sectPr>|<(\\w+:)?sectPr[^>]*/>"),
                QRegularExpression::DotMatchesEverythingOption);
            properties.remove(kSection);
            tag += properties;
        }
        return tag;
    }

    const MappedText& map_;
    std::vector<int> open_;
    QString prefix_;
    Mode mode_ = Mode::Other;
};

// The elements open at an element's place, from its paragraph inward, itself included.
std::vector<int> OpenAt(const MappedText& map, int element) {
    std::vector<int> open;
    for (int i = element; i >= 0; i = map.elements[i].parent)
        open.push_back(i);
    std::reverse(open.begin(), open.end());
    return open;
}

class Patcher {
public:
    Patcher(const MappedText& map, const TrackedChanges& tracked) : map_(map), tracked_(tracked) {}

    // Replaces the old text from (paragraph a, offset) to (paragraph e, offset); `text` holds
    // '\n' where a paragraph break goes.
    bool Replace(int a, qsizetype aOffset, int e, qsizetype eOffset, const QString& text) {
        for (int p = a; p <= e; ++p) {
            changedParagraphs_.insert(p);
            const MappedParagraph& paragraph = map_.paragraphs[p];
            const qsizetype from = p == a ? aOffset : 0;
            const qsizetype to = p == e ? eOffset : paragraph.text.size();
            for (int index : paragraph.pieces) {
                const TextPiece& piece = map_.pieces[index];
                const qsizetype start = std::max(from, piece.paneStart);
                const qsizetype end = std::min(to, piece.paneStart + piece.text.size());
                if (start < end) {
                    PieceChange& change = Change(index);
                    std::fill(change.removed.begin() + (start - piece.paneStart),
                              change.removed.begin() + (end - piece.paneStart), true);
                }
            }
            if (p < e && !Join(map_.paragraphs[p].xmlParagraphs.back(),
                               map_.paragraphs[p + 1].xmlParagraphs.front())) {
                return false;
            }
        }
        if (!text.isEmpty())
            Insert(a, aOffset, text);
        return true;
    }

    // New paragraphs after paragraph `after` (before the first one when -1).
    void InsertParagraphs(int after, const QStringList& paragraphs) {
        const int neighbour = after >= 0 ? after : 0;
        const MappedParagraph& paragraph = map_.paragraphs[neighbour];
        const int xmlParagraph =
            after >= 0 ? paragraph.xmlParagraphs.back() : paragraph.xmlParagraphs.front();
        std::vector<int> open{xmlParagraph};
        // The formatting of the text nearest to where the new paragraphs go.
        std::vector<int> pieces = paragraph.pieces;
        if (after >= 0)
            std::reverse(pieces.begin(), pieces.end());
        for (int index : pieces) {
            const TextPiece& piece = map_.pieces[index];
            if (piece.kind != PieceKind::Text || piece.text.isEmpty())
                continue;
            for (int i : OpenAt(map_, piece.parent)) {
                const QString name = LocalName(map_.elements[i].qualifiedName);
                if (name == u"r" || name == u"span")
                    open.push_back(i);
            }
            break;
        }
        Fragment fragment(map_, open);
        const QString xml =
            fragment.OpenTags() + fragment.Write(paragraphs.join(u'\n')) + fragment.CloseTags();
        const MappedElement& element = map_.elements[xmlParagraph];
        if (after >= 0)
            edits_.push_back({element.end, element.end, xml});
        else
            edits_.push_back({element.start, element.start, xml});
    }

    // Removes whole paragraphs [first, end) that hold nothing but text, when a paragraph
    // stands beside them in the same place (a table cell keeps one at least).
    bool RemoveParagraphs(int first, int end) {
        for (int p = first; p < end; ++p) {
            if (!map_.paragraphs[p].onlyText)
                return false;
        }
        const MappedElement& start = map_.elements[map_.paragraphs[first].xmlParagraphs.front()];
        const MappedElement& last = map_.elements[map_.paragraphs[end - 1].xmlParagraphs.back()];
        for (int p = first; p + 1 < end; ++p) {
            if (!Adjacent(map_.paragraphs[p].xmlParagraphs.back(),
                          map_.paragraphs[p + 1].xmlParagraphs.front())) {
                return false;
            }
        }
        if (first > 0 && Adjacent(map_.paragraphs[first - 1].xmlParagraphs.back(),
                                  map_.paragraphs[first].xmlParagraphs.front())) {
            edits_.push_back(
                {map_.elements[map_.paragraphs[first - 1].xmlParagraphs.back()].end, last.end, {}});
            return true;
        }
        if (end < static_cast<int>(map_.paragraphs.size()) &&
            Adjacent(map_.paragraphs[end - 1].xmlParagraphs.back(),
                     map_.paragraphs[end].xmlParagraphs.front())) {
            edits_.push_back(
                {start.start, map_.elements[map_.paragraphs[end].xmlParagraphs.front()].start, {}});
            return true;
        }
        return false;
    }

    bool Finish(QString& xml) {
        for (int p : changedParagraphs_) {
            for (int index : map_.paragraphs[p].pieces) {
                if (!map_.pieces[index].contextFree)
                    Change(index);
            }
        }
        std::set<int> removedRuns;
        if (map_.kind == DocumentKind::Docx) {
            for (const auto& [index, change] : changes_) {
                const int run = map_.pieces[index].parent;
                if (run >= 0 && !removedRuns.count(run) && RunEmptied(run)) {
                    removedRuns.insert(run);
                    edits_.push_back({map_.elements[run].start, map_.elements[run].end, {}});
                }
            }
        }
        for (const auto& [index, change] : changes_) {
            if (!removedRuns.count(map_.pieces[index].parent))
                EditPiece(index, change);
        }
        std::stable_sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) {
            return a.start < b.start || (a.start == b.start && a.end < b.end);
        });
        QString out;
        out.reserve(map_.xml.size() + 1024);
        qsizetype at = 0;
        for (const Edit& edit : edits_) {
            if (edit.start < at)
                return false;  // two changes of one place: not expected, not risked
            out += QStringView(map_.xml).sliced(at, edit.start - at);
            out += edit.text;
            at = edit.end;
        }
        out += QStringView(map_.xml).sliced(at);
        xml = std::move(out);
        return true;
    }

private:
    // What becomes of a piece's characters, in its old offsets.
    struct PieceChange {
        std::vector<bool> removed;
        std::map<qsizetype, QString> inserted;  // before the character at that offset
    };

    PieceChange& Change(int index) {
        auto it = changes_.find(index);
        if (it == changes_.end()) {
            PieceChange change;
            change.removed.assign(static_cast<std::size_t>(map_.pieces[index].text.size()), false);
            it = changes_.emplace(index, std::move(change)).first;
        }
        return it->second;
    }

    QString NewText(int index, const PieceChange& change) const {
        const QString& old = map_.pieces[index].text;
        QString text;
        for (qsizetype i = 0; i <= old.size(); ++i) {
            if (auto it = change.inserted.find(i); it != change.inserted.end())
                text += it->second;
            if (i < old.size() && !change.removed[static_cast<std::size_t>(i)])
                text += old[i];
        }
        return text;
    }

    bool Removed(int index) const {
        auto it = changes_.find(index);
        return it != changes_.end() && NewText(index, it->second).isEmpty();
    }

    bool RunEmptied(int run) const {
        const MappedElement& element = map_.elements[run];
        if (LocalName(element.qualifiedName) != u"r" || element.otherChildren > 0)
            return false;
        for (int index : element.pieces) {
            if (!Removed(index))
                return false;
        }
        return true;
    }

    // Removes the XML between two paragraphs, so that the second one's content runs on in
    // the first. Only paragraphs side by side can be joined: not two table cells.
    bool Adjacent(int first, int second) const {
        const MappedElement& x = map_.elements[first];
        const MappedElement& y = map_.elements[second];
        return x.end <= y.start &&
               QStringView(map_.xml).sliced(x.end, y.start - x.end).trimmed().isEmpty();
    }

    bool Join(int first, int second) {
        if (!Adjacent(first, second))
            return false;
        const MappedElement& x = map_.elements[first];
        const MappedElement& y = map_.elements[second];
        if (y.selfClosing) {
            edits_.push_back({x.end, y.end, {}});
        } else if (x.selfClosing) {
            edits_.push_back({x.start, y.start, {}});
        } else {
            const qsizetype afterStart = y.propertiesStart >= 0 ? y.propertiesEnd : y.startTagEnd;
            edits_.push_back({x.endTagStart, afterStart, {}});
        }
        return true;
    }

    void Insert(int p, qsizetype offset, const QString& text) {
        const MappedParagraph& paragraph = map_.paragraphs[p];
        int before = -1;  // the piece holding the character before, and after, the place
        int after = -1;
        for (int index : paragraph.pieces) {
            const TextPiece& piece = map_.pieces[index];
            const qsizetype end = piece.paneStart + piece.text.size();
            if (piece.paneStart < offset && offset <= end)
                before = index;
            if (after < 0 && piece.paneStart <= offset && offset < end)
                after = index;
        }
        for (int index : {before, after}) {
            if (index >= 0 && map_.pieces[index].kind == PieceKind::Text) {
                Change(index).inserted[offset - map_.pieces[index].paneStart] += text;
                return;
            }
        }
        if (before >= 0 || after >= 0) {
            const TextPiece& piece = map_.pieces[before >= 0 ? before : after];
            Fragment fragment(map_, OpenAt(map_, piece.parent));
            const qsizetype at = before >= 0 ? piece.end : piece.start;
            edits_.push_back({at, at, fragment.Write(text)});
            return;
        }
        const int xmlParagraph = paragraph.xmlParagraphs.back();
        const MappedElement& element = map_.elements[xmlParagraph];
        Fragment fragment(map_, {xmlParagraph});
        if (element.selfClosing) {
            edits_.push_back({element.start, element.end,
                              fragment.OpenTags() + fragment.Write(text) + fragment.CloseTags()});
        } else {
            edits_.push_back({element.endTagStart, element.endTagStart, fragment.Write(text)});
        }
    }

    void EditPiece(int index, const PieceChange& change) {
        const TextPiece& piece = map_.pieces[index];
        const QString text = NewText(index, change);
        if (piece.kind == PieceKind::Element) {
            if (text == piece.text)
                return;
            if (text.isEmpty()) {
                edits_.push_back({piece.start, piece.end, {}});
            } else {  // what is left of a text:s
                Fragment fragment(map_, OpenAt(map_, piece.parent));
                edits_.push_back({piece.start, piece.end, fragment.Write(text)});
            }
            return;
        }
        if (map_.kind == DocumentKind::Odt) {
            Fragment fragment(map_, OpenAt(map_, piece.parent));
            edits_.push_back({piece.start, piece.end, fragment.Write(text)});
            return;
        }
        const MappedElement& element = map_.elements[piece.element];
        if (text.isEmpty()) {
            edits_.push_back({element.start, element.end, {}});
            return;
        }
        Fragment fragment(map_, OpenAt(map_, piece.element));
        QString xml = u'<' + element.qualifiedName + QStringLiteral(" xml:space=\"preserve\">") +
                      fragment.Write(text);
        if (element.selfClosing)
            xml += QStringLiteral("</") + element.qualifiedName + u'>';
        edits_.push_back({element.start, element.endTagStart, xml});
    }

    const MappedText& map_;
    const TrackedChanges& tracked_;
    std::map<int, PieceChange> changes_;
    std::set<int> changedParagraphs_;
    std::vector<Edit> edits_;
};

// Where a place in paragraphs [first, ...) joined by '\n' falls.
std::pair<int, qsizetype> PlaceOf(const QStringList& paragraphs, int first, qsizetype offset) {
    int p = first;
    while (offset > paragraphs[p].size()) {
        offset -= paragraphs[p].size() + 1;
        ++p;
    }
    return {p, offset};
}

QString JoinRange(const QStringList& paragraphs, int from, int to) {
    return paragraphs.mid(from, to - from).join(u'\n');
}

// Lays one stretch of unmatched paragraphs, old [o0, o1) and new [n0, n1), over the old: word
// by word, paragraph breaks included. With no new paragraph at all, a break next to the
// stretch goes with it.
bool PatchStretch(Patcher& patcher, const QStringList& old, const QStringList& now, int o0, int o1,
                  int n0, int n1) {
    if (o1 == o0) {
        patcher.InsertParagraphs(o0 - 1, now.mid(n0, n1 - n0));
        return true;
    }
    if (n1 == n0 && patcher.RemoveParagraphs(o0, o1))
        return true;
    int first = o0;
    QString a = JoinRange(old, o0, o1);
    QString b = JoinRange(now, n0, n1);
    if (n1 == n0) {
        if (o1 < old.size()) {
            a += u'\n';
        } else {
            first = o0 - 1;
            a = old[o0 - 1] + u'\n' + a;
            b = old[o0 - 1];
        }
    }
    for (const TextChange& change : ChangedWords(a, b)) {
        const auto [pa, oa] = PlaceOf(old, first, change.oldStart);
        const auto [pe, oe] = PlaceOf(old, first, change.oldEnd);
        if (!patcher.Replace(pa, oa, pe, oe,
                             b.mid(change.newStart, change.newEnd - change.newStart))) {
            return false;
        }
    }
    return true;
}

}  // namespace

TextPatch PatchDocumentText(DocumentKind kind, const QByteArray& partXml, const QString& paneText,
                            const TrackedChanges& tracked) {
    TextPatch patch;
    MappedText map;
    if (!MapDocumentText(kind, partXml, map) || map.paragraphs.empty()) {
        patch.failure = QStringLiteral(
            "текст документа устроен так, что правки в него на месте "
            "не внести");
        return patch;
    }
    QStringList old;
    for (const MappedParagraph& paragraph : map.paragraphs)
        old << paragraph.text;
    const QStringList now = SplitParagraphs(paneText);
    patch.ok = true;
    if (old == now)
        return patch;

    Patcher patcher(map, tracked);
    const std::vector<std::pair<int, int>> matches = MatchParagraphs(old, now);
    int o = 0;
    int n = 0;
    bool ok = true;
    auto stretch = [&](int oEnd, int nEnd) {
        if (ok && (o < oEnd || n < nEnd))
            ok = PatchStretch(patcher, old, now, o, oEnd, n, nEnd);
    };
    for (const auto& [i, j] : matches) {
        stretch(i, j);
        o = i + 1;
        n = j + 1;
    }
    stretch(static_cast<int>(old.size()), static_cast<int>(now.size()));
    QString xml;
    if (!ok || !patcher.Finish(xml)) {
        patch.ok = false;
        patch.failure = QStringLiteral(
            "правка соединяет абзацы разных ячеек таблицы или "
            "разделов документа");
        return patch;
    }
    patch.changed = true;
    patch.xml = xml.toUtf8();
    return patch;
}

}  // namespace morv
