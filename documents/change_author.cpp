/*
 * Picks the author named on tracked changes from the current user's account entry: the first
 * comma-separated GECOS field trimmed, else the login name, else $USER, else a fixed name, so the
 * result is never empty.
 */
#include "documents/change_author.h"

#include <pwd.h>
#include <unistd.h>

namespace morv {

QString UserNameForChanges() {
    if (const passwd* user = ::getpwuid(::getuid())) {
        const QString fullName = QString::fromLocal8Bit(user->pw_gecos).section(u',', 0, 0);
        if (!fullName.trimmed().isEmpty())
            return fullName.trimmed();
        if (user->pw_name && *user->pw_name)
            return QString::fromLocal8Bit(user->pw_name);
    }
    const QString login = qEnvironmentVariable("USER");
    return login.isEmpty() ? QStringLiteral("Morv") : login;
}

}  // namespace morv
