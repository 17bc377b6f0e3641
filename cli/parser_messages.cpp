/*
 * Gives Russian wording for four of QCommandLineParser's error messages, matched by context and
 * exact English source text. Every other request gets an empty string, so Qt keeps its own text.
 */
#include "cli/parser_messages.h"

#include <cstring>

namespace morv::cli {

QString ParserMessages::translate(const char* context, const char* sourceText, const char*,
                                  int) const {
    if (context == nullptr || sourceText == nullptr ||
        std::strcmp(context, "QCommandLineParser") != 0) {
        return {};
    }
    static const struct {
        const char* english;
        const char* russian;
    } kMessages[] = {
        {"Unknown option '%1'.", "Неизвестный параметр «%1»."},
        {"Unknown options: %1.", "Неизвестные параметры: %1."},
        {"Missing value after '%1'.", "После «%1» нужно значение."},
        {"Unexpected value after '%1'.", "После «%1» значение не нужно."},
    };
    // A linear scan by exact comparison. The %1 placeholder stays in the Russian text for the
    // parser to fill.
    for (const auto& message : kMessages) {
        if (std::strcmp(sourceText, message.english) == 0)
            return QString::fromUtf8(message.russian);
    }
    return {};
}

}  // namespace morv::cli
