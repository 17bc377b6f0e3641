/*
 * Asks once before an OpenDocument save, giving the count of characters to be replaced, grouped as
 * Russian writes numbers.
 */
#include "ui/files/odt_replacements.h"

#include <QLocale>

#include "ui/widgets/questions.h"

namespace morv {

bool AgreeToOdtReplacements(QWidget* window, const QString& title, qsizetype count) {
    // With nothing to replace, the save goes on without a question.
    if (count == 0) {
        return true;
    }
    const QString question =
        QStringLiteral(
            "В тексте есть знаки, которых не может быть в документе OpenDocument (разрыв "
            "страницы, вертикальная табуляция, другие управляющие знаки, U+FFFE, U+FFFF): "
            "%1 шт. В файле они будут заменены знаком «\uFFFD». Сохранить так?")
            .arg(QLocale(QLocale::Russian).toString(qint64{count}));
    return AskYesOrNo(window, title, question, QStringLiteral("Сохранить"),
                      QStringLiteral("Отмена"));
}

}  // namespace morv
