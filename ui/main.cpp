// Morv: proofreading aid for Russian interview transcripts. One window; the settings are
// loaded when it is created and saved when it is closed, also on log-off and shutdown.
#include <QIcon>

#include "ui/command_line.h"
#include "ui/display_loss.h"
#include "ui/error_reporting.h"
#include "ui/shutdown_signals.h"
#include "ui/window.h"

int main(int argc, char* argv[]) {
    if (const auto answered = morv::AnswerInfoOptions(argc, argv)) {
        return *answered;
    }
    morv::MorvApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/morv/morv.png")));
    // Ties the window to its desktop entry: its icon and name in docks and task switchers.
    QGuiApplication::setDesktopFileName(QStringLiteral(MORV_APP_ID));

    morv::TForm1 Form1;
    morv::ShutdownSignalBridge shutdown(&Form1);
    morv::EndWithWindowOnExit(&Form1);
    Form1.show();
    return app.exec();
}
