#!/usr/bin/env python3
"""Writes altchunk.docx the way web editors export a document: the body is an imported HTML
page (w:altChunk pointing to word/afchunk.htm), with one paragraph of Word's own before it;
and altchunk_mht.docx, the same page as a web archive (MHT, quoted-printable), pointed to by
an absolute target, as the html-docx-js library writes it. Run once, here; the tests read the
files as they are."""
import quopri
import zipfile

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Default Extension="htm" ContentType="text/html"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
</Types>"""

RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>
</Relationships>"""

DOCUMENT = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<w:body>
<w:p><w:r><w:t>Интервью № 7</w:t></w:r></w:p>
<w:altChunk r:id="htmlChunk"/>
<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>
</w:body>
</w:document>"""

DOCUMENT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="htmlChunk" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/aFChunk" Target="afchunk.htm"/>
</Relationships>"""

HTML = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>«не текст»</title>
<style>p { margin: 0 } /* «не текст» */</style>
<script>var s = "«не текст»";</script></head>
<body>
<p>Инт – «Где вы
   учились?</p>
<p>Респ – В школе <b>№&nbsp;5</b>),<br>потом &laquo;в техникуме&raquo;.<br></p>
<p><br></p>
<ul><li>первый (пункт</li><li>второй</li></ul>
<table><tr><td>ячейка “один”</td><td><p>ячейка два</p></td></tr></table>
<div>Конец</div>
</body></html>"""

MHT = (b"""MIME-Version: 1.0
Content-Type: multipart/related;
    type="text/html";
    boundary="----=mhtDocumentPart"


------=mhtDocumentPart
Content-Type: text/html;
    charset="utf-8"
Content-Transfer-Encoding: quoted-printable
Content-Location: file:///C:/fake/document.html

""" + quopri.encodestring(HTML.encode("utf-8")) + b"""
------=mhtDocumentPart--
""").replace(b"\n", b"\r\n")


def write(name, chunk_name, chunk, target):
    with zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED) as docx:
        docx.writestr("[Content_Types].xml", CONTENT_TYPES.replace(
            'Extension="htm" ContentType="text/html"',
            'Extension="mht" ContentType="message/rfc822"') if chunk_name.endswith(".mht")
            else CONTENT_TYPES)
        docx.writestr("_rels/.rels", RELS)
        docx.writestr("word/document.xml", DOCUMENT)
        docx.writestr("word/_rels/document.xml.rels",
                      DOCUMENT_RELS.replace('Target="afchunk.htm"', f'Target="{target}"'))
        docx.writestr(chunk_name, chunk)


write("altchunk.docx", "word/afchunk.htm", HTML, "afchunk.htm")
write("altchunk_mht.docx", "word/afchunk.mht", MHT, "/word/afchunk.mht")
