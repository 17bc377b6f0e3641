/*
 * Turns morv-check's arguments into CheckOptions, or into a message and exit status. Stored
 * settings come first, then the check options given override them, and then format, jobs and mode
 * flags are read and checked against each other. Every refusal is thrown as a Refusal deep in the
 * helpers and caught in one of two places. ApplyCheckOption, which is also usable alone, turns it
 * into a returned message. ParseCommandLine turns it into a printed message with exit status 2.
 */
#include "cli/check_options.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <filesystem>

#include "cli/settings_lookup.h"
#include "settings/check_settings.h"
#include "settings/morv_settings.h"

namespace morv::cli {
namespace {

// Thrown by the helpers below and caught only by ApplyCheckOption and ParseCommandLine, so no
// Refusal leaves this file.
struct Refusal {
    QString message;
};

// A mark must be one UTF-16 unit, as the checks compare them.
bool AllSingleUnits(const QString& text) {
    // A surrogate means a character outside the Basic Multilingual Plane, which takes two units.
    // So one emoji passes the size check of --pair (size 2) but is refused here.
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

// Parses `text` as a base-10 int within [lowest, highest]. Non-numbers and values that overflow
// int fail toInt. For example "0" for jobs (1 to 1024) is refused, naming the option, the range
// and the text given.
int ReadNumber(const QString& name, const QString& text, int lowest, int highest) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < lowest || value > highest) {
        throw Refusal{QStringLiteral("--%1: нужно целое число от %2 до %3, а не «%4».")
                          .arg(name)
                          .arg(lowest)
                          .arg(highest)
                          .arg(text)};
    }
    return value;
}

void ApplyCheckList(const QString& list, CheckInputs& ticked) {
    // Works on a copy and assigns it only at the end, so a list with an unknown name throws before
    // `ticked` changes.
    CheckInputs checks = ticked;  // left as it was when the list is refused
    // The list replaces the ticked checks rather than adding to them. Only the named ones end up
    // on, and an empty list, or one of commas alone, leaves all five off.
    checks.CheckSpeakers = checks.CheckGuillemets = checks.CheckCurlyQuotes =
        checks.CheckParentheses = checks.CheckCustomPair = false;
    // Empty items between commas are skipped. Items of blanks alone become empty after trimming
    // and are passed over by the last branch. Naming a check twice just sets it twice.
    for (const QString& item : list.split(u',', Qt::SkipEmptyParts)) {
        const QString name = item.trimmed();
        if (name == u"speakers") {
            checks.CheckSpeakers = true;
        } else if (name == u"guillemets") {
            checks.CheckGuillemets = true;
        } else if (name == u"quotes") {
            checks.CheckCurlyQuotes = true;
        } else if (name == u"parentheses") {
            checks.CheckParentheses = true;
        } else if (name == u"custom") {
            checks.CheckCustomPair = true;
        } else if (!name.isEmpty()) {
            throw Refusal{QStringLiteral("--checks: неизвестная проверка «%1»; можно: speakers, "
                                         "guillemets, quotes, parentheses, custom.")
                              .arg(name)};
        }
    }
    ticked = std::move(checks);
}

// Looks in three places in turn: an explicit --settings file, the file FindSettingsFile finds from
// the program's path, and finally the default MorvSettings.
MorvSettings StoredSettings(const QCommandLineParser& parser, const QString& programPath) {
    if (parser.isSet(QStringLiteral("settings"))) {
        const QString path = parser.value(QStringLiteral("settings"));
        QFile file(path);
        // The path must name a regular file that opens for reading. Only then is it handed to
        // LoadSettings, with its name in the local file-system encoding.
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
            throw Refusal{QStringLiteral("--settings: не удалось прочитать файл «%1».").arg(path)};
        }
        return LoadSettings(QFile::encodeName(path).toStdString());
    }
    if (const auto found = FindSettingsFile(programPath))
        return LoadSettings(*found);
    return MorvSettings{};
}

