// Unsaved edits when the program is ended from outside: a signal (SIGTERM from log-off,
// shutdown or kill) or the end of the session writes them to the recovery file before the
// settings are saved, Morv.ini is saved as always, and the next start offers them back.
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <filesystem>

#include "settings/morv_settings.h"
#include "tests/ui/box_answerer.h"
#include "tests/ui/transcript_fixture.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/worker_gate.h"
#include "ui/shell/shutdown_signals.h"

using namespace Qt::StringLiterals;
using morv::testing::BoxAnswerer;
using morv::testing::FileFolder;
using morv::testing::FileWorkEnded;
using morv::testing::Finished;
using morv::testing::kPlainCaption;
using morv::testing::PrivateStateFolder;
using morv::testing::ReadBytes;
using morv::testing::SaveTemporaries;
using morv::testing::ShownWindow;
using morv::testing::TypeText;
using morv::testing::WorkerGate;

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

QString IniPath() {
    return QString::fromStdString(
        morv::SettingsFilePath(
            QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString())
            .string());
}

// Morv.ini beside the test program is removed for the test and put back afterwards.
struct IniPutAside {
    QByteArray bytes = ReadBytes(IniPath());
    bool existed = QFile::exists(IniPath());
    IniPutAside() { QFile::remove(IniPath()); }
    ~IniPutAside() {
        QFile::remove(IniPath());
        if (existed) {
            morv::testing::WriteBytes(IniPath(), bytes);
        }
    }
};

QJsonObject RecoveryContents(const PrivateStateFolder& state) {
    const QStringList files = state.RecoveryFiles();
    if (files.size() != 1) {
        return {};
    }
    return QJsonDocument::fromJson(ReadBytes(morv::RecoveryFolder() + u'/' + files.first()))
        .object();
}

// Runs `check` at the moment the window hides on its way out, just before the settings are
// saved.
class OnHide : public QObject {
public:
    OnHide(QWidget* window, std::function<void()> check) : check_(std::move(check)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && check_) {
            check_();
            check_ = nullptr;
        }
        return false;
    }

private:
    std::function<void()> check_;
};

// The window and its signal bridge wired as main() wires them.
struct EndableWindow {
    ShownWindow w;
    morv::ShutdownSignalBridge bridge{w.form.get()};
    EndableWindow() {
        QObject::connect(&bridge, &morv::ShutdownSignalBridge::Ending, w.form.get(),
                         &morv::MainWindow::KeepUnsavedEdits);
    }
};

}  // namespace

