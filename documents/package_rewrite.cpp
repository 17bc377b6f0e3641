/*
 * Builds a new zip package from one held in memory, with one entry's bytes replaced. The old
 * package is opened read-only from a buffer, and a second archive is opened on an empty buffer.
 * CopyEntries moves each entry across, and zip_close writes the result into that buffer, whose
 * bytes become the answer. Watch and its two callbacks link libzip's write progress to keepGoing,
 * so that closing can stop partway.
 */
#include "documents/package_rewrite.h"

#include <zip.h>

#include <QScopeGuard>
#include <memory>

#include "documents/zip_buffer.h"

namespace morv {
namespace {

struct ArchiveCloser {
    // zip_discard drops the archive without writing, so an archive let go on a failure path leaves
    // nothing behind.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

Archive OpenArchive(zip_source_t* source, int flags) {
    zip_error_t error;
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(source, flags, &error);
    zip_error_fini(&error);
    return Archive(archive);
}

// Copies every entry of `from` into `to`, the one called `name` with `contents` instead.
bool CopyEntries(zip_t* from, zip_t* to, const char* name, const QByteArray& contents) {
    const zip_int64_t count = zip_get_num_entries(from, 0);
    bool replaced = false;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* entryName = zip_get_name(from, index, ZIP_FL_ENC_RAW);
        if (!entryName)
            return false;
        // A zip can hold the same name twice; `replaced` makes only the first entry called `name`
        // take the new contents, and later ones are copied as they were.
        const bool replacing = !replaced && qstrcmp(entryName, name) == 0;
        // The new contents are not copied (freep 0), so `contents` has to stay alive until the
        // target is closed. Other entries are taken over in their compressed form and are not
        // inflated and deflated again.
        zip_source_t* data = replacing
                                 ? zip_source_buffer(to, contents.constData(),
                                                     static_cast<zip_uint64_t>(contents.size()), 0)
                                 : zip_source_zip(to, from, index, ZIP_FL_COMPRESSED, 0, -1);
        if (!data)
            return false;
        const zip_int64_t added = zip_file_add(to, entryName, data, ZIP_FL_ENC_RAW);
        if (added < 0) {
            zip_source_free(data);
            return false;
        }
        replaced = replaced || replacing;
        // Kept as they were: the time, and the method (a stored entry set to the default
        // would be deflated anew).
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(from, index, 0, &stat) != 0)
            return false;
        const auto toIndex = static_cast<zip_uint64_t>(added);
        if ((stat.valid & ZIP_STAT_MTIME) && zip_file_set_mtime(to, toIndex, stat.mtime, 0) != 0)
            return false;
        const zip_int32_t method = replacing || !(stat.valid & ZIP_STAT_COMP_METHOD)
                                       ? ZIP_CM_DEFLATE
                                       : static_cast<zip_int32_t>(stat.comp_method);
        if (zip_set_file_compression(to, toIndex, method, 0) != 0)
            return false;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // External attributes are copied only when they can be read, and a failure to set them
        // does not fail the copy.
        if (zip_file_get_external_attributes(from, index, 0, &system, &attributes) == 0)
            zip_file_set_external_attributes(to, toIndex, 0, system, attributes);
    }
    // False when no entry was called `name`, so an unchanged copy is never passed off as a
    // replacement.
    return replaced;
}

// What libzip's callbacks share while an archive is written: its progress, for keepGoing.
struct Watch {
    const KeepGoing& keepGoing;
    double progress = 0;
    bool stopped = false;  // keepGoing said no
};

void OnProgress(zip_t*, double progress, void* watch) {
    static_cast<Watch*>(watch)->progress = progress;
}

int OnCancelQuestion(zip_t*, void* watch) {
    Watch& w = *static_cast<Watch*>(watch);
    // The answer sticks: once keepGoing says no, it is not asked again, and every later call
    // returns 1, which makes libzip give up the write. Progress, a fraction from 0 to 1, is scaled
    // to kWholeWork, so 0.5 reports half of it.
    w.stopped = w.stopped || !w.keepGoing(qint64(w.progress * kWholeWork), kWholeWork);
    return w.stopped ? 1 : 0;
}

}  // namespace

NewZip ReplacePackageEntry(const QByteArray& package, const char* name, const QByteArray& contents,
                           const KeepGoing& keepGoing) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* input = zip_source_buffer_create(
        package.constData(), static_cast<zip_uint64_t>(package.size()), 0, &error);
    zip_source_t* output = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!input || !output) {
        zip_source_free(input);
        zip_source_free(output);
        return Failure{ZipWriteFault::kNotWritten};
    }
    Archive from = OpenArchive(input, ZIP_RDONLY);
    if (!from) {
        zip_source_free(input);
        zip_source_free(output);
        return Failure{ZipWriteFault::kUnreadable};
    }
    if (zip_name_locate(from.get(), name, ZIP_FL_ENC_RAW) < 0) {
        // `input` belongs to the open `from` now, which discards it; only `output` is still this
        // function's to free.
        zip_source_free(output);
        return Failure{ZipWriteFault::kMissing};
    }
    // zip_close releases the source its archive was opened on; the extra reference keeps `output`
    // alive for BufferBytes, and the free at the end drops it.
    zip_source_keep(output);  // its bytes are read after the archive is closed
    Archive to = OpenArchive(output, ZIP_TRUNCATE);
    if (!to) {
        zip_source_free(output);
        zip_source_free(output);
        return Failure{ZipWriteFault::kNotWritten};
    }
    Watch watch{keepGoing};
    if (keepGoing) {
        // Progress is reported each time it moves by at least 0.001, a tenth of a percent.
        zip_register_progress_callback_with_state(to.get(), 0.001, OnProgress, nullptr, &watch);
        zip_register_cancel_callback_with_state(to.get(), OnCancelQuestion, nullptr, &watch);
    }
    NewZip bytes = Failure{ZipWriteFault::kNotWritten};
    if (CopyEntries(from.get(), to.get(), name, contents) && zip_close(to.get()) == 0) {
        // A successful zip_close has already freed the archive, so the pointer is let go, not
        // discarded; on any failure `to` is still owned and is discarded on return.
        to.release();
        bytes = BufferBytes(output);
    } else if (watch.stopped) {
        bytes = Stopped{};
    }
    zip_source_free(output);
    return bytes;
}

}  // namespace morv
