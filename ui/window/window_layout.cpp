// The window's controls at their designed places, sizes and texts.
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "settings/check_settings.h"
#include "ui/widgets/cue_line_edit.h"
#include "ui/widgets/dock_layout.h"
#include "ui/widgets/link_label.h"
#include "ui/widgets/memo_pane.h"
#include "ui/widgets/pane_splitter.h"
#include "ui/widgets/single_line_validator.h"
#include "ui/widgets/spin_field.h"
#include "ui/window/help_page.h"
#include "ui/window/window.h"

namespace morv {
namespace {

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

QString HelpPageAddress() {
    const QString page = HelpPageFile(QCoreApplication::applicationDirPath());
    return QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded);
}

}  // namespace

// Left half, splitter, right half; the status line is docked first, along the bottom.
void TForm1::CreateHalves() {
    windowDock_ = new DockLayout(this);

    Panel2 = NewPanel("Panel2", this);
    Panel1 = NewPanel("Panel1", Panel2);
    Memo1 = Named(new MemoPane(Panel2), "Memo1");
    Memo1->setAccessibleName(QStringLiteral("Исходный текст"));
    auto* leftDock = new DockLayout(Panel2);
    leftDock->AddDocked(Panel1, Dock::Bottom, 135);
    leftDock->AddDocked(Memo1, Dock::Fill);

    Panel3 = NewPanel("Panel3", this);
    Panel4 = NewPanel("Panel4", Panel3);
    Memo2 = Named(new MemoPane(Panel3), "Memo2");
    Memo2->setAccessibleName(QStringLiteral("Результат проверки"));
    auto* rightDock = new DockLayout(Panel3);
    rightDock->AddDocked(Panel4, Dock::Bottom, 94);
    rightDock->AddDocked(Memo2, Dock::Fill);

    Splitter1 = Named(new PaneSplitter(Panel2, windowDock_, this), "Splitter1");

    CreateStatusLine();
    windowDock_->AddDocked(StatusBar1, Dock::Bottom, 19);
    windowDock_->AddDocked(Panel2, Dock::Left, 361);
    windowDock_->AddDocked(Splitter1, Dock::Left, 8);
    windowDock_->AddDocked(Panel3, Dock::Fill);
}

void TForm1::CreateOptionArea() {
    QWidget* area = Panel1;
    Label1 = NewLabel("Label1", QStringLiteral("Количество символов:"), {148, 31}, area);
    SpinEdit1 = NewSpinField(
        "SpinEdit1", kExcerptLengthRange.Maximum, 10,
        QStringLiteral("Количество символов отображаемое в найденном результате поиска"),
        QStringLiteral("Количество символов"), {268, 22, 86, 22}, area);
    Label4 = NewLabel("Label4", QStringLiteral("Кегль шрифта:"), {185, 66}, area);
    SpinEdit2 = NewSpinField("SpinEdit2", 100, 8, QStringLiteral("Размер шрифта текста в полях"),
                             QStringLiteral("Кегль шрифта"), {297, 58, 57, 22}, area);

    ChBKavEl = NewCheckBox("ChBKavEl", QStringLiteral("«»"),
                           QStringLiteral("отмечаем поиск для кавычек «»"), {7, 23, 41, 17}, area);
    ChBkrug = NewCheckBox("ChBkrug", QStringLiteral("()"),
                          QStringLiteral("отмечаем поиск для скобок ()"), {7, 46, 41, 17}, area);
    ChBKavEn = NewCheckBox("ChBKavEn", QStringLiteral("\"\""),
                           QStringLiteral("отмечаем поиск для кавычек ''"), {7, 69, 41, 17}, area);
    ChBany = NewCheckBox("ChBany", QStringLiteral("другое"),
                         QStringLiteral("отмечаем поиск для выбранного пользователем шаблона"),
                         {7, 92, 57, 17}, area);
    EAny = Named(new CueLineEdit(QStringLiteral("[]"),
                                 QStringLiteral("Запишите свое значение. Первое - открывающее, "
                                                "второе - закрывающее"),
                                 area),
                 "EAny");
    EAny->setGeometry(70, 92, 58, 21);
    EAny->setToolTip(QStringLiteral("Вводим парные символы: начало и конец"));
    EAny->setAccessibleName(QStringLiteral("Своя пара"));

    BitBtn2 = NewButton("BitBtn2", QStringLiteral("Очистить"), QStringLiteral("Очистить поле"),
                        StockGlyph(QStyle::SP_DialogRetryButton, QStyle::SP_BrowserReload, this),
                        {54, 6, 83, 25}, area);
    BtPaste =
        NewButton("BtPaste", QStringLiteral("Вставить"), QStringLiteral("Вставить текст из буфера"),
                  QIcon(QStringLiteral(":/morv/paste.png")), {160, 0, 86, 25}, area);
    BtPaste->setIconSize(QSize(33, 32));
    BtPaste->setCursor(Qt::PointingHandCursor);
    BtPaste->setLayoutDirection(Qt::LeftToRight);
    // Outside a dialog a focused button ignores Enter unless it is an auto-default one.
    BitBtn2->setAutoDefault(true);
    BtPaste->setAutoDefault(true);

    ChBProvResp =
        NewCheckBox("ChBProvResp", QStringLiteral("Чередование:"),
                    QStringLiteral("отмечаем поиск для проверки чередования респондентов в тексте"),
                    {155, 97, 91, 17}, area);
    SEKolAfter = NewSpinField("SEKolAfter", kParagraphSkipRange.Maximum, 0,
                              QStringLiteral("Количество символов прощущенных в начале абзаца"),
                              QStringLiteral("Пропуск в начале абзаца"), {252, 94, 53, 22}, area);
    CBRazdText = Named(new QComboBox(area), "CBRazdText");
    CBRazdText->setEditable(true);
    CBRazdText->setCompleter(nullptr);  // it would swallow the first Enter
    CBRazdText->setInsertPolicy(QComboBox::NoInsert);
    CBRazdText->setValidator(new SingleLineValidator(CBRazdText));  // one line, also when pasted
    CBRazdText->setEditText(QStringLiteral("\u2013"));
    CBRazdText->setGeometry(311, 98, 41, 21);
    CBRazdText->setToolTip(QStringLiteral("Разделитель респондента от текста"));
    CBRazdText->setAccessibleName(QStringLiteral("Разделитель"));
}

