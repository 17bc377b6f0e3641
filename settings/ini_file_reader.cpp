#include "settings/ini_file_reader.h"

#include <algorithm>
#include <cstring>

#include "encoding/byte_encoding.h"
#include "settings/whole_file.h"

namespace morv {
namespace {

constexpr std::size_t kPieceSize = 1 << 20;

// Reads the file from its start and passes `consume` the bytes it has not consumed yet
// followed by the next piece, with atEnd once the file has ended. `consume` returns how many
// bytes it consumed, or nullopt to stop early. False on a read error.
template <class Consume>
bool ForEachPiece(FileReader& file, std::string& buffer, Consume consume) {
    if (!file.Rewind())
        return false;
    // A small file needs no more than its size: a big buffer costs more than reading.
    if (buffer.empty()) {
        buffer.resize(std::min(kPieceSize, file.SizeWhenOpened() + 1));
    }
    std::size_t kept = 0;
    for (;;) {
        // Only a line longer than half the buffer (or a file that grew) makes it grow.
        if (kept > buffer.size() / 2) {
            buffer.resize(std::max(2 * buffer.size(), kPieceSize));
        }
        const std::ptrdiff_t got = file.Read(buffer.data() + kept, buffer.size() - kept);
        if (got < 0)
            return false;
        const std::size_t have = kept + static_cast<std::size_t>(got);
        const std::optional<std::size_t> used =
            consume(std::string_view(buffer.data(), have), got == 0);
        if (!used || got == 0)
            return true;
        std::memmove(buffer.data(), buffer.data() + *used, have - *used);
        kept = have - *used;
    }
}

// How the file's text is encoded; nullopt on a read error.
std::optional<IniEncoding> DetectEncoding(FileReader& file, std::string& buffer) {
    EncodingDecision decision;
    if (!ForEachPiece(file, buffer, [&](std::string_view bytes, bool atEnd) {
            return decision.Feed(bytes, atEnd);
        })) {
        return std::nullopt;
    }
    return IniEncodingOf(decision.Result());
}

bool ScanNarrow(FileReader& file, std::string& buffer, std::size_t bomSize, IniScanner& scanner) {
    std::size_t skip = bomSize;
    return ForEachPiece(
        file, buffer, [&](std::string_view bytes, bool atEnd) -> std::optional<std::size_t> {
            if (skip > 0 && !atEnd && bytes.size() < skip)
                return 0;  // need more
            const std::size_t skipped = std::min(skip, bytes.size());
            skip = 0;
            const std::size_t used = skipped + scanner.Feed(bytes.substr(skipped), atEnd);
            if (scanner.Done())
                return std::nullopt;
            return used;
        });
}

bool ScanWide(FileReader& file, std::string& buffer, IniScanner& scanner) {
    bool bomSkipped = false;
    std::u16string units;
    return ForEachPiece(
        file, buffer, [&](std::string_view bytes, bool atEnd) -> std::optional<std::size_t> {
            std::size_t skipped = 0;
            if (!bomSkipped) {
                if (!atEnd && bytes.size() < kUtf16LeBom.size())
                    return 0;  // need more
                skipped = std::min(kUtf16LeBom.size(), bytes.size());
                bomSkipped = true;
            }
            bytes.remove_prefix(skipped);
            units.clear();
            AppendUtf16FromBytes(bytes, false, units);  // a dangling last byte is no unit
            const std::size_t used = skipped + 2 * scanner.Feed(units, atEnd);
            if (scanner.Done())
                return std::nullopt;
            return used;
        });
}

}  // namespace

std::vector<std::optional<std::u16string>> ReadIniFileValues(const std::filesystem::path& path,
                                                             std::span<const IniQuery> queries) {
    std::vector<std::optional<std::u16string>> values(queries.size());
    FileReader file(path);
    if (!file.IsOpen())
        return values;
    std::string buffer;
    const std::optional<IniEncoding> encoding = DetectEncoding(file, buffer);
    if (!encoding)
        return values;

    IniScanner scanner(*encoding, queries);
    const bool read =
        *encoding == IniEncoding::kUtf16LeWithBom
            ? ScanWide(file, buffer, scanner)
            : ScanNarrow(file, buffer, *encoding == IniEncoding::kUtf8WithBom ? kUtf8Bom.size() : 0,
                         scanner);
    if (!read)
        return values;
    std::vector<IniLocation> locations = scanner.TakeLocations();
    for (std::size_t i = 0; i < queries.size(); ++i) {
        if (locations[i].keyFound)
            values[i] = std::move(locations[i].value);
    }
    return values;
}

}  // namespace morv
