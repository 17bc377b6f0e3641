// A zip archive held in memory, as .docx and .odt files are: its entries read with a limit on
// how big an entry may grow when unpacked, so that a small hostile file cannot exhaust memory.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "documents/keep_going.h"
#include "file_save/outcome.h"

namespace morv {

inline constexpr qint64 kUnpackedLimit = qint64{512} << 20;  // 512 MB

// Whether the bytes begin like a zip archive (a local file header or an empty archive).
bool LooksLikeZip(const QByteArray& bytes);

// Why an entry was not read; its reader words it for the user.
enum class ZipFault {
    kMissing,  // no entry of that name
    kTooBig,   // more than the limit once unpacked
    kDamaged,  // the compressed data or its checksum is wrong, or the entry is encrypted
};

// An entry's unpacked bytes, or why not, or stopped when keepGoing said no.
using ZipEntry = Outcome<QByteArray, ZipFault>;

class ZipArchive {
public:
    // nullptr when the bytes are no readable zip archive (truncated, corrupt). The archive
    // reads from `bytes`, which must outlive it.
    static std::unique_ptr<ZipArchive> Open(const QByteArray& bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool Has(const char* name) const;
    // How many entries are called `name`. A zip archive may hold several, of which readers
    // differ in the one they take: Read takes the first.
    int Count(const char* name) const;
    // Every entry's name, in the archive's order.
    QStringList Names() const;
    // `keepGoing` is asked between pieces of the unpacked entry, with its bytes so far.
    ZipEntry Read(const char* name, qint64 limit = kUnpackedLimit,
                  const KeepGoing& keepGoing = {}) const;

private:
    explicit ZipArchive(void* archive) : archive_(archive) {}
    void* archive_;  // zip_t
};

// Why a new archive was not made.
enum class ZipWriteFault {
    kUnreadable,  // the package it was to be copied from is no readable archive
    kMissing,     // that package has no entry of the name to replace
    kNotWritten,  // libzip could not write it (out of memory, an entry it refused)
};

// A new archive's bytes, or why not.
using NewZip = Outcome<QByteArray, ZipWriteFault>;

// A zip archive with the given entries in order, each deflated unless `stored`. The ODF writer
// needs its first entry stored.
struct NewZipEntry {
    const char* name;
    QByteArray bytes;
    bool stored = false;
};
NewZip MakeZip(const std::initializer_list<NewZipEntry>& entries);

}  // namespace morv
