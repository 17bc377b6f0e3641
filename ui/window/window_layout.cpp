// The window's controls at their designed places, sizes and texts.
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "settings/check_settings.h"
#include "ui/files/recovery_file.h"
#include "ui/findings/exact_finding_list.h"
#include "ui/widgets/cue_line_edit.h"
#include "ui/widgets/dock_layout.h"
#include "ui/widgets/link_label.h"
#include "ui/widgets/memo_pane.h"
#include "ui/widgets/pane_splitter.h"
#include "ui/widgets/single_line_validator.h"
#include "ui/widgets/spin_field.h"
#include "ui/window/control_names.h"
#include "ui/window/help_page.h"
#include "ui/window/window.h"

namespace morv {
namespace {

namespace names = control_names;

template <typename Control>
Control* Named(Control* control, const char* name) {
    control->setObjectName(QLatin1String(name));
    return control;
}

QFrame* NewPanel(const char* name, QWidget* parent) {
    auto* panel = Named(new QFrame(parent), name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return panel;
}

QLabel* NewLabel(const char* name, const QString& text, QPoint at, QWidget* parent) {
    auto* label = Named(new QLabel(text, parent), name);
    label->setTextFormat(Qt::PlainText);
    label->move(at);
    label->adjustSize();
    return label;
}

QCheckBox* NewCheckBox(const char* name, const QString& caption, const QString& hint, QRect place,
                       QWidget* parent) {
    auto* box = Named(new QCheckBox(caption, parent), name);
    box->setGeometry(place);
    box->setToolTip(hint);
    box->setAccessibleName(caption);
    return box;
}

SpinField* NewSpinField(const char* name, int maximum, int value, const QString& hint,
                        const QString& accessibleName, QRect place, QWidget* parent) {
    auto* field = Named(new SpinField(0, maximum, value, parent), name);
    field->setGeometry(place);
    field->setToolTip(hint);
    field->setAccessibleName(accessibleName);
    return field;
}

QPushButton* NewButton(const char* name, const QString& caption, const QString& hint,
                       const QIcon& glyph, QRect place, QWidget* parent) {
    auto* button = Named(new QPushButton(glyph, caption, parent), name);
    button->setGeometry(place);
    button->setToolTip(hint);
    button->setAccessibleName(caption);
    return button;
}

QIcon StockGlyph(QStyle::StandardPixmap wanted, QStyle::StandardPixmap fallback,
                 const QWidget* widget) {
    const QIcon icon = widget->style()->standardIcon(wanted, nullptr, widget);
    return icon.isNull() ? widget->style()->standardIcon(fallback, nullptr, widget) : icon;
}

// The Start button as designed, and what it keeps to when its area is narrower than designed (a
// small screen, a large scale): the area's right edge, then the help link.
constexpr QRect kStartButtonPlace(243, 6, 110, 73);
constexpr int kStartButtonRightMargin = 5;
constexpr int kStartButtonGap = 8;

int StartButtonLeft(int areaWidth, int helpLinkRight) {
    const int alongRightEdge = areaWidth - kStartButtonRightMargin - kStartButtonPlace.width();
    return std::max(std::min(kStartButtonPlace.left(), alongRightEdge),
                    helpLinkRight + kStartButtonGap);
}

// The command area clips what it cannot hold, and Start must never be clipped: it moves left
// with the area's right edge as the area narrows.
class StartButtonInView : public QObject {
public:
    StartButtonInView(QWidget* area, QWidget* button, QWidget* helpLink)
        : QObject(area), area_(area), button_(button), helpLink_(helpLink) {
        area_->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == area_ && event->type() == QEvent::Resize) {
            button_->move(StartButtonLeft(area_->width(), helpLink_->geometry().right() + 1),
                          kStartButtonPlace.top());
        }
        return false;
    }

private:
    QWidget* area_;
    QWidget* button_;
    QWidget* helpLink_;
};

QString HelpPageAddress() {
    const QString page = HelpPageFile(QCoreApplication::applicationDirPath());
    return QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded);
}

}  // namespace

// Left half, splitter, right half; the status line is docked first, along the bottom.
void MainWindow::CreateHalves() {
    windowDock_ = new DockLayout(this);

    leftHalf = NewPanel(names::kLeftHalf, this);
    optionArea = NewPanel(names::kOptionArea, leftHalf);
    sourcePane = Named(new MemoPane(leftHalf), names::kSourcePane);
    sourcePane->setAccessibleName(QStringLiteral("Исходный текст"));
    auto* leftDock = new DockLayout(leftHalf);
    leftDock->AddDocked(optionArea, Dock::Bottom, 135);
    leftDock->AddDocked(sourcePane, Dock::Fill);

    rightHalf = NewPanel(names::kRightHalf, this);
    commandArea = NewPanel(names::kCommandArea, rightHalf);
    reportPane = Named(new MemoPane(rightHalf), names::kReportPane);
    reportPane->setAccessibleName(QStringLiteral("Результат проверки"));
    auto* rightDock = new DockLayout(rightHalf);
    rightDock->AddDocked(commandArea, Dock::Bottom, 94);
    // No room until a run finds a mark without a partner (HeightWanted, window.cpp).
    exactFindings = new ExactFindingList(sourcePane, title_, &RecoveryFolder, rightHalf);
    rightDock->AddDocked(exactFindings, Dock::Bottom, 0);
    rightDock->AddDocked(reportPane, Dock::Fill);

    halvesSplitter = Named(new PaneSplitter(leftHalf, windowDock_, this), names::kHalvesSplitter);

    CreateStatusLine();
    windowDock_->AddDocked(statusBar, Dock::Bottom, 19);
    windowDock_->AddDocked(leftHalf, Dock::Left, 361);
    windowDock_->AddDocked(halvesSplitter, Dock::Left, 8);
    windowDock_->AddDocked(rightHalf, Dock::Fill);
}

