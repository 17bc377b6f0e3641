/*
 * A pane listing the marks without a pair that an ExactFindingTable tracks, with their fixes and
 * the actions on them. ExactFindingModel turns the table's listed findings into rows, keeping each
 * row's table index, and builds cells, tool-tips and screen-reader text from the table's places
 * and previews. ExactFindingView maps Enter, Ctrl+Enter and Alt+digit to the list's ApplyCurrent
 * and JumpToCurrent; buttons fix, hide a finding into the NotErrorStore, fix all confident ones,
 * and bring hidden ones back through ChecklistDialog. Every change of the table goes through
 * TableChanged: it refreshes the model, keeps the current finding current, updates the title, and
 * shows or hides the pane, emitting HeightWanted.
 */
#include "ui/findings/exact_finding_list.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextBlock>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/findings/checklist_dialog.h"
#include "ui/findings/exact_finding_table.h"
#include "ui/findings/spoken_texts.h"
#include "ui/widgets/memo_pane.h"
#include "ui/widgets/message_boxes.h"
#include "ui/widgets/text_units.h"

namespace morv {
namespace {

// kColumns is the count of the columns before it.
enum Column { kMark, kPlace, kFirstFix, kOtherFixes, kColumns };

QString PlaceText(const std::optional<LineColumn>& place) {
    // A finding or fix with no place shows a dash.
    return place ? QStringLiteral("%1:%2").arg(place->Line).arg(place->Column)
                 : QStringLiteral("—");
}

// "вставить » в 2:17", "удалить « в 1:3".
QString ActionText(const ExactFindingTable& table, std::size_t index, std::size_t fix) {
    const TrackedExactFinding& finding = table.At(index);
    const PartnerFix& value = finding.Value.Fixes[fix];
    const QString at = PlaceText(table.PlaceOfFix(index, fix));
    // An insertion names the text the fix puts in; a deletion names the finding's own mark.
    return value.What == PartnerFix::Action::Insert
               ? QStringLiteral("вставить %1 в %2").arg(ToQString(value.Text), at)
               : QStringLiteral("удалить %1 в %2").arg(QChar(finding.Value.Mark), at);
}

// Units on each side of a fix's place in a cell, which is narrow; the tool-tip and what a
// screen reader is given have more.
constexpr std::size_t kCellContext = 10;

// How the text reads with the fix, as a cell shows it; a deletion says so, since the text alone
// would not show what went.
QString FixCell(const ExactFindingTable& table, std::size_t index, std::size_t fix) {
    const QString preview = table.Preview(index, fix, kCellContext);
    // An empty preview shows a dash, as in the place column.
    if (preview.isEmpty()) {
        return QStringLiteral("—");
    }
    return table.At(index).Value.Fixes[fix].What == PartnerFix::Action::Delete
               ? QStringLiteral("удалить: ") + preview
               : preview;
}

QString FixKey(std::size_t fix) {
    // The first fix is on Enter and the others on Alt with their 1-based number: fix 1 gives
    // "Alt+2". Alt+1 applies the first fix as Enter does.
    return fix == 0 ? QStringLiteral("Enter") : QStringLiteral("Alt+%1").arg(fix + 1);
}

}  // namespace

class ExactFindingModel : public QAbstractTableModel {
public:
    ExactFindingModel(const ExactFindingTable* table, QObject* parent)
        : QAbstractTableModel(parent), table_(table) {}

    int rowCount(const QModelIndex& parent) const override {
        // A flat table: no item has children.
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : kColumns;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Only the column titles have text; row headers and other roles get nothing.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        switch (section) {
            case kMark:
                return QStringLiteral("Знак");
            case kPlace:
                return QStringLiteral("Место");
            case kFirstFix:
                return QStringLiteral("Исправление (Enter)");
            case kOtherFixes:
                return QStringLiteral("Варианты (Alt+2, Alt+3)");
        }
        return {};
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // A view can still ask for a row the last refresh removed.
        if (!index.isValid() || std::size_t(index.row()) >= rows_.size()) {
            return {};
        }
        const std::size_t finding = rows_[std::size_t(index.row())];
        const TrackedExactFinding& value = table_->At(finding);
        switch (role) {
            case Qt::DisplayRole:
                return Cell(finding, index.column());
            case Qt::ToolTipRole:
                return Description(finding);
            case Qt::AccessibleTextRole:
                // A screen reader reads the current cell: the first one says everything.
                return index.column() == kMark ? Description(finding)
                                               : Cell(finding, index.column());
            case Qt::FontRole:
                // A confident fix stands out.
                if (index.column() == kFirstFix && !value.Value.Fixes.empty() &&
                    value.Value.Fixes.front().Preferred) {
                    return bold_;
                }
                return {};
            default:
                return {};
        }
    }

