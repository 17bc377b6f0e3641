#include "ui/files/other_windows.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>

#include "ui/widgets/message_boxes.h"

namespace morv {
namespace {

// Set in the environment of a process started for another window.
constexpr char kStartedVariable[] = "MORV_STARTED_FOR_FILE";

bool StartProcessFor(const QString& file) {
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments({file});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kStartedVariable), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    return process.startDetached();
}

}  // namespace

OtherWindows::OtherWindows(QWidget* window, QString boxTitle)
    : QObject(window), window_(window), title_(std::move(boxTitle)), starter_(StartProcessFor) {}

void OtherWindows::OpenEach(const QStringList& files) {
    for (const QString& file : files) {
        // Absolute, so that a name such as "-v" is never taken for an option.
        const QString path = QFileInfo(file).absoluteFilePath();
        if (!starter_(path)) {
            ShowErrorBox(window_, title_,
                         QStringLiteral("Не удалось открыть файл «%1» в новом окне.")
                             .arg(QFileInfo(file).fileName()));
        }
    }
}

bool OtherWindows::StartedForAnotherWindow() {
    return qEnvironmentVariableIsSet(kStartedVariable);
}

}  // namespace morv
