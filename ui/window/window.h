// The program's one window, Form1.
//
// The left half holds the source pane Memo1 over the option area Panel1 (which pairs to check,
// the excerpt length, the speaker check, paste and clear); the right half holds the report pane
// Memo2 over the command area Panel4 (the Start button BitBtn1 "НАЧАЛИ", the help link, the
// version). A draggable splitter divides the halves; the status line runs along the bottom.
// Every part keeps its designed place and size; a window smaller than that clips it, but for
// the Start button, which moves left with the edge of a narrower right half to stay in view.
// The first start centres the designed size on the screen with the pointer; a stored place is
// brought onto the screens when it would hide the caption or the Start button (screen_fit.h).
//
// A check run (StartRun) takes the controls' values as settings, turns them into
// CheckInputs (settings/check_settings.h) and runs on a worker thread (run_pacer.h), writing
// through a ReportPaneSink: report lines into Memo2, pair counts into the status line, notices
// in modal boxes, or in a note beside the status line when the user chose so
// (boxless_notices.h). A speaker separator the text never holds is told there after the run
// (separator_note.h). Enter starts a run from any field but the panes and the spin fields. The
// window stays alive during a run and shows its progress; Escape stops it, leaving the report
// and the status line as far as they got and the note "Проверка прервана" at the right of the
// status bar until the next run. A click on Start during a run starts nothing; the source
// pane may be edited meanwhile (the run checks the text as it was, and its findings follow the
// edits). Closing the window during a run stops the run first, then ends as always.
//
// Each finding is kept as a value in a FindingTable that follows the edits of Memo1: double-
// click a finding line (or Ctrl+Enter) to select its mark in Memo1, where every reported mark
// still there is highlighted. F8 and Shift+F8 go to the next and the previous finding from
// anywhere in the window; the current one is highlighted in the report, and "k из N" beside
// the status line tells which it is. F1 opens the help. Opening another file clears the
// report, the status line and the findings.
//
// For screen readers (accessibility.h) the window is a window, its panels are panes, every
// field is tied to its label, and Tab goes through the controls as they stand on the screen,
// the help link included. A run's outcome, each jump to a finding and the stale-text notice
// are spoken without a key press (announcer.h, finding_speech.h).
//
// The source pane is also the editor of a transcript file (.txt, .docx, .odt): opened from
// the command line, a drop, Ctrl+O or the pane's menu, saved with Ctrl+S. Unsaved edits are
// asked about before they are given up; when the program is ended from outside they go to a
// recovery file, which the next start offers to restore (window_files.cpp). Opening and saving
// keep the window alive and show their progress as a run does; Escape stops them, and closing
// the window (a signal, the session's end) stops them at once and then closes it.
//
// Life cycle: RestoreSettings runs inside the constructor, before the window is first shown, and
// loads the settings; SaveSettingsAtEnd runs once at the end (when the window is closed, or at the
// latest when it is destroyed), after the window has been hidden and while every control
// still holds its last value, and saves them. When the session manager asks the program to
// save (log-off), CommitData writes the settings at once; the ending that may follow writes
// them again only if they have changed since. An exception from any handler is shown in an
// error box and the program carries on, running or ending.
//
// The controls are public and carry their names as objectName, so that the settings code and
// the tests can reach every one of them.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "settings/morv_settings.h"
#include "ui/findings/run_pacer.h"
#include "ui/widgets/resumable.h"
#include "ui/work/window_state.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QSessionManager;
class QStatusBar;

namespace morv {

class Announcer;
class BoxlessNotices;
class CueLineEdit;
class DockLayout;
class ExactFindingList;
class FindingNavigator;
class FindingPlaceMargin;
class FindingTable;
class HelpOpener;
class LinkLabel;
class MemoPane;
class PaneSplitter;
class RecoveryKeeper;
class ReportPaneSink;
struct RecoveredEdits;
class SeparatorNote;
class SettingsFolderLock;
class SpinField;
class TranscriptCommands;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    MemoPane* sourcePane;
    QPushButton* startButton;
    MemoPane* reportPane;
    QGroupBox* unusedRadioGroup;
    QPushButton* clearButton;
    SpinField* excerptLengthField;
    QLabel* excerptLengthLabel;
    QLabel* unusedLabel2;
    QLabel* unusedLabel3;
    QCheckBox* guillemetsBox;
    QCheckBox* curlyQuotesBox;
    QCheckBox* parenthesesBox;
    QCheckBox* customPairBox;
    CueLineEdit* customPairField;
    QStatusBar* statusBar;
    SpinField* fontSizeField;
    QLabel* fontSizeLabel;
    QFrame* optionArea;
    QFrame* leftHalf;
    QFrame* rightHalf;
    QFrame* commandArea;
    LinkLabel* helpLink;
    PaneSplitter* halvesSplitter;
    QLabel* versionLabel;
    QCheckBox* speakerCheckBox;
    SpinField* paragraphSkipField;
    QComboBox* separatorBox;
    QPushButton* pasteButton;
    QLabel* statusLine;  // the text of StatusBar1's single panel: the status line
    // The marks without a partner and their fixes, below Memo2 after a run that found some.
    ExactFindingList* exactFindings = nullptr;

    // The caption of notices and error boxes, from the executable's file name.
    QString Title() const { return title_; }
    // What the window is doing: idle, a run, an open or a save, closing once the work under
    // way has stopped, or ended (from the moment the close is accepted: no further notices).
    WindowState State() const;
    bool IsEnding() const { return State() == WindowState::kEnded; }

