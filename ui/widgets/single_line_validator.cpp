#include "ui/widgets/single_line_validator.h"

#include <algorithm>

namespace morv {
namespace {

qsizetype FirstLineBreak(const QString& text, qsizetype from = 0) {
    for (qsizetype i = from; i < text.size(); ++i) {
        switch (text[i].unicode()) {
            case u'\r':
            case u'\n':
            case u'\u0085':
            case u'\u2028':
            case u'\u2029':
                return i;
            default:
                break;
        }
    }
    return -1;
}

}  // namespace

QValidator::State SingleLineValidator::validate(QString& input, int& pos) const {
    const qsizetype lineBreak = FirstLineBreak(input);
    if (lineBreak < 0) {
        return Acceptable;
    }
    if (pos > lineBreak) {
        input.remove(lineBreak, pos - lineBreak);
    }
    // Whatever line break is still left did not come with this edit (text set as a whole):
    // the field keeps its first line.
    const qsizetype rest = FirstLineBreak(input, lineBreak);
    if (rest >= 0) {
        input.truncate(rest);
    }
    pos = static_cast<int>(std::min<qsizetype>(lineBreak, input.size()));
    return Acceptable;
}

}  // namespace morv
