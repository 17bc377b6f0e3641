/*
 * Builds the Russian sentences the user sees when a file cannot be opened as a transcript, and one
 * notice about imported HTML. Most functions fill the file's name into a fixed template through
 * Named. Some then fill further placeholders with more arg calls, or append the sentence listing
 * the formats read. Nothing here keeps state, so the functions can be called in any order.
 */
#include "documents/read_messages.h"

#include <QLocale>

namespace morv {
namespace {

// The literal is decoded from UTF-8 first, because the templates hold Cyrillic letters; arg then
// puts `name` in place of %1.
QString Named(const char* text, const QString& name) {
    return QString::fromUtf8(text).arg(name);
}

}  // namespace

// This sentence is appended after the name has been filled in, so arg never scans it for
// placeholders.
QString FormatsReadSentence() {
    return QStringLiteral(
        "Morv открывает простой текст (.txt), документы Word (.docx) и OpenDocument (.odt).");
}

QString NotFoundMessage(const QString& name) {
    return Named("Файл «%1» не найден.", name);
}

QString FolderMessage(const QString& name) {
    return Named("«%1» — это папка, а не файл.", name);
}

QString NotRegularFileMessage(const QString& name) {
    return Named("«%1» — не обычный файл, его нельзя открыть как текст.", name);
}

QString UnreadableMessage(const QString& name, const QString& why) {
    // Named fills %1 with the name, then this arg takes the lowest placeholder left, %2, for
    // `why`.
    return Named("Не удалось прочитать файл «%1»: %2.", name).arg(why);
}

QString EmptyFileMessage(const QString& name) {
    return Named("Файл «%1» пуст: в нём нет текста.", name);
}

QString TooBigFileMessage(const QString& name) {
    return Named("Файл «%1» не открыт: он больше 512 МБ, а Morv открывает файлы не больше 512 МБ.",
                 name);
}

QString TooBigUnpackedMessage(const QString& name) {
    return Named(
        "Файл «%1» не открыт: текст документа после распаковки больше 512 МБ, а Morv открывает "
        "не больше 512 МБ. Скорее всего, файл повреждён.",
        name);
}

QString TooLongTextMessage(const QString& name, qsizetype limit) {
    // Same two-step filling as the other messages: the name goes into %1 first, then the formatted
    // limit into %2.
    return Named(
               "Файл «%1» не открыт: текст документа получается длиннее %2 знаков — больше, чем "
               "Morv открывает из документа такого размера. Скорее всего, файл повреждён или "
               "составлен нарочно.",
               name)
        .arg(QLocale(QLocale::Russian).toString(qint64{limit}));
}

QString OutOfMemoryMessage(const QString& name) {
    return Named("Файл «%1» не открыт: не хватило памяти.", name);
}

QString DamagedArchiveMessage(const QString& name) {
    return Named("Файл «%1» повреждён или недописан: его содержимое не распаковывается.", name);
}

QString MissingPartMessage(const QString& name, const QString& part) {
    // `part` goes into %2 after the name has filled %1.
    return Named("Файл «%1» повреждён: в нём нет текста документа (%2).", name).arg(part);
}

QString RepeatedPartMessage(const QString& name, const QString& part) {
    return Named(
               "Файл «%1» повреждён: текст документа (%2) записан в нём дважды, и разные программы "
               "покажут разный текст. Откройте файл в Word или LibreOffice, проверьте текст и "
               "сохраните его заново.",
               name)
        .arg(part);
}

QString MalformedXmlMessage(const QString& name, const QString& part, qint64 line, qint64 column) {
    // Each further arg fills the next placeholder in turn: part as %2, line as %3, column as %4.
    return Named("Файл «%1» повреждён: текст документа (%2) испорчен (строка %3, позиция %4).",
                 name)
        .arg(part)
        .arg(line)
        .arg(column);
}

QString PasswordMessage(const QString& name) {
    return Named(
        "Файл «%1» защищён паролем. Сохраните его без пароля в Word или LibreOffice и откройте "
        "снова.",
        name);
}

QString OtherArchiveMessage(const QString& name) {
    // The template ends in a space, which keeps this first sentence apart from the appended
    // formats sentence.
    return Named("Файл «%1» — не текстовый документ. ", name) + FormatsReadSentence();
}

QString LegacyWordMessage(const QString& name) {
    // Like the other messages ending in FormatsReadSentence, the template keeps a trailing space
    // before the appended sentence.
    return Named(
               "Файл «%1» — документ Word 97–2003 (.doc) или документ, защищённый паролем. "
               "Сохраните его в Word или LibreOffice как .docx (без пароля) и откройте снова. ",
               name) +
           FormatsReadSentence();
}

QString RtfMessage(const QString& name) {
    // The name is filled in before the formats sentence is appended, so that text is never scanned
    // for placeholders.
    return Named(
               "Файл «%1» — документ RTF. Сохраните его в Word или LibreOffice как .docx и "
               "откройте снова. ",
               name) +
           FormatsReadSentence();
}

QString PdfMessage(const QString& name) {
    return Named("Файл «%1» — документ PDF. ", name) + FormatsReadSentence();
}

QString BinaryMessage(const QString& name) {
    return Named("Файл «%1» — не текст (например, картинка или программа). ", name) +
           FormatsReadSentence();
}

QString ImportedHtmlMessage(const QString& name) {
    return Named(
        "Текст документа «%1» хранится в нём как вложенная веб-страница (HTML), как его "
        "сохраняют веб-редакторы. Записать правки обратно в эту страницу нельзя: сохраните "
        "текст под новым именем.",
        name);
}

}  // namespace morv
