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
#include <algorithm>

namespace morv {

// As many characters as the largest plain-text file read (512 MB of single-byte text) gives.
inline constexpr qsizetype kTextLimit = qsizetype{512} << 20;
inline constexpr qsizetype kFreeTextLength = qsizetype{16} << 20;
inline constexpr qsizetype kTextPerXmlByte = 16;

inline constexpr qsizetype TextLimitFor(qsizetype xmlBytes) {
    return std::min(kTextLimit, std::max(kFreeTextLength, xmlBytes * kTextPerXmlByte));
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

    bool Full() const { return full_; }
    qsizetype Limit() const { return limit_; }
    QString Take() { return std::move(text_); }

private:
    bool Fits(qsizetype count) {
        if (full_)
            return false;
        if (count > limit_ - text_.size()) {
            full_ = true;
            text_ = QString();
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
