// Where a Word package keeps its main document: the part its relationships (_rels/.rels) name
// as the office document, or Word's usual word/document.xml when they do not say. Reading and
// saving in place must agree on it, so both ask here.
#pragma once

#include <QByteArray>

namespace morv {

class ZipArchive;

QByteArray MainDocumentPart(const ZipArchive& archive);

}  // namespace morv
