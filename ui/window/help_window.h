// Opens the help page (a local file): in the desktop's browser when there is one, else in a
// window of Morv's own.
//
// On Linux the page goes to xdg-open, which Morv runs itself so that it learns how it ended:
// xdg-open ends with an error when it finds no program for the page (Qt would only have told
// that it started). Where there is no xdg-open, Qt is asked to open the page; when it cannot
// either, or xdg-open ends with an error (at once, or when the browser it started fails), the
// page shows in the help window: a plain reader of the same page, with its links working.
// xdg-open is left running when Morv ends, and so is the browser it started.
#pragma once

#include <QObject>
#include <QUrl>

class QTextBrowser;
class QWidget;

namespace morv {

class HelpOpener : public QObject {
    Q_OBJECT
public:
    // The help window belongs to `window`.
    explicit HelpOpener(QWidget* window);

    void Open(const QUrl& page);

    // Shows `page` in the help window, making it first if need be; brings it to the front.
    void ShowOwnWindow(const QUrl& page);

    // The help window once it has been shown (it stays, hidden, after it is closed), or null.
    QWidget* OwnWindow() const { return ownWindow_; }
    QTextBrowser* OwnReader() const { return reader_; }

signals:
    // xdg-open has ended (or could not start): whether it showed the page.
    void BrowserEnded(bool showedPage);

private:
    QWidget* window_;
    QWidget* ownWindow_ = nullptr;
    QTextBrowser* reader_ = nullptr;
};

}  // namespace morv
