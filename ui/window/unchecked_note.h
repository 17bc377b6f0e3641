// A note at the right of the status bar when the opened document has text the checks never
// see (footnotes and endnotes, headers and footers, text boxes, comments: documents/
// outside_body.h) holding any of the marks now ticked, e.g. "Не проверены: сноски,
// примечания". The report and the status line are left alone. The note follows the ticks and
// the custom pair as they change, and goes when another file (or none) is shown.
#pragma once

#include <QObject>
#include <vector>

#include "documents/outside_body.h"

class QLabel;

namespace morv {

class MainWindow;

class UncheckedNote : public QObject {
    Q_OBJECT
public:
    explicit UncheckedNote(MainWindow* window);

    // The pane now shows the file at `path` (empty: none); its other parts are those the file
    // commands read with it (TranscriptCommands::OutsideTexts).
    void FileShown(const QString& path);

private:
    void Update();

    MainWindow* window_;
    QLabel* label_;
    std::vector<OutsideText> outside_;
};

}  // namespace morv
