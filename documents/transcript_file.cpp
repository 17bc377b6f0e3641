#include "documents/transcript_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamReader>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "documents/body_text.h"
#include "documents/docx_alt_chunks.h"
#include "documents/docx_package.h"
#include "documents/native_file_names.h"
#include "documents/odt_writer.h"
#include "documents/piecewise_read.h"
#include "documents/plain_text.h"
#include "documents/read_messages.h"
#include "documents/replacing_write.h"
#include "documents/zip_archive.h"
#include "file_save/replace_file.h"

namespace morv {
namespace {

constexpr qint64 kSmallPartLimit = 1 << 20;  // a package's mimetype, manifest or relationships

std::atomic<int> rewritingInPlace{0};  // SavesRewritingInPlace

QString FileNameOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

Transcript Success(QString text, TranscriptFormat format, TextLayout layout = {}) {
    Transcript transcript;
    transcript.text = std::move(text);
    transcript.format = format;
    transcript.layout = std::move(layout);
    return transcript;
}

TranscriptReading FromBody(const QString& name, const QString& part, const BodyText& body,
                           TranscriptFormat format) {
    if (body.Succeeded())
        return Success(body.Value(), format);
    if (body.IsStopped())
        return Stopped{};
    const BodyFault fault = body.Message();
    switch (fault.kind) {
        case BodyFaultKind::kMalformed:
            break;
        case BodyFaultKind::kNotText:
            return Failure{OtherArchiveMessage(name)};
        case BodyFaultKind::kTooLong:
            return Failure{TooLongTextMessage(name, fault.textLimit)};
    }
    return Failure{MalformedXmlMessage(name, part, fault.line, fault.column)};
}

// What to tell the user when a part could not be read.
QString PartFailure(const QString& name, const char* part, ZipFault fault) {
    switch (fault) {
        case ZipFault::kMissing:
            return MissingPartMessage(name, QString::fromUtf8(part));
        case ZipFault::kTooBig:
            return TooBigUnpackedMessage(name);
        case ZipFault::kDamaged:
            break;
    }
    return DamagedArchiveMessage(name);
}

// A part that was not read, as the reading of the whole file.
TranscriptReading PartNotRead(const QString& name, const char* part, const ZipEntry& entry) {
    if (entry.IsStopped())
        return Stopped{};
    return Failure{PartFailure(name, part, entry.Message())};
}

// A package's main part is unpacked in the first quarter of a read and parsed in the rest.
constexpr qint64 kUnpacked = kWholeWork / 4;

TranscriptReading ReadOdt(const QString& name, const ZipArchive& archive,
                          const KeepGoing& keepGoing) {
    const ZipEntry mimeType = archive.Read("mimetype", kSmallPartLimit);
    if (mimeType.Succeeded() &&
        !mimeType.Value().trimmed().startsWith("application/vnd.oasis.opendocument.text")) {
        return Failure{OtherArchiveMessage(name)};
    }
    const ZipEntry manifest = archive.Read("META-INF/manifest.xml", kSmallPartLimit);
    if (manifest.ValueOr({}).contains("encryption-data"))
        return Failure{PasswordMessage(name)};
    if (archive.Count("content.xml") > 1)
        return Failure{RepeatedPartMessage(name, QStringLiteral("content.xml"))};
    const ZipEntry content =
        archive.Read("content.xml", kUnpackedLimit, StepOf(keepGoing, 0, kUnpacked));
    if (!content.Succeeded())
        return PartNotRead(name, "content.xml", content);
    return FromBody(name, QStringLiteral("content.xml"),
                    ReadOdtBody(content.Value(), StepOf(keepGoing, kUnpacked, kWholeWork)),
                    TranscriptFormat::Odt);
}

TranscriptReading ReadDocx(const QString& name, const ZipArchive& archive,
                           const KeepGoing& keepGoing) {
    const QByteArray part = MainDocumentPart(archive);
    if (archive.Count(part.constData()) > 1)
        return Failure{RepeatedPartMessage(name, QString::fromUtf8(part))};
    const ZipEntry document =
        archive.Read(part.constData(), kUnpackedLimit, StepOf(keepGoing, 0, kUnpacked));
    if (!document.Succeeded())
        return PartNotRead(name, part.constData(), document);
    if (std::optional<BodyText> imported =
            ReadDocxBodyWithAltChunks(archive, part, document.Value())) {
        TranscriptReading reading =
            FromBody(name, QString::fromUtf8(part), *imported, TranscriptFormat::Docx);
        if (reading.Succeeded())
            reading.Value().saveAsOnlyReason = ImportedHtmlMessage(name);
        return reading;
    }
    return FromBody(name, QString::fromUtf8(part),
                    ReadDocxBody(document.Value(), StepOf(keepGoing, kUnpacked, kWholeWork)),
                    TranscriptFormat::Docx);
}

TranscriptReading ReadPackage(const QString& name, const QByteArray& bytes,
                              const KeepGoing& keepGoing) {
    const std::unique_ptr<ZipArchive> archive = ZipArchive::Open(bytes);
    if (!archive)
        return Failure{DamagedArchiveMessage(name)};
    if (archive->Has("mimetype") || archive->Has("content.xml"))
        return ReadOdt(name, *archive, keepGoing);
    if (archive->Has("[Content_Types].xml") || archive->Has("_rels/.rels"))
        return ReadDocx(name, *archive, keepGoing);
    return Failure{OtherArchiveMessage(name)};
}

// A flat OpenDocument file (.fodt) is one XML file; it says so near its start.
bool LooksLikeFlatOdt(const QByteArray& bytes) {
    const QByteArray head = bytes.left(4096);
    return head.contains("<office:document") &&
           head.contains("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
}

TranscriptSaving SaveFailure(const QString& path, const QString& why) {
    return Failure{
        QStringLiteral("Не удалось сохранить файл «%1»: %2.").arg(FileNameOf(path), why)};
}

// Why a save to `path` failed, in the user's words where the reason is a common one; `error`
// is the errno of the step that failed.
QString SaveFailureReason(const QString& path, int error, qint64 size) {
    if (error == ENOSPC) {
        return QStringLiteral("на диске не хватает места (файлу нужно %1)")
            .arg(QLocale(QLocale::Russian)
                     .formattedDataSize(size, 1, QLocale::DataSizeTraditionalFormat));
    }
    if (error == EDQUOT)
        return QStringLiteral("исчерпана ваша квота на диске");
    if (error == EPERM)
        return QStringLiteral("система не разрешает изменить этот файл");
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable())
        return QStringLiteral("файл доступен только для чтения");
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return QStringLiteral("папки «%1» нет").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isWritable() && !info.exists()) {
        return QStringLiteral("нет прав на запись в папку «%1»")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file at `path` rewritten in place, as Morv.ini is (file_save/replace_file.h).
TranscriptSaving RewriteInPlace(const QString& path, const QByteArray& bytes,
                                const KeepGoing& keepGoing) {
    // Once begun, a rewrite in place must end: a file stopped half-way would be lost.
    if (!GoOn(keepGoing, 0, bytes.size()))
        return Stopped{};
    ++rewritingInPlace;
    const FileReplacing rewritten = ReplaceWholeFile(
        QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), bytes.size()));
    --rewritingInPlace;
    if (rewritten.Succeeded())
        return {};
    return SaveFailure(path, SaveFailureReason(path, rewritten.Message().value(), bytes.size()));
}

// By the save policy Morv.ini follows too: a new file renamed over the old one, or the old one
// rewritten in place when only the folder is closed to the user, or when a rename would split
// the file from its other hard links.
TranscriptSaving WriteAtomically(const QString& path, const QByteArray& bytes,
                                 const KeepGoing& keepGoing) {
    if (NativeFileName(path)) {
        // Written under this name, the text would go to another file, named with U+FFFD.
        return SaveFailure(path, QStringLiteral("имя файла не в кодировке UTF-8, и Morv не может "
                                                "записать его на место; сохраните текст под "
                                                "другим именем"));
    }
    if (QFileInfo(path).isDir())
        return SaveFailure(path, QStringLiteral("это папка"));
    if (MustRewriteInPlace(WriteTarget(QFile::encodeName(path).toStdString())))
        return RewriteInPlace(path, bytes, keepGoing);
    const ReplacingWrite written = WriteReplacing(path, bytes, keepGoing);
    if (written.Succeeded())
        return {};
    if (written.IsStopped())
        return Stopped{};
    // Only a folder closed to the user: the file itself may still be rewritten in place.
    const int error = written.Message().value();
    if (error == EACCES || error == EPERM)
        return RewriteInPlace(path, bytes, keepGoing);
    return SaveFailure(path, SaveFailureReason(path, error, bytes.size()));
}

// The first character of `paneText` that `encoding` cannot store, for the message.
QString FirstUnstorable(const QString& paneText, TextEncoding encoding) {
    for (qsizetype i = 0; i < paneText.size(); ++i) {
        const QString c = paneText.mid(i, 1);
        if (!EncodePlainText(c, {encoding, LineEnding::CrLf}))
            return c;
    }
    return {};
}

TranscriptReading ReadBytes(const QString& fileName, const QByteArray& bytes,
                            std::optional<TextEncoding> encoding, const KeepGoing& keepGoing) {
    if (bytes.isEmpty())
        return Failure{EmptyFileMessage(fileName)};
    if (LooksLikeZip(bytes))
        return ReadPackage(fileName, bytes, keepGoing);
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))  // the container of Word 97
        return Failure{LegacyWordMessage(fileName)};
    if (bytes.startsWith("{\\rtf"))
        return Failure{RtfMessage(fileName)};
    if (bytes.startsWith("%PDF-"))
        return Failure{PdfMessage(fileName)};
    if (LooksLikeFlatOdt(bytes)) {
        return FromBody(fileName, fileName, ReadOdtBody(bytes, keepGoing), TranscriptFormat::Odt);
    }
    if (!GoOn(keepGoing, 0, bytes.size()))
        return Stopped{};
    DecodedText decoded = DecodePlainText(bytes, encoding);
    if (!GoOn(keepGoing, bytes.size(), bytes.size()))
        return Stopped{};
    // Text has no NUL (UTF-16 text has none once decoded); pictures and programs have plenty.
    if (decoded.hasCodeUnitZero)
        return Failure{BinaryMessage(fileName)};
    Transcript transcript =
        Success(std::move(decoded.text), TranscriptFormat::PlainText, decoded.layout);
    transcript.undecodableLines = std::move(decoded.undecodableLines);
    // Decoding turned every line end into CR LF; only a frame mark would still break a paragraph.
    transcript.inPaneForm = !decoded.hasFrameMarks;
    return transcript;
}

