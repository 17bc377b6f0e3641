// The option parser's own error messages, in Russian like the rest of morv-check.
#pragma once

#include <QTranslator>

namespace morv::cli {

class ParserMessages : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
};

}  // namespace morv::cli
