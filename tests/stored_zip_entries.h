// The entries of a zip package as stored, for tests that check a save copied them unchanged.
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <QByteArray>
#include <ctime>
#include <vector>

namespace morv::test {

// A zip entry as stored: name, method, checksum, time and compressed bytes.
struct StoredEntry {
    // Read with ZIP_FL_ENC_RAW, so these are the name's stored bytes without any encoding
    // conversion.
    QByteArray name;
    int method = 0;
    quint32 crc = 0;
    time_t time = 0;
    // Read with ZIP_FL_COMPRESSED, so these are the bytes as stored, not decompressed.
    QByteArray compressed;
    // Defaulted equality compares all five fields, so any change to an entry makes two lists
    // differ.
    bool operator==(const StoredEntry&) const = default;
};

// Opens the package from memory and lists its entries in index order; a package that will not open
// records a test failure and gives an empty list.
inline std::vector<StoredEntry> StoredEntries(const QByteArray& package) {
    std::vector<StoredEntry> entries;
    zip_error_t error;
    zip_error_init(&error);
    // With a freep argument of 0 the source does not take ownership of the buffer, so the package
    // must outlive the archive.
    zip_source_t* source = zip_source_buffer_create(
        package.constData(), static_cast<zip_uint64_t>(package.size()), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        ADD_FAILURE() << "not a zip archive";
        zip_source_free(source);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat);
        StoredEntry entry{QByteArray(stat.name), stat.comp_method, stat.crc, stat.mtime, {}};
        entry.compressed.resize(static_cast<qsizetype>(stat.comp_size));
        zip_file_t* file =
            zip_fopen_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_COMPRESSED);
        if (!file || zip_fread(file, entry.compressed.data(), stat.comp_size) !=
                         static_cast<zip_int64_t>(stat.comp_size)) {
            ADD_FAILURE() << "unreadable entry " << stat.name;
        }
        if (file)
            zip_fclose(file);
        entries.push_back(std::move(entry));
    }
    // Closes the read-only archive without writing anything back.
    zip_discard(archive);
    return entries;
}

}  // namespace morv::test