    // Takes the listed findings anew. True when the rows changed (the model was reset); the
    // same rows are only told that their texts may have.
    bool Refresh() {
        // Built in ascending table order, which RowOf's binary search needs.
        std::vector<std::size_t> rows;
        for (std::size_t i = 0; i < table_->Size(); ++i) {
            if (table_->At(i).Listed()) {
                rows.push_back(i);
            }
        }
        if (rows == rows_) {
            if (!rows_.empty()) {
                // Same rows: the view keeps its current row and selection, and every cell is
                // redrawn, since places and previews move with edits.
                emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, kColumns - 1));
            }
            return false;
        }
        // A reset drops the view's current index; TableChanged puts it back.
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return true;
    }

    void SetFont(QFont font) {
        bold_ = std::move(font);
        // The model's own copy of the view's font with bold set, for FontRole.
        bold_.setBold(true);
    }

    // The row must be in range; FindingOnRow checks that for the list.
    std::size_t FindingAt(int row) const { return rows_[std::size_t(row)]; }
    std::optional<int> RowOf(std::size_t finding) const {
        const auto at = std::lower_bound(rows_.begin(), rows_.end(), finding);
        if (at == rows_.end() || *at != finding) {
            return std::nullopt;
        }
        return int(at - rows_.begin());
    }

    // "» без пары, строка 2, знак 17. Enter: вставить « в 2:3, уверенно: «Огонёк» был. Alt+2:
    // удалить » в 2:17: Огонёк был."
    QString Description(std::size_t finding) const {
        const TrackedExactFinding& value = table_->At(finding);
        QString text = QStringLiteral("%1 без пары").arg(QChar(value.Value.Mark));
        if (const std::optional<LineColumn> place = table_->PlaceOf(finding)) {
            text += QStringLiteral(", строка %1, знак %2").arg(place->Line).arg(place->Column);
        }
        for (std::size_t k = 0; k < value.Value.Fixes.size(); ++k) {
            text += QStringLiteral(". ") + FixKey(k) + QStringLiteral(": ") +
                    ActionText(*table_, finding, k);
            if (value.Value.Fixes[k].Preferred) {
                text += QStringLiteral(", уверенно");
            }
            const QString preview = table_->Preview(finding, k);
            // An empty preview means the fix's place is gone, and the description says so rather
            // than showing text.
            text += preview.isEmpty() ? QStringLiteral(" (места больше нет)")
                                      : QStringLiteral(": ") + preview;
        }
        // A finding without fixes still gets a closing sentence saying so.
        if (value.Value.Fixes.empty()) {
            text += QStringLiteral(". Исправлений нет");
        }
        return text + u'.';
    }

private:
    QString Cell(std::size_t finding, int column) const {
        const TrackedExactFinding& value = table_->At(finding);
        switch (column) {
            case kMark:
                return QString(QChar(value.Value.Mark));
            case kPlace:
                return PlaceText(table_->PlaceOf(finding));
            case kFirstFix:
                return value.Value.Fixes.empty() ? QStringLiteral("—")
                                                 : FixCell(*table_, finding, 0);
            case kOtherFixes: {
                QStringList others;
                for (std::size_t k = 1; k < value.Value.Fixes.size(); ++k) {
                    // Fixes after the first, each with its key, three spaces apart.
                    others << FixKey(k) + QStringLiteral(": ") + FixCell(*table_, finding, k);
                }
                return others.join(QStringLiteral("   "));
            }
        }
        return {};
    }

    const ExactFindingTable* table_;
    QFont bold_;
    std::vector<std::size_t> rows_;  // the listed findings' indices in the table, ascending
};

namespace {

// The list's own keys: Enter and Alt+1…3 apply a fix, Ctrl+Enter goes to the mark. Enter is
// taken here in any case, so that it never reaches the window, where it would start a run.
class ExactFindingView : public QTreeView {
public:
    ExactFindingView(ExactFindingList* list, QWidget* parent) : QTreeView(parent), list_(list) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The keypad flag is masked so the keypad Enter and digits act as the main ones.
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Enter is accepted even when ApplyCurrent only beeps, so it never reaches the window.
        if (enter && modifiers == Qt::NoModifier) {
            list_->ApplyCurrent(0);
            event->accept();
            return;
        }
        if (enter && modifiers == Qt::ControlModifier) {
            list_->JumpToCurrent();
            event->accept();
            return;
        }
        if (modifiers == Qt::AltModifier && event->key() >= Qt::Key_1 &&
            event->key() < Qt::Key_1 + int(kMaxSuggestions)) {
            list_->ApplyCurrent(std::size_t(event->key() - Qt::Key_1));
            event->accept();
            return;
        }
        QTreeView::keyPressEvent(event);
    }

private:
    ExactFindingList* list_;
};

