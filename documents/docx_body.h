// The .docx body reader's second way through a document (see body_text.h for what it reads).
// ReadDocxBody takes the fast way whenever it can be sure of the same result; this one reads
// every document the same way, with Qt's stream reader, and gives the line and column of a
// fault. Both must give the same reading of any input.
#pragma once

#include "documents/body_text.h"

namespace morv {

BodyText ReadDocxBodyWithStreamReader(const QByteArray& documentXml,
                                      const KeepGoing& keepGoing = {});

}  // namespace morv
