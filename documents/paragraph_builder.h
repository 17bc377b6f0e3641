// Gathers a document's text paragraph by paragraph into the pane's form: paragraphs joined by
// CR LF.
//
// The text is bounded. A few bytes of XML can stand for far more text than they hold (an
// internal entity used many times, text:s with a large count), so the bound grows with the
// size of the XML it is read from: kTextPerXmlByte characters per byte, never less than
// kFreeTextLength and never more than kTextLimit. No word processor writes a document that comes
// near it: their markup is larger than their text. Once an append would pass the bound, the
// builder keeps nothing more (and lets go of what it had), and Full() tells the reader to stop.
#pragma once

#include <QString>
#include <QXmlStreamReader>
#include <algorithm>

namespace morv {

// As many characters as the largest plain-text file read (512 MB of single-byte text) gives.
inline constexpr qsizetype kTextLimit = qsizetype{512} << 20;
inline constexpr qsizetype kFreeTextLength = qsizetype{16} << 20;
inline constexpr qsizetype kTextPerXmlByte = 16;

inline constexpr qsizetype TextLimitFor(qsizetype xmlBytes) {
    return std::min(kTextLimit, std::max(kFreeTextLength, xmlBytes * kTextPerXmlByte));
}

// Whether the internal entities the XML declares could expand past `limit` characters. The
// builder's bound comes too late for them: the XML reader hands over a paragraph's text, entities
// expanded, as one piece, so 800 bytes can make 400 M characters before the builder sees any.
// Each use of an entity is counted at its length (at the reader's own bound on one entity when it
// refers to others); a document that declares more than a few hundred entities is taken as
// hostile outright. Word and LibreOffice declare none.
inline bool EntitiesMayExpandPast(const QByteArray& xmlBytes, qsizetype limit) {
    QXmlStreamReader xml(xmlBytes);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            return false;
        if (token != QXmlStreamReader::DTD)
            continue;
        const QXmlStreamEntityDeclarations entities = xml.entityDeclarations();
        if (entities.size() > 256)
            return true;
        qsizetype worst = xmlBytes.size();
        for (const QXmlStreamEntityDeclaration& entity : entities) {
            const qsizetype each =
                entity.value().contains(u'&') ? xml.entityExpansionLimit() : entity.value().size();
            const qsizetype uses = xmlBytes.count('&' + entity.name().toUtf8() + ';');
            worst += uses * each;
            if (worst > limit)
                return true;
        }
        return false;
    }
    return false;
}

class ParagraphBuilder {
public:
    explicit ParagraphBuilder(qsizetype limit) : limit_(limit) {}

    void BeginParagraph() {
        if (begun_)
            Append(u"\r\n");
        begun_ = true;
    }
    void Append(QStringView text) {
        if (Fits(text.size()))
            text_ += text;
    }
    void Append(QChar c) {
        if (Fits(1))
            text_ += c;
    }
    void AppendRepeated(QChar c, qsizetype count) {
        if (Fits(count))
            text_.append(QString(count, c));
    }

    // Keeps nothing from now on, as when the bound is passed.
    void Refuse() {
        full_ = true;
        text_ = QString();
    }
    bool Full() const { return full_; }
    qsizetype Limit() const { return limit_; }
    QString Take() { return std::move(text_); }

private:
    bool Fits(qsizetype count) {
        if (full_)
            return false;
        if (count > limit_ - text_.size()) {
            Refuse();
            return false;
        }
        return true;
    }

    QString text_;
    qsizetype limit_;
    bool begun_ = false;
    bool full_ = false;
};

}  // namespace morv