// The list's frame is a pane of the window, as the window's panels are: Qt would expose a frame
// of a class of its own as a frame, which a screen reader takes for a window of its own, and
// then the controls inside it for controls of an inactive window.
QAccessibleInterface* ListAsPane(const QString& className, QObject* object) {
    // Only an object whose class name is exactly ExactFindingList becomes a pane; nullptr lets
    // Qt's own factories handle all others.
    if (object != nullptr && object->isWidgetType() &&
        className == QLatin1String(ExactFindingList::staticMetaObject.className())) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane);
    }
    return nullptr;
}

QPushButton* NewButton(const char* name, const QString& caption, const QString& hint,
                       QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    // The screen-reader name is the caption itself, not the longer tool-tip.
    button->setAccessibleName(caption);
    // Outside a dialog a focused button ignores Enter unless it is an auto-default one, and
    // the window would take the Enter to start a run.
    button->setAutoDefault(true);
    return button;
}

}  // namespace

ExactFindingList::ExactFindingList(MemoPane* source, QString boxTitle,
                                   std::function<QString()> storeFolder, QWidget* parent)
    : QFrame(parent),
      source_(source),
      boxTitle_(std::move(boxTitle)),
      table_(new ExactFindingTable(source->document(), this)),
      store_(std::move(storeFolder)),
      model_(new ExactFindingModel(table_, this)) {
    // A function-local static: the factory is installed once per process, however many lists are
    // built.
    static const bool rolesInstalled = [] {
        QAccessible::installFactory(ListAsPane);
        return true;
    }();
    (void)rolesInstalled;
    setObjectName(QStringLiteral("ExactFindings"));
    setAccessibleName(QStringLiteral("Знаки без пары"));
    // The table asks the store whether a finding's key was marked as no error.
    table_->SetHiddenTest(
        [this](const std::u16string& key) { return store_.Contains(ToQString(key)); });

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("ExactFindingsTitle"));
    title_->setTextFormat(Qt::PlainText);
    // A long title is cut rather than squeezing the buttons beside it.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fixAll_ = NewButton("FixAllConfident", QStringLiteral("Исправить все уверенные…"),
                        QStringLiteral("Показать уверенные исправления и внести отмеченные "
                                       "одним шагом"),
                        this);
    hidden_ =
        NewButton("ShowHiddenFindings", QStringLiteral("Скрытые…"),
                  QStringLiteral("Находки, отмеченные как «не ошибка»; вернуть их в список"), this);
    view_ = new ExactFindingView(this, this);
    view_->setObjectName(QStringLiteral("ExactFindingView"));
    view_->setAccessibleName(QStringLiteral("Знаки без пары"));
    view_->setModel(model_);
    // The bold font for preferred fixes follows the view's font at construction only.
    model_->SetFont(view_->font());
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setTextElideMode(Qt::ElideRight);
    view_->header()->setStretchLastSection(true);
    // Fixed widths for the mark, place and first-fix columns; the others-column stretches over the
    // rest.
    view_->header()->resizeSection(kMark, 36);
    view_->header()->resizeSection(kPlace, 46);
    view_->header()->resizeSection(kFirstFix, 150);
    // A mnemonic in the title moves the focus to the view.
    title_->setBuddy(view_);
    fix_ = NewButton("ApplyFix", QStringLiteral("Исправить"),
                     QStringLiteral("Внести первое исправление (Enter); Alt+1, Alt+2, Alt+3 — "
                                    "первое, второе, третье"),
                     this);
    notError_ = NewButton("NotAnError", QStringLiteral("Не ошибка"),
                          QStringLiteral("Скрыть находку и помнить это для документа"), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->addWidget(title_, 1);
    top->addWidget(fixAll_);
    top->addWidget(hidden_);
    layout->addLayout(top);
    layout->addWidget(view_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(fix_);
    bottom->addWidget(notError_);
    bottom->addStretch(1);
    layout->addLayout(bottom);

    connect(table_, &ExactFindingTable::Changed, this, &ExactFindingList::TableChanged);
    // The double-click has already made its row current, which JumpToCurrent uses.
    connect(view_, &QTreeView::doubleClicked, this, [this] { JumpToCurrent(); });
    connect(fix_, &QPushButton::clicked, this, [this] { ApplyCurrent(0); });
    connect(notError_, &QPushButton::clicked, this, &ExactFindingList::HideCurrent);
    connect(fixAll_, &QPushButton::clicked, this, &ExactFindingList::FixAllConfident);
    connect(hidden_, &QPushButton::clicked, this, &ExactFindingList::ShowHidden);
    UpdateTitle();
    // The pane starts hidden; TableChanged decides when it shows.
    hide();
}

QList<QWidget*> ExactFindingList::TabOrder() const {
    return {fixAll_, hidden_, view_, fix_, notError_};
}

std::optional<std::size_t> ExactFindingList::FindingOnRow(int row) const {
    // Row -1, when the view has no current index, and rows past the end both give none.
    if (row < 0 || row >= model_->rowCount({})) {
        return std::nullopt;
    }
    return model_->FindingAt(row);
}

std::optional<int> ExactFindingList::RowOf(std::size_t finding) const {
    return model_->RowOf(finding);
}

int ExactFindingList::RowCount() const {
    return model_->rowCount({});
}

QString ExactFindingList::RowDescription(int row) const {
    const std::optional<std::size_t> finding = FindingOnRow(row);
    return finding ? model_->Description(*finding) : QString();
}

QString ExactFindingList::LeftText() const {
    const std::size_t left = table_->ListedCount();
    return left == 0 ? QStringLiteral("Знаков без пары не осталось.")
                     : QStringLiteral("Осталось знаков без пары: %1.").arg(left);
}

bool ExactFindingList::ApplyCurrent(std::size_t fix) {
    const std::optional<std::size_t> finding = FindingOnRow(view_->currentIndex().row());
    // A fix the finding does not have, e.g. Alt+3 on a finding with two fixes, only beeps.
    if (!finding || fix >= table_->At(*finding).Value.Fixes.size()) {
        QApplication::beep();
        return false;
    }
    // Taken before the fix is applied, so the announcement describes the text as it was.
    const QString action = ActionText(*table_, *finding, fix);
    // The table applied nothing: a beep and no announcement.
    if (table_->ApplyFixes({{*finding, fix}}) == 0) {
        QApplication::beep();
        return false;
    }
    emit Announce(QStringLiteral("Исправлено: ") + action + QStringLiteral(". ") + LeftText());
    return true;
}

bool ExactFindingList::JumpToCurrent() {
    const std::optional<std::size_t> finding = FindingOnRow(view_->currentIndex().row());
    if (!finding) {
        QApplication::beep();
        return false;
    }
    SelectMark(*source_, table_->At(*finding).Position);
    return true;
}

void ExactFindingList::HideCurrent() {
    const std::optional<std::size_t> finding = FindingOnRow(view_->currentIndex().row());
    if (!finding) {
        QApplication::beep();
        return;
    }
    store_.Add(ToQString(table_->CurrentKey(*finding)), table_->MarkInContext(*finding));
    // The write error is only logged: the finding is hidden for this session all the same.
    if (!store_.WriteError().isEmpty()) {
        qWarning("The findings marked as no error could not be kept: %s",
                 qUtf8Printable(store_.WriteError()));
    }
    table_->Hide(*finding);
    emit Announce(QStringLiteral("Скрыто. ") + LeftText());
}

void ExactFindingList::FixAllConfident() {
    std::vector<std::size_t> confident;
    QStringList items;
    for (int row = 0; row < RowCount(); ++row) {
        const std::size_t finding = model_->FindingAt(row);
        const TrackedExactFinding& value = table_->At(finding);
        // Confident means a first fix marked preferred whose place still exists (non-empty
        // preview).
        if (value.Value.Fixes.empty() || !value.Value.Fixes.front().Preferred ||
            table_->Preview(finding, 0).isEmpty()) {
            continue;
        }
        confident.push_back(finding);
        items << QStringLiteral("%1 (%2): %3 — %4")
                     .arg(QChar(value.Value.Mark), PlaceText(table_->PlaceOf(finding)),
                          ActionText(*table_, finding, 0), table_->Preview(finding, 0));
    }
    if (confident.empty()) {
        ShowNotice(window(), boxTitle_, QStringLiteral("Уверенных исправлений нет."));
        return;
    }
    // Every item starts ticked.
    const std::optional<std::vector<int>> ticked =
        ChecklistDialog::Ask(window(), QStringLiteral("Исправить все уверенные"),
                             QStringLiteral("Отмеченные исправления будут внесены одним шагом "
                                            "(Ctrl+Z в исходном тексте отменит их все):"),
                             items, QStringLiteral("Исправить отмеченные"), true);
    // Cancelled, or nothing ticked: nothing changes.
    if (!ticked || ticked->empty()) {
        return;
    }
    std::vector<std::pair<std::size_t, std::size_t>> fixes;
    for (const int row : *ticked) {
        // Item rows match indices in confident, built side by side; each gets its first fix.
        fixes.emplace_back(confident[std::size_t(row)], 0);
    }
    // One call for all ticked fixes; the count applied can be smaller than the count ticked.
    const std::size_t applied = table_->ApplyFixes(fixes);
    emit Announce(QStringLiteral("Исправлено: %1. ").arg(applied) + LeftText());
}

void ExactFindingList::ShowHidden() {
    // A local copy, so the ticked rows still index the entries after store_.Remove.
    const std::vector<NotErrorStore::Entry> entries = store_.Entries();
    if (entries.empty()) {
        ShowNotice(window(), boxTitle_, QStringLiteral("Скрытых находок нет."));
        return;
    }
    QStringList items;
    for (const NotErrorStore::Entry& entry : entries) {
        items << entry.shown;
    }
    const std::optional<std::vector<int>> ticked = ChecklistDialog::Ask(
        window(), QStringLiteral("Скрытые находки"),
        QStringLiteral("Находки, отмеченные как «не ошибка». Отмеченные здесь вернутся в список:"),
        items, QStringLiteral("Вернуть отмеченные"), false);
    if (!ticked || ticked->empty()) {
        return;
    }
    QStringList keys;
    for (const int row : *ticked) {
        keys << entries[std::size_t(row)].key;
    }
    store_.Remove(keys);
    // The table asks the hidden test again; the title is updated for the new hidden count.
    table_->HiddenKeysChanged();
    UpdateTitle();
    emit Announce(QStringLiteral("Возвращено: %1. ").arg(keys.size()) + LeftText());
}

void ExactFindingList::DocumentShown(const QString& path) {
    // The store follows the shown document; the old findings are dropped and the pane updated at
    // once.
    store_.Load(path);
    table_->Clear();
    TableChanged();
}

void ExactFindingList::DocumentRenamed(const QString& path) {
    store_.Adopt(path);
}

void ExactFindingList::UpdateTitle() {
    // Too many marks: the title says no search was made, with kMaxMarks written with Russian digit
    // grouping.
    if (table_->TooManyMarks()) {
        const QString text =
            QStringLiteral("Знаки без пары не искались: в тексте больше %1 знаков")
                .arg(QLocale(QLocale::Russian).toString(qulonglong{ExactFindingTable::kMaxMarks}));
        title_->setText(text);
        title_->setToolTip(text);
        return;
    }
    QString text = QStringLiteral("Знаки без пары: %1").arg(table_->ListedCount());
    if (table_->Omitted() > 0) {
        text += QStringLiteral(" (ещё %1 не показаны)").arg(table_->Omitted());
    }
    // The hidden count also appears when no finding is listed.
    if (!store_.Entries().empty()) {
        text += QStringLiteral(" (скрыто %1)").arg(store_.Entries().size());
    }
    title_->setText(text);
    title_->setToolTip(text);
}

// The current row stays on its finding while it is listed; once the finding goes (fixed,
// hidden), the row that took its place, the next one, becomes current.
void ExactFindingList::TableChanged() {
    // Read before Refresh, which may reset the model and lose the current index.
    const int currentRow = view_->currentIndex().row();
    const std::optional<std::size_t> current = FindingOnRow(currentRow);
    if (model_->Refresh() && model_->rowCount({}) > 0) {
        std::optional<int> row = current ? model_->RowOf(*current) : std::nullopt;
        if (!row) {
            // Rows [3, 5, 8] with row 1 (finding 5) current: finding 5 is fixed, rows become [3,
            // 8], RowOf fails, and row 1, now finding 8, becomes current. Past the end the clamp
            // gives the last row; with no current row (-1) it gives row 0.
            row = std::clamp(currentRow, 0, model_->rowCount({}) - 1);
        }
        view_->setCurrentIndex(model_->index(*row, 0));
    }
    UpdateTitle();
    if (table_->Pending()) {
        return;  // a run is under way: the pane stays as it is until its findings come
    }
    const bool shown = table_->Taken() &&
                       (table_->Size() > 0 || table_->TooManyMarks() || !store_.Entries().empty());
    const int height = shown ? kHeight : 0;
    // HeightWanted is emitted only when the wanted height changes.
    if (height != heightWanted_) {
        heightWanted_ = height;
        setVisible(shown);
        emit HeightWanted(height);
    }
}

}  // namespace morv
