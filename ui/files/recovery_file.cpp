/*
 * Keeps unsaved text as small JSON files in a per-user state folder and finds them again. Keep
 * writes one file per keeper, through QSaveFile and with owner-only permissions.
 * FindRecoveredEdits reads every matching file, newest first. Discard removes the keeper's file.
 */
#include "ui/files/recovery_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace morv {
namespace {

// Read and write for the owner only; the folder additionally gets the owner's execute bit so it
// can be entered.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

std::optional<RecoveredEdits> ReadRecoveryFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Unparsable JSON gives a null document whose object() is empty, so the text check below
    // rejects it.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject fields = document.object();
    // "text" is the only required field; a missing "source" becomes an empty string.
    if (!fields.value(u"text").isString()) {
        return std::nullopt;
    }
    // An absent "replaced" stays a null QString, unlike an empty one. Keep writes the field only
    // when it is not null.
    const QJsonValue replaced = fields.value(u"replaced");
    return RecoveredEdits{
        path, fields.value(u"text").toString(), fields.value(u"source").toString(),
        replaced.isString() ? replaced.toString() : QString(), QFileInfo(file).lastModified()};
}

}  // namespace

QString RecoveryFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset, empty or relative XDG_STATE_HOME falls back to ~/.local/state.
    if (!QDir::isAbsolutePath(state)) {
        state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return QDir::cleanPath(state + QStringLiteral("/morv"));
}

std::vector<RecoveredEdits> FindRecoveredEdits() {
    const QFileInfoList candidates =
        QDir(RecoveryFolder())
            .entryInfoList({QStringLiteral("recovery-*.json")}, QDir::Files, QDir::Time);
    std::vector<RecoveredEdits> found;
    for (const QFileInfo& candidate : candidates) {  // newest first
        if (auto edits = ReadRecoveryFile(candidate.filePath())) {
            found.push_back(std::move(*edits));
        }
    }
    return found;
}

QString RecoveryKeeper::Keep(const QString& text, const QString& sourcePath,
                             const QString& replaced) {
    const QString folder = RecoveryFolder();
    if (!QDir().mkpath(folder)) {
        return QStringLiteral("cannot create %1").arg(folder);
    }
    QFile::setPermissions(folder, kOwnerOnly | QFileDevice::ExeOwner);
    // The name is fixed at the first Keep, and later Keeps overwrite that same file. The process
    // id after the time keeps two processes started in the same second apart.
    if (path_.isEmpty()) {
        path_ = QStringLiteral("%1/recovery-%2-%3.json")
                    .arg(folder,
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                    .arg(QCoreApplication::applicationPid());
    }
    QJsonObject fields;
    fields.insert(u"source", sourcePath);
    fields.insert(u"text", text);
    if (!replaced.isNull()) {
        fields.insert(u"replaced", replaced);
    }
    const QByteArray bytes = QJsonDocument(fields).toJson(QJsonDocument::Compact);
    // QSaveFile replaces the file only on commit, so a failed write leaves the previous recovery
    // file as it was.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    file.setPermissions(kOwnerOnly);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        return file.errorString();
    }
    // An empty string means the text was kept; any other return is the reason it was not.
    return {};
}

void RecoveryKeeper::Discard() {
    if (!path_.isEmpty()) {
        // The result of the removal is not checked. Clearing the path makes the next Keep choose a
        // new name.
        QFile::remove(path_);
        path_.clear();
    }
}

}  // namespace morv