// Reads the rest of an open file, which had `size` bytes when opened.
TranscriptFileReading ReadOpenFile(QFile& file, const QString& name, qint64 size,
                                   QDateTime modified, const KeepGoing& keepGoing) {
    PiecesRead read = ReadInPieces(file, size, kUnpackedLimit, keepGoing);
    if (read.IsStopped())
        return Stopped{};
    if (read.Failed()) {
        return Failure{read.Message() == PieceFault::kTooBig
                           ? TooBigFileMessage(name)
                           : UnreadableMessage(name, file.errorString())};
    }
    return TranscriptFile{std::move(read).Value(), std::move(modified)};
}

TranscriptFileReading ReadFile(const QString& path, const KeepGoing& keepGoing) {
    const QFileInfo info(path);
    const QString name = FileNameOf(path);
    if (!info.exists())
        return Failure{NotFoundMessage(name)};
    if (info.isDir())
        return Failure{FolderMessage(name)};
    if (!info.isFile())
        return Failure{NotRegularFileMessage(name)};  // a pipe or device would never end
    if (info.size() > kUnpackedLimit)
        return Failure{TooBigFileMessage(name)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Failure{UnreadableMessage(
            name, info.isReadable() ? file.errorString() : QStringLiteral("нет прав на чтение"))};
    }
    return ReadOpenFile(file, name, info.size(), info.lastModified(), keepGoing);
}

