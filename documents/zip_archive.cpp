/*
 * Wraps libzip for the document readers and writers. Reading opens a read-only archive over bytes
 * the caller holds, then reads entries by name under a size limit, asking keepGoing as it goes.
 * Writing builds a whole archive into an in-memory buffer source, and BufferBytes copies the
 * finished bytes out. Archive casts the opaque archive_ back to libzip's type.
 */
#include "documents/zip_archive.h"

#include <QScopeGuard>

#include <zip.h>

#include <cstring>
#include <vector>

#include "documents/zip_buffer.h"

namespace morv {
namespace {

zip_t* Archive(void* archive) {
    return static_cast<zip_t*>(archive);
}

}  // namespace

// The source is opened, its size asked, and everything read in one call. The scope guard closes it
// on every return. A short read counts as a failure.
NewZip BufferBytes(zip_source_t* buffer) {
    if (zip_source_open(buffer) != 0)
        return Failure{ZipWriteFault::kNotWritten};
    const auto closing = qScopeGuard([buffer] { zip_source_close(buffer); });
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return Failure{ZipWriteFault::kNotWritten};
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    if (zip_source_read(buffer, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
        return Failure{ZipWriteFault::kNotWritten};
    return bytes;
}

// These are the zip signatures of a local file header and of an end-of-central-directory record;
// an archive with no entries starts with the latter.
bool LooksLikeZip(const QByteArray& bytes) {
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

std::unique_ptr<ZipArchive> ZipArchive::Open(const QByteArray& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The source reads `bytes` where they are, without taking ownership, so they must outlive the
    // ZipArchive unchanged.
    zip_source_t* source = zip_source_buffer_create(
        bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive) {
        // When opening fails, the source is still the caller's to free. On success the archive
        // owns it, and zip_discard in the destructor frees both.
        zip_source_free(source);
        return nullptr;
    }
    return std::unique_ptr<ZipArchive>(new ZipArchive(archive));
}

ZipArchive::~ZipArchive() {
    zip_discard(Archive(archive_));
}

bool ZipArchive::Has(const char* name) const {
    return zip_name_locate(Archive(archive_), name, 0) >= 0;
}

// zip_name_locate gives only one index for a name, so a name held by several entries can only be
// counted by walking them all.
int ZipArchive::Count(const char* name) const {
    zip_t* archive = Archive(archive_);
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    int count = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* entry = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        count += entry != nullptr && std::strcmp(entry, name) == 0;
    }
    return count;
}

// Entries whose name cannot be had are skipped, and names are taken as UTF-8.
QStringList ZipArchive::Names() const {
    QStringList names;
    zip_t* archive = Archive(archive_);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0))
            names << QString::fromUtf8(name);
    }
    return names;
}

// The entry is missing, damaged (stat, open or read failed), too big (stated or actual size over
// `limit`), or stopped by keepGoing.
ZipEntry ZipArchive::Read(const char* name, qint64 limit, const KeepGoing& keepGoing) const {
    zip_t* archive = Archive(archive_);
    const zip_int64_t index = zip_name_locate(archive, name, 0);
    if (index < 0)
        return Failure{ZipFault::kMissing};
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        return Failure{ZipFault::kDamaged};
    // The stated size may lie, so the reading below stops at the limit as well.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > static_cast<zip_uint64_t>(limit))
        return Failure{ZipFault::kTooBig};
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (!file)
        return Failure{ZipFault::kDamaged};
    const auto closing = qScopeGuard([file] { zip_fclose(file); });
    QByteArray bytes;
    if (stat.valid & ZIP_STAT_SIZE)
        bytes.reserve(static_cast<qsizetype>(stat.size));
    std::vector<char> piece(1 << 16);
    for (;;) {
        const zip_int64_t got = zip_fread(file, piece.data(), piece.size());
        if (got < 0)
            return Failure{ZipFault::kDamaged};
        if (got == 0)
            break;
        // The check comes before the append, so `bytes` never grows past `limit`, even when the
        // stated size was wrong.
        if (bytes.size() + got > limit)
            return Failure{ZipFault::kTooBig};
        bytes.append(piece.data(), static_cast<qsizetype>(got));
        // Every sixteenth piece (1 MB): often enough to stop within a few milliseconds.
        if ((bytes.size() & ((1 << 20) - 1)) < got &&
            !GoOn(keepGoing, bytes.size(),
                  (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : limit)) {
            return Stopped{};
        }
    }
    return bytes;
}

NewZip MakeZip(const std::initializer_list<NewZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!buffer)
        return Failure{ZipWriteFault::kNotWritten};
    zip_source_keep(buffer);  // the archive's bytes are read from it after zip_close
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    bool ok = archive != nullptr;
    for (const NewZipEntry& e : entries) {
        if (!ok)
            break;
        // Each entry's source reads `e.bytes` in place when zip_close writes the archive, so the
        // entries must stay alive until then.
        zip_source_t* data = zip_source_buffer(archive, e.bytes.constData(),
                                               static_cast<zip_uint64_t>(e.bytes.size()), 0);
        const zip_int64_t index = data ? zip_file_add(archive, e.name, data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The archive did not take the source when adding failed, so it is freed here.
            zip_source_free(data);
            ok = false;
        } else if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                            e.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0) {
            ok = false;
        }
    }
    if (archive) {
        if (!ok) {
            // Discarding drops everything written so far, and the buffer is then not read.
            zip_discard(archive);
        } else if (zip_close(archive) != 0) {
            zip_discard(archive);
            ok = false;
        }
    }
    NewZip bytes = ok ? BufferBytes(buffer) : NewZip(Failure{ZipWriteFault::kNotWritten});
    // This releases the reference zip_source_keep added, after the bytes were copied out.
    zip_source_free(buffer);
    return bytes;
}

}  // namespace morv
