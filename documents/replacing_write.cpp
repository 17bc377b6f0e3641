/*
 * Writes a file whole by filling a locked temporary beside it and renaming that temporary over the
 * target. It also clears temporaries that killed saves left behind. FinalPath chooses the real
 * target at the end of any chain of links. WriteReplacing first sweeps that target's leftovers
 * with RemoveLeftoverSaves, which removes only temporaries whose flock it can take. It then
 * creates, locks, writes, sets permissions on, syncs and renames its own temporary. The lock held
 * from creation is what keeps a concurrent sweep away from a temporary still being written. Every
 * early return passes through Failed or StoppedWriting, which unlink the temporary once it is
 * open.
 */
#include "documents/replacing_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "file_save/replace_file.h"

namespace morv {
namespace {

const QString kTag = QStringLiteral(".morv-save-");
// 4 MiB per write call, so keepGoing is asked about once for every 4 MiB written.
constexpr qsizetype kPiece = qsizetype{4} << 20;  // written between two questions
const QString kSuffix = QStringLiteral(".tmp");

// Where the bytes really go: the file at the end of a chain of symbolic links, which all stay
// links. Following one link alone would replace the next link with a file of its own.
QString FinalPath(const QString& path) {
    const std::filesystem::path target =
        WriteTarget(QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString());
    return QFile::decodeName(QByteArray::fromStdString(target.string()));
}

QString TemporaryPath(const QFileInfo& final) {
    // Keeps the low 48 bits of a random 64-bit number and writes them in base 36, at most ten
    // characters. When two names still collide, O_EXCL in the caller catches it.
    const QString random =
        QString::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFF, 36);
    return final.dir().filePath(u'.' + final.fileName() + kTag + random + kSuffix);
}

// The unlinking of a file whose lock could be taken: no save holds it.
bool RemoveIfUnheld(const QString& path) {
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status {};
    bool removed = false;
    // LOCK_NB makes a lock held by a live save fail at once, so that file is skipped rather than
    // waited for.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        ::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        // The lock is held until close. A save blocked in its own flock on this file then finds
        // st_nlink 0 and tries a fresh name.
        removed = ::unlink(QFile::encodeName(path).constData()) == 0;
    }
    ::close(descriptor);
    return removed;
}

// The temporary, when there is one, removed.
void Abandon(int descriptor, const QString& temporary) {
    if (descriptor >= 0) {
        ::unlink(QFile::encodeName(temporary).constData());
        ::close(descriptor);
    }
}

ReplacingWrite Failed(int descriptor, const QString& temporary) {
    // errno is saved before Abandon runs, because its unlink and close may overwrite it.
    const int error = errno;
    Abandon(descriptor, temporary);
    return Failure{std::error_code(error, std::generic_category())};
}

ReplacingWrite StoppedWriting(int descriptor, const QString& temporary) {
    Abandon(descriptor, temporary);
    return Stopped{};
}

}  // namespace

int RemoveLeftoverSaves(const QString& path) {
    const QFileInfo final(FinalPath(path));
    // The `*` matches any random part. For notes.txt the pattern is ".notes.txt.morv-save-*.tmp".
    const QString pattern = u'.' + final.fileName() + kTag + u'*' + kSuffix;
    int removed = 0;
    for (const QFileInfo& leftover :
         final.dir().entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
        // Symbolic links are never removed, even when their names match.
        if (!leftover.isSymLink() && RemoveIfUnheld(leftover.filePath()))
            ++removed;
    }
    return removed;
}

ReplacingWrite WriteReplacing(const QString& path, const QByteArray& bytes,
                              const KeepGoing& keepGoing) {
    const QFileInfo final(FinalPath(path));
    const QByteArray finalName = QFile::encodeName(final.filePath());
    RemoveLeftoverSaves(final.filePath());

    struct stat old {};
    // Whether a file already stands at the target decides below whose permissions the new file
    // takes.
    const bool replacing = ::stat(finalName.constData(), &old) == 0;
    if (replacing && ::access(finalName.constData(), W_OK) != 0)
        return Failed(-1, QString());  // a read-only file stays so, although its folder is not
    QString temporary;
    int descriptor = -1;
    // A leftover remover may take a temporary between its creation and its lock: then it is
    // gone from the folder, and another is made.
    for (int attempt = 0; attempt < 8 && descriptor < 0; ++attempt) {
        temporary = TemporaryPath(final);
        descriptor = ::open(QFile::encodeName(temporary).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            // A name that is already taken is not an error: the next attempt draws another random
            // part.
            if (errno == EEXIST)
                continue;
            return Failed(-1, temporary);
        }
        struct stat status {};
        // A link count of 0 after the lock means a leftover sweep unlinked this name before the
        // lock was taken. The descriptor is dropped and another name is tried, up to eight
        // attempts.
        if (::flock(descriptor, LOCK_EX) != 0 || ::fstat(descriptor, &status) != 0 ||
            status.st_nlink == 0) {
            ::close(descriptor);
            descriptor = -1;
        }
    }
    if (descriptor < 0)
        return Failed(-1, temporary);
    // The first question comes before any byte is written, with 0 bytes done.
    if (!GoOn(keepGoing, 0, bytes.size()))
        return StoppedWriting(descriptor, temporary);

    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(descriptor, bytes.constData() + done,
                                        std::size_t(std::min(kPiece, bytes.size() - done)));
        if (written < 0) {
            // A write interrupted by a signal is retried and not counted as a failure.
            if (errno == EINTR)
                continue;
            return Failed(descriptor, temporary);
        }
        done += written;
        if (!GoOn(keepGoing, done, bytes.size()))
            return StoppedWriting(descriptor, temporary);
    }
    if (replacing) {
        // Changing the owner to someone else normally needs privileges. Its result is ignored, so
        // an ordinary user's save still succeeds, owned by that user.
        [[maybe_unused]] const int owned = ::fchown(descriptor, old.st_uid, old.st_gid);
        // 07777 keeps the permission bits, including setuid, setgid and sticky, and drops the
        // file-type bits of st_mode.
        if (::fchmod(descriptor, old.st_mode & 07777) != 0)
            return Failed(descriptor, temporary);
    } else {
        // The umask can only be read by setting it, so it is set to 0 and put straight back. The
        // new file then gets what a plain 0666 create would give, for example 0644 under umask
        // 022.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(descriptor, 0666 & ~mask) != 0)
            return Failed(descriptor, temporary);
    }
    // The data reaches the disk before the rename, so after a crash the name refers either to the
    // old file or to the complete new bytes.
    if (::fsync(descriptor) != 0)
        return Failed(descriptor, temporary);
    if (!GoOn(keepGoing, bytes.size(), bytes.size()))
        return StoppedWriting(descriptor, temporary);
    // rename replaces the target in a single step, so no reader sees a half-written file. On
    // failure the old file is untouched and the temporary is removed.
    if (::rename(QFile::encodeName(temporary).constData(), finalName.constData()) != 0) {
        return Failed(descriptor, temporary);
    }
    ::close(descriptor);
    return {};
}

}  // namespace morv
