// The application's title, shown as the caption of every notice and error box. It is derived
// from the executable's file name: the part after the last "/", cut at its first ".", with
// every character after the first turned to lower case ("/opt/MyTool.Beta" gives "Mytool").
#pragma once

#include <QString>

namespace morv {

QString ApplicationTitle(const QString& executablePath);

// The title of the running program (from the real path of its executable).
QString ApplicationTitle();

}  // namespace morv
