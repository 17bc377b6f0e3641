// Qt's own texts (the panes' standard context menu, the file dialog, the buttons of standard
// boxes) in Russian, like the rest of the window, whatever the user's locale. The translations
// are Qt's, from Debian's qt6-translations-l10n; without that package the texts stay English.
#pragma once

class QCoreApplication;

namespace morv {

// Returns whether the translations were found and installed.
bool InstallQtTranslations(QCoreApplication& application);

}  // namespace morv
