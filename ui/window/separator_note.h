// A speaker check whose separator stands nowhere in the text has nothing to compare and
// reports nothing, which reads as if all were well. After such a run a note beside the status
// line says so and names the separator the text seems to use (checks/separator_guess.h), with
// a button that puts it into the separator box: «Разделитель «–» не встречается ни в одном
// абзаце; похоже, здесь «:»» [Взять «:»]. The screen reader hears the note with the run's
// outcome. The note goes at the next run, with another text, and once the separator box holds
// another separator. The report and the status line are left as they are.
#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <string_view>

class QComboBox;
class QLabel;
class QStatusBar;
class QToolButton;
class QWidget;

namespace morv {

class SeparatorNote : public QObject {
    Q_OBJECT
public:
    SeparatorNote(QStatusBar* statusBar, QComboBox* separatorBox, QObject* parent);

    // A run is to check `text`: works out whether there will be anything to say after it.
    void BeginRun(std::u16string_view text, bool checkSpeakers, const QString& separator);
    // The run is over: shows the note, if any, and gives its text (empty for none).
    QString Show();
    void Clear();

    // The note's text for `separator` missing and the one the text seems to use, if any.
    static QString Text(const QString& separator, std::optional<QChar> likely);

    QWidget* Note() const { return note_; }
    QToolButton* SwitchButton() const { return switch_; }

private:
    QComboBox* separatorBox_;
    QWidget* note_;
    QLabel* label_;
    QToolButton* switch_;
    bool missing_ = false;  // after the run under way or the last one
    QString separator_;
    std::optional<QChar> likely_;
};

}  // namespace morv
