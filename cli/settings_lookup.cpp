/*
 * Tries morv-check's own path, then the Morv executable found on PATH, and returns the first
 * settings file named for either that is a regular file.
 */
#include "cli/settings_lookup.h"

#include <QFile>
#include <QStandardPaths>

#include "settings/settings_location.h"

namespace morv::cli {

std::optional<std::filesystem::path> FindSettingsFile(const QString& checkerPath) {
    for (const QString& program :
         {checkerPath, QStandardPaths::findExecutable(QStringLiteral("Morv"))}) {
        if (program.isEmpty())
            continue;
        const std::filesystem::path ini =
            LocateSettingsFiles(QFile::encodeName(program).toStdString()).read;
        std::error_code error;
        // The error_code overload makes a path that cannot be examined count as absent instead of
        // throwing.
        if (std::filesystem::is_regular_file(ini, error))
            return ini;
    }
    return std::nullopt;
}

}  // namespace morv::cli
