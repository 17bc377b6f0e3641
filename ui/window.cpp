#include "ui/window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QSessionManager>
#include <QShortcut>
#include <QStatusBar>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <string>

#include "checks/check_run.h"
#include "settings/leftover_files.h"
#include "ui/accessibility.h"
#include "ui/app_title.h"
#include "ui/cue_line_edit.h"
#include "ui/error_reporting.h"
#include "ui/finding_navigator.h"
#include "ui/finding_place_margin.h"
#include "ui/link_label.h"
#include "ui/memo_pane.h"
#include "ui/message_boxes.h"
#include "ui/recovery_file.h"
#include "ui/report_sink.h"
#include "ui/spin_field.h"
#include "ui/text_units.h"
#include "ui/transcript_commands.h"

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

// The busy pointer for the length of a run: the window still takes input meanwhile.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), title_(ApplicationTitle()) {
    InstallAccessibleRoles();
    setObjectName(QStringLiteral("Form1"));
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
    findings_ = new FindingNavigator(Memo1, Memo2, this);
    findingPlaces_ = new FindingPlaceMargin(Memo2, Memo1);
    CreateFileCommands();
    CreateShortcuts();

    move(kDesignedPosition);
    resize(kDesignedClientSize);
    Memo1->setFocus();

    RunGuarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
    EndOnce();
}

void TForm1::ConnectHandlers() {
    auto guarded = [this](void (TForm1::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(BitBtn1, &QPushButton::clicked, this, guarded(&TForm1::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, guarded(&TForm1::BitBtn2Click));
    connect(BtPaste, &QPushButton::clicked, this, guarded(&TForm1::BtPasteClick));
    connect(SpinEdit2, &SpinField::TextChanged, this, guarded(&TForm1::SpinEdit2Change));
    connect(Label5, &LinkLabel::Clicked, this, guarded(&TForm1::Label5Click));
    connect(Label5, &LinkLabel::MouseEntered, this, guarded(&TForm1::Label5MouseEnter));
    connect(Label5, &LinkLabel::MouseLeft, this, guarded(&TForm1::Label5MouseLeave));
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &TForm1::CommitData,
            Qt::DirectConnection);
}

// Window-wide keys: they work whichever control has the focus.
void TForm1::CreateShortcuts() {
    auto windowKey = [this](QKeySequence keys, auto action) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [action] { RunGuarded(action); });
    };
    windowKey(QKeySequence(Qt::Key_F1), [this] { Label5Click(); });
    windowKey(QKeySequence(Qt::Key_F8), [this] { findings_->StepToFinding(true); });
    windowKey(QKeySequence(Qt::SHIFT | Qt::Key_F8), [this] { findings_->StepToFinding(false); });
}

void TForm1::FormCreate() {
    LoadSettings();
}

void TForm1::FormDestroy() {
    SaveSettings();
}

// Closing and destruction both end here; the settings are saved exactly once, with the window
// already out of sight.
void TForm1::EndOnce() {
    if (ending_) {
        return;
    }
    ending_ = true;
    hide();
    RunGuarded([this] { FormDestroy(); });
}

void TForm1::EndWithoutDisplay() noexcept {
    if (ending_) {
        return;
    }
    KeepUnsavedEdits();
    ending_ = true;
    try {
        SaveSettings();
    } catch (...) {
        // No display is left to show the error on.
    }
}