// A file whose name Qt cannot carry, opened by the bytes of its name. Its modification time
// is left unknown: no one can look at the file again by its name to compare.
TranscriptFileReading ReadNativeFile(const QByteArray& nativePath, const QString& name,
                                     const KeepGoing& keepGoing) {
    // Not blocking: a pipe with no writer would otherwise keep the open waiting.
    const int descriptor = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return Failure{NotFoundMessage(name)};
        return Failure{UnreadableMessage(name, errno == EACCES
                                                   ? QStringLiteral("нет прав на чтение")
                                                   : QString::fromLocal8Bit(std::strerror(errno)))};
    }
    QFile file;
    file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return Failure{UnreadableMessage(name, QString::fromLocal8Bit(std::strerror(errno)))};
    if (S_ISDIR(status.st_mode))
        return Failure{FolderMessage(name)};
    if (!S_ISREG(status.st_mode))
        return Failure{NotRegularFileMessage(name)};
    if (status.st_size > kUnpackedLimit)
        return Failure{TooBigFileMessage(name)};
    return ReadOpenFile(file, name, status.st_size, QDateTime(), keepGoing);
}

// The file read in the first part of the whole, its contents turned into text in the rest.
constexpr qint64 kFileRead = kWholeWork * 2 / 5;

}  // namespace

TranscriptFileReading ReadTranscriptFile(const QString& path, const KeepGoing& keepGoing) {
    try {
        if (const std::optional<QByteArray> native = NativeFileName(path))
            return ReadNativeFile(*native, FileNameOf(path), keepGoing);
        return ReadFile(path, keepGoing);
    } catch (const std::bad_alloc&) {
        return Failure{OutOfMemoryMessage(FileNameOf(path))};
    }
}