// The values of the check options given, each as ApplyCheckOption takes it.
void ApplyCheckOptions(const QCommandLineParser& parser, CheckInputs& checks) {
    // Applied in the order of kCheckOptionNames, not the order on the command line. The first
    // refusal stops the loop, after the options before it were already applied.
    for (const QString& name : kCheckOptionNames) {
        if (!parser.isSet(name))
            continue;
        const QString refusal = ApplyCheckOption(name, parser.value(name), checks);
        if (!refusal.isEmpty())
            throw Refusal{refusal};
    }
}

CheckOptions ReadOptions(const QCommandLineParser& parser, const QString& programPath) {
    CheckOptions options;
    // The stored settings give the starting values, which the check options on the command line
    // then override.
    options.checks = CheckInputsFrom(StoredSettings(parser, programPath));
    ApplyCheckOptions(parser, options.checks);

    // The format option is declared with "gnu" as its default, so an unset --format reads as "gnu"
    // and only a value given explicitly can be refused.
    const QString format = parser.value(QStringLiteral("format"));
    if (format == u"gnu") {
        options.format = OutputFormat::Gnu;
    } else if (format == u"report") {
        options.format = OutputFormat::Report;
    } else if (format == u"json") {
        options.format = OutputFormat::Json;
    } else if (format == u"sarif") {
        options.format = OutputFormat::Sarif;
    } else {
        throw Refusal{
            QStringLiteral("--format: можно gnu, report, json или sarif, а не «%1».").arg(format)};
    }
    // The default is never below 1, even when idealThreadCount reports 0 or less. An explicit
    // --jobs is held to 1 to 1024.
    options.jobs = std::max(1, QThread::idealThreadCount());
    if (parser.isSet(QStringLiteral("jobs")))
        options.jobs =
            ReadNumber(QStringLiteral("jobs"), parser.value(QStringLiteral("jobs")), 1, 1024);
    options.quiet = parser.isSet(QStringLiteral("quiet"));
    options.lsp = parser.isSet(QStringLiteral("lsp"));
    options.diff = parser.isSet(QStringLiteral("diff"));
    options.fix = parser.isSet(QStringLiteral("fix"));
    options.trackChanges = parser.isSet(QStringLiteral("track-changes"));
    // Refused here, before the file list is even looked at, so this message comes before any
    // message about files or --lsp.
    if (options.trackChanges && !options.fix)
        throw Refusal{QStringLiteral("--track-changes действует только вместе с --fix.")};

    options.files = parser.positionalArguments();
    // In server mode the editor supplies the text, so any positional argument is refused. The
    // early return skips the check that at least one file was given.
    if (options.lsp) {
        if (options.diff || options.fix)
            throw Refusal{QStringLiteral("--lsp не сочетается с --diff и --fix.")};
        if (!options.files.isEmpty()) {
            throw Refusal{
                QStringLiteral("--lsp: файлы не указываются, их передаёт редактор (лишнее: «%1»).")
                    .arg(options.files.first())};
        }
        return options;
    }
    // "-" counts as a file here; it stands for standard input.
    if (options.files.isEmpty()) {
        throw Refusal{QStringLiteral("Не указан ни один файл (для стандартного ввода — «-»).")};
    }
    return options;
}

}  // namespace

