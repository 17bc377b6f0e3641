/*
 * Draws the progress line. The constructor records file sizes once, and worker threads report
 * finished files through relaxed atomic counters. Only the output thread calls Update() and
 * Erase(), which rewrite the line in place with a carriage return and a clear-to-end sequence.
 */
#include "cli/progress_line.h"

#include <unistd.h>

#include <QFileInfo>
#include <QString>

#include "cli/transcript_input.h"

namespace morv::cli {
namespace {

// Back to the start of the line and clear it.
constexpr char kEraseLine[] = "\r\033[K";

// Loops because write() may take only part of the bytes; a zero or failed write ends the attempt
// without an error.
void WriteAll(int descriptor, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, std::size_t(left));
        if (written <= 0)
            return;  // a terminal that went away: the line is only a courtesy
        data += written;
        left -= written;
    }
}

// Rounds to the nearest decimal megabyte: 1,499,999 bytes gives 1 and 1,500,000 gives 2.
std::int64_t Megabytes(std::int64_t bytes) {
    return (bytes + 500'000) / 1'000'000;
}

// "из N файлов", with the word as Russian wants it after N.
QString OfFiles(std::size_t count) {
    // True for 1, 21 and 101 but not for 11 or 111, so 21 reads "из 21 файла" and 11 reads "из 11
    // файлов".
    const bool one = count % 10 == 1 && count % 100 != 11;
    return QStringLiteral("из %1 %2")
        .arg(count)
        .arg(one ? QStringLiteral("файла") : QStringLiteral("файлов"));
}

}  // namespace

ProgressLine::ProgressLine(const QStringList& files, bool enabled, int descriptor)
    : active_(enabled && ::isatty(descriptor) == 1),
      descriptor_(descriptor),
      start_(std::chrono::steady_clock::now()) {
    if (!active_)
        return;
    sizes_.reserve(std::size_t(files.size()));
    for (const QString& file : files) {
        const std::int64_t size =
            IsStandardInput(file) ? 0 : std::max<qint64>(0, QFileInfo(file).size());
        sizes_.push_back(size);
        totalBytes_ += size;
    }
}

ProgressLine::~ProgressLine() {
    Erase();
}

void ProgressLine::FileDone(std::size_t index) {
    // When the line is inactive, sizes_ is empty, so this return also keeps the index from
    // reaching past it.
    if (!active_)
        return;
    doneBytes_.fetch_add(sizes_[index], std::memory_order_relaxed);
    doneFiles_.fetch_add(1, std::memory_order_relaxed);
}

void ProgressLine::Update() {
    if (!active_ || std::chrono::steady_clock::now() - start_ < kDelay)
        return;
    const std::size_t files = doneFiles_.load(std::memory_order_relaxed);
    const std::int64_t megabytes = Megabytes(doneBytes_.load(std::memory_order_relaxed));
    // Writes only when a shown number has changed, so frequent calls cost one clock read and two
    // loads.
    if (drawn_ && files == drawnFiles_ && megabytes == drawnMegabytes_)
        return;
    const QString line = QStringLiteral("Проверено %1 %2, %3 из %4 МБ")
                             .arg(files)
                             .arg(OfFiles(sizes_.size()))
                             .arg(megabytes)
                             .arg(Megabytes(totalBytes_));
    WriteAll(descriptor_, kEraseLine + line.toUtf8());
    drawn_ = true;
    drawnFiles_ = files;
    drawnMegabytes_ = megabytes;
}

void ProgressLine::Erase() {
    if (!drawn_)
        return;
    WriteAll(descriptor_, kEraseLine);
    drawn_ = false;
}

}  // namespace morv::cli
