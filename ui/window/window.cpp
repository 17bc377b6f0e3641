#include "ui/window/window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSessionManager>
#include <QShortcut>
#include <QStatusBar>
#include <QUrl>

#include "checks/check_run.h"
#include "settings/check_settings.h"
#include "settings/leftover_files.h"
#include "ui/files/recovery_file.h"
#include "ui/files/transcript_commands.h"
#include "ui/findings/exact_finding_list.h"
#include "ui/findings/exact_finding_table.h"
#include "ui/findings/finding_navigator.h"
#include "ui/findings/finding_place_margin.h"
#include "ui/findings/finding_speech.h"
#include "ui/findings/finding_table.h"
#include "ui/findings/report_sink.h"
#include "ui/findings/spoken_texts.h"
#include "ui/widgets/announcer.h"
#include "ui/widgets/app_title.h"
#include "ui/widgets/cue_line_edit.h"
#include "ui/widgets/dock_layout.h"
#include "ui/widgets/error_reporting.h"
#include "ui/widgets/link_label.h"
#include "ui/widgets/memo_pane.h"
#include "ui/widgets/message_boxes.h"
#include "ui/widgets/spin_field.h"
#include "ui/widgets/text_units.h"
#include "ui/window/accessibility.h"
#include "ui/window/boxless_notices.h"
#include "ui/window/control_names.h"
#include "ui/window/help_window.h"

