#!/usr/bin/env python3
"""Documents saved in place, read back by real word processors.

Usage: check_with_readers.py SAMPLES_PROGRAM FIXTURE_FOLDER

LibreOffice (one headless start for all of them) turns each sample into plain text: a sample
marked exact must give back the expected text line for line, any other must hold the expected
words in order (a footnote's number, a list's bullet or tracked text may come in between).
pandoc must read each one and give the expected words in order (exactly the same words for an
exact sample). With tracked changes, LibreOffice's plain text runs old and new text together,
so it only has to read the document; pandoc accepts them in a Word document (giving the edited
text) and rejects them (giving the original). The same holds for a document that held tracked
changes of its own before (marked `.changes`), except that rejecting would reject those too.
Exits 77 (skipped) when soffice or pandoc is missing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

WORD = re.compile(r"[^\W\d_]+|\d+")  # letters and digits apart: a note's number is a word


def words(text):
    return WORD.findall(text)


def is_subsequence(part, whole):
    it = iter(whole)
    return all(any(p == w for w in it) for p in part)


def main():
    program, fixtures = sys.argv[1], sys.argv[2]
    if not shutil.which("soffice") or not shutil.which("pandoc"):
        print("soffice or pandoc missing (libreoffice-writer-nogui, pandoc)")
        return 77
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([program, fixtures, folder], check=True)
        samples = sorted(f for f in os.listdir(folder) if f.endswith((".docx", ".odt")))
        profile = "file://" + os.path.join(folder, "profile")
        subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless",
                        "--convert-to", "txt:Text (encoded):UTF8", "--outdir",
                        os.path.join(folder, "txt")] + [os.path.join(folder, s) for s in samples],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for sample in samples:
            path = os.path.join(folder, sample)
            with open(path + ".expected", encoding="utf-8") as f:
                expected = f.read()
            exact = os.path.exists(path + ".exact")
            others = os.path.exists(path + ".changes")
            txt = os.path.join(folder, "txt", os.path.splitext(sample)[0] + ".txt")
            if not os.path.exists(txt):
                failures.append(f"{sample}: LibreOffice did not convert it")
                continue
            with open(txt, encoding="utf-8-sig") as f:
                office = f.read().rstrip("\n")
            lines = [line.strip() for line in office.split("\n")]
            wanted = [line.strip() for line in expected.split("\n")]
            rejected = None
            if os.path.exists(path + ".rejected"):
                with open(path + ".rejected", encoding="utf-8") as f:
                    rejected = f.read()
            if rejected is not None or others:
                if not office.strip():
                    failures.append(f"{sample}: LibreOffice reads nothing")
            elif exact and lines != wanted:
                failures.append(f"{sample}: LibreOffice reads\n{office}\nexpected\n{expected}")
            elif not exact and not is_subsequence(words(expected), words(office)):
                failures.append(f"{sample}: LibreOffice misses lines of\n{expected}\nin\n{office}")
            fmt = "docx" if sample.endswith(".docx") else "odt"
            readings = [([], expected)]
            if rejected is not None and fmt == "docx" and not others:
                readings = [(["--track-changes=accept"], expected),
                            (["--track-changes=reject"], rejected)]
            for options, text in readings:
                read = subprocess.run(["pandoc", "-f", fmt, "-t", "plain", "--wrap=none"] +
                                      options + [path], capture_output=True, text=True)
                if read.returncode != 0:
                    failures.append(f"{sample}: pandoc fails: {read.stderr}")
                    continue
                got, want = words(read.stdout), words(text)
                if (got != want) if exact else not is_subsequence(want, got):
                    failures.append(f"{sample} {options}: pandoc reads\n{read.stdout}\n"
                                    f"expected\n{text}")
        print(f"{len(samples)} documents read back")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
