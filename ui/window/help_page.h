// Where the help page is: help/index.html beside the program (the portable folder and the build
// folder), or share/morv/help/index.html beside its bin/ folder (an install in the usual Linux
// layout, such as the Debian package).
#pragma once

#include <QString>

namespace morv {

// The page's file for a program in `programFolder`: the first of the two places that holds
// it, else the place beside the program.
QString HelpPageFile(const QString& programFolder);

}  // namespace morv