void TForm1::CreateCommandArea() {
    QWidget* area = Panel4;
    Label5 = Named(new LinkLabel(QStringLiteral("Справка"), area), "Label5");
    QFont linkFont(QStringList{QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    linkFont.setPixelSize(19);
    Label5->setFont(linkFont);
    // Designed for Tahoma; a wider stand-in font must not cut the word off.
    Label5->setGeometry(32, 40, std::max(72, Label5->sizeHint().width()), 23);
    Label5->setToolTip(HelpPageAddress());
    Label5->setCursor(Qt::ArrowCursor);

    Label6 = NewLabel("Label6", QStringLiteral("version 0.3"), {5, 76}, area);
    BitBtn1 = NewButton("BitBtn1", QStringLiteral("НАЧАЛИ"),
                        QStringLiteral("Нажимаем и смотрим результат поиска"),
                        StockGlyph(QStyle::SP_DialogOkButton, QStyle::SP_DialogApplyButton, this),
                        {243, 6, 110, 73}, area);
}

void TForm1::CreateStatusLine() {
    StatusBar1 = Named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->setAccessibleName(QStringLiteral("Строка состояния"));
    StatusPanel = Named(new QLabel(StatusBar1), "StatusPanel");
    StatusPanel->setTextFormat(Qt::PlainText);
    StatusPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusBar1->addWidget(StatusPanel, 1);
}

// Part of the design, never shown and never read.
void TForm1::CreateHiddenControls() {
    RadioGroup1 = Named(new QGroupBox(QStringLiteral("RadioGroup1"), this), "RadioGroup1");
    RadioGroup1->setGeometry(8, 271, 73, 50);
    auto* items = new QVBoxLayout(RadioGroup1);
    auto* first = new QRadioButton(QStringLiteral("открывающие кавычки"), RadioGroup1);
    first->setChecked(true);
    items->addWidget(first);
    items->addWidget(new QRadioButton(QStringLiteral("закрывающиеся кавычки"), RadioGroup1));
    RadioGroup1->setAccessibleName(RadioGroup1->title());
    RadioGroup1->hide();

    Label2 = NewLabel("Label2", QStringLiteral("Label2"), {37, 119}, Panel1);
    Label3 = NewLabel("Label3", QStringLiteral("Label3"), {0, 117}, Panel1);
    Label2->hide();
    Label3->hide();
}

// A screen reader names a field after the label tied to it. The separator list has no label on
// the screen, and Qt names an editable list after its text ("–"): it gets a label of its own
// that is never shown.
void TForm1::TieLabelsToFields() {
    Label1->setBuddy(SpinEdit1);
    Label4->setBuddy(SpinEdit2);
    auto* separatorLabel =
        NewLabel("LabelRazdText", CBRazdText->accessibleName(), CBRazdText->pos(), Panel1);
    separatorLabel->setBuddy(CBRazdText);
    separatorLabel->hide();
}

// As the controls stand on the screen: the left half from the top (the source pane, then the
// options row by row, each row from the left), then the right half (the report pane, the help
// link, the Start button).
void TForm1::SetTabOrder() {
    const QList<QWidget*> order = {
        Memo1,  BitBtn2, BtPaste,     ChBKavEl,   SpinEdit1,  ChBkrug, ChBKavEn, SpinEdit2,
        ChBany, EAny,    ChBProvResp, SEKolAfter, CBRazdText, Memo2,   Label5,   BitBtn1};
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

}  // namespace morv
