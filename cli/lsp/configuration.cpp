/*
 * Applies editor settings to the check options. Each JSON value is turned into the text the
 * command line would take and passed through ApplyCheckOption, and the refusals are gathered.
 */
#include "cli/lsp/configuration.h"

#include <QJsonArray>
#include <QJsonObject>
#include <optional>

#include "cli/check_options.h"

namespace morv::cli::lsp {
namespace {

// A setting's value as the command line would give it; nullopt for a value of no usable type.
std::optional<QString> AsOptionText(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        // Whole numbers lose their fraction: 3.0 gives "3", while 2.5 gives "2.5".
        const double number = value.toDouble();
        return number == double(qint64(number)) ? QString::number(qint64(number))
                                                : QString::number(number);
    }
    if (value.isArray()) {
        QStringList items;
        for (const QJsonValue& item : value.toArray()) {
            // One non-string item refuses the whole array; ["a", "b"] gives "a,b".
            if (!item.isString())
                return std::nullopt;
            items.append(item.toString());
        }
        return items.join(u',');
    }
    return std::nullopt;
}

}  // namespace

QStringList ApplySettings(const QJsonValue& settings, CheckInputs& checks) {
    QJsonObject object = settings.toObject();
    // A nested "morv" object replaces the outer one, and keys beside it are then ignored.
    if (object.value(QStringLiteral("morv")).isObject())
        object = object.value(QStringLiteral("morv")).toObject();
    QStringList refused;
    // Only the known option names are looked up; any other key is ignored.
    for (const QString& name : kCheckOptionNames) {
        const QJsonValue value = object.value(name);
        // An absent or null setting leaves its option as it was.
        if (value.isUndefined() || value.isNull())
            continue;
        const std::optional<QString> text = AsOptionText(value);
        if (!text) {
            refused.append(QStringLiteral("настройка «%1»: значение не того вида").arg(name));
            continue;
        }
        const QString refusal = ApplyCheckOption(name, *text, checks);
        if (!refusal.isEmpty())
            refused.append(refusal);
    }
    return refused;
}

}  // namespace morv::cli::lsp
