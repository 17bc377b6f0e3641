/*
 * Finds the help page's file by checking two candidate paths in order.
 */
#include "ui/window/help_page.h"

#include <QDir>
#include <QFileInfo>

namespace morv {

QString HelpPageFile(const QString& programFolder) {
    const QDir folder(programFolder);
    const QString beside = folder.filePath(QStringLiteral("help/index.html"));
    // cleanPath folds away the "..", so /usr/bin/../share becomes /usr/share.
    const QString shared =
        QDir::cleanPath(folder.filePath(QStringLiteral("../share/morv/help/index.html")));
    for (const QString& page : {beside, shared}) {
        if (QFileInfo(page).isFile()) {
            return page;
        }
    }
    // Neither file exists: the path beside the program comes back anyway.
    return beside;
}

}  // namespace morv
