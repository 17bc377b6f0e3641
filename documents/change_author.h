// Who a tracked change in a saved document is from, for the window and the command line alike.
#pragma once

#include <QString>

namespace morv {

// The account's full name (the first field of its GECOS entry), else its login name, else
// $USER, else "Morv". Never empty.
QString UserNameForChanges();

}  // namespace morv
