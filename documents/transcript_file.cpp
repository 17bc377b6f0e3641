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

TranscriptReading Failure(QString message) {
    TranscriptReading reading;
    reading.error = std::move(message);
    return reading;
}

TranscriptReading Stopped() {
    TranscriptReading reading;
    reading.stopped = true;
    return reading;
}

TranscriptReading Success(QString text, TranscriptFormat format, TextLayout layout = {}) {
    TranscriptReading reading;
    reading.transcript.emplace();
    reading.transcript->text = std::move(text);
    reading.transcript->format = format;
    reading.transcript->layout = std::move(layout);
    return reading;
}

TranscriptReading FromBody(const QString& name, const QString& part, const BodyText& body,
                           TranscriptFormat format) {
    switch (body.status) {
        case BodyTextStatus::kRead:
            break;
        case BodyTextStatus::kMalformed:
            return Failure(MalformedXmlMessage(name, part, body.line, body.column));
        case BodyTextStatus::kNotText:
            return Failure(OtherArchiveMessage(name));
        case BodyTextStatus::kTooLong:
            return Failure(TooLongTextMessage(name, body.textLimit));
        case BodyTextStatus::kStopped:
            return Stopped();
    }
    return Success(body.text, format);
}

// The failure to report when a part could not be read; empty when it was.
QString PartFailure(const QString& name, const char* part, ZipReadStatus status) {
    switch (status) {
        case ZipReadStatus::kRead:
            break;
        case ZipReadStatus::kMissing:
            return MissingPartMessage(name, QString::fromUtf8(part));
        case ZipReadStatus::kTooBig:
            return TooBigUnpackedMessage(name);
        case ZipReadStatus::kDamaged:
            return DamagedArchiveMessage(name);
        case ZipReadStatus::kStopped:
            break;  // told apart by the caller
    }
    return {};
}

// A package's main part is unpacked in the first quarter of a read and parsed in the rest.
constexpr qint64 kUnpacked = kWholeWork / 4;

TranscriptReading ReadOdt(const QString& name, const ZipArchive& archive,
                          const KeepGoing& keepGoing) {
    const ZipEntry mimeType = archive.Read("mimetype", kSmallPartLimit);
    if (mimeType.status == ZipReadStatus::kRead &&
        !mimeType.bytes.trimmed().startsWith("application/vnd.oasis.opendocument.text")) {
        return Failure(OtherArchiveMessage(name));
    }
    const ZipEntry manifest = archive.Read("META-INF/manifest.xml", kSmallPartLimit);
    if (manifest.bytes.contains("encryption-data"))
        return Failure(PasswordMessage(name));
    const ZipEntry content =
        archive.Read("content.xml", kUnpackedLimit, StepOf(keepGoing, 0, kUnpacked));
    if (content.status == ZipReadStatus::kStopped)
        return Stopped();
    if (const QString failure = PartFailure(name, "content.xml", content.status);
        !failure.isEmpty()) {
        return Failure(failure);
    }
    return FromBody(name, QStringLiteral("content.xml"),
                    ReadOdtBody(content.bytes, StepOf(keepGoing, kUnpacked, kWholeWork)),
                    TranscriptFormat::Odt);
}

TranscriptReading ReadDocx(const QString& name, const ZipArchive& archive,
                           const KeepGoing& keepGoing) {
    const QByteArray part = MainDocumentPart(archive);
    const ZipEntry document =
        archive.Read(part.constData(), kUnpackedLimit, StepOf(keepGoing, 0, kUnpacked));
    if (document.status == ZipReadStatus::kStopped)
        return Stopped();
    if (const QString failure = PartFailure(name, part.constData(), document.status);
        !failure.isEmpty()) {
        return Failure(failure);
    }
    if (std::optional<BodyText> imported =
            ReadDocxBodyWithAltChunks(archive, part, document.bytes)) {
        TranscriptReading reading =
            FromBody(name, QString::fromUtf8(part), *imported, TranscriptFormat::Docx);
        reading.transcript->saveAsOnlyReason = ImportedHtmlMessage(name);
        return reading;
    }
    return FromBody(name, QString::fromUtf8(part),
                    ReadDocxBody(document.bytes, StepOf(keepGoing, kUnpacked, kWholeWork)),
                    TranscriptFormat::Docx);
}

