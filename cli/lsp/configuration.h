// The checks' settings as an editor sends them, in initializationOptions or in
// workspace/didChangeConfiguration's settings: an object, or one under the key "morv", with any
// of "checks" (a list, as an array or as --checks writes it), "pair", "separator", "skip" and
// "excerpt" (numbers or text), taken as the command-line options of the same names. Qt Core
// only.
#pragma once

#include <QJsonValue>
#include <QStringList>

#include "checks/check_run.h"

namespace morv::cli::lsp {

// Applies the settings in `settings` to `checks`; the messages of the values refused (each
// leaves its option as it was).
QStringList ApplySettings(const QJsonValue& settings, CheckInputs& checks);

}  // namespace morv::cli::lsp