// Each branch either assigns its field or throws before doing so. So on a refusal `checks` keeps
// that option's previous value, and the caught message is returned instead of propagating.
QString ApplyCheckOption(const QString& name, const QString& value, CheckInputs& checks) {
    try {
        if (name == u"checks") {
            ApplyCheckList(value, checks);
        } else if (name == u"excerpt") {
            checks.ExcerptLength =
                ReadNumber(name, value, kExcerptLengthRange.Minimum, kExcerptLengthRange.Maximum);
        } else if (name == u"skip") {
            checks.ParagraphSkip =
                ReadNumber(name, value, kParagraphSkipRange.Minimum, kParagraphSkipRange.Maximum);
        } else if (name == u"separator") {
            // Exactly one UTF-16 unit; a value of one unit that is a lone surrogate is refused as
            // well.
            if (value.size() != 1 || !AllSingleUnits(value)) {
                throw Refusal{
                    QStringLiteral("--separator: нужен ровно один знак, а не «%1».").arg(value)};
            }
            checks.SpeakerSeparator = value.toStdU16String();
        } else if (name == u"pair") {
            // One unit gives an opening mark alone; two give opening and closing.
            if (value.isEmpty() || value.size() > 2 || !AllSingleUnits(value)) {
                throw Refusal{QStringLiteral("--pair: нужны один или два знака (открывающий и "
                                             "закрывающий), а не «%1».")
                                  .arg(value)};
            }
            checks.CustomPair = value.toStdU16String();
        } else {
            // An unknown name is reported without a throw and leaves `checks` untouched.
            return QStringLiteral("неизвестный параметр «%1».").arg(name);
        }
    } catch (const Refusal& refusal) {
        return refusal.message;
    }
    return {};
}

// Only %1 is a numbered place marker, so arg fills in the job count alone. The %f, %l, %v and %m
// of the Vim lines are left as they stand.
QString HelpText(int defaultJobs) {
    return QStringLiteral(
               "Использование: morv-check [параметры] ФАЙЛ...\n"
               "               morv-check --lsp [параметры проверок]\n"
               "Проверяет расшифровки так же, как окно Morv: парные знаки «», “”, () и свою "
               "пару,\n"
               "чередование говорящих. Файлы читаются так же, как в Morv; «-» — стандартный "
               "ввод\n"
               "(UTF-8). Без параметров проверок действуют настройки окна: тот Morv.ini,\n"
               "который прочитал бы Morv рядом с morv-check (или Morv из PATH): рядом с\n"
               "программой или ~/.config/morv/Morv.ini; без него — значения окна по умолчанию.\n"
               "\n"
               "Проверки:\n"
               "  --checks СПИСОК    что проверять, через запятую: speakers (чередование),\n"
               "                     guillemets («»), quotes (“”), parentheses (()), custom\n"
               "                     (своя пара); пустой список — ничего\n"
               "  --pair ОЗ          своя пара: открывающий и закрывающий знак (один знак —\n"
               "                     только открывающий)\n"
               "  --excerpt N        длина отрывка в находке, от 0 до 1000\n"
               "  --skip K           сколько знаков пропускать в начале абзаца, от 0 до 1000\n"
               "  --separator З      знак между говорящим и его словами\n"
               "  --settings ПУТЬ    взять настройки из этого Morv.ini (файл только читается)\n"
               "\n"
               "Вывод:\n"
               "  --format ФОРМАТ    gnu (по умолчанию): «ФАЙЛ:СТРОКА:СТОЛБЕЦ: warning: "
               "...»,\n"
               "                     как у компиляторов, по порядку текста, и строка\n"
               "                     состояния как note;\n"
               "                     report: отчёт, строка состояния и сообщения, как в окне;\n"
               "                     json: один документ JSON;\n"
               "                     sarif: журнал SARIF 2.1.0 для средств просмотра кода\n"
               "  --jobs N           сколько файлов проверять одновременно (по умолчанию %1)\n"
               "  --quiet            ничего не выводить, только код завершения\n"
               "  -h, --help         показать эту справку и выйти\n"
               "  -v, --version      показать версию и выйти\n"
               "\n"
               "Исправления (только уверенные: первое место, оценённое втрое выше второго):\n"
               "  --diff             вывести исправления единым diff (для patch -p0); находки\n"
               "                     не выводятся, сводка — в поток ошибок\n"
               "  --fix              внести исправления в сами файлы: .txt — байт в байт вне\n"
               "                     исправлений, .docx и .odt — как при сохранении в окне\n"
               "  --track-changes    с --fix: записать правки в .docx/.odt как исправления\n"
               "                     Код завершения с ними: 0 — после исправлений ничего не\n"
               "                     осталось, 1 — что-то осталось, 2 — файл не прочитан или\n"
               "                     не записан (тогда он не изменён)\n"
               "\n"
               "Редакторы:\n"
               "  --lsp              работать сервером Language Server Protocol на стандартных\n"
               "                     вводе и выводе (файлы не указываются)\n"
               "\n"
               "Строки считаются так, как их показывает окно (абзацы и переносы строки), с 1.\n"
               "Столбец в gnu — как у GCC: позиция на экране с 1, табуляция — до следующей\n"
               "из позиций 9, 17, 25..., широкие знаки (китайские, японские) — по две; в json\n"
               "и sarif — номер знака в строке. Если проверка идёт дольше секунды, а поток\n"
               "ошибок — терминал, в нём видно, сколько файлов и мегабайт проверено.\n"
               "\n"
               "Код завершения: 0 — ничего не найдено, 1 — есть находки, 2 — ошибка (файл не\n"
               "прочитан, неверный параметр); остальные файлы при ошибке всё равно "
               "проверяются.\n"
               "\n"
               "Vim:   :setlocal makeprg=morv-check\\ % errorformat=%f:%l:%v:\\ %m | make\n"
               "       vim --cmd 'set errorformat=%f:%l:%v:\\ %m' -q находки.txt\n"
               "Emacs: M-x compile RET morv-check расшифровка.txt RET\n")
        .arg(defaultJobs);
}