class RecoveryTest : public QObject {
    Q_OBJECT
private slots:
    // SIGTERM with edits: the edits are in the recovery file by the time the settings are
    // saved, and Morv.ini is saved. Without edits nothing is kept.
    void SigtermKeepsUnsavedEdits_data() {
        QTest::addColumn<bool>("edited");
        QTest::newRow("edited") << true;
        QTest::newRow("not edited") << false;
    }
    void SigtermKeepsUnsavedEdits() {
        QFETCH(bool, edited);
        PrivateStateFolder state;
        IniPutAside ini;
        FileFolder folder;
        const QString path = folder.CopyOf(u"interview.docx"_s);
        EndableWindow e;
        QVERIFY(Finished(e.w->Transcripts()->Open(path)));
        if (edited) {
            TypeText(e.w->sourcePane, u"Ж"_s);
        }
        const QString text = e.w->sourcePane->PaneText();
        bool keptBeforeTheSettings = false;
        OnHide atTheEnd(e.w.form.get(), [&] {
            keptBeforeTheSettings = !QFile::exists(IniPath()) && state.RecoveryFiles().size() == 1;
        });

        std::raise(SIGTERM);
        QTRY_VERIFY(e.w->IsEnding());
        QVERIFY(!e.w->isVisible());
        QVERIFY(QFile::exists(IniPath()));
        if (!edited) {
            QCOMPARE(state.RecoveryFiles(), QStringList());
            return;
        }
        QVERIFY(keptBeforeTheSettings);
        const QJsonObject kept = RecoveryContents(state);
        QCOMPARE(kept.value(u"text").toString(), text);
        QCOMPARE(kept.value(u"source").toString(), path);
        const auto mode =
            QFileInfo(morv::RecoveryFolder() + u'/' + state.RecoveryFiles().first()).permissions();
        QCOMPARE(mode & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
    }

    // SIGTERM while a file is read or written: the window ends at once, without waiting for
    // the worker (still held when it has ended), with the edits in the recovery file; the file
    // being saved over is as it was, and the save's temporary goes once the worker goes on.
    void SigtermDuringAnOpenOrASave_data() {
        QTest::addColumn<bool>("saving");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    void SigtermDuringAnOpenOrASave() {
        QFETCH(bool, saving);
        PrivateStateFolder state;
        IniPutAside ini;
        FileFolder folder;
        const QString path = folder.CopyOf(u"utf8_lf.txt"_s);
        const QString other = folder.CopyOf(u"interview.docx"_s);
        const QByteArray old = ReadBytes(path);
        EndableWindow e;
        QVERIFY(Finished(e.w->Transcripts()->Open(path)));
        TypeText(e.w->sourcePane, u"Ж"_s);
        const QString text = e.w->sourcePane->PaneText();
        const QString dir = folder.dir.path();
        WorkerGate gate(e.w->Transcripts()->Work(),
                        [dir, saving] { return !saving || !SaveTemporaries(dir).isEmpty(); });
        gate.OnHeld([] { std::raise(SIGTERM); });

        QVERIFY(!(saving ? Finished(e.w->Transcripts()->Save())
                         : Finished(e.w->Transcripts()->Open(other))));
        QTRY_VERIFY(e.w->IsEnding());
        QVERIFY(!e.w->isVisible());
        QVERIFY(gate.Held());
        QCOMPARE(RecoveryContents(state).value(u"text").toString(), text);
        QCOMPARE(RecoveryContents(state).value(u"source").toString(), path);
        QVERIFY(QFile::exists(IniPath()));
        QCOMPARE(ReadBytes(path), old);
        gate.Release();
        QVERIFY(morv::JobsEnded(std::chrono::seconds(30)));
        QCOMPARE(SaveTemporaries(dir), QStringList());
        QCOMPARE(ReadBytes(path), old);
    }

    // SIGTERM while "Сохранить изменения?" waits for an answer: the box goes, the edits are
    // kept, the program ends.
    void SigtermDuringTheQuestion() {
        PrivateStateFolder state;
        IniPutAside ini;
        EndableWindow e;
        TypeText(e.w->sourcePane, u"набранный текст"_s);
        int questions = 0;
        QTimer signalOnQuestion;
        connect(&signalOnQuestion, &QTimer::timeout, [&] {
            if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) && questions++ == 0) {
                std::raise(SIGTERM);
            }
        });
        signalOnQuestion.start(10);
        e.w->close();
        QTRY_VERIFY(e.w->IsEnding());
        QCOMPARE(questions, 1);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(RecoveryContents(state).value(u"text").toString(), u"набранный текст"_s);
        QCOMPARE(RecoveryContents(state).value(u"source").toString(), QString());
        QVERIFY(QFile::exists(IniPath()));
    }

