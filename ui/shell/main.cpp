// Morv: proofreading aid for Russian interview transcripts. One window; the settings are
// loaded when it is created and saved when it is closed, also on log-off and shutdown. A file
// named on the command line is opened once the window is shown.
#include <QIcon>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "documents/native_file_names.h"
#include "ui/files/file_work.h"
#include "ui/files/transcript_commands.h"
#include "ui/shell/command_line.h"
#include "ui/shell/display_loss.h"
#include "ui/shell/qt_translations.h"
#include "ui/shell/shutdown_signals.h"
#include "ui/widgets/error_reporting.h"
#include "ui/window/window.h"

int main(int argc, char* argv[]) {
    if (const auto answered = morv::AnswerInfoOptions(argc, argv)) {
        return *answered;
    }
    morv::MorvApplication app(argc, argv);
    morv::RememberNativeFileNames(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/morv/morv.png")));
    // Ties the window to its desktop entry: its icon and name in docks and task switchers.
    QGuiApplication::setDesktopFileName(QStringLiteral(MORV_APP_ID));

    morv::InstallQtTranslations(app);

    morv::MainWindow window;
    morv::ShutdownSignalBridge shutdown(&window);
    morv::EndWithWindowOnExit(&window);
    // Ended by a signal: unsaved edits go to the recovery file before anything else.
    QObject::connect(&shutdown, &morv::ShutdownSignalBridge::Ending, &window,
                     &morv::MainWindow::KeepUnsavedEdits);
    window.show();
    // From inside the event loop, so that a signal during a question still ends the program.
    QTimer::singleShot(0, &window, [&] {
        morv::TranscriptCommands::Start(window.OpenAtStart(app.arguments().mid(1)));
    });
    const int code = app.exec();
    // An open or a save stopped by the end may still run on a thread of its own: it is given a
    // moment to remove its temporary file, then the program ends without waiting for the rest
    // of a read whose text nobody will see. The settings and any recovery file are written by
    // now.
    if (!morv::LeftSavesEnded(std::chrono::milliseconds(300))) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
