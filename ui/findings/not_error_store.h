// The findings marked "Не ошибка" for one document, by their keys (FindingKey: the pair, the
// mark and the text around it), so that they stay hidden after edits elsewhere, after the next
// run and after the file is opened again.
//
// Each transcript file has its own small file, <folder>/not-errors/<hash of its path>.json, the
// user's alone (modes 0700 and 0600, as the recovery files beside it): the keys quote the text.
// It is written whole at each change. Text that belongs to no file keeps its keys for as long
// as it is shown; saved under a name, it takes them along (Adopt).
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace morv {

class NotErrorStore {
public:
    // `folder` gives the folder the files are kept under (asked at each read and write).
    explicit NotErrorStore(std::function<QString()> folder);

    struct Entry {
        QString key;
        QString shown;  // the mark and the text around it when it was hidden, for a person
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // Another document is shown: the keys kept for `path` (absolute; empty for none).
    void Load(const QString& path);
    // The same document now lives at `path` (saved under another name): its keys go with it.
    void Adopt(const QString& path);
    QString Path() const { return path_; }

    bool Contains(const QString& key) const;
    const std::vector<Entry>& Entries() const { return entries_; }
    void Add(const QString& key, const QString& shown);
    void Remove(const QStringList& keys);

    // The file that holds the keys of `path`.
    QString FileOf(const QString& path) const;
    // What went wrong at the last write; empty when it went well.
    QString WriteError() const { return writeError_; }

private:
    void Write();

    std::function<QString()> folder_;
    QString path_;
    std::vector<Entry> entries_;
    QString writeError_;
};

}  // namespace morv
