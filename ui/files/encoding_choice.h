// What the window says about a plain-text file's encoding: the "Кодировка" submenu of the
// source pane's menu, which shows the encoding in use and reopens the file in another, and the
// note at the right of the status bar naming the lines where bytes of a UTF-8 file did not
// decode (shown as U+FFFD), with the question before a save writes U+FFFD in their place.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "documents/transcript_file.h"

class QLabel;
class QMenu;
class QWidget;

namespace morv {

class EncodingChoice : public QObject {
    Q_OBJECT
public:
    // `reopen` opens the shown file again in the encoding chosen from the submenu.
    EncodingChoice(QWidget* window, QString boxTitle, std::function<void(TextEncoding)> reopen);

    // "Кодировка": every encoding, the one in use checked; all disabled when `current` is
    // empty (no plain-text file is shown).
    QMenu* NewMenu(QWidget* parent, std::optional<TextEncoding> current) const;

    // A transcript is now shown (or none: empty lines); the note follows its undecodable lines.
    void Shown(const QList<qsizetype>& undecodableLines);

    // Before `paneText` is saved as `fileName`: while it still holds U+FFFD where the file's
    // bytes did not decode, asks whether to write U+FFFD in their place. True to go on.
    bool ConfirmSave(const QString& paneText, const QString& fileName) const;

    // The text is saved: the bytes that did not decode are gone from the file.
    void Saved() { Shown({}); }

    // "Байты не в UTF-8 (показаны знаком �): строки 3, 17": at most five lines, then how many
    // more.
    static QString NoteText(const QList<qsizetype>& lines);

private:
    QWidget* window_;
    QString title_;
    std::function<void(TextEncoding)> reopen_;
    QList<qsizetype> lines_;
    QLabel* note_ = nullptr;
};

}  // namespace morv