TranscriptReading ReadPackage(const QString& name, const QByteArray& bytes,
                              const KeepGoing& keepGoing) {
    const std::unique_ptr<ZipArchive> archive = ZipArchive::Open(bytes);
    if (!archive)
        return Failure(DamagedArchiveMessage(name));
    if (archive->Has("mimetype") || archive->Has("content.xml"))
        return ReadOdt(name, *archive, keepGoing);
    if (archive->Has("[Content_Types].xml") || archive->Has("_rels/.rels"))
        return ReadDocx(name, *archive, keepGoing);
    return Failure(OtherArchiveMessage(name));
}

// A flat OpenDocument file (.fodt) is one XML file; it says so near its start.
bool LooksLikeFlatOdt(const QByteArray& bytes) {
    const QByteArray head = bytes.left(4096);
    return head.contains("<office:document") &&
           head.contains("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
}

QString SaveFailure(const QString& path, const QString& why) {
    return QStringLiteral("Не удалось сохранить файл «%1»: %2.").arg(FileNameOf(path), why);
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

// By the save policy Morv.ini follows too: a new file renamed over the old one, or the old one
// rewritten in place when only the folder is closed to the user.
QString WriteAtomically(const QString& path, const QByteArray& bytes, const KeepGoing& keepGoing) {
    if (NativeFileName(path)) {
        // Written under this name, the text would go to another file, named with U+FFFD.
        return SaveFailure(path, QStringLiteral("имя файла не в кодировке UTF-8, и Morv не может "
                                                "записать его на место; сохраните текст под "
                                                "другим именем"));
    }
    if (QFileInfo(path).isDir())
        return SaveFailure(path, QStringLiteral("это папка"));
    const ReplacingWrite written = WriteReplacing(path, bytes, keepGoing);
    if (written.ok)
        return {};
    if (written.stopped)
        return SaveStoppedMessage(path);
    // Only a folder closed to the user: the file itself may still be rewritten in place,
    // as Morv.ini is.
    if (written.error == EACCES || written.error == EPERM) {
        // Once begun, a rewrite in place must end: a file stopped half-way would be lost.
        if (!GoOn(keepGoing, 0, bytes.size()))
            return SaveStoppedMessage(path);
        int error = 0;
        ++rewritingInPlace;
        const bool rewritten =
            ReplaceWholeFile(QFile::encodeName(path).toStdString(),
                             std::string_view(bytes.constData(), bytes.size()), &error);
        --rewritingInPlace;
        if (rewritten)
            return {};
        return SaveFailure(path, SaveFailureReason(path, error, bytes.size()));
    }
    return SaveFailure(path, SaveFailureReason(path, written.error, bytes.size()));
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
        return Failure(EmptyFileMessage(fileName));
    if (LooksLikeZip(bytes))
        return ReadPackage(fileName, bytes, keepGoing);
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))  // the container of Word 97
        return Failure(LegacyWordMessage(fileName));
    if (bytes.startsWith("{\\rtf"))
        return Failure(RtfMessage(fileName));
    if (bytes.startsWith("%PDF-"))
        return Failure(PdfMessage(fileName));
    if (LooksLikeFlatOdt(bytes)) {
        return FromBody(fileName, fileName, ReadOdtBody(bytes, keepGoing), TranscriptFormat::Odt);
    }
    if (!GoOn(keepGoing, 0, bytes.size()))
        return Stopped();
    DecodedText decoded = DecodePlainText(bytes, encoding);
    if (!GoOn(keepGoing, bytes.size(), bytes.size()))
        return Stopped();
    // Text has no NUL (UTF-16 text has none once decoded); pictures and programs have plenty.
    if (decoded.hasCodeUnitZero)
        return Failure(BinaryMessage(fileName));
    TranscriptReading reading =
        Success(std::move(decoded.text), TranscriptFormat::PlainText, decoded.layout);
    reading.transcript->undecodableLines = std::move(decoded.undecodableLines);
    // Decoding turned every line end into CR LF; only a frame mark would still break a paragraph.
    reading.transcript->inPaneForm = !decoded.hasFrameMarks;
    return reading;
}

// The file read in the first part of the whole, its contents turned into text in the rest.
constexpr qint64 kFileRead = kWholeWork * 2 / 5;

// Reads the rest of an open file, which had `size` bytes when opened, into a transcript.
TranscriptReading ReadOpenFile(QFile& file, const QString& name, qint64 size,
                               std::optional<TextEncoding> encoding, const KeepGoing& keepGoing) {
    QByteArray bytes;
    switch (ReadInPieces(file, size, kUnpackedLimit, StepOf(keepGoing, 0, kFileRead), bytes)) {
        case PiecewiseRead::kRead:
            break;
        case PiecewiseRead::kFailed:
            return Failure(UnreadableMessage(name, file.errorString()));
        case PiecewiseRead::kTooBig:
            return Failure(TooBigFileMessage(name));
        case PiecewiseRead::kStopped:
            return Stopped();
    }
    return ReadBytes(name, bytes, encoding, StepOf(keepGoing, kFileRead, kWholeWork));
}

