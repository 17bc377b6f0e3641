// What the user is told when a file cannot be opened as a transcript: one sentence naming the
// file and what is wrong, and where it helps, what to do.
#pragma once

#include <QString>

namespace morv {

// The formats Morv reads, as one sentence for the end of a message.
QString FormatsReadSentence();

QString NotFoundMessage(const QString& name);
QString FolderMessage(const QString& name);
QString NotRegularFileMessage(const QString& name);
QString UnreadableMessage(const QString& name, const QString& why);
QString EmptyFileMessage(const QString& name);
QString TooBigFileMessage(const QString& name);
QString TooBigUnpackedMessage(const QString& name);
// The document's text would be longer than `limit` characters (paragraph_builder.h).
QString TooLongTextMessage(const QString& name, qsizetype limit);
QString OutOfMemoryMessage(const QString& name);
QString DamagedArchiveMessage(const QString& name);
QString MissingPartMessage(const QString& name, const QString& part);
// The package holds the document's text part more than once: programs differ in which they show.
QString RepeatedPartMessage(const QString& name, const QString& part);
QString MalformedXmlMessage(const QString& name, const QString& part, qint64 line, qint64 column);
QString PasswordMessage(const QString& name);
QString OtherArchiveMessage(const QString& name);
QString LegacyWordMessage(const QString& name);
QString RtfMessage(const QString& name);
QString PdfMessage(const QString& name);
QString BinaryMessage(const QString& name);

// Not an error: why a document read through an imported HTML page is saved under a new name.
QString ImportedHtmlMessage(const QString& name);

}  // namespace morv
