// Unsaved edits kept over an end the user did not choose: a signal (log-off, shutdown, kill)
// or the end of the desktop session. Each running program keeps at most one recovery file,
// <state folder>/morv/recovery-<time>-<process>.json, holding the source pane's text, the
// transcript file it belongs to and the edits that Очистить or Вставить last replaced (while
// undo could still bring them back); the next start offers those left behind, newest first.
//
// The state folder is $XDG_STATE_HOME when that is an absolute path, otherwise
// ~/.local/state. The folder and the files are the user's alone (modes 0700 and 0600): the
// text may be private. Files are written whole or not at all.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace morv {

QString RecoveryFolder();

struct RecoveredEdits {
    QString path;        // the recovery file itself
    QString text;        // the pane's text, paragraphs joined by CR LF
    QString sourcePath;  // the transcript file the edits were made to; empty when none
    QString replaced;    // edits the text replaced in one step; null when none
    QDateTime keptAt;
};

// The readable recovery files in RecoveryFolder(), newest first (several when several programs
// were ended together); files that cannot be read are passed over and left where they are.
std::vector<RecoveredEdits> FindRecoveredEdits();

// This program's own recovery file.
class RecoveryKeeper {
public:
    // Writes the edits, replacing what this keeper wrote before. Returns an empty string on
    // success, otherwise what went wrong.
    QString Keep(const QString& text, const QString& sourcePath,
                 const QString& replaced = QString());
    // Removes the file, if one was written or adopted.
    void Discard();
    // Takes over a file left by an earlier run, whose edits are in the pane again.
    void Adopt(const QString& path) { path_ = path; }

    QString Path() const { return path_; }

private:
    QString path_;
};

}  // namespace morv
