// Loading and saving Morv.ini. RestoreSettings calls LoadSettings after the layout has given every
// control its designed value and before the window is first shown; SaveSettingsAtEnd calls
// SaveSettings once, after the window has been hidden. An exception from either is shown in
// an error box (see error_reporting.h).
//
// The stored outer rectangle can only be applied once the window manager has framed the
// window: hand it to SetOuterGeometry (outer_geometry.h) from LoadSettings, and it is applied
// when the window is first exposed, brought onto the screens as it is (screen_fit.h). Read it
// back with frameGeometry().
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "settings/leftover_files.h"
#include "settings/morv_settings.h"
#include "settings/settings_location.h"
#include "ui/files/transcript_commands.h"
#include "ui/widgets/cue_line_edit.h"
#include "ui/widgets/spin_field.h"
#include "ui/widgets/text_units.h"
#include "ui/window/boxless_notices.h"
#include "ui/window/outer_geometry.h"
#include "ui/window/screen_fit.h"
#include "ui/window/window.h"

namespace morv {
namespace {

// Beside the program when it can be written there, else in the user's folder
// (settings_location.h).
SettingsFiles LocateSettings() {
    return LocateSettingsFiles(
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
}

// Any stored rectangle is applied as it is, within two limits. Qt never maps a window with
// no width or no height, so an empty size would leave the program running with no window to
// close: it is shown at least 1 x 1, and the window manager frames it. A huge size (a damaged
// file) would have the window's backing store allocated at that size, gigabytes or a crash:
// a side is kept to twice the desktop's, far beyond any size a user can drag the window to.
// Positions stay within what QRect can add up.
QRect StoredOuterRectangle(const MorvSettings& settings) {
    QSize longest(32767, 32767);  // X11's own limit
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        longest = longest.boundedTo(screen->virtualSize() * 2);
    }
    constexpr int kFarthest = QWIDGETSIZE_MAX;
    return QRect(std::clamp(settings.Left, -kFarthest, kFarthest),
                 std::clamp(settings.Top, -kFarthest, kFarthest),
                 std::clamp(settings.Width, 1, std::max(1, longest.width())),
                 std::clamp(settings.Height, 1, std::max(1, longest.height())));
}

QList<QRect> AvailableAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas << screen->availableGeometry();
    }
    return areas;
}

// Where a new window is shown: on the screen with the pointer, where the user is looking.
QRect AreaForNewWindow() {
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

}  // namespace

// The caption, as wide as the window, and the Start button must be on some screen.
QRect MainWindow::OnScreens(const QRect& outer, const QMargins& frame) const {
    const QRect caption(0, 0, outer.width(), std::max(frame.top(), 1));
    const QRect start =
        StartButtonPlace(outer.size().shrunkBy(frame)).translated(frame.left(), frame.top());
    return BroughtOnScreen(outer, AvailableAreas(), {caption, start});
}

void MainWindow::LoadSettings() {
    const SettingsFiles files = LocateSettings();
    // Before the first read: what a killed save left beside the file it writes goes first.
    settingsFolderLock_ = std::make_unique<SettingsFolderLock>(files.write);
    const MorvSettings stored = morv::LoadSettings(files.read);

    // The first start keeps the designed size the layout was given: the stored defaults would
    // show only its upper left corner.
    std::error_code noFile;
    if (std::filesystem::exists(files.read, noFile)) {
        SetOuterGeometry(this, [this, outer = StoredOuterRectangle(stored)](const QMargins& frame) {
            return OnScreens(outer, frame);
        });
    } else {
        SetOuterGeometry(this, [designed = size()](const QMargins& frame) {
            const QRect area = AreaForNewWindow();
            const QSize outer = designed.grownBy(frame);
            return area.isEmpty() ? QRect(QPoint(), outer) : CentredIn(outer, area);
        });
    }
    excerptLengthField->SetValue(stored.ExcerptLength);
    fontSizeField->SetValue(stored.FontSize);  // fires ApplyFontSize unless the text stays "8"
    guillemetsBox->setChecked(stored.CheckGuillemets);
    curlyQuotesBox->setChecked(stored.CheckCurlyQuotes);
    parenthesesBox->setChecked(stored.CheckParentheses);
    customPairBox->setChecked(stored.CheckCustomPair);
    customPairField->setText(ToQString(stored.CustomPair));
    speakerCheckBox->setChecked(stored.CheckSpeakers);
    paragraphSkipField->SetValue(stored.ParagraphSkip);
    transcripts_->Documents()->SetTrackChanges(stored.TrackChanges);
    notices_->SetOn(stored.NoticesWithoutBoxes);

    // The list always offers exactly these two. Adding an item to an empty editable box makes
    // it current and replaces the edit text, so the stored text goes back in afterwards.
    const QString separator = ToQString(stored.Separator);
    separatorBox->setEditText(separator);
    separatorBox->clear();
    separatorBox->addItems({QStringLiteral("\u2013"), QStringLiteral(":")});
    separatorBox->setEditText(separator);
}

MorvSettings MainWindow::CurrentSettings() const {
    MorvSettings current;
    // At the end the window is hidden, but keeps the last frame rectangle the window manager gave
    // it. Minimising does not change that rectangle, so a minimised window gives the one it
    // will be restored to, and a maximised window its maximised one.
    const QRect outer = frameGeometry();
    current.Height = outer.height();
    current.Width = outer.width();
    current.Top = outer.top();
    current.Left = outer.left();
    // Unclamped, as typed: the next load clamps it.
    current.ExcerptLength = excerptLengthField->Value();
    current.FontSize = fontSizeField->Value();
    current.CheckGuillemets = guillemetsBox->isChecked();
    current.CheckCurlyQuotes = curlyQuotesBox->isChecked();
    current.CheckParentheses = parenthesesBox->isChecked();
    current.CheckCustomPair = customPairBox->isChecked();
    current.CustomPair = customPairField->text().toStdU16String();
    current.CheckSpeakers = speakerCheckBox->isChecked();
    current.ParagraphSkip = paragraphSkipField->Value();
    current.Separator = separatorBox->currentText().toStdU16String();
    current.TrackChanges = transcripts_->Documents()->TrackChanges();
    current.NoticesWithoutBoxes = notices_->On();
    return current;
}

void MainWindow::SaveSettings() {
    const MorvSettings current = CurrentSettings();
    if (sessionSaved_ && *sessionSaved_ == current) {
        return;  // written when the session manager asked, and nothing has changed since
    }
    const SettingsFiles files = LocateSettings();
    CreateFoldersAbove(files.write);  // a first save into ~/.config/morv/; failing shows below
    // A failure leaves here as an exception, so that each way out of the program treats it as
    // its own (an error box at the end, none without a display).
    if (const IniWriting saved = morv::SaveSettings(files.write, current); saved.Failed()) {
        throw std::runtime_error(saved.Message());
    }
}

void MainWindow::SaveSettingsForSession() {
    sessionSaved_.reset();
    const MorvSettings current = CurrentSettings();
    SaveSettings();
    sessionSaved_ = current;
}

}  // namespace morv
