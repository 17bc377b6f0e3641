// A minimal OpenDocument text holding the pane's text: the mimetype entry stored first and
// uncompressed (how a reader recognises the format), the manifest, and content.xml.
#pragma once

#include <QByteArray>
#include <QString>

#include "documents/zip_archive.h"

namespace morv {

// content.xml for `paneText`: a text:p per line of the pane; a tab, a line break within a
// paragraph (U+2028) and every space that XML would not keep as typed (more than one in a
// row, at either end of a paragraph) are written as elements, so the text reads back the same.
// Characters XML cannot carry (control characters such as a form feed or a vertical tab,
// U+FFFE and U+FFFF, unpaired surrogates) become U+FFFD: CountOdtReplaced tells how many, so
// that the user can be told before saving.
QByteArray OdtContentXml(const QString& paneText);
qsizetype CountOdtReplaced(QStringView paneText);

// The whole .odt file, or why the archive could not be made.
NewZip OdtPackage(const QString& paneText);

}  // namespace morv