// Builds the parser and returns either options or a message. The message is the help, the version,
// or an error with exit status 2. parse is used rather than process, so the parser never prints or
// exits by itself.
ParsedCommandLine ParseCommandLine(const QStringList& arguments, const QString& programPath) {
    QCommandLineParser parser;
    // Options that take a value, declared with an empty description and the value name shown in
    // messages.
    const auto valued = [](const char* name, const char* valueName) {
        return QCommandLineOption(QString::fromLatin1(name), QString(),
                                  QString::fromUtf8(valueName));
    };
    parser.addOptions({
        valued("excerpt", "N"),
        valued("skip", "K"),
        valued("separator", "З"),
        valued("pair", "ОЗ"),
        valued("checks", "СПИСОК"),
        valued("settings", "ПУТЬ"),
        QCommandLineOption(QStringLiteral("format"), QString(), QStringLiteral("ФОРМАТ"),
                           QStringLiteral("gnu")),
        valued("jobs", "N"),
        QCommandLineOption(QStringLiteral("quiet")),
        QCommandLineOption(QStringLiteral("lsp")),
        QCommandLineOption(QStringLiteral("diff")),
        QCommandLineOption(QStringLiteral("fix")),
        QCommandLineOption(QStringLiteral("track-changes")),
        QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}),
        QCommandLineOption(QStringList{QStringLiteral("v"), QStringLiteral("version")}),
    });

    ParsedCommandLine parsed;
    const QString tryHelp = QStringLiteral("\nПодробнее: morv-check --help\n");
    // Unknown options or missing values fail here, before --help is looked at, so they end with 2
    // even when --help was given too.
    if (!parser.parse(arguments)) {
        parsed.message = QStringLiteral("morv-check: ") + parser.errorText() + tryHelp;
        parsed.exitStatus = 2;
        return parsed;
    }
    // Help and version are checked before any option value is read, so they print even when other
    // values would be refused. They keep the exit status of 0.
    if (parser.isSet(QStringLiteral("help"))) {
        parsed.message = HelpText(std::max(1, QThread::idealThreadCount()));
        return parsed;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        parsed.message = QStringLiteral("morv-check " MORV_VERSION "\n");
        return parsed;
    }
    // On a refusal `options` stays empty, which the caller takes as the sign to print the message
    // and end.
    try {
        parsed.options = ReadOptions(parser, programPath);
    } catch (const Refusal& refusal) {
        parsed.message = QStringLiteral("morv-check: ") + refusal.message + tryHelp;
        parsed.exitStatus = 2;
    }
    return parsed;
}

}  // namespace morv::cli
