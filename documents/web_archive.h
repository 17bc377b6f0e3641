// A web archive (MHT: a MIME multipart/related message, the form html-docx-js and other web
// exporters give the page a .docx imports as its body): the HTML page it holds.
#pragma once

#include <QByteArray>
#include <optional>

namespace morv {

// Whether the bytes begin like a MIME message rather than a page.
bool LooksLikeWebArchive(const QByteArray& bytes);

// The first text/html part, its transfer encoding (quoted-printable, base64) undone; a charset
// the part declares is put before the page as a <meta> so that the page is read in it. nullopt
// when there is no such part.
std::optional<QByteArray> PageOfWebArchive(const QByteArray& archive);

}  // namespace morv
