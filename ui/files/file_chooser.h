// Where the user picks a file to open or a name to save under. The window asks through this
// interface, so that the tests can answer in place of a dialog; the program itself uses the
// platform's file dialogs (FileDialogChooser).
#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace morv {

// One kind of file a save can write, as the dialog's filter offers it.
struct SaveKind {
    QString filter;  // "Документ OpenDocument (*.odt)"
    QString suffix;  // "odt", without the dot
};

class FileChooser {
public:
    virtual ~FileChooser() = default;

    // A transcript to open, starting in `folder` (empty: the dialog's own choice); an empty
    // string when the user cancels.
    virtual QString ChooseFileToOpen(QWidget* parent, const QString& folder) = 0;

    // A path to save under, starting at `suggestedPath`, with `kinds` offered in this order
    // (the first preselected). The returned path always ends in the suffix of one of `kinds`:
    // a name typed with another suffix (or none) gets the chosen kind's suffix appended.
    // Empty when the user cancels.
    virtual QString ChooseFileToSave(QWidget* parent, const QString& suggestedPath,
                                     const std::vector<SaveKind>& kinds) = 0;
};

// Appends the suffix of `chosen` unless `path` already ends in one of `kinds`' suffixes.
QString WithSaveSuffix(const QString& path, const std::vector<SaveKind>& kinds,
                       const SaveKind& chosen);

class FileDialogChooser : public FileChooser {
public:
    QString ChooseFileToOpen(QWidget* parent, const QString& folder) override;
    QString ChooseFileToSave(QWidget* parent, const QString& suggestedPath,
                             const std::vector<SaveKind>& kinds) override;
};

}  // namespace morv