void MainWindow::CreateOptionArea() {
    QWidget* area = optionArea;
    excerptLengthLabel = NewLabel(names::kExcerptLengthLabel,
                                  QStringLiteral("Количество символов:"), {148, 31}, area);
    excerptLengthField = NewSpinField(
        names::kExcerptLengthField, kExcerptLengthRange.Maximum, 10,
        QStringLiteral("Количество символов отображаемое в найденном результате поиска"),
        QStringLiteral("Количество символов"), {268, 22, 86, 22}, area);
    fontSizeLabel =
        NewLabel(names::kFontSizeLabel, QStringLiteral("Кегль шрифта:"), {185, 66}, area);
    fontSizeField =
        NewSpinField(names::kFontSizeField, 100, 8, QStringLiteral("Размер шрифта текста в полях"),
                     QStringLiteral("Кегль шрифта"), {297, 58, 57, 22}, area);

    guillemetsBox =
        NewCheckBox(names::kGuillemetsBox, QStringLiteral("«»"),
                    QStringLiteral("отмечаем поиск для кавычек «»"), {7, 23, 41, 17}, area);
    parenthesesBox =
        NewCheckBox(names::kParenthesesBox, QStringLiteral("()"),
                    QStringLiteral("отмечаем поиск для скобок ()"), {7, 46, 41, 17}, area);
    curlyQuotesBox =
        NewCheckBox(names::kCurlyQuotesBox, QStringLiteral("\"\""),
                    QStringLiteral("отмечаем поиск для кавычек ''"), {7, 69, 41, 17}, area);
    customPairBox =
        NewCheckBox(names::kCustomPairBox, QStringLiteral("другое"),
                    QStringLiteral("отмечаем поиск для выбранного пользователем шаблона"),
                    {7, 92, 57, 17}, area);
    customPairField =
        Named(new CueLineEdit(QStringLiteral("[]"),
                              QStringLiteral("Запишите свое значение. Первое - открывающее, "
                                             "второе - закрывающее"),
                              area),
              names::kCustomPairField);
    customPairField->setGeometry(70, 92, 58, 21);
    customPairField->setToolTip(QStringLiteral("Вводим парные символы: начало и конец"));
    customPairField->setAccessibleName(QStringLiteral("Своя пара"));

    clearButton =
        NewButton(names::kClearButton, QStringLiteral("Очистить"), QStringLiteral("Очистить поле"),
                  StockGlyph(QStyle::SP_DialogRetryButton, QStyle::SP_BrowserReload, this),
                  {54, 6, 83, 25}, area);
    pasteButton = NewButton(names::kPasteButton, QStringLiteral("Вставить"),
                            QStringLiteral("Вставить текст из буфера"),
                            QIcon(QStringLiteral(":/morv/paste.png")), {160, 0, 86, 25}, area);
    // The glyph is drawn at 33 x 32 for a button 25 high: at half that size it stays inside
    // the button, and a scale of 200 % shows it with every one of its pixels.
    pasteButton->setIconSize(QSize(33, 32) / 2);
    pasteButton->setCursor(Qt::PointingHandCursor);
    pasteButton->setLayoutDirection(Qt::LeftToRight);
    // Outside a dialog a focused button ignores Enter unless it is an auto-default one.
    clearButton->setAutoDefault(true);
    pasteButton->setAutoDefault(true);

    speakerCheckBox =
        NewCheckBox(names::kSpeakerCheckBox, QStringLiteral("Чередование:"),
                    QStringLiteral("отмечаем поиск для проверки чередования респондентов в тексте"),
                    {155, 97, 91, 17}, area);
    paragraphSkipField =
        NewSpinField(names::kParagraphSkipField, kParagraphSkipRange.Maximum, 0,
                     QStringLiteral("Количество символов прощущенных в начале абзаца"),
                     QStringLiteral("Пропуск в начале абзаца"), {252, 94, 53, 22}, area);
    separatorBox = Named(new QComboBox(area), names::kSeparatorBox);
    separatorBox->setEditable(true);
    separatorBox->setCompleter(nullptr);  // it would swallow the first Enter
    separatorBox->setInsertPolicy(QComboBox::NoInsert);
    separatorBox->setValidator(
        new SingleLineValidator(separatorBox));  // one line, also when pasted
    separatorBox->setEditText(QStringLiteral("\u2013"));
    separatorBox->setGeometry(311, 98, 41, 21);
    separatorBox->setToolTip(QStringLiteral("Разделитель респондента от текста"));
    separatorBox->setAccessibleName(QStringLiteral("Разделитель"));
}