    // The end when the display is gone (display_loss.h): the settings are written as at any
    // other end, and nothing is shown.
    void EndWithoutDisplay() noexcept;

    // Shows a modal notice over the window (the CheckSink's Notify), or without a box when
    // the user chose so (boxless_notices.h).
    void Notify(const QString& text);
    BoxlessNotices* Notices() const { return notices_; }
    // Told after a run whose speaker separator the text never holds.
    SeparatorNote* MissingSeparator() const { return separatorNote_; }

    // Docked widths and heights, for the settings and the splitter.
    DockLayout* WindowDock() const { return windowDock_; }

    // From a report line to its mark in Memo1, and the marks' highlight.
    FindingNavigator* Findings() const { return findings_; }
    // Where each finding's mark is, shown on the left of Memo2.
    FindingPlaceMargin* FindingPlaces() const { return findingPlaces_; }

    // Opens the help page for F1 and the help link.
    HelpOpener* Help() const { return help_; }

    // What a screen reader is told without a key press: a run's outcome, each jump.
    Announcer* Announcements() const { return announcer_; }

    // The file the source pane shows, opening, saving and unsaved edits.
    TranscriptCommands* Transcripts() const { return transcripts_; }

    // The findings of the last run, following the edits of Memo1.
    FindingTable* FindingValues() const { return findingTable_; }
    // "k из N" beside the status line: the current finding.
    QLabel* FindingPosition = nullptr;

    // The run under way, or null.
    RunPacer* CurrentRun() const { return run_.get(); }
    // How a run shares its time with the window; tests shorten it.
    RunTiming Pacing;
    // Shown after a stopped run, until the next one starts.
    static QString StoppedNote();
    // Shown in its place after a run that found more than the report pane takes.
    static QString OmittedFindingsNote(std::size_t shown, std::size_t omitted);

public slots:
    void StartRun();
    void ClearSourcePane();
    void PasteIntoSourcePane();
    void ApplyFontSize();
    void OpenHelp();
    void HelpLinkHovered();
    void HelpLinkLeft();
    // QGuiApplication::commitDataRequest: the session is ending (XSMP log-off).
    void CommitData(QSessionManager& manager);

    // Once the window is shown: offers edits an earlier run left in a recovery file, then
    // opens the first of `files` (the command line's) and each other one in a window of its
    // own (other_windows.h).
    Resumable<bool> OpenAtStart(QStringList files);
    // The program is being ended from outside (a signal, the session, the display lost): unsaved
    // edits are written to the recovery file. Called before the settings are saved.
    void KeepUnsavedEdits();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Building the layout (window_layout.cpp).
    void CreateHalves();
    void CreateOptionArea();
    void CreateCommandArea();
    void CreateStatusLine();
    void CreateHiddenControls();
    void SetTabOrder();
    void TieLabelsToFields();
    void CreateShortcuts();
    // Where the Start button stands in the window for a client area of `client`.
    QRect StartButtonPlace(QSize client) const;
    // The outer rectangle `outer` of a window framed by `frame`, brought onto the screens.
    QRect OnScreens(const QRect& outer, const QMargins& frame) const;

    void ConnectHandlers();
    void CreateFileCommands();
    // The notes of a run beside the status line and the options that go with them
    // (window_notes.cpp).
    void CreateNotes();
    void NotesBeforeRun(const QString& source);
    // Shows the notes of the run just ended; gives what a screen reader is to hear of it:
    // its notices, `outcome`, the notes.
    QString NotesAfterRun(const QString& outcome);
    void ClearNotes();
    void KeepStatusLineWhole();
    Resumable<bool> OpenFiles(QStringList files);

    // The life cycle.
    void RestoreSettings();
    void SaveSettingsAtEnd();
    void EndOnce();
    Resumable<bool> SettleBeforeClosing();
    // The close that SettleBeforeClosing let wait goes on, or not.
    void Settled(bool settled);
    Resumable<bool> OfferRecoveredEdits();
    Resumable<bool> OfferRecoveredEdits(RecoveredEdits edits);  // true: ask about no more

    // The settings (window_settings.cpp).
    void LoadSettings();
    MorvSettings CurrentSettings() const;
    void SaveSettings();
    void SaveSettingsForSession();

    void ShowStoppedNote(const QString& text = QString());
    void RunEnded(bool completed);
    // Another text is in Memo1: no report, status line, findings or highlight of the last one.
    void ForgetLastRun();
    void ShowCurrentFinding(std::size_t number, std::size_t count);

    QString title_;
    // kIdle, or kClosing while a close waits for the work under way to stop, or kEnded.
    WindowState closing_ = WindowState::kIdle;
    bool settledForClosing_ = false;  // the edits are settled: the next close goes through
    std::optional<MorvSettings> sessionSaved_;  // what CommitData wrote
    std::unique_ptr<ReportPaneSink> runSink_;
    std::unique_ptr<RunPacer> run_;
    QLabel* stoppedNote_ = nullptr;
    // Held from the load of the settings to the end, after their save (leftover_files.h).
    std::unique_ptr<SettingsFolderLock> settingsFolderLock_;
    DockLayout* windowDock_ = nullptr;
    FindingTable* findingTable_ = nullptr;
    FindingNavigator* findings_ = nullptr;
    FindingPlaceMargin* findingPlaces_ = nullptr;
    Announcer* announcer_ = nullptr;
    HelpOpener* help_ = nullptr;
    TranscriptCommands* transcripts_ = nullptr;
    std::unique_ptr<RecoveryKeeper> recovery_;
    BoxlessNotices* notices_ = nullptr;
    SeparatorNote* separatorNote_ = nullptr;
};

}  // namespace morv
