#include "documents/text_patch.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "documents/paragraph_diff.h"
#include "documents/word_paragraph_mark.h"
#include "documents/xml_chars.h"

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

// A copy of a Word paragraph's properties waiting for the end of the patch: which of a split
// paragraph's parts ends with its old mark is known only when all of them are written.
struct ParagraphCopy {
    enum class Kind {
        Own,    // the paragraph's own properties, in place
        Split,  // a part of the paragraph after a new break
        New,    // a new paragraph beside it
    };
    int paragraph;
    Kind kind;
    QString mark;  // tracked: "ins" or "del" for the paragraph's new mark
};

// What the writing of one patch shares: who and when, for tracked changes, and the numbers
// they are told apart by; the paragraph properties still to be written.
struct Tracking {
    bool on = false;
    QString author;  // escaped for XML
    QString date;
    int nextId = 1;
    std::vector<QString> odtRegions;
    std::vector<ParagraphCopy> paragraphCopies;

    QString WordInfo(const QString& prefix) {
        return QStringLiteral(" %1id=\"%2\" %1author=\"%3\" %1date=\"%4Z\"")
            .arg(prefix, QString::number(nextId++), author, date);
    }
    QString WordMark(const QString& prefix, const QString& mark) {
        return u'<' + prefix + mark + WordInfo(prefix) + QStringLiteral("/>");
    }
    QString OdtChangeInfo() const {
        return QStringLiteral(
                   "<office:change-info><dc:creator "
                   "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">%1</dc:creator><dc:date "
                   "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">%2</dc:date></"
                   "office:change-info>")
            .arg(author, date);
    }
    // A new region of the kind ("insertion", "deletion") holding `content`; gives its name.
    QString OdtRegion(const QString& kind, const QString& content = {}) {
        const QString id = QStringLiteral("ctmorv%1").arg(nextId++);
        odtRegions.push_back(QStringLiteral("<text:changed-region xml:id=\"%1\" text:id=\"%1\">"
                                            "<text:%2>%3%4</text:%2></text:changed-region>")
                                 .arg(id, kind, OdtChangeInfo(), content));
        return id;
    }
    // Stands for a paragraph's properties until Patcher::WriteParagraphProperties replaces it;
    // U+0001 cannot stand in XML, nor in text the patch writes.
    QString PropertiesToCome(int paragraph, ParagraphCopy::Kind kind, const QString& mark = {}) {
        paragraphCopies.push_back({paragraph, kind, mark});
        return QChar(1) + QString::number(paragraphCopies.size() - 1) + QChar(1);
    }
};