void MainWindow::CreateCommandArea() {
    QWidget* area = commandArea;
    helpLink = Named(new LinkLabel(QStringLiteral("Справка"), area), names::kHelpLink);
    QFont linkFont(QStringList{QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    linkFont.setPixelSize(19);
    helpLink->setFont(linkFont);
    // Designed for Tahoma; a wider stand-in font must not cut the word off.
    helpLink->setGeometry(32, 40, std::max(72, helpLink->sizeHint().width()), 23);
    helpLink->setToolTip(HelpPageAddress());
    helpLink->setCursor(Qt::ArrowCursor);

    versionLabel = NewLabel(names::kVersionLabel, QStringLiteral("version 0.3"), {5, 76}, area);
    startButton =
        NewButton(names::kStartButton, QStringLiteral("НАЧАЛИ"),
                  QStringLiteral("Нажимаем и смотрим результат поиска"),
                  StockGlyph(QStyle::SP_DialogOkButton, QStyle::SP_DialogApplyButton, this),
                  kStartButtonPlace, area);
    new StartButtonInView(area, startButton, helpLink);
}

QRect MainWindow::StartButtonPlace(QSize client) const {
    const auto* rightDock = static_cast<const DockLayout*>(rightHalf->layout());
    const int bevel = rightHalf->frameWidth();
    const int right = windowDock_->Extent(leftHalf) + windowDock_->Extent(halvesSplitter);
    const int areaHeight = rightDock->Extent(commandArea);
    const QPoint area(right + bevel,
                      client.height() - windowDock_->Extent(statusBar) - bevel - areaHeight);
    const int areaWidth = client.width() - right - 2 * bevel;
    return QRect(area + QPoint(StartButtonLeft(areaWidth, helpLink->geometry().right() + 1),
                               kStartButtonPlace.top()),
                 kStartButtonPlace.size());
}

void MainWindow::CreateStatusLine() {
    statusBar = Named(new QStatusBar(this), names::kStatusBar);
    statusBar->setSizeGripEnabled(true);
    statusBar->setAccessibleName(QStringLiteral("Строка состояния"));
    statusLine = Named(new QLabel(statusBar), names::kStatusLine);
    statusLine->setTextFormat(Qt::PlainText);
    statusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar->addWidget(statusLine, 1);
}

// Part of the design, never shown and never read.
void MainWindow::CreateHiddenControls() {
    unusedRadioGroup =
        Named(new QGroupBox(QStringLiteral("RadioGroup1"), this), names::kUnusedRadioGroup);
    unusedRadioGroup->setGeometry(8, 271, 73, 50);
    auto* items = new QVBoxLayout(unusedRadioGroup);
    auto* first = new QRadioButton(QStringLiteral("открывающие кавычки"), unusedRadioGroup);
    first->setChecked(true);
    items->addWidget(first);
    items->addWidget(new QRadioButton(QStringLiteral("закрывающиеся кавычки"), unusedRadioGroup));
    unusedRadioGroup->setAccessibleName(unusedRadioGroup->title());
    unusedRadioGroup->hide();

    unusedLabel2 = NewLabel(names::kUnusedLabel2, QStringLiteral("Label2"), {37, 119}, optionArea);
    unusedLabel3 = NewLabel(names::kUnusedLabel3, QStringLiteral("Label3"), {0, 117}, optionArea);
    unusedLabel2->hide();
    unusedLabel3->hide();
}

// A screen reader names a field after the label tied to it. The separator list has no label on
// the screen, and Qt names an editable list after its text ("–"): it gets a label of its own
// that is never shown.
void MainWindow::TieLabelsToFields() {
    excerptLengthLabel->setBuddy(excerptLengthField);
    fontSizeLabel->setBuddy(fontSizeField);
    auto* separatorLabel =
        NewLabel("LabelRazdText", separatorBox->accessibleName(), separatorBox->pos(), optionArea);
    separatorLabel->setBuddy(separatorBox);
    separatorLabel->hide();
}

// As the controls stand on the screen: the left half from the top (the source pane, then the
// options row by row, each row from the left), then the right half (the report pane, the list of
// marks without a partner while it is shown, the help link, the Start button).
void MainWindow::SetTabOrder() {
    const QList<QWidget*> order =
        QList<QWidget*>{sourcePane,         clearButton,     pasteButton,     guillemetsBox,
                        excerptLengthField, parenthesesBox,  curlyQuotesBox,  fontSizeField,
                        customPairBox,      customPairField, speakerCheckBox, paragraphSkipField,
                        separatorBox,       reportPane} +
        exactFindings->TabOrder() + QList<QWidget*>{helpLink, startButton};
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

}  // namespace morv
