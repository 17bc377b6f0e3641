// Transcript files for the window's tests: the fixture documents, a temporary folder to open
// and save in, a private state folder for recovery files, and a file chooser that answers in
// place of the dialogs.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "ui/files/file_chooser.h"
#include "ui/files/recovery_file.h"
#include "ui/files/transcript_commands.h"
#include "ui/window/window.h"

namespace morv::testing {

inline const QString kPlainCaption = QStringLiteral("Находим недостающие кавычки");

// Runs an open, a save or another command to its end, as the window's event loop would, and
// gives its result.
template <class T>
T Finished(Resumable<T> work) {
    std::optional<T> result;
    std::exception_ptr failure;
    bool ended = false;
    std::move(work).Start(
        [&](T value) {
            result = std::move(value);
            ended = true;
        },
        [&] {
            failure = std::current_exception();
            ended = true;
        });
    const QDeadlineTimer deadline(std::chrono::minutes(2));
    while (!ended && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    if (!ended) {
        qFatal("An open or a save did not end");
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return std::move(*result);
}

// Once a key has started an open or a save: true when it has ended.
inline bool FileWorkEnded(const MainWindow* w) {
    return QTest::qWaitFor([w] { return !w->Transcripts()->Busy(); }, 120'000);
}

// A file under tests/data/documents.
inline QString DocumentFixture(const QString& name) {
    return QStringLiteral(MORV_TEST_DATA "/documents/") + name;
}

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Types text of any script into `widget` (QTest::keyClicks knows ASCII only).
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A folder of its own for the files a test opens and saves.
struct FileFolder {
    QTemporaryDir dir;

    QString Path(const QString& name) const { return dir.filePath(name); }
    // A copy of a fixture document, free to be saved over.
    QString CopyOf(const QString& fixture) const {
        const QString path = Path(fixture);
        QFile::remove(path);
        QFile::copy(DocumentFixture(fixture), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
};

// XDG_STATE_HOME points into a fresh folder for as long as this lives.
struct PrivateStateFolder {
    QTemporaryDir dir;
    QByteArray before = qgetenv("XDG_STATE_HOME");
    bool had = qEnvironmentVariableIsSet("XDG_STATE_HOME");

    PrivateStateFolder() { qputenv("XDG_STATE_HOME", QFile::encodeName(dir.path())); }
    ~PrivateStateFolder() {
        if (had) {
            qputenv("XDG_STATE_HOME", before);
        } else {
            qunsetenv("XDG_STATE_HOME");
        }
    }
    QStringList RecoveryFiles() const {
        return QDir(RecoveryFolder()).entryList({QStringLiteral("recovery-*.json")}, QDir::Files);
    }
};

// Answers the window's file dialogs: a fixed file to open, a fixed name to save under.
struct ScriptedChooser : FileChooser {
    QString toOpen;
    QString toSave;
    int saveQuestions = 0;
    QString suggested;
    std::vector<SaveKind> offered;

    QString ChooseFileToOpen(QWidget*, const QString&) override { return toOpen; }
    QString ChooseFileToSave(QWidget*, const QString& suggestedPath,
                             const std::vector<SaveKind>& kinds) override {
        ++saveQuestions;
        suggested = suggestedPath;
        offered = kinds;
        return toSave;
    }
};

inline ScriptedChooser* UseScriptedChooser(MainWindow& window) {
    auto chooser = std::make_unique<ScriptedChooser>();
    ScriptedChooser* raw = chooser.get();
    window.Transcripts()->SetFileChooser(std::move(chooser));
    return raw;
}

}  // namespace morv::testing