// A copy of an element's start tag and properties, without what must stay unique: Word's
// revision numbers are new, OpenDocument's identifiers go.
QString ElementOpenTag(const MappedText& map, int index, Tracking& tracking) {
    const MappedElement& element = map.elements[index];
    const bool word = map.kind == DocumentKind::Docx;
    if (word && LocalName(element.qualifiedName) == u"t")
        return u'<' + element.qualifiedName + QStringLiteral(" xml:space=\"preserve\">");
    QString tag = map.xml.mid(element.start, element.startTagEnd - element.start);
    static const QRegularExpression kUnique(
        QStringLiteral("\\s+(w14:paraId|w14:textId|xml:id|text:id)\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    tag.remove(kUnique);
    if (element.selfClosing) {
        tag.chop(2);
        tag += u'>';
    }
    if (element.propertiesStart >= 0) {
        tag +=
            map.xml.mid(element.propertiesStart, element.propertiesEnd - element.propertiesStart);
    }
    return word ? WithFreshRevisionIds(tag, PrefixOf(element.qualifiedName), tracking.nextId) : tag;
}

constexpr int kInsertion = -1;  // in a Fragment's open elements: a tracked insertion (w:ins)

// Writes new text in the place of old, inside the elements open at that place (from the
// paragraph inward), so that a paragraph break can close them and open their copies.
class Fragment {
public:
    // `copies`: what the paragraphs that breaks open are (parts of the open one, or new ones).
    Fragment(const MappedText& map, std::vector<int> open, Tracking& tracking,
             ParagraphCopy::Kind copies = ParagraphCopy::Kind::Split)
        : map_(map), open_(std::move(open)), tracking_(&tracking), copies_(copies) {
        prefix_ = PrefixOf(map_.elements[open_.front()].qualifiedName);
        const QString inner = open_.back() == kInsertion
                                  ? QString()
                                  : LocalName(map_.elements[open_.back()].qualifiedName);
        if (map_.kind == DocumentKind::Odt)
            mode_ = Mode::Text;
        else
            mode_ = inner == u"t" ? Mode::Text : inner == u"r" ? Mode::Run : Mode::Other;
    }

    // Tracked: called at the first paragraph break, which ends the paragraph open at the
    // start (its mark is new); the last paragraph opened gets `lastMark` ("ins", "del" or
    // none), all others an inserted mark.
    void TrackBreaks(std::function<void()> firstBreak, QString lastMark) {
        firstBreak_ = std::move(firstBreak);
        lastMark_ = std::move(lastMark);
    }

    QString Write(QStringView text) {
        QString out;
        breaks_ = text.count(u'\n');
        done_ = 0;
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

    // `mark`: of the paragraph's new mark, when tracked ("ins", "del", or none).
    QString OpenTags(const QString& mark = {}) const {
        QString out;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            if (open_[i] == kInsertion) {
                out += u'<' + prefix_ + QStringLiteral("ins") + tracking_->WordInfo(prefix_) + u'>';
            } else if (i == 0 && map_.kind == DocumentKind::Docx) {
                const MappedElement& paragraph = map_.elements[open_[i]];
                QString tag =
                    map_.xml.mid(paragraph.start, paragraph.startTagEnd - paragraph.start);
                static const QRegularExpression kUnique(
                    QStringLiteral("\\s+(w14:paraId|w14:textId)\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
                tag.remove(kUnique);
                if (paragraph.selfClosing) {
                    tag.chop(2);
                    tag += u'>';
                }
                out += tag + tracking_->PropertiesToCome(open_[i], copies_, mark);
            } else {
                out += ElementOpenTag(map_, open_[i], *tracking_);
            }
        }
        return out;
    }
    QString CloseTags() const {
        QString out;
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
            out += QStringLiteral("</") +
                   (*it == kInsertion ? prefix_ + QStringLiteral("ins")
                                      : map_.elements[*it].qualifiedName) +
                   u'>';
        }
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

    void WriteBreak(QString& out) {
        out += CloseTags();
        if (done_++ == 0 && firstBreak_)
            firstBreak_();
        out += OpenTags(!tracking_->on    ? QString()
                        : done_ < breaks_ ? QStringLiteral("ins")
                                          : lastMark_);
    }

    const MappedText& map_;
    std::vector<int> open_;
    Tracking* tracking_;
    ParagraphCopy::Kind copies_;
    QString prefix_;
    Mode mode_ = Mode::Other;
    std::function<void()> firstBreak_;
    QString lastMark_;
    qsizetype breaks_ = 0;
    qsizetype done_ = 0;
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
    Patcher(const MappedText& map, const TrackedChanges& tracked) : map_(map) {
        tracking_.on = tracked.on;
        tracking_.author = Escaped(tracked.author);
        tracking_.date = tracked.time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        // Word's revision numbers: past any number the part already uses.
        static const QRegularExpression kId(QStringLiteral(":id=\"(\\d+)\""));
        for (auto it = kId.globalMatch(map_.xml); it.hasNext();)
            tracking_.nextId = std::max(tracking_.nextId, it.next().captured(1).toInt() + 1);
    }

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
        Insertion insertion{text, {}, {}};
        if (tracking_.on && map_.kind == DocumentKind::Odt) {
            // The deleted text goes into a region of its own, a mark where it was; the new
            // text between the marks of another.
            QString deleted;
            for (int p = a; p <= e; ++p) {
                const QString& old = map_.paragraphs[p].text;
                const qsizetype from = p == a ? aOffset : 0;
                const qsizetype to = p == e ? eOffset : old.size();
                Fragment fragment(map_, {map_.paragraphs[p].xmlParagraphs.front()}, tracking_);
                deleted += QStringLiteral("<text:p>") + fragment.Write(old.mid(from, to - from)) +
                           QStringLiteral("</text:p>");
            }
            if (a != e || aOffset != eOffset) {
                insertion.before =
                    QStringLiteral("<text:change text:change-id=\"%1\"/>")
                        .arg(tracking_.OdtRegion(QStringLiteral("deletion"), deleted));
            }
            if (!text.isEmpty()) {
                const QString id = tracking_.OdtRegion(QStringLiteral("insertion"));
                insertion.before +=
                    QStringLiteral("<text:change-start text:change-id=\"%1\"/>").arg(id);
                insertion.after =
                    QStringLiteral("<text:change-end text:change-id=\"%1\"/>").arg(id);
            }
        }
        if (!insertion.text.isEmpty() || !insertion.before.isEmpty())
            Insert(a, aOffset, insertion);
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
        const MappedElement& element = map_.elements[xmlParagraph];
        QString start;
        QString end;
        // Tracked, the new paragraph marks are those before each new paragraph's text: after
        // a paragraph, its own mark is new and the last new paragraph takes over its old one.
        QString firstMark;
        QString lastMark;
        if (tracking_.on && map_.kind == DocumentKind::Docx) {
            open.insert(open.begin() + 1, kInsertion);
            if (after >= 0) {
                paragraphMarks_[xmlParagraph] = QStringLiteral("ins");
                firstMark = paragraphs.size() > 1 ? QStringLiteral("ins") : QString();
            } else {
                firstMark = lastMark = QStringLiteral("ins");
            }
        } else if (tracking_.on) {
            const QString id = tracking_.OdtRegion(QStringLiteral("insertion"));
            start = QStringLiteral("<text:change-start text:change-id=\"%1\"/>").arg(id);
            end = QStringLiteral("<text:change-end text:change-id=\"%1\"/>").arg(id);
            if (after >= 0 && !element.selfClosing) {
                edits_.push_back({element.endTagStart, element.endTagStart, start});
                start.clear();
            } else if (after < 0 && !element.selfClosing) {
                edits_.push_back({element.startTagEnd, element.startTagEnd, end});
                end.clear();
            }
        }
        // Tracked, a paragraph added after another splits it at its end: its old mark, with a
        // tracked change of its own, ends the last new paragraph.
        const bool splits = tracking_.on && map_.kind == DocumentKind::Docx && after >= 0;
        Fragment fragment(map_, open, tracking_,
                          splits ? ParagraphCopy::Kind::Split : ParagraphCopy::Kind::New);
        fragment.TrackBreaks({}, lastMark);
        const QString xml = fragment.OpenTags(firstMark) + start +
                            fragment.Write(paragraphs.join(u'\n')) + end + fragment.CloseTags();
        if (after >= 0)
            edits_.push_back({element.end, element.end, xml});
        else
            edits_.push_back({element.start, element.start, xml});
    }

    // Removes whole paragraphs [first, end) that hold nothing but text, when a paragraph
    // stands beside them in the same place (a table cell keeps one at least).
    bool RemoveParagraphs(int first, int end) {
        if (tracking_.on)
            return false;  // deleted paragraphs stay, marked
        for (int p = first; p < end; ++p) {
            if (!map_.paragraphs[p].onlyText)
                return false;
            for (int xmlParagraph : map_.paragraphs[p].xmlParagraphs) {
                if (!SplitParagraphMark(PropertiesOf(xmlParagraph)).section.isEmpty())
                    return false;  // a section ends with it
            }
        }
        if (RemoveListItems(first, end))
            return true;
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
        if (map_.kind == DocumentKind::Docx && !tracking_.on) {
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
        RewriteParagraphTags();
        if (!tracking_.odtRegions.empty() && !AddOdtRegions())
            return false;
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
        xml = map_.kind == DocumentKind::Docx ? WriteParagraphProperties(out) : std::move(out);
        return true;
    }

private:
    // Text typed in one place, and the marks of a tracked change around it.
    struct Insertion {
        QString text;
        QString before;
        QString after;
    };

    // What becomes of a piece's characters, in its old offsets.
    struct PieceChange {
        std::vector<bool> removed;
        std::map<qsizetype, Insertion> inserted;  // before the character at that offset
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
                text += it->second.text;
            if (i < old.size() && !change.removed[static_cast<std::size_t>(i)])
                text += old[i];
        }
        return text;
    }

    bool Removed(int index) const {
        auto it = changes_.find(index);
        return it != changes_.end() && NewText(index, it->second).isEmpty() &&
               it->second.inserted.empty();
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

    // OpenDocument paragraphs each alone in a list item go with their items, as when a word
    // processor deletes a list item's text and its break.
    bool RemoveListItems(int first, int end) {
        if (map_.kind != DocumentKind::Odt)
            return false;
        std::vector<Edit> items;
        for (int p = first; p < end; ++p) {
            const MappedElement& paragraph =
                map_.elements[map_.paragraphs[p].xmlParagraphs.front()];
            const QStringView xml(map_.xml);
            const QString prefix = PrefixOf(paragraph.qualifiedName);
            // The start tag just before the paragraph ('<' stands in no attribute value)...
            const qsizetype tagEnd = xml.first(paragraph.start).lastIndexOf(u'>');
            if (tagEnd < 0 ||
                !xml.sliced(tagEnd + 1, paragraph.start - tagEnd - 1).trimmed().isEmpty())
                return false;
            const qsizetype tagStart = xml.first(tagEnd).lastIndexOf(u'<');
            static const QRegularExpression kItemStart(
                QStringLiteral("^<([\\w.-]+:)list-item(\\s[^>]*[^/])?>$"));
            const QRegularExpressionMatch start =
                kItemStart.match(xml.sliced(tagStart, tagEnd + 1 - tagStart));
            if (!start.hasMatch() || start.captured(1) != prefix)
                return false;
            // ...and the end tag just after it.
            static const QRegularExpression kItemEnd(
                QStringLiteral("\\s*</([\\w.-]+:)list-item\\s*>"));
            const QRegularExpressionMatch close =
                kItemEnd.match(map_.xml, paragraph.end, QRegularExpression::NormalMatch,
                               QRegularExpression::AnchorAtOffsetMatchOption);
            if (!close.hasMatch() || close.captured(1) != prefix)
                return false;
            items.push_back({tagStart, close.capturedEnd(), {}});
        }
        edits_.insert(edits_.end(), items.begin(), items.end());
        return true;
    }

    // An OpenDocument paragraph that ends a list item, and one that begins the next item (of
    // the same list, or of the same nested lists): joined, the two items become one, as in a
    // word processor. Between them nothing but the ends of the items and lists and their
    // starts again.
    bool InNextListItem(int first, int second) const {
        const MappedElement& x = map_.elements[first];
        const MappedElement& y = map_.elements[second];
        if (map_.kind != DocumentKind::Odt || x.end > y.start)
            return false;
        const QString prefix = PrefixOf(x.qualifiedName);
        static const QRegularExpression kTag(
            QStringLiteral("\\s*<(/?)([\\w.-]+:)?([\\w.-]+)(?:\\s+[^\\s=/"
                           ">]+\\s*=\\s*(?:\"[^\"]*\"|'[^']*'))*\\s*>"));
        std::vector<QString> closed;
        std::vector<QString> opened;
        qsizetype at = x.end;
        while (at < y.start) {
            const QRegularExpressionMatch m =
                kTag.match(map_.xml, at, QRegularExpression::NormalMatch,
                           QRegularExpression::AnchorAtOffsetMatchOption);
            if (!m.hasMatch() || m.capturedEnd() > y.start) {
                if (!QStringView(map_.xml).sliced(at, y.start - at).trimmed().isEmpty())
                    return false;
                break;
            }
            const QString name = m.captured(3);
            if (m.captured(2) != prefix || (name != u"list" && name != u"list-item"))
                return false;
            if (m.captured(1).isEmpty())
                opened.push_back(name);
            else if (opened.empty())
                closed.push_back(name);
            else
                return false;  // an end after a start
            at = m.capturedEnd();
        }
        if (closed.empty() || closed.size() != opened.size())
            return false;
        // The innermost end is continued by the innermost start, and so on outwards.
        return std::equal(closed.begin(), closed.end(), opened.rbegin());
    }

    // Tracked in Word, marks the first paragraph's mark deleted; otherwise removes the XML from
    // the first paragraph's content to the second one's, so that the second one's content runs
    // on in the first, which keeps its element and properties and ends at the second one's end
    // (Word: and mark). A Word paragraph that ends a section is not joined.
    bool Join(int first, int second) {
        if (tracking_.on && map_.kind == DocumentKind::Docx) {
            paragraphMarks_[first] = QStringLiteral("del");  // the paragraphs stay apart
            return true;
        }
        if (!Adjacent(first, second) && !InNextListItem(first, second))
            return false;
        const MappedElement& x = map_.elements[first];
        const MappedElement& y = map_.elements[second];
        if (map_.kind == DocumentKind::Docx &&
            !SplitParagraphMark(PropertiesOf(first)).section.isEmpty()) {
            return false;
        }
        if (!y.selfClosing && y.propertiesStart >= 0 &&
            !QStringView(map_.xml)
                 .sliced(y.startTagEnd, y.propertiesStart - y.startTagEnd)
                 .trimmed()
                 .isEmpty()) {
            return false;  // something before the properties: not Word's own layout
        }
        const qsizetype close = x.selfClosing ? x.end : x.endTagStart;
        const qsizetype open = y.selfClosing            ? y.start
                               : y.propertiesStart >= 0 ? y.propertiesEnd
                                                        : y.startTagEnd;
        edits_.push_back({close, open, {}});
        const int root = RootOf(first);
        joinedInto_[second] = root;
        lastJoined_[root] = second;
        joinedToNext_.insert(first);
        return true;
    }

    // The paragraph whose element now holds this one's content.
    int RootOf(int paragraph) const {
        const auto it = joinedInto_.find(paragraph);
        return it == joinedInto_.end() ? paragraph : it->second;
    }

    // The elements open at an element's place, from the paragraph holding it now.
    std::vector<int> OpenIn(int element) const {
        std::vector<int> open = OpenAt(map_, element);
        open.front() = RootOf(open.front());
        return open;
    }

    QString PropertiesOf(int paragraph) const {
        const MappedElement& element = map_.elements[paragraph];
        if (element.propertiesStart < 0)
            return {};
        return map_.xml.mid(element.propertiesStart,
                            element.propertiesEnd - element.propertiesStart);
    }

    // The tags of the paragraphs that joins, splits and new marks change: a self-closing one is
    // written out whole, a joined one's end tag takes its first part's name, and Word's
    // paragraph properties are left to WriteParagraphProperties.
    void RewriteParagraphTags() {
        std::set<int> owners;  // Word paragraphs whose own properties change
        if (map_.kind == DocumentKind::Docx) {
            for (const ParagraphCopy& copy : tracking_.paragraphCopies) {
                if (copy.kind == ParagraphCopy::Kind::Split)
                    owners.insert(copy.paragraph);
            }
            for (const auto& [root, last] : lastJoined_)
                owners.insert(root);
            for (const auto& [paragraph, mark] : paragraphMarks_)
                owners.insert(paragraph);
        }
        std::set<int> touched = owners;
        for (const auto& [paragraph, content] : emptyContent_)
            touched.insert(paragraph);
        for (const auto& [member, root] : joinedInto_)
            touched.insert(member);
        touched.insert(joinedToNext_.begin(), joinedToNext_.end());
        for (int p : touched) {
            const MappedElement& element = map_.elements[p];
            const bool member = joinedInto_.count(p) > 0;
            const QString& rootName = map_.elements[RootOf(p)].qualifiedName;
            const QString properties = owners.count(p)
                                           ? tracking_.PropertiesToCome(p, ParagraphCopy::Kind::Own)
                                           : QString();
            const QString endTag = QStringLiteral("</") + rootName + u'>';
            if (element.selfClosing) {
                QString xml;
                if (!member) {
                    xml = map_.xml.mid(element.start, element.startTagEnd - element.start);
                    xml.chop(2);
                    xml += u'>' + properties;
                }
                if (auto it = emptyContent_.find(p); it != emptyContent_.end())
                    xml += it->second;
                if (!joinedToNext_.count(p))
                    xml += endTag;
                edits_.push_back({element.start, element.end, xml});
                continue;
            }
            if (!member && owners.count(p)) {
                if (element.propertiesStart >= 0)
                    edits_.push_back({element.propertiesStart, element.propertiesEnd, properties});
                else
                    edits_.push_back({element.startTagEnd, element.startTagEnd, properties});
            }
            if (member && !joinedToNext_.count(p) && element.qualifiedName != rootName)
                edits_.push_back({element.endTagStart, element.end, endTag});
        }
    }

    // Word's paragraph properties in the places kept for them. A paragraph's mark, with its
    // tracked change and section break, ends the last of its parts: a split paragraph's first
    // part and new paragraphs get new marks (tracked: inserted), a joined one the mark of its
    // last part. Copies get revision numbers of their own.
    QString WriteParagraphProperties(const QString& xml) {
        struct Place {
            qsizetype start;
            qsizetype end;
            int copy;
        };
        std::vector<Place> places;
        for (qsizetype i = xml.indexOf(QChar(1)); i >= 0; i = xml.indexOf(QChar(1), i)) {
            const qsizetype end = xml.indexOf(QChar(1), i + 1);
            if (end < 0)
                break;
            places.push_back({i, end + 1, xml.mid(i + 1, end - i - 1).toInt()});
            i = end + 1;
        }
        const std::vector<ParagraphCopy>& copies = tracking_.paragraphCopies;
        std::map<int, std::size_t> lastPart;  // of each split paragraph, by place
        for (std::size_t i = 0; i < places.size(); ++i) {
            const ParagraphCopy& copy = copies[static_cast<std::size_t>(places[i].copy)];
            if (copy.kind == ParagraphCopy::Kind::Split)
                lastPart[copy.paragraph] = i;
        }
        QString out;
        out.reserve(xml.size() + 256);
        qsizetype at = 0;
        for (std::size_t i = 0; i < places.size(); ++i) {
            const ParagraphCopy& copy = copies[static_cast<std::size_t>(places[i].copy)];
            const QString prefix = PrefixOf(map_.elements[copy.paragraph].qualifiedName);
            const ParagraphMarkParts own = SplitParagraphMark(PropertiesOf(copy.paragraph));
            const auto split = lastPart.find(copy.paragraph);
            const bool endsHere =
                copy.kind == ParagraphCopy::Kind::Own
                    ? split == lastPart.end()
                    : copy.kind == ParagraphCopy::Kind::Split && split->second == i;
            ParagraphMarkParts mark;
            if (endsHere) {
                const auto last = lastJoined_.find(copy.paragraph);
                mark = SplitParagraphMark(
                    PropertiesOf(last == lastJoined_.end() ? copy.paragraph : last->second));
            }
            QString newMark = copy.mark;
            if (copy.kind == ParagraphCopy::Kind::Own) {
                const auto it = paragraphMarks_.find(copy.paragraph);
                newMark = it == paragraphMarks_.end() ? QString() : it->second;
            }
            const bool marked = std::any_of(
                mark.revisions.begin(), mark.revisions.end(),
                [&](const QString& r) { return r.startsWith(u'<' + prefix + newMark); });
            if (!newMark.isEmpty() && !marked)
                mark.revisions.push_back(tracking_.WordMark(prefix, newMark));
            const QString properties =
                copy.kind == ParagraphCopy::Kind::Own
                    ? own.properties
                    : WithFreshRevisionIds(own.properties, prefix, tracking_.nextId);
            out += QStringView(xml).sliced(at, places[i].start - at);
            out += WithParagraphMark(properties, prefix, mark.revisions, mark.section);
            at = places[i].end;
        }
        out += QStringView(xml).sliced(at);
        return out;
    }

    // The elements open where new text goes, with a tracked insertion around the run.
    std::vector<int> OpenForInsertion(int element) const {
        std::vector<int> open = OpenIn(element);
        if (tracking_.on && map_.kind == DocumentKind::Docx) {
            const bool inRun = LocalName(map_.elements[open.back()].qualifiedName) == u"r";
            open.insert(open.end() - (inRun ? 1 : 0), kInsertion);
        }
        return open;
    }

    // A fragment whose paragraph breaks mark the paragraph marks they make as new.
    Fragment TrackedFragment(std::vector<int> open) {
        Fragment fragment(map_, open, tracking_);
        if (tracking_.on && map_.kind == DocumentKind::Docx) {
            const int xmlParagraph = open.front();
            QString last;
            if (auto it = paragraphMarks_.find(xmlParagraph); it != paragraphMarks_.end())
                last = it->second;
            fragment.TrackBreaks(
                [this, xmlParagraph] { paragraphMarks_[xmlParagraph] = QStringLiteral("ins"); },
                last);
        }
        return fragment;
    }

    // New text in a Word run, out of the run's text: closes the run, writes the insertion in
    // a copy of it, and opens the run again.
    QString WordInsertion(int run, const QString& text, bool inText) {
        const QString prefix = PrefixOf(map_.elements[run].qualifiedName);
        const QString textEnd =
            inText ? QStringLiteral("</") + prefix + QStringLiteral("t>") : QString();
        const QString textStart =
            inText ? u'<' + prefix + QStringLiteral("t xml:space=\"preserve\">") : QString();
        Fragment fragment = TrackedFragment(OpenForInsertion(run));
        const QString runEnd = QStringLiteral("</") + prefix + QStringLiteral("r>");
        const QString insStart =
            u'<' + prefix + QStringLiteral("ins") + tracking_.WordInfo(prefix) + u'>';
        return textEnd + runEnd + insStart + ElementOpenTag(map_, run, tracking_) +
               fragment.Write(text) + runEnd + QStringLiteral("</") + prefix +
               QStringLiteral("ins>") + ElementOpenTag(map_, run, tracking_) + textStart;
    }

    void Insert(int p, qsizetype offset, const Insertion& insertion) {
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
            // Into text, or into the middle of one element standing for spaces (text:s).
            if (index >= 0 && (map_.pieces[index].kind == PieceKind::Text || before == after)) {
                Insertion& at = Change(index).inserted[offset - map_.pieces[index].paneStart];
                at.text += insertion.text;
                at.before += insertion.before;
                at.after = insertion.after + at.after;
                return;
            }
        }
        if (before >= 0 || after >= 0) {
            const TextPiece& piece = map_.pieces[before >= 0 ? before : after];
            const qsizetype at = before >= 0 ? piece.end : piece.start;
            const bool inRun = LocalName(map_.elements[piece.parent].qualifiedName) == u"r";
            if (tracking_.on && map_.kind == DocumentKind::Docx && inRun) {
                edits_.push_back({at, at, WordInsertion(piece.parent, insertion.text, false)});
                return;
            }
            Fragment fragment = TrackedFragment(OpenForInsertion(piece.parent));
            QString xml = insertion.before + fragment.Write(insertion.text) + insertion.after;
            if (tracking_.on && map_.kind == DocumentKind::Docx) {
                const QString prefix = PrefixOf(map_.elements[piece.parent].qualifiedName);
                xml = u'<' + prefix + QStringLiteral("ins") + tracking_.WordInfo(prefix) + u'>' +
                      xml + QStringLiteral("</") + prefix + QStringLiteral("ins>");
            }
            edits_.push_back({at, at, xml});
            return;
        }
        const int xmlParagraph = paragraph.xmlParagraphs.back();
        const MappedElement& element = map_.elements[xmlParagraph];
        std::vector<int> open{RootOf(xmlParagraph)};
        if (tracking_.on && map_.kind == DocumentKind::Docx)
            open.push_back(kInsertion);
        Fragment fragment = TrackedFragment(open);
        QString xml = insertion.before + fragment.Write(insertion.text) + insertion.after;
        if (open.size() > 1) {  // inside a w:ins of its own
            const QString prefix = PrefixOf(element.qualifiedName);
            xml = u'<' + prefix + QStringLiteral("ins") + tracking_.WordInfo(prefix) + u'>' + xml +
                  QStringLiteral("</") + prefix + QStringLiteral("ins>");
        }
        if (element.selfClosing) {
            emptyContent_[xmlParagraph] += xml;
        } else {
            edits_.push_back({element.endTagStart, element.endTagStart, xml});
        }
    }

    void EditPiece(int index, const PieceChange& change) {
        const TextPiece& piece = map_.pieces[index];
        const QString text = NewText(index, change);
        const bool word = map_.kind == DocumentKind::Docx;
        if (piece.kind == PieceKind::Element && (word || change.inserted.empty())) {
            if (text == piece.text)
                return;
            if (text.isEmpty() && tracking_.on && word) {
                edits_.push_back(
                    {piece.start, piece.end, WordDeletion(piece.parent, {}, index, false)});
            } else if (text.isEmpty()) {
                edits_.push_back({piece.start, piece.end, {}});
            } else {  // what is left of a text:s
                Fragment fragment(map_, OpenIn(piece.parent), tracking_);
                edits_.push_back({piece.start, piece.end, fragment.Write(text)});
            }
            return;
        }
        const MappedElement* element = word ? &map_.elements[piece.element] : nullptr;
        if (word && !tracking_.on && text.isEmpty()) {
            edits_.push_back({element->start, element->end, {}});
            return;
        }
        // The new content, piece by piece: kept and typed text, and tracked changes' marks.
        Fragment fragment = TrackedFragment(OpenIn(word ? piece.element : piece.parent));
        QString xml;
        QString pending;  // text not yet written
        auto flush = [&] {
            xml += fragment.Write(pending);
            pending.clear();
        };
        const QString& old = piece.text;
        for (qsizetype i = 0; i <= old.size(); ++i) {
            if (auto it = change.inserted.find(i); it != change.inserted.end()) {
                const Insertion& insertion = it->second;
                if (tracking_.on && word) {
                    flush();
                    if (!insertion.text.isEmpty())
                        xml += WordInsertion(piece.parent, insertion.text, true);
                } else if (insertion.before.isEmpty() && insertion.after.isEmpty()) {
                    pending += insertion.text;
                } else {
                    flush();
                    xml += insertion.before + fragment.Write(insertion.text) + insertion.after;
                }
            }
            if (i == old.size())
                break;
            if (!change.removed[static_cast<std::size_t>(i)]) {
                pending += old[i];
                continue;
            }
            if (!(tracking_.on && word))
                continue;
            qsizetype end = i;
            while (end < old.size() && change.removed[static_cast<std::size_t>(end)] &&
                   (end == i || !change.inserted.count(end))) {
                ++end;
            }
            flush();
            xml += WordDeletion(piece.parent, old.mid(i, end - i), -1, true);
            i = end - 1;
        }
        flush();
        if (!word) {
            edits_.push_back({piece.start, piece.end, xml});
            return;
        }
        xml = u'<' + element->qualifiedName + QStringLiteral(" xml:space=\"preserve\">") + xml;
        if (element->selfClosing)
            xml += QStringLiteral("</") + element->qualifiedName + u'>';
        edits_.push_back({element->start, element->endTagStart, xml});
    }

    // Deleted text (or the element piece `elementPiece`) of a Word run, as a tracked deletion
    // out of the run's text: the run closed, a copy of it in a w:del, the run opened again.
    QString WordDeletion(int run, const QString& text, int elementPiece, bool inText) {
        const QString prefix = PrefixOf(map_.elements[run].qualifiedName);
        const QString runEnd = QStringLiteral("</") + prefix + QStringLiteral("r>");
        QString deleted;
        if (elementPiece >= 0) {
            const TextPiece& piece = map_.pieces[elementPiece];
            deleted = map_.xml.mid(piece.start, piece.end - piece.start);
        } else {
            deleted = u'<' + prefix + QStringLiteral("delText xml:space=\"preserve\">") +
                      Escaped(text) + QStringLiteral("</") + prefix + QStringLiteral("delText>");
        }
        const QString textEnd =
            inText ? QStringLiteral("</") + prefix + QStringLiteral("t>") : QString();
        const QString textStart =
            inText ? u'<' + prefix + QStringLiteral("t xml:space=\"preserve\">") : QString();
        return textEnd + runEnd + u'<' + prefix + QStringLiteral("del") +
               tracking_.WordInfo(prefix) + u'>' + ElementOpenTag(map_, run, tracking_) + deleted +
               runEnd + QStringLiteral("</") + prefix + QStringLiteral("del>") +
               ElementOpenTag(map_, run, tracking_) + textStart;
    }

    // OpenDocument keeps its tracked changes' regions at the start of the text.
    bool AddOdtRegions() {
        QString regions;
        for (const QString& region : tracking_.odtRegions)
            regions += region;
        const qsizetype existing = map_.xml.indexOf(QStringLiteral("</text:tracked-changes>"));
        if (existing >= 0) {
            edits_.push_back({existing, existing, regions});
            return true;
        }
        static const QRegularExpression kText(QStringLiteral("<office:text(\\s[^>]*)?>"));
        const QRegularExpressionMatch m = kText.match(map_.xml);
        if (!m.hasMatch())
            return false;
        edits_.push_back({m.capturedEnd(), m.capturedEnd(),
                          QStringLiteral("<text:tracked-changes text:track-changes=\"true\">") +
                              regions + QStringLiteral("</text:tracked-changes>")});
        return true;
    }

    const MappedText& map_;
    Tracking tracking_;
    std::map<int, QString> paragraphMarks_;  // Word paragraphs whose mark is new ("ins") or gone
    std::map<int, int> joinedInto_;          // paragraph: the one whose element now holds it
    std::map<int, int> lastJoined_;          // of such a one: the last paragraph joined to it
    std::set<int> joinedToNext_;
    std::map<int, QString> emptyContent_;  // typed into self-closing paragraphs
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

// A change that adds or removes a paragraph break, narrowed to the characters that differ:
// joining "context" and "The" replaces the word "context\nThe" with "contextThe" and would
// write "The" before whatever stands between the two (a frame, a bookmark); only the break
// goes. Other changes stay whole words, as a reviewer reads them.
void NarrowBreakChange(QStringView old, QStringView now, TextChange& change) {
    const QStringView from = old.sliced(change.oldStart, change.oldEnd - change.oldStart);
    const QStringView to = now.sliced(change.newStart, change.newEnd - change.newStart);
    if (!from.contains(u'\n') && !to.contains(u'\n'))
        return;
    qsizetype head = 0;
    while (head < from.size() && head < to.size() && from[head] == to[head])
        ++head;
    if (head > 0 && from[head - 1].isHighSurrogate())
        --head;
    qsizetype tail = 0;
    while (tail < from.size() - head && tail < to.size() - head &&
           from[from.size() - 1 - tail] == to[to.size() - 1 - tail]) {
        ++tail;
    }
    if (tail > 0 && from[from.size() - tail].isLowSurrogate())
        --tail;
    change.oldStart += head;
    change.newStart += head;
    change.oldEnd -= tail;
    change.newEnd -= tail;
}

// Lays one stretch of unmatched paragraphs, old [o0, o1) and new [n0, n1), over the old: word
// by word, paragraph breaks included. With no new paragraph at all, a break next to the
// stretch goes with it.
bool PatchStretch(Patcher& patcher, const QStringList& old, const QStringList& now, int o0, int o1,
                  int n0, int n1, bool tracked) {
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
    std::vector<TextChange> changes = ChangedWords(a, b);
    for (TextChange& change : changes)
        NarrowBreakChange(a, b, change);
    if (tracked) {
        // Tracked, a break that splits a paragraph marks the mark it makes as new: no
        // paragraph may be split by one change and changed by another, so such changes
        // sharing a paragraph become one.
        auto paragraphOf = [&](qsizetype offset) { return a.left(offset).count(u'\n'); };
        auto hasBreak = [&](const TextChange& c) {
            return a.mid(c.oldStart, c.oldEnd - c.oldStart).contains(u'\n') ||
                   b.mid(c.newStart, c.newEnd - c.newStart).contains(u'\n');
        };
        std::vector<TextChange> merged;
        for (const TextChange& change : changes) {
            if (!merged.empty() &&
                paragraphOf(merged.back().oldEnd) == paragraphOf(change.oldStart) &&
                (hasBreak(merged.back()) || hasBreak(change))) {
                merged.back().oldEnd = change.oldEnd;
                merged.back().newEnd = change.newEnd;
            } else {
                merged.push_back(change);
            }
        }
        changes = std::move(merged);
    }
    for (const TextChange& change : changes) {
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
    MappedText map;
    if (!MapDocumentText(kind, partXml, map) || map.paragraphs.empty()) {
        return Failure{
            QStringLiteral("текст документа устроен так, что правки в него на месте "
                           "не внести")};
    }
    QStringList old;
    for (const MappedParagraph& paragraph : map.paragraphs)
        old << paragraph.text;
    const QStringList now = SplitParagraphs(paneText);
    if (old == now)
        return PatchedPart{};

    Patcher patcher(map, tracked);
    const std::vector<std::pair<int, int>> matches = MatchParagraphs(old, now);
    int o = 0;
    int n = 0;
    bool ok = true;
    auto stretch = [&](int oEnd, int nEnd) {
        if (ok && (o < oEnd || n < nEnd))
            ok = PatchStretch(patcher, old, now, o, oEnd, n, nEnd, tracked.on);
    };
    for (const auto& [i, j] : matches) {
        stretch(i, j);
        o = i + 1;
        n = j + 1;
    }
    stretch(static_cast<int>(old.size()), static_cast<int>(now.size()));
    QString xml;
    if (!ok || !patcher.Finish(xml)) {
        return Failure{
            QStringLiteral("правка соединяет абзацы разных ячеек таблицы или "
                           "разделов документа")};
    }
    return PatchedPart{true, xml.toUtf8()};
}

}  // namespace morv