namespace morv {
namespace {

constexpr QPoint kDesignedPosition(0, 219);
constexpr QSize kDesignedClientSize(729, 472);
constexpr QColor kHoverColour(255, 0, 0);

QFont WindowFont() {
    QFont font(QStringList{QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    font.setPixelSize(11);
    return font;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), title_(ApplicationTitle()) {
    InstallAccessibleRoles();
    setObjectName(QLatin1String(control_names::kWindow));
    setWindowTitle(QStringLiteral("Находим недостающие кавычки"));
    setWindowIcon(QIcon(QStringLiteral(":/morv/morv.png")));
    setFont(WindowFont());
    // The designed colour is the scheme's button face: a role rather than a colour, so that it
    // follows a change of the scheme.
    setBackgroundRole(QPalette::Button);

    CreateHalves();
    CreateOptionArea();
    CreateCommandArea();
    CreateHiddenControls();
    SetTabOrder();
    TieLabelsToFields();
    ConnectHandlers();
    findingTable_ = new FindingTable(sourcePane->document(), this);
    findings_ = new FindingNavigator(sourcePane, reportPane, findingTable_, this);
    findingPlaces_ = new FindingPlaceMargin(reportPane, findingTable_);
    FindingPosition = new QLabel(statusBar);
    FindingPosition->setObjectName(QStringLiteral("FindingPosition"));
    FindingPosition->setAccessibleName(QStringLiteral("Текущая находка"));
    FindingPosition->setTextFormat(Qt::PlainText);
    FindingPosition->hide();
    statusBar->addPermanentWidget(FindingPosition);
    connect(findings_, &FindingNavigator::CurrentChanged, this, &MainWindow::ShowCurrentFinding);
    announcer_ = new Announcer(this);
    help_ = new HelpOpener(this);
    new FindingSpeech(findings_, reportPane, findingTable_, announcer_);
    connect(exactFindings, &ExactFindingList::HeightWanted, this, [this](int height) {
        static_cast<DockLayout*>(rightHalf->layout())->SetExtent(exactFindings, height);
    });
    connect(exactFindings, &ExactFindingList::Announce, announcer_, &Announcer::Announce);
    CreateFileCommands();
    CreateNotes();
    CreateShortcuts();

    move(kDesignedPosition);
    resize(kDesignedClientSize);
    sourcePane->setFocus();

    RunGuarded([this] { RestoreSettings(); });
}

MainWindow::~MainWindow() {
    if (run_ != nullptr) {
        run_.reset();  // stops the run; its thread is gone before the controls
        QApplication::restoreOverrideCursor();
    }
    EndOnce();
}

void MainWindow::ConnectHandlers() {
    auto guarded = [this](void (MainWindow::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(startButton, &QPushButton::clicked, this, guarded(&MainWindow::StartRun));
    connect(clearButton, &QPushButton::clicked, this, guarded(&MainWindow::ClearSourcePane));
    connect(pasteButton, &QPushButton::clicked, this, guarded(&MainWindow::PasteIntoSourcePane));
    connect(fontSizeField, &SpinField::TextChanged, this, guarded(&MainWindow::ApplyFontSize));
    connect(helpLink, &LinkLabel::Clicked, this, guarded(&MainWindow::OpenHelp));
    connect(helpLink, &LinkLabel::MouseEntered, this, guarded(&MainWindow::HelpLinkHovered));
    connect(helpLink, &LinkLabel::MouseLeft, this, guarded(&MainWindow::HelpLinkLeft));
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &MainWindow::CommitData,
            Qt::DirectConnection);
}

// Window-wide keys: they work whichever control has the focus.
void MainWindow::CreateShortcuts() {
    auto windowKey = [this](QKeySequence keys, auto action) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [action] { RunGuarded(action); });
    };
    windowKey(QKeySequence(Qt::Key_F1), [this] { OpenHelp(); });
    windowKey(QKeySequence(Qt::Key_F8), [this] { findings_->StepToFinding(true); });
    windowKey(QKeySequence(Qt::SHIFT | Qt::Key_F8), [this] { findings_->StepToFinding(false); });
}

void MainWindow::RestoreSettings() {
    LoadSettings();
}

void MainWindow::SaveSettingsAtEnd() {
    SaveSettings();
}

// Closing and destruction both end here; the settings are saved exactly once, with the window
// already out of sight.
void MainWindow::EndOnce() {
    if (IsEnding()) {
        return;
    }
    closing_ = WindowState::kEnded;
    hide();
    RunGuarded([this] { SaveSettingsAtEnd(); });
}

void MainWindow::EndWithoutDisplay() noexcept {
    if (IsEnding()) {
        return;
    }
    KeepUnsavedEdits();
    closing_ = WindowState::kEnded;
    if (run_ != nullptr) {
        run_->StopAndWait();  // the program ends under it
    }
    try {
        SaveSettings();
    } catch (...) {
        // No display is left to show the error on.
    }
}

// The session manager asks before it ends the session, and the X server may go away right after
// without the window ever being closed: the settings are written now. Nothing here may wait
// for the user unless the session manager allows it, so a failure is shown only then.
void MainWindow::CommitData(QSessionManager& manager) {
    if (IsEnding()) {
        return;
    }
    KeepUnsavedEdits();
    try {
        SaveSettingsForSession();
    } catch (...) {
        if (manager.allowsErrorInteraction()) {
            ReportCurrentException();
            manager.release();
        }
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (transcripts_->Busy()) {
        // An open or a save is under way, from within its own wait: it stops at once, and the
        // window closes once that wait is over (window_files.cpp).
        transcripts_->StopForClosing();
        closing_ = WindowState::kClosing;
        event->ignore();
        return;
    }
    if (run_ != nullptr) {
        // The run sees this at its next question, within a slice; RunEnded closes then.
        run_->Stop();
        closing_ = WindowState::kClosing;
        event->ignore();
        return;
    }
    if (!IsEnding() && !settledForClosing_) {
        // Mostly decided at once (no edits, or a question answered without a save); a save the
        // question asked for is awaited, and the window closes once it is over (Settled).
        auto decided = std::make_shared<std::optional<bool>>();
        auto withinThisEvent = std::make_shared<bool>(true);
        SettleBeforeClosing().Start(
            [this, decided, withinThisEvent](bool settled) {
                if (*withinThisEvent) {
                    *decided = settled;
                } else {
                    Settled(settled);
                }
            },
            [this] {
                ReportCurrentException();
                closing_ = WindowState::kIdle;
            });
        *withinThisEvent = false;
        if (!decided->has_value() || !**decided) {
            if (decided->has_value()) {
                closing_ = WindowState::kIdle;  // the user kept the window after all
            }
            event->ignore();
            return;
        }
    }
    event->accept();
    EndOnce();
}

void MainWindow::Notify(const QString& text) {
    if (closing_ != WindowState::kIdle) {
        return;  // the program is on its way out: nobody is left to read it
    }
    if (notices_->On()) {
        notices_->Add(text);
        KeepStatusLineWhole();
        return;
    }
    // A notice waits for the user, so it gets the ordinary pointer back meanwhile.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy) {
        QApplication::restoreOverrideCursor();
    }
    ShowNotice(this, title_, text);
    if (busy) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
}

WindowState MainWindow::State() const {
    if (closing_ != WindowState::kIdle) {
        return closing_;
    }
    if (transcripts_ != nullptr && transcripts_->Busy()) {
        return transcripts_->Work()->Task() == FileTask::kSaving ? WindowState::kSaving
                                                                 : WindowState::kOpening;
    }
    return run_ != nullptr ? WindowState::kRunning : WindowState::kIdle;
}

QString MainWindow::StoppedNote() {
    return QStringLiteral("Проверка прервана");
}

QString MainWindow::OmittedFindingsNote(std::size_t shown, std::size_t omitted) {
    const QLocale russian(QLocale::Russian);
    return QStringLiteral("Показаны первые %1 находок, ещё %2 — нет")
        .arg(russian.toString(qulonglong{shown}), russian.toString(qulonglong{omitted}));
}

void MainWindow::ShowStoppedNote(const QString& text) {
    stoppedNote_ = new QLabel(text.isEmpty() ? StoppedNote() : text, statusBar);
    stoppedNote_->setObjectName(QStringLiteral("StoppedNote"));
    statusBar->addPermanentWidget(stoppedNote_);
}

void MainWindow::StartRun() {
    if (run_ != nullptr) {
        return;  // a run is under way: that run goes on
    }
    delete stoppedNote_;
    stoppedNote_ = nullptr;
    const QString source = sourcePane->PaneText();
    // The clicked button took the focus: a spin field being typed in has clamped its number.
    const CheckInputs inputs = CheckInputsFrom(CurrentSettings());
    NotesBeforeRun(source);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    runSink_ = std::make_unique<ReportPaneSink>(
        reportPane, statusLine, [this](const QString& text) { Notify(text); }, findingTable_);
    findingTable_->BeginRun(source);
    findings_->ForgetCurrent();
    run_ = std::make_unique<RunPacer>(this, statusBar, *runSink_, Pacing);
    run_->PairExactly(exactFindings->Table());
    connect(run_.get(), &RunPacer::Finished, this,
            [this](bool completed) { RunGuarded([&] { RunEnded(completed); }); });
    run_->Start(inputs, source);
}

void MainWindow::RunEnded(bool completed) {
    // Finished comes from within the pacer: it goes once that call is over.
    run_.release()->deleteLater();
    QApplication::restoreOverrideCursor();
    if (closing_ == WindowState::kClosing) {
        findingTable_->EndRun();
        close();  // nobody is left to read the rest of the report
        return;
    }
    runSink_->Flush();
    const std::size_t omittedFindings = runSink_->OmittedFindings();
    const std::vector<PairCount> counts = runSink_->Counts();
    runSink_.reset();
    findingTable_->EndRun();
    const QString spoken =
        NotesAfterRun(SpokenRunOutcome(findingTable_->Size(), statusLine->text(), completed,
                                       counts, exactFindings->Table()->ListedCount()));
    AnnounceLabelText(statusLine);
    announcer_->Announce(spoken);
    if (!completed) {
        ShowStoppedNote();
    } else if (omittedFindings > 0) {
        ShowStoppedNote(OmittedFindingsNote(ReportPaneSink::kMaxFindings, omittedFindings));
    }
}

void MainWindow::ForgetLastRun() {
    if (run_ != nullptr) {
        // This may come while the run shows a notice, from within the pacer: it goes once
        // that is over, and the sink it writes to stays until the next run.
        run_->Abandon();
        run_.release()->deleteLater();
        QApplication::restoreOverrideCursor();
    }
    delete stoppedNote_;
    stoppedNote_ = nullptr;
    reportPane->clear();
    statusLine->clear();
    ClearNotes();
    findingTable_->Clear();
    findings_->ForgetCurrent();
    exactFindings->Table()->Clear();
}

void MainWindow::ShowCurrentFinding(std::size_t number, std::size_t count) {
    FindingPosition->setVisible(number != 0);
    FindingPosition->setText(number == 0 ? QString()
                                         : QStringLiteral("%1 из %2").arg(number).arg(count));
}

void MainWindow::ClearSourcePane() {
    transcripts_->ReplaceText(QString(), false);
}

void MainWindow::PasteIntoSourcePane() {
    transcripts_->ReplaceText(QGuiApplication::clipboard()->text(), true);
}

void MainWindow::ApplyFontSize() {
    sourcePane->SetFontSize(fontSizeField->Value());
    reportPane->SetFontSize(fontSizeField->Value());
}

void MainWindow::OpenHelp() {
    help_->Open(QUrl(helpLink->toolTip()));
}

void MainWindow::HelpLinkHovered() {
    QPalette hover = helpLink->palette();
    hover.setColor(QPalette::WindowText, kHoverColour);
    helpLink->setPalette(hover);
}

// Back to the inherited colours rather than a copy of today's: the label then follows a change
// of the colour scheme like every other control.
void MainWindow::HelpLinkLeft() {
    QPalette inherited;
    inherited.setResolveMask(0);
    helpLink->setPalette(inherited);
}

// BitBtn1 is the default button. Enter reaches the window only from fields that do not use it
// themselves (the edit, the check boxes, the separator box with its list closed); the panes
// take it as a line break, the spin fields beep, a focused auto-default button clicks itself.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain) {
        if (startButton->isEnabled() && startButton->isVisible()) {
            startButton->click();
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace morv
