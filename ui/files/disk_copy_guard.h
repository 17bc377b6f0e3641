// Keeps a save from silently overwriting what another program wrote: the file the pane shows
// is stamped (documents/file_stamp.h) when it is opened and each time it is saved, and before
// it is written over again a file that changed meanwhile makes the window ask
// "Перезаписать", "Сохранить как…" or "Отмена".
#pragma once

#include <QString>
#include <optional>

#include "documents/file_stamp.h"

class QWidget;

namespace morv {

enum class OverwriteAnswer { Overwrite, SaveAs, Cancel };

class DiskCopyGuard {
public:
    // After the pane's text was read from or written to `path`; an empty path forgets.
    void Remember(const QString& path);
    // The same with the stamp taken already, right after the file was read or written (on the
    // worker thread that did it: a stamp reads the whole file).
    void Remember(const QString& path, std::optional<FileStamp> stamp);

    // Before writing to `path`: Overwrite at once when it is not the remembered file or that
    // file has not changed since; otherwise the user's answer to the question (Escape cancels).
    OverwriteAnswer BeforeWriting(QWidget* parent, const QString& title, const QString& path);

private:
    QString path_;
    std::optional<FileStamp> stamp_;
};

// "Файл «…» изменён другой программой…" with Перезаписать, Сохранить как… (the default) and
// Отмена.
OverwriteAnswer AskAboutChangedFile(QWidget* parent, const QString& title, const QString& fileName);

}  // namespace morv
