#include "ui/window/help_window.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QWidget>

namespace morv {

HelpOpener::HelpOpener(QWidget* window) : QObject(window), window_(window) {}

void HelpOpener::Open(const QUrl& page) {
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty() || !page.isLocalFile()) {
        if (!QDesktopServices::openUrl(page)) {
            ShowOwnWindow(page);
        }
        return;
    }
    // No parent: a QProcess that is destroyed kills its program, and the browser may well
    // outlive Morv. Nothing of it is read, and it keeps no pipe to Morv that would break when
    // Morv ends.
    auto* opener = new QProcess;
    opener->setProgram(xdgOpen);
    opener->setArguments({page.toLocalFile()});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    const QPointer<HelpOpener> self(this);
    auto ended = [self, page, opener](bool showedPage) {
        opener->deleteLater();
        if (!self) {
            return;
        }
        if (!showedPage) {
            self->ShowOwnWindow(page);
        }
        emit self->BrowserEnded(showedPage);
    };
    connect(opener, &QProcess::finished, opener,
            [ended](int exitCode, QProcess::ExitStatus status) {
                ended(status == QProcess::NormalExit && exitCode == 0);
            });
    connect(opener, &QProcess::errorOccurred, opener, [ended](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            ended(false);
        }
    });
    opener->start();
}

void HelpOpener::ShowOwnWindow(const QUrl& page) {
    if (ownWindow_ == nullptr) {
        // A main window of its own, so that screen readers take it for a window (a plain
        // top-level widget is a "filler" to them).
        auto* ownWindow = new QMainWindow(window_, Qt::Window);
        ownWindow_ = ownWindow;
        ownWindow_->setObjectName(QStringLiteral("HelpWindow"));
        reader_ = new QTextBrowser(ownWindow_);
        reader_->setObjectName(QStringLiteral("HelpReader"));
        reader_->setAccessibleName(QStringLiteral("Справка"));
        reader_->setOpenExternalLinks(true);
        // A caret, so that the arrow keys move through the text and a screen reader reads
        // it line by line.
        reader_->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
        ownWindow->setCentralWidget(reader_);
        auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), ownWindow_);
        connect(close, &QShortcut::activated, ownWindow_, &QWidget::close);
        ownWindow_->resize(640, 560);
    }
    if (page.isLocalFile() && !QFileInfo::exists(page.toLocalFile())) {
        reader_->setPlainText(QStringLiteral("Страница справки не найдена: ") +
                              QDir::toNativeSeparators(page.toLocalFile()));
    } else if (reader_->source() != page) {
        reader_->setSource(page);
    }
    const QString title = reader_->documentTitle();
    ownWindow_->setWindowTitle(title.isEmpty() ? QStringLiteral("Справка") : title);
    ownWindow_->show();
    ownWindow_->raise();
    ownWindow_->activateWindow();
    reader_->setFocus();
}

}  // namespace morv
