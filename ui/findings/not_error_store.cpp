/*
 * Keeps, for one document path, the keys of findings marked as not errors, along with their shown
 * text. Load reads them from a JSON file named after the path. Add, Remove and Adopt change the
 * list or the path and rewrite the whole file at once. Write creates owner-only folders, deletes
 * the file once the list is empty, and records any failure in writeError_.
 */
#include "ui/findings/not_error_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>

namespace morv {
namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

}  // namespace

NotErrorStore::NotErrorStore(std::function<QString()> folder) : folder_(std::move(folder)) {}

QString NotErrorStore::FileOf(const QString& path) const {
    // The name is the first 32 hex digits of the SHA-256 of the UTF-8 path, so two paths could in
    // principle share a file.
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("%1/not-errors/%2.json")
        .arg(folder_(), QString::fromLatin1(hash.toHex().left(32)));
}

void NotErrorStore::Load(const QString& path) {
    path_ = path;
    entries_.clear();
    if (path_.isEmpty()) {
        return;
    }
    QFile file(FileOf(path_));
    if (!file.open(QIODevice::ReadOnly)) {
        return;  // none kept yet
    }
    const QJsonObject fields = QJsonDocument::fromJson(file.readAll()).object();
    // The full path stored inside the file settles which path owns a shared name; a mismatch loads
    // nothing.
    if (fields.value(u"file").toString() != path_) {
        return;  // another file's, should two names ever hash alike
    }
    for (const QJsonValue& value : fields.value(u"hidden").toArray()) {
        const QJsonObject entry = value.toObject();
        const QString key = entry.value(u"key").toString();
        // Entries with empty or repeated keys are dropped as they are read.
        if (!key.isEmpty() && !Contains(key)) {
            entries_.push_back({key, entry.value(u"shown").toString()});
        }
    }
}

void NotErrorStore::Adopt(const QString& path) {
    if (path == path_) {
        return;
    }
    path_ = path;
    // An empty list writes nothing, so no file is created for the new path.
    if (!entries_.empty()) {
        Write();
    }
}

bool NotErrorStore::Contains(const QString& key) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& entry) { return entry.key == key; });
}

void NotErrorStore::Add(const QString& key, const QString& shown) {
    if (Contains(key)) {
        return;
    }
    entries_.push_back({key, shown});
    Write();
}

void NotErrorStore::Remove(const QStringList& keys) {
    const auto removed =
        std::erase_if(entries_, [&](const Entry& e) { return keys.contains(e.key); });
    if (removed > 0) {
        Write();
    }
}

void NotErrorStore::Write() {
    // Cleared first, so WriteError reports only the latest write.
    writeError_.clear();
    if (path_.isEmpty()) {
        return;  // kept in memory only
    }
    const QString file = FileOf(path_);
    const QString folder = QFileInfo(file).path();
    if (!QDir().mkpath(folder)) {
        writeError_ = QStringLiteral("cannot create %1").arg(folder);
        return;
    }
    // Applied on every write, because mkpath may have made the folders with the default
    // permissions.
    QFile::setPermissions(folder_(), kOwnerOnly | QFileDevice::ExeOwner);
    QFile::setPermissions(folder, kOwnerOnly | QFileDevice::ExeOwner);
    // No keys left means no file, rather than a file with an empty list.
    if (entries_.empty()) {
        QFile::remove(file);
        return;
    }
    QJsonArray hidden;
    for (const Entry& entry : entries_) {
        hidden.append(QJsonObject{{QStringLiteral("key"), entry.key},
                                  {QStringLiteral("shown"), entry.shown}});
    }
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("file"), path_},
                                                       {QStringLiteral("hidden"), hidden}})
                                 .toJson();
    // QSaveFile replaces the file only on commit, so a failed write keeps the previous contents.
    QSaveFile save(file);
    if (!save.open(QIODevice::WriteOnly)) {
        writeError_ = save.errorString();
        return;
    }
    save.setPermissions(kOwnerOnly);
    if (save.write(bytes) != bytes.size() || !save.commit()) {
        writeError_ = save.errorString();
    }
}

}  // namespace morv