QString TranscriptFileName(const QString& path) {
    return FileNameOf(path);
}

TranscriptReading ReadTranscriptBytes(const QString& fileName, const QByteArray& bytes,
                                      std::optional<TextEncoding> encoding,
                                      const KeepGoing& keepGoing) {
    try {
        return ReadBytes(fileName, bytes, encoding, keepGoing);
    } catch (const std::bad_alloc&) {
        return Failure{OutOfMemoryMessage(fileName)};
    }
}

TranscriptReading ReadTranscript(const QString& path, std::optional<TextEncoding> encoding,
                                 const KeepGoing& keepGoing) {
    const TranscriptFileReading file = ReadTranscriptFile(path, StepOf(keepGoing, 0, kFileRead));
    if (!file.Succeeded())
        return file.PassOn<Transcript>();
    return ReadTranscriptBytes(FileNameOf(path), file.Value().bytes, encoding,
                               StepOf(keepGoing, kFileRead, kWholeWork));
}

QString EncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return QStringLiteral("UTF-8");
        case TextEncoding::Utf8WithBom:
            return QStringLiteral("UTF-8 (BOM)");
        case TextEncoding::Utf16LE:
            return QStringLiteral("UTF-16LE");
        case TextEncoding::Utf16BE:
            return QStringLiteral("UTF-16BE");
        case TextEncoding::Windows1251:
            return QStringLiteral("Windows-1251");
        case TextEncoding::Koi8R:
            return QStringLiteral("KOI8-R");
        case TextEncoding::Ibm866:
            return QStringLiteral("DOS (CP866)");
        case TextEncoding::Iso8859_5:
            return QStringLiteral("ISO-8859-5");
        case TextEncoding::MacCyrillic:
            return QStringLiteral("Mac Cyrillic");
    }
    return {};
}

std::vector<TextEncoding> TextEncodings() {
    return {TextEncoding::Utf8,    TextEncoding::Utf8WithBom, TextEncoding::Utf16LE,
            TextEncoding::Utf16BE, TextEncoding::Windows1251, TextEncoding::Koi8R,
            TextEncoding::Ibm866,  TextEncoding::Iso8859_5,   TextEncoding::MacCyrillic};
}

// Asked before every save, so it encodes no more than it must: Unicode stores everything, and
// a code page is asked about each distinct character once.
bool CanStoreIn(const QString& paneText, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
        case TextEncoding::Utf8WithBom:
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE:
            return true;
        default:
            break;
    }
    std::vector<bool> seen(0x10000, false);
    QString distinct;
    for (const QChar c : paneText) {
        if (c.unicode() >= 0x80 && !seen[c.unicode()]) {
            seen[c.unicode()] = true;
            distinct += c;
        }
    }
    return EncodePlainText(distinct, {encoding, LineEnding::CrLf}).has_value();
}

// Turning the text into bytes takes the first part of a save, writing them the rest.
constexpr qint64 kEncoded = kWholeWork * 3 / 10;

TranscriptSaving SaveTranscriptText(const QString& path, const QString& paneText,
                                    const TextLayout& layout, const KeepGoing& keepGoing) {
    if (!GoOn(keepGoing, 0, kWholeWork))
        return Stopped{};
    const std::optional<QByteArray> bytes = EncodePlainText(paneText, layout);
    if (!bytes) {
        return SaveFailure(path, QStringLiteral("в кодировке %1 нет знака «%2»")
                                     .arg(EncodingName(layout.encoding),
                                          FirstUnstorable(paneText, layout.encoding)));
    }
    return WriteAtomically(path, *bytes, StepOf(keepGoing, kEncoded, kWholeWork));
}

TranscriptSaving SaveTranscriptBytes(const QString& path, const QByteArray& bytes,
                                     const KeepGoing& keepGoing) {
    return WriteAtomically(path, bytes, keepGoing);
}

TranscriptSaving SaveTranscriptOdt(const QString& path, const QString& paneText,
                                   const KeepGoing& keepGoing) {
    if (!GoOn(keepGoing, 0, kWholeWork))
        return Stopped{};
    const NewZip package = OdtPackage(paneText);
    if (!package.Succeeded())
        return SaveFailure(path, QStringLiteral("не удалось собрать документ OpenDocument"));
    return WriteAtomically(path, package.Value(), StepOf(keepGoing, kEncoded, kWholeWork));
}

int SavesRewritingInPlace() {
    return rewritingInPlace.load();
}

}  // namespace morv
