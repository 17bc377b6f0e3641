#!/usr/bin/env python3
"""Documents saved in place, read back by real word processors.

Usage: check_with_readers.py SAMPLES_PROGRAM FIXTURE_FOLDER

LibreOffice (one headless start for all of them) turns each sample into plain text: a sample
marked exact must give back the expected text line for line, any other must hold the expected
words in order (a footnote's number, a list's bullet or tracked text may come in between).
pandoc must read each one and give the expected words in order (exactly the same words for an
exact sample). With tracked changes, LibreOffice's plain text runs old and new text together,
so it only has to read the document; pandoc accepts them in a Word document (giving the edited
text) and rejects them (giving the original). LibreOffice itself, driven through UNO (a second
headless start on a pipe of this process's own), accepts all changes of each such .docx and
.odt, which must give the edited text as above, and rejects them all, which must give the
original's words (in order, or exactly for an exact sample): LibreOffice takes insertions at
the end of one paragraph and the start of the next, of the same author and time, as one change,
so rejecting it joins the two paragraphs, and lines are not compared. The same holds for a
document that held tracked changes of its own before (marked `.changes`), except that rejecting
would reject those too. LibreOffice 7.4 aborts when a document with comments is loaded through
UNO, so those are left to pandoc and the plain-text conversion.
Exits 77 (skipped) when soffice or pandoc is missing; without python3-uno only the UNO part is
skipped, saying so.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

WORD = re.compile(r"[^\W\d_]+|\d+")  # letters and digits apart: a note's number is a word


def words(text):
    return WORD.findall(text)


def is_subsequence(part, whole):
    it = iter(whole)
    return all(any(p == w for w in it) for p in part)


def import_uno():
    """The uno module, also for a python3 that is not Debian's (it lives in dist-packages)."""
    try:
        import uno
    except ImportError:
        sys.path.append("/usr/lib/python3/dist-packages")
        try:
            import uno
        except ImportError:
            return None
    return uno


def has_comments(path):
    with zipfile.ZipFile(path) as package:
        if path.endswith(".docx"):
            return "word/comments.xml" in package.namelist()
        return b"<office:annotation" in package.read("content.xml")


def office_decisions(uno, profile, samples):
    """{(sample, "Accept" or "Reject"): plain text} from one LibreOffice listening on a pipe of
    this process's own; it is ended however this goes, and killed if it stops answering."""
    from com.sun.star.beans import PropertyValue
    from com.sun.star.connection import NoConnectException

    def properties(**values):
        result = []
        for name, value in values.items():
            p = PropertyValue()
            p.Name, p.Value = name, value
            result.append(p)
        return tuple(result)

    pipe = f"morv_check_readers_{os.getpid()}"
    office = subprocess.Popen(["soffice", "-env:UserInstallation=" + profile, "--headless",
                               "--invisible", "--norestore", "--nologo",
                               f"--accept=pipe,name={pipe};urp;StarOffice.ComponentContext"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    watchdog = threading.Timer(240, office.kill)  # a hung call then fails instead of waiting
    watchdog.start()
    desktop, texts = None, {}
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.monotonic() + 60
        while True:
            try:
                context = resolver.resolve(f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext")
                break
            except NoConnectException:
                if office.poll() is not None or time.monotonic() > deadline:
                    raise RuntimeError("LibreOffice did not answer on its pipe")
                time.sleep(0.2)
        manager = context.ServiceManager
        desktop = manager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        dispatcher = manager.createInstanceWithContext("com.sun.star.frame.DispatchHelper",
                                                       context)
        for path, decisions in samples:
            for decision in decisions:
                txt = f"{path}.{decision}.txt"
                try:
                    document = desktop.loadComponentFromURL(uno.systemPathToFileUrl(path),
                                                            "_blank", 0, properties(Hidden=True))
                    if document is None:
                        raise RuntimeError("it does not open")
                    try:
                        frame = document.getCurrentController().getFrame()
                        dispatcher.executeDispatch(frame, f".uno:{decision}AllTrackedChanges",
                                                   "", 0, ())
                        document.storeToURL(uno.systemPathToFileUrl(txt),
                                            properties(FilterName="Text (encoded)",
                                                       FilterOptions="UTF8"))
                    finally:
                        document.close(True)
                except Exception as error:
                    raise RuntimeError(f"{os.path.basename(path)} ({decision}): {error}") from error
                with open(txt, encoding="utf-8-sig") as f:
                    texts[(os.path.basename(path), decision)] = f.read().rstrip("\n")
    finally:
        try:
            if desktop is not None:
                desktop.terminate()
        except Exception:  # already gone: the bridge says so
            pass
        try:
            office.wait(20)
        except subprocess.TimeoutExpired:
            office.kill()
            office.wait()
        watchdog.cancel()
    return texts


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
        uno = import_uno()
        tracked = []
        for sample in samples:
            path = os.path.join(folder, sample)
            if os.path.exists(path + ".rejected") and not has_comments(path):
                others = os.path.exists(path + ".changes")
                tracked.append((path, ["Accept"] if others else ["Accept", "Reject"]))
        decided = {}
        if uno is None:
            print("python3-uno missing: LibreOffice's accepting and rejecting is not checked")
        elif tracked:
            try:
                decided = office_decisions(uno, profile, tracked)
            except Exception as error:  # a crash or a hang of LibreOffice, by its bridge's word
                failures.append(f"LibreOffice through UNO: {error}")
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
            for decision, text in (("Accept", expected), ("Reject", rejected)):
                if (sample, decision) not in decided:
                    continue
                office = decided[(sample, decision)]
                lines = [line.strip() for line in office.split("\n")]
                wanted = [line.strip() for line in text.split("\n")]
                if exact and decision == "Accept" and lines != wanted:
                    failures.append(f"{sample}: LibreOffice, changes accepted, reads\n{office}\n"
                                    f"expected\n{text}")
                elif (words(office) != words(text)) if exact else not is_subsequence(
                        words(text), words(office)):
                    failures.append(f"{sample}: LibreOffice, changes {decision.lower()}ed, reads"
                                    f"\n{office}\nexpected the words of\n{text}")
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
        print(f"{len(samples)} documents read back, {len(decided)} decisions on tracked changes "
              "made by LibreOffice")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
