/*
 * Provides the dialog-backed FileChooser. Opening shows the platform's open dialog with fixed
 * filters. Saving builds a QFileDialog from the given kinds and keeps its default suffix in step
 * with the selected filter. It then makes sure the picked name ends in one of the kinds' suffixes,
 * and asks about overwriting itself when that suffix changed the name.
 */
#include "ui/files/file_chooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace morv {

// The suffix match ignores case, so "notes.TXT" is returned as it is when a kind has suffix "txt".
// "notes.doc" with the chosen kind "odt" becomes "notes.doc.odt", and a bare "notes" becomes
// "notes.odt".
QString WithSaveSuffix(const QString& path, const std::vector<SaveKind>& kinds,
                       const SaveKind& chosen) {
    const QString suffix = QFileInfo(path).suffix();
    for (const SaveKind& kind : kinds) {
        if (suffix.compare(kind.suffix, Qt::CaseInsensitive) == 0) {
            return path;
        }
    }
    return path + u'.' + chosen.suffix;
}

QString FileDialogChooser::ChooseFileToOpen(QWidget* parent, const QString& folder) {
    const QString filters = QStringLiteral(
        "Расшифровки (*.docx *.odt *.txt);;Документы Word (*.docx);;"
        "Документы OpenDocument (*.odt);;Текстовые файлы (*.txt);;Все файлы (*)");
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Открыть"), folder, filters);
}

QString FileDialogChooser::ChooseFileToSave(QWidget* parent, const QString& suggestedPath,
                                            const std::vector<SaveKind>& kinds) {
    // No kinds gives the same answer as a cancel. The lambda and front() below also need at least
    // one kind.
    if (kinds.empty()) {
        return {};
    }
    QStringList filters;
    for (const SaveKind& kind : kinds) {
        filters << kind.filter;
    }
    auto kindOf = [&](const QString& filter) {
        const auto found = std::find_if(kinds.begin(), kinds.end(), [&](const SaveKind& kind) {
            return kind.filter == filter;
        });
        // A filter matching no kind falls back to the first kind, the one preselected.
        return found == kinds.end() ? kinds.front() : *found;
    };

    QFileDialog dialog(parent, QStringLiteral("Сохранить как"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(kinds.front().filter);
    dialog.setDefaultSuffix(kinds.front().suffix);  // a bare name is checked for overwriting too
    // Whenever the user switches filters, a bare name gets that kind's suffix from the dialog
    // itself.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(kindOf(filter).suffix);
    });
    dialog.selectFile(suggestedPath);
    // A cancel, or an accepted dialog with no file, yields the empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    const QString picked = dialog.selectedFiles().constFirst();
    // The filter selected when the dialog was accepted decides which suffix is appended.
    const QString path = WithSaveSuffix(picked, kinds, kindOf(dialog.selectedNameFilter()));
    // The dialog asked about replacing the name it was given, not about this one.
    if (path != picked && QFileInfo::exists(path)) {
        QMessageBox box(QMessageBox::Warning, dialog.windowTitle(),
                        QStringLiteral("Файл «%1» уже существует. Заменить его?")
                            .arg(QFileInfo(path).fileName()),
                        QMessageBox::Yes | QMessageBox::No, parent);
        box.setTextFormat(Qt::PlainText);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Заменить"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Отмена"));
        // Defaulting to "Отмена" means Enter alone does not replace the file.
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes) {
            return {};
        }
    }
    return path;
}

}  // namespace morv