TranscriptReading ReadFile(const QString& path, std::optional<TextEncoding> encoding,
                           const KeepGoing& keepGoing) {
    const QFileInfo info(path);
    const QString name = FileNameOf(path);
    if (!info.exists())
        return Failure(NotFoundMessage(name));
    if (info.isDir())
        return Failure(FolderMessage(name));
    if (!info.isFile())
        return Failure(NotRegularFileMessage(name));  // a pipe or device would never end
    if (info.size() > kUnpackedLimit)
        return Failure(TooBigFileMessage(name));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Failure(UnreadableMessage(
            name, info.isReadable() ? file.errorString() : QStringLiteral("нет прав на чтение")));
    }
    return ReadOpenFile(file, name, info.size(), encoding, keepGoing);
}

// A file whose name Qt cannot carry, opened by the bytes of its name.
TranscriptReading ReadNativeFile(const QByteArray& nativePath, const QString& name,
                                 std::optional<TextEncoding> encoding, const KeepGoing& keepGoing) {
    // Not blocking: a pipe with no writer would otherwise keep the open waiting.
    const int descriptor = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return Failure(NotFoundMessage(name));
        return Failure(UnreadableMessage(name, errno == EACCES
                                                   ? QStringLiteral("нет прав на чтение")
                                                   : QString::fromLocal8Bit(std::strerror(errno))));
    }
    QFile file;
    file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return Failure(UnreadableMessage(name, QString::fromLocal8Bit(std::strerror(errno))));
    if (S_ISDIR(status.st_mode))
        return Failure(FolderMessage(name));
    if (!S_ISREG(status.st_mode))
        return Failure(NotRegularFileMessage(name));
    if (status.st_size > kUnpackedLimit)
        return Failure(TooBigFileMessage(name));
    return ReadOpenFile(file, name, status.st_size, encoding, keepGoing);
}

}  // namespace

TranscriptReading ReadTranscriptBytes(const QString& fileName, const QByteArray& bytes,
                                      std::optional<TextEncoding> encoding,
                                      const KeepGoing& keepGoing) {
    try {
        return ReadBytes(fileName, bytes, encoding, keepGoing);
    } catch (const std::bad_alloc&) {
        return Failure(OutOfMemoryMessage(fileName));
    }
}

TranscriptReading ReadTranscript(const QString& path, std::optional<TextEncoding> encoding,
                                 const KeepGoing& keepGoing) {
    try {
        if (const std::optional<QByteArray> native = NativeFileName(path))
            return ReadNativeFile(*native, FileNameOf(path), encoding, keepGoing);
        return ReadFile(path, encoding, keepGoing);
    } catch (const std::bad_alloc&) {
        return Failure(OutOfMemoryMessage(FileNameOf(path)));
    }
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

QString SaveTranscriptText(const QString& path, const QString& paneText, const TextLayout& layout,
                           const KeepGoing& keepGoing) {
    if (!GoOn(keepGoing, 0, kWholeWork))
        return SaveStoppedMessage(path);
    const std::optional<QByteArray> bytes = EncodePlainText(paneText, layout);
    if (!bytes) {
        return SaveFailure(path, QStringLiteral("в кодировке %1 нет знака «%2»")
                                     .arg(EncodingName(layout.encoding),
                                          FirstUnstorable(paneText, layout.encoding)));
    }
    return WriteAtomically(path, *bytes, StepOf(keepGoing, kEncoded, kWholeWork));
}

QString SaveTranscriptBytes(const QString& path, const QByteArray& bytes,
                            const KeepGoing& keepGoing) {
    return WriteAtomically(path, bytes, keepGoing);
}

QString SaveTranscriptOdt(const QString& path, const QString& paneText,
                          const KeepGoing& keepGoing) {
    if (!GoOn(keepGoing, 0, kWholeWork))
        return SaveStoppedMessage(path);
    const QByteArray bytes = OdtPackage(paneText);
    if (bytes.isEmpty())
        return SaveFailure(path, QStringLiteral("не удалось собрать документ OpenDocument"));
    return WriteAtomically(path, bytes, StepOf(keepGoing, kEncoded, kWholeWork));
}

int SavesRewritingInPlace() {
    return rewritingInPlace.load();
}

QString SaveStoppedMessage(const QString& path) {
    return QStringLiteral("Сохранение файла «%1» прервано.").arg(FileNameOf(path));
}

}  // namespace morv
