#!/usr/bin/env python3
"""Writes the plain-text and damaged fixtures beside the word processor's files (run once)."""
import struct
import zipfile
import zlib

RUSSIAN = ("Интервьюер: Расскажите, пожалуйста, как вы начали работать на заводе.\n"
           "Респондент: Сразу после школы, в семьдесят девятом году, меня взяли учеником.\n"
           "Интервьюер: Что было самым трудным в первые месяцы?\n"
           "Респондент: Ранние смены и холод в цехе зимой, особенно в январе.\n")
MARKS = "И: «Здравствуйте!» — сказал он – и “ушёл”.\nР: Да.\n"


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


def lines(text, end):
    return text.replace("\n", end)


write("utf8_lf.txt", lines(MARKS, "\n").encode("utf-8"))
write("utf8_bom_crlf.txt", b"\xef\xbb\xbf" + lines(MARKS, "\r\n").encode("utf-8"))
write("utf16le_crlf.txt", b"\xff\xfe" + lines(MARKS, "\r\n").encode("utf-16-le"))
write("utf16be_lf.txt", b"\xfe\xff" + lines(MARKS, "\n").encode("utf-16-be"))
# UTF-16 without a byte-order mark, as some Windows programs write it.
write("utf16le_nomark_crlf.txt", lines(MARKS + RUSSIAN, "\r\n").encode("utf-16-le"))
write("utf16be_nomark_lf.txt", lines(RUSSIAN, "\n").encode("utf-16-be"))
write("windows1251_crlf.txt", lines(MARKS + RUSSIAN, "\r\n").encode("cp1251"))
write("koi8r_lf.txt", lines(RUSSIAN, "\n").encode("koi8-r"))
write("cp866_crlf.txt", lines(RUSSIAN, "\r\n").encode("cp866"))
write("utf8_cr.txt", lines(MARKS, "\r").encode("utf-8"))
# uchardet 0.0.7 calls this Windows-1251 text MAC-CYRILLIC (the two differ in the capitals).
DASHES = ("Инт – вот значит мы тогда работали на заводе и это было очень интересно.\n"
          "Респ – понимаете, потом в деревне у нас жили все вместе, как бы «да» и нет.\n")
write("windows1251_dashes.txt", lines(DASHES, "\r\n").encode("cp1251"))

# Damaged packages, all made from the word processor's files.
docx = open("interview.docx", "rb").read()
write("truncated.docx", docx[: len(docx) // 2])


def rezip(source, target, replace):
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as new:
        for item in old.infolist():
            data = replace.get(item.filename, old.read(item.filename))
            if data is not None:
                new.writestr(item, data)


rezip("interview.docx", "malformed.docx",
      {"word/document.xml": b'<?xml version="1.0"?><w:document xmlns:w="http://schemas.'
                            b'openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p>'
                            b'<w:r><w:t>text</w:r></w:p></w:body></w:document>'})
rezip("interview.odt", "malformed.odt",
      {"content.xml": b'<?xml version="1.0"?><office:document-content xmlns:office="urn:oasis:'
                      b'names:tc:opendocument:xmlns:office:1.0"><office:body><office:text>'})
rezip("interview.docx", "no_document.docx", {"word/document.xml": None})

# A flipped byte in the compressed text: the checksum no longer matches.
with zipfile.ZipFile("interview.docx") as z:
    info = z.getinfo("word/document.xml")
header = info.header_offset
name_length, extra_length = struct.unpack("<HH", docx[header + 26:header + 30])
data = header + 30 + name_length + extra_length
corrupt = bytearray(docx)
corrupt[data + info.compress_size // 2] ^= 0xFF
write("corrupt.docx", bytes(corrupt))

# A zip bomb in miniature: the directory says the text unpacks to 600 MB.
with zipfile.ZipFile("bomb.docx", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml", "<Types/>")
    z.writestr("word/document.xml", " " * 1000)
bomb = bytearray(open("bomb.docx", "rb").read())
central = bomb.rfind(b"PK\x01\x02")  # the last entry's directory record: word/document.xml
struct.pack_into("<I", bomb, central + 24, 600 << 20)
write("bomb.docx", bytes(bomb))

with zipfile.ZipFile("other.zip", "w") as z:
    z.writestr("notes/readme.md", "# not a document\n")

# A one-pixel PNG and a few bytes of a program.
png_row = zlib.compress(b"\x00\xff\x00\x00")
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
write("picture.png", b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))
      + chunk(b"IDAT", png_row) + chunk(b"IEND", b""))
write("binary.bin", b"\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00Morv")
write("empty.txt", b"")

# The text part twice in one package, the second with other text: readers differ in the one
# they show (LibreOffice the second).
def repeat_part(source, target, part):
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as new:
        second = old.read(part).replace("Интервью № 1".encode(), "Другой текст".encode())
        entries = [(item, old.read(item.filename)) for item in old.infolist()]
        for item, data in entries:
            new.writestr(item, data)
        new.writestr(part, second)


repeat_part("interview.docx", "repeated_part.docx", "word/document.xml")
repeat_part("interview.odt", "repeated_part.odt", "content.xml")
