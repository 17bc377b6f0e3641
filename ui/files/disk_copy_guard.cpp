/*
 * Remembers which file the pane came from, with its path made absolute and a stamp of the file's
 * contents, and checks that record before a write. BeforeWriting compares the target with the
 * remembered path and asks the user only when it is the same file and it changed since the stamp.
 */
#include "ui/files/disk_copy_guard.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace morv {

void DiskCopyGuard::Remember(const QString& path) {
    // An empty path forgets without stamping; otherwise the file is stamped here, on the calling
    // thread.
    Remember(path, path.isEmpty() ? std::nullopt : StampFile(path));
}

void DiskCopyGuard::Remember(const QString& path, std::optional<FileStamp> stamp) {
    // Making paths absolute lets a relative and an absolute spelling of one file compare equal in
    // BeforeWriting.
    path_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    // A stamp without a path is dropped, so whenever stamp_ is set, path_ is set too.
    stamp_ = path_.isEmpty() ? std::nullopt : std::move(stamp);
}

OverwriteAnswer DiskCopyGuard::BeforeWriting(QWidget* parent, const QString& title,
                                             const QString& path) {
    // No stamp, another file or an unchanged file each mean the write goes ahead without a
    // question.
    if (!stamp_ || QFileInfo(path).absoluteFilePath() != path_ || !ChangedSince(*stamp_, path_))
        return OverwriteAnswer::Overwrite;
    return AskAboutChangedFile(parent, title, QFileInfo(path_).fileName());
}

OverwriteAnswer AskAboutChangedFile(QWidget* parent, const QString& title,
                                    const QString& fileName) {
    const QString text =
        QStringLiteral(
            "Файл «%1» изменён другой программой после того, как он был открыт или сохранён "
            "здесь. Перезаписать его текстом из окна? Изменения, сделанные в другой программе, "
            "будут потеряны.")
            .arg(fileName);
    QMessageBox box(QMessageBox::Warning, title, text,
                    QMessageBox::Yes | QMessageBox::Save | QMessageBox::Cancel, parent);
    // Plain text keeps a file name containing markup characters from being rendered as markup.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Перезаписать"));
    box.button(QMessageBox::Save)->setText(QStringLiteral("Сохранить как…"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    // Сохранить как… is the default so that Enter does not overwrite; Escape gives Cancel, and so
    // does any other result of exec.
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return OverwriteAnswer::Overwrite;
        case QMessageBox::Save:
            return OverwriteAnswer::SaveAs;
        default:
            return OverwriteAnswer::Cancel;
    }
}

}  // namespace morv