// The session manager asks before it ends the session, and the X server may go away right after
// without the window ever being closed: the settings are written now. Nothing here may wait
// for the user unless the session manager allows it, so a failure is shown only then.
void TForm1::CommitData(QSessionManager& manager) {
    if (ending_) {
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

void TForm1::closeEvent(QCloseEvent* event) {
    if (run_ != nullptr) {
        // The run sees this at its next question, within a slice; BitBtn1Click closes then.
        run_->Stop();
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    if (!ending_ && !SettleBeforeClosing()) {
        event->ignore();
        return;
    }
    event->accept();
    EndOnce();
}

void TForm1::Notify(const QString& text) {
    if (ending_ || closeAfterRun_) {
        return;  // the program is on its way out: nobody is left to read it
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

QString TForm1::StoppedNote() {
    return QStringLiteral("Проверка прервана");
}

QString TForm1::OmittedFindingsNote(std::size_t shown, std::size_t omitted) {
    const QLocale russian(QLocale::Russian);
    return QStringLiteral("Показаны первые %1 находок, ещё %2 — нет")
        .arg(russian.toString(qulonglong{shown}), russian.toString(qulonglong{omitted}));
}

void TForm1::ShowStoppedNote(const QString& text) {
    stoppedNote_ = new QLabel(text.isEmpty() ? StoppedNote() : text, StatusBar1);
    stoppedNote_->setObjectName(QStringLiteral("StoppedNote"));
    StatusBar1->addPermanentWidget(stoppedNote_);
}

void TForm1::BitBtn1Click() {
    if (run_ != nullptr) {
        return;  // taken while a run lets the window breathe: that run goes on
    }
    delete stoppedNote_;
    stoppedNote_ = nullptr;
    BusyCursor busy;
    ReportPaneSink sink(Memo2, StatusPanel, [this](const QString& text) { Notify(text); });
    QString source;  // kept alive for the run: the inputs view it
    // Stopped before it began, a run leaves the last report and its marks as they were.
    bool began = false;
    bool finished = false;
    {
        RunPacer pacer(this, StatusBar1, sink, Pacing);
        run_ = &pacer;
        const auto runOver = qScopeGuard([this] {
            run_ = nullptr;
            if (closeAfterRun_ && std::uncaught_exceptions() > 0) {
                QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
            }
        });
        // Copying hundreds of megabytes out of the pane takes a while too.
        pacer.BeginStage(0.2);
        source = Memo1->PaneText([&pacer](qsizetype done, qsizetype total) {
            return pacer.KeepGoing(std::size_t(done), std::size_t(total));
        });
        if (!pacer.Stopped()) {
            CheckInputs inputs;
            inputs.SourceText = UnitsOf(source);
            inputs.CheckSpeakers = ChBProvResp->isChecked();
            inputs.CheckGuillemets = ChBKavEl->isChecked();
            inputs.CheckCurlyQuotes = ChBKavEn->isChecked();
            inputs.CheckParentheses = ChBkrug->isChecked();
            inputs.CheckCustomPair = ChBany->isChecked();
            inputs.CustomPair = EAny->text().toStdU16String();
            // A field still holding the focus has not clamped its number yet.
            inputs.ExcerptLength =
                std::clamp(SpinEdit1->Value(), SpinEdit1->Minimum(), SpinEdit1->Maximum());
            inputs.ParagraphSkip =
                std::clamp(SEKolAfter->Value(), SEKolAfter->Minimum(), SEKolAfter->Maximum());
            inputs.SpeakerSeparator = CBRazdText->currentText().toStdU16String();

            findings_->BeginRun(source);
            began = true;
            pacer.BeginStage(0.8);
            finished = RunChecks(inputs, sink, pacer);
        }
    }
    if (closeAfterRun_) {
        close();  // nobody is left to read the rest of the report
        return;
    }
    sink.Flush();
    if (began) {
        findings_->EndRun(sink.MarkPositions());
        findingPlaces_->SetPlaces(source, sink.MarkPositions());
    }
    AnnounceLabelText(StatusPanel);
    if (!finished) {
        ShowStoppedNote();
    } else if (sink.OmittedFindings() > 0) {
        ShowStoppedNote(OmittedFindingsNote(ReportPaneSink::kMaxFindings, sink.OmittedFindings()));
    }
}

void TForm1::BitBtn2Click() {
    transcripts_->ReplaceText(QString(), false);
}

void TForm1::BtPasteClick() {
    transcripts_->ReplaceText(QGuiApplication::clipboard()->text(), true);
}

void TForm1::SpinEdit2Change() {
    Memo1->SetFontSize(SpinEdit2->Value());
    Memo2->SetFontSize(SpinEdit2->Value());
}

void TForm1::Label5Click() {
    QDesktopServices::openUrl(QUrl(Label5->toolTip()));
}

void TForm1::Label5MouseEnter() {
    QPalette hover = Label5->palette();
    hover.setColor(QPalette::WindowText, kHoverColour);
    Label5->setPalette(hover);
}

// Back to the inherited colours rather than a copy of today's: the label then follows a change
// of the colour scheme like every other control.
void TForm1::Label5MouseLeave() {
    QPalette inherited;
    inherited.setResolveMask(0);
    Label5->setPalette(inherited);
}

// BitBtn1 is the default button. Enter reaches the window only from fields that do not use it
// themselves (the edit, the check boxes, the separator box with its list closed); the panes
// take it as a line break, the spin fields beep, a focused auto-default button clicks itself.
void TForm1::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain) {
        if (BitBtn1->isEnabled() && BitBtn1->isVisible()) {
            BitBtn1->click();
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace morv
