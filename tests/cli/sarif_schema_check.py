#!/usr/bin/python3
"""morv-check's SARIF log against the published SARIF 2.1.0 schema.

    sarif_schema_check.py MORV_CHECK SCHEMA

Runs morv-check --format sarif over a folder of transcripts with findings of every kind (marks without a partner with their fixes among them), a file
with spaces and Cyrillic in its name, one named by an absolute path, standard input, a missing
file and a folder, and validates each log (with Debian's python3-jsonschema). Exits 1 on the
first log that does not validate, printing why.
"""
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

TRANSCRIPTS = {
    "speakers.txt": "Вступление\r\nИнт – вопрос\r\nРесп – ответ\r\nРесп – ещё\r\n",
    "пары и скобки.txt": "x «a» y «b\n(c)) »\t“d\n",
    "без пары.txt": "Он сказал: «Я приду завтра. Потом ушёл.\r\nгод) там ((работал)\r\n",
    "clean.txt": "«a» (b)",
}
CHECKS = ["--checks=speakers,guillemets,quotes,parentheses,custom", "--pair=[]",
          "--skip=2", "--separator=–"]


def main():
    program, schema_path = sys.argv[1], sys.argv[2]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema, format_checker=jsonschema.FormatChecker())

    with tempfile.TemporaryDirectory() as folder:
        for name, text in TRANSCRIPTS.items():
            with open(os.path.join(folder, name), "w", encoding="utf-8", newline="") as f:
                f.write(text)
        os.mkdir(os.path.join(folder, "folder.txt"))
        runs = {
            "findings of every kind": list(TRANSCRIPTS),
            "nothing found": ["clean.txt"],
            "absolute name, standard input, unreadable files":
                [os.path.join(folder, "speakers.txt"), "-", "missing.txt", "folder.txt"],
        }
        for what, files in runs.items():
            done = subprocess.run([program, "--format=sarif", *CHECKS, *files], cwd=folder,
                                  input="(«".encode(), capture_output=True, check=False)
            if done.returncode not in (0, 1, 2):
                print(f"{what}: morv-check ended with {done.returncode}", file=sys.stderr)
                return 1
            log = json.loads(done.stdout)
            errors = sorted(validator.iter_errors(log), key=lambda e: list(e.absolute_path))
            for error in errors:
                path = "/".join(str(p) for p in error.absolute_path)
                print(f"{what}: {path}: {error.message}", file=sys.stderr)
            if errors:
                return 1
            results = log["runs"][0]["results"]
            # Marks without a partner carry their fixes (insertions and deletions), and the
            # schema must have seen some.
            fixes = sum(len(result.get("fixes", [])) for result in results)
            if what == "findings of every kind" and not fixes:
                print(f"{what}: no result carries a fix", file=sys.stderr)
                return 1
            print(f"{what}: valid, {len(results)} results, {fixes} fixes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