    // The next start offers the kept edits: restored, they are unsaved edits of the file they
    // were made to, and the recovery file goes once they are saved; declined, it goes at once.
    void NextStartOffersThem_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("restore") << QMessageBox::Yes;
        QTest::newRow("decline") << QMessageBox::No;
    }
    void NextStartOffersThem() {
        QFETCH(QMessageBox::StandardButton, answer);
        PrivateStateFolder state;
        IniPutAside ini;
        FileFolder folder;
        const QString path = folder.CopyOf(u"utf8_lf.txt"_s);
        const QByteArray original = ReadBytes(path);
        QString edited;
        {
            EndableWindow e;
            QVERIFY(Finished(e.w->Transcripts()->Open(path)));
            e.w->sourcePane->moveCursor(QTextCursor::Start);
            TypeText(e.w->sourcePane, u"Ж"_s);
            edited = e.w->sourcePane->PaneText();
            std::raise(SIGTERM);
            QTRY_VERIFY(e.w->IsEnding());
        }
        QCOMPARE(state.RecoveryFiles().size(), 1);

        ShownWindow w;
        auto* chooser = morv::testing::UseScriptedChooser(*w.form);
        BoxAnswerer answerer;
        answerer.AnswerWith(answer);
        Finished(w->OpenAtStart({}));
        QCOMPARE(answerer.Seen().size(), size_t(1));
        QVERIFY2(answerer.Seen().front().text.contains(u"«utf8_lf.txt»"_s),
                 qPrintable(answerer.Seen().front().text));
        if (answer == QMessageBox::No) {
            QCOMPARE(w->sourcePane->PaneText(), QString());
            QCOMPARE(w->windowTitle(), kPlainCaption);
            QCOMPARE(state.RecoveryFiles(), QStringList());
            return;
        }
        QCOMPARE(w->sourcePane->PaneText(), edited);
        QCOMPARE(w->Transcripts()->FilePath(), path);
        QVERIFY(w->isWindowModified());
        QCOMPARE(ReadBytes(path), original);
        QCOMPARE(state.RecoveryFiles().size(), 1);  // until they are settled

        QApplication::setActiveWindow(w.form.get());  // back from the box
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(FileWorkEnded(&*w));
        QCOMPARE(chooser->saveQuestions, 0);
        QCOMPARE(ReadBytes(path), "\xD0\x96"_ba + original);
        w->close();
        QCOMPARE(answerer.Seen().size(), size_t(1));  // nothing left to ask about
        QCOMPARE(state.RecoveryFiles(), QStringList());
    }

    // Edits that Очистить or Вставить replaced live on in undo only: the recovery file keeps
    // them too, and after a restore Ctrl+Z brings them back as it would have before the end.
    void ReplacedEditsComeBackBehindTheText_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("Вставить") << u"BtPaste"_s;
        QTest::newRow("Очистить") << u"BitBtn2"_s;
    }
    void ReplacedEditsComeBackBehindTheText() {
        QFETCH(QString, button);
        PrivateStateFolder state;
        IniPutAside ini;
        QString after;
        {
            EndableWindow e;
            TypeText(e.w->sourcePane, u"набранное"_s);
            QGuiApplication::clipboard()->setText(u"из буфера"_s);
            QTest::mouseClick(e.w->findChild<QPushButton*>(button), Qt::LeftButton);
            after = e.w->sourcePane->PaneText();
            std::raise(SIGTERM);
            QTRY_VERIFY(e.w->IsEnding());
        }
        const QJsonObject kept = RecoveryContents(state);
        QCOMPARE(kept.value(u"text").toString(), after);
        QCOMPARE(kept.value(u"replaced").toString(), u"набранное"_s);

        ShownWindow w;
        BoxAnswerer answerer;
        answerer.AnswerWith(QMessageBox::Yes);
        Finished(w->OpenAtStart({}));
        QCOMPARE(w->sourcePane->PaneText(), after);
        QVERIFY(w->Transcripts()->HasUnsavedEdits());
        w->sourcePane->undo();
        QCOMPARE(w->sourcePane->PaneText(), u"набранное"_s);
        QVERIFY(w->Transcripts()->HasUnsavedEdits());
    }

    // Two programs ended together leave two files: each is offered, newest first, until one is
    // restored; a declined one goes.
    void EveryFileLeftIsOffered() {
        PrivateStateFolder state;
        IniPutAside ini;
        QVERIFY(QDir().mkpath(morv::RecoveryFolder()));
        const QDateTime now = QDateTime::currentDateTime();
        const struct {
            const char* name;
            QString text;
            QDateTime time;
        } left[] = {{"recovery-1-1.json", u"старые правки"_s, now.addSecs(-60)},
                    {"recovery-2-2.json", u"новые правки"_s, now}};
        for (const auto& file : left) {
            const QString path = morv::RecoveryFolder() + u'/' + QLatin1StringView(file.name);
            morv::testing::WriteBytes(path,
                                      QJsonDocument(QJsonObject{{u"text"_s, file.text}}).toJson());
            QFile touched(path);
            QVERIFY(touched.open(QIODevice::ReadWrite));
            QVERIFY(touched.setFileTime(file.time, QFileDevice::FileModificationTime));
        }

        ShownWindow w;
        BoxAnswerer* self = nullptr;
        BoxAnswerer answerer([&] {
            self->AnswerWith(self->Seen().empty() ? QMessageBox::No : QMessageBox::Yes);
            return QString();
        });
        self = &answerer;
        Finished(w->OpenAtStart({}));
        QCOMPARE(answerer.Seen().size(), size_t(2));
        QCOMPARE(w->sourcePane->PaneText(), u"старые правки"_s);
        QCOMPARE(state.RecoveryFiles(), QStringList{u"recovery-1-1.json"_s});
    }

    // The end of the session keeps the edits without a question. Should the session go on
    // after all, closing asks again only about edits made since, and whatever the user then
    // decides makes the recovery file unnecessary.
    void SessionEndKeepsEditsWithoutAQuestion_data() {
        QTest::addColumn<bool>("editedSince");
        QTest::newRow("closed right away") << false;
        QTest::newRow("edited since") << true;
    }
    void SessionEndKeepsEditsWithoutAQuestion() {
        QFETCH(bool, editedSince);
        PrivateStateFolder state;
        IniPutAside ini;
        ShownWindow w;
        TypeText(w->sourcePane, u"текст"_s);
        w->KeepUnsavedEdits();
        QCOMPARE(RecoveryContents(state).value(u"text").toString(), u"текст"_s);
        if (editedSince) {
            TypeText(w->sourcePane, u"!"_s);
        }
        BoxAnswerer answerer;
        answerer.AnswerWith(QMessageBox::Discard);
        w->close();
        QVERIFY(w->IsEnding());
        QCOMPARE(answerer.Seen().size(), size_t(editedSince ? 1 : 0));
        QCOMPARE(state.RecoveryFiles().size(), editedSince ? 0 : 1);
    }
};

MORV_UI_TEST(RecoveryTest);
#include "recovery_test.moc"
