// A Word document whose body is, in whole or in part, an imported HTML page (w:altChunk: web
// editors export documents this way, and Word shows the page's text as part of the body).
// Such a body is read in order: the body's own paragraphs and tables as the body reader reads
// them, and in place of each altChunk the paragraphs of the HTML part it points to
// (html_paragraphs.h), also when that part is a web archive (MHT, web_archive.h). Chunks
// inside tables or of other kinds (RTF, another .docx, plain text) give no text.
#pragma once

#include <QByteArray>
#include <optional>

#include "documents/body_text.h"

namespace morv {

class ZipArchive;

// True when the main part's bytes hold an altChunk at all.
bool HasAltChunks(const QByteArray& documentXml);

// The body with the chunks read; nullopt when the main part holds no altChunk in its body.
// `mainPart` is the main part's name in the package, for its relationships.
std::optional<BodyText> ReadDocxBodyWithAltChunks(const ZipArchive& archive,
                                                  const QByteArray& mainPart,
                                                  const QByteArray& documentXml);

}  // namespace morv
