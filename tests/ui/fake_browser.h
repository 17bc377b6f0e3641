// Stands in for the desktop's xdg-open while it lives: an xdg-open first on PATH that notes each
// page it is given and ends with the exit code it was told (0: a browser took the page; 3: no
// program for it, as xdg-open says when there is no browser). With `present` false no xdg-open
// is found at all.
#pragma once

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace morv::testing {

class FakeXdgOpen {
public:
    explicit FakeXdgOpen(int exitCode, bool present = true) : path_(qgetenv("PATH")) {
        if (present) {
            QFile script(dir_.filePath(QStringLiteral("xdg-open")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                             .arg(dir_.filePath(QStringLiteral("pages")))
                             .arg(exitCode)
                             .toUtf8());
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
            qputenv("PATH", QFile::encodeName(dir_.path()) + ':' + path_);
        } else {
            qputenv("PATH", QFile::encodeName(dir_.path()));  // an empty folder
        }
    }
    ~FakeXdgOpen() { qputenv("PATH", path_); }
    FakeXdgOpen(const FakeXdgOpen&) = delete;
    FakeXdgOpen& operator=(const FakeXdgOpen&) = delete;

    // The pages given so far, as xdg-open got them.
    QStringList Pages() const {
        QFile pages(dir_.filePath(QStringLiteral("pages")));
        if (!pages.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(pages.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir dir_;
    QByteArray path_;
};

}  // namespace morv::testing
