// Gathers a document's text paragraph by paragraph into the pane's form: paragraphs joined by
// CR LF.
#pragma once

#include <QString>

namespace morv {

class ParagraphBuilder {
public:
    void BeginParagraph() {
        if (begun_)
            text_ += u"\r\n";
        begun_ = true;
    }
    void Append(QStringView text) { text_ += text; }
    void Append(QChar c) { text_ += c; }
    QString Take() { return std::move(text_); }

private:
    QString text_;
    bool begun_ = false;
};

}  // namespace morv
