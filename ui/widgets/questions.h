// The questions the window asks about the user's text. Each is a modal box under the
// application's title, with plain text and Russian buttons whatever translations are loaded;
// Escape and closing the box give the cautious answer.
#pragma once

class QString;
class QWidget;

namespace morv {

enum class UnsavedEditsAnswer { Save, Discard, Cancel };

// "Сохранить изменения?" with Сохранить (the default), Не сохранять and Отмена.
UnsavedEditsAnswer AskToSaveChanges(QWidget* parent, const QString& title);

// A question with two answers: `yes` (QMessageBox::Yes, the default) and `no`
// (QMessageBox::No, also what Escape gives). True for `yes`.
bool AskYesOrNo(QWidget* parent, const QString& title, const QString& text, const QString& yes,
                const QString& no);

}  // namespace morv
