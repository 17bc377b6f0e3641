/*
 * Handles -h/--help and -v/--version before any application object exists. The raw arguments are
 * converted from the local 8-bit encoding and parsed with only these two options known. If either
 * is set, its text goes to standard output, and help wins when both are given.
 */
#include "ui/shell/command_line.h"

#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>

namespace morv {
namespace {

const char kHelp[] =
    "Использование: Morv [параметры Qt]\n"
    "Morv помогает вычитывать расшифровки интервью: находит непарные кавычки «», “”,\n"
    "скобки () и свою пару знаков, а также два абзаца подряд у одного говорящего.\n"
    "Настройки хранятся в Morv.ini рядом с программой.\n"
    "\n"
    "  -h, --help       показать эту справку и выйти\n"
    "  -v, --version    показать версию и выйти\n"
    "\n"
    "Те же проверки без окна, для сценариев и редакторов: morv-check --help\n";

}  // namespace

std::optional<int> AnswerInfoOptions(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform, -reverse): never letters to split.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({help, version});
    parser.parse(arguments);  // anything unknown is the application's business
    const char* answer = nullptr;
    if (parser.isSet(help)) {
        answer = kHelp;
    } else if (parser.isSet(version)) {
        // MORV_VERSION is joined at compile time with the string literals around it.
        answer = "Morv " MORV_VERSION "\n";
    } else {
        return std::nullopt;
    }
    std::fputs(answer, stdout);
    // The exit status is 0 only when the text could be written out; a failed flush of standard
    // output gives 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace morv
