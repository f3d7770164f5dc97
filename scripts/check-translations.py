#!/usr/bin/env python3
"""Every text the experimenter reads has its English (ctest -L translation-check).

1. lupdate reads the program's sources into a copy of translations/brenzil_en.ts:
   a text given to platform::Tr or platform::TrNoop that the file does not
   translate yet comes out unfinished, and the check fails naming it. A call
   lupdate cannot place (an unqualified Tr) fails it too: its text would be
   missed.
2. A string literal holding Japanese that is given to neither is a text no
   one can translate: the check names its file and line. Picture names, the
   child's screens and font faces are not the experimenter's texts: a line
   that holds one, or the line above it, says so with a comment
   "untranslated: <why>"; the built-in catalogue's names are all exempt.

    check-translations.py SOURCE_DIR LUPDATE
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PROGRAM_DIRS = ["app", "experiment", "res", "platform", "display", "input"]
TS_FILE = "translations/brenzil_en.ts"
LUPDATE_ALIASES = "QT_TR_NOOP+=Tr,QT_TR_NOOP+=TrNoop"
JAPANESE = re.compile(r"[\u3000-\u30ff\u3400-\u9fff\uff00-\uffef]")
LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')
MARKED = re.compile(r"\b(?:Tr|TrNoop)\(\s*$")
# Files of names, not texts.
EXEMPT_FILES = {"experiment/design/stimulus_catalogue.cpp"}


def untranslated_by_lupdate(source_dir, lupdate):
    problems = []
    with tempfile.TemporaryDirectory() as temp:
        ts = os.path.join(temp, "brenzil_en.ts")
        shutil.copy(os.path.join(source_dir, TS_FILE), ts)
        run = subprocess.run(
            [lupdate, "-locations", "none", "-no-obsolete", "-tr-function-alias", LUPDATE_ALIASES,
             "-source-language", "ja", "-target-language", "en", *PROGRAM_DIRS, "-ts", ts],
            cwd=source_dir, capture_output=True, text=True)
        if run.returncode != 0:
            return [f"lupdate failed: {run.stderr.strip()}"]
        for line in run.stderr.splitlines():
            if "without context" in line:
                problems.append(f"{line.strip()} (write platform::Tr, qualified, so that lupdate finds the text)")
        for message in ET.parse(ts).iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            if translation is None or translation.get("type") == "unfinished" or not (translation.text or "").strip():
                problems.append(f"{TS_FILE}: no English for {source!r}")
    return problems


def strip_comments(text):
    """The text with its comments blanked out, line breaks kept."""
    out, i, n = [], 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text[i] == '"':
            m = LITERAL.match(text, i)
            j = m.end() if m else i + 1
            out.append(text[i:j])
            i = j
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def unmarked_literals(source_dir):
    problems = []
    for folder in PROGRAM_DIRS:
        for root, _, files in os.walk(os.path.join(source_dir, folder)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(root, name)
                if os.path.relpath(path, source_dir) in EXEMPT_FILES:
                    continue
                with open(path, encoding="utf-8") as f:
                    original = f.read()
                code = strip_comments(original)
                lines = original.splitlines()
                for m in LITERAL.finditer(code):
                    if not JAPANESE.search(m.group()):
                        continue
                    line_no = code.count("\n", 0, m.start()) + 1
                    if any("untranslated:" in lines[n - 1] for n in (line_no - 1, line_no) if n >= 1):
                        continue
                    # The literal, or the first of adjacent ones, opens a Tr or TrNoop call.
                    before = code[:m.start()]
                    while True:
                        stripped = before.rstrip()
                        if stripped.endswith('"'):
                            prev = [p for p in LITERAL.finditer(stripped) if p.end() == len(stripped)]
                            if prev:
                                before = stripped[:prev[-1].start()]
                                continue
                        break
                    if not MARKED.search(before):
                        rel = os.path.relpath(path, source_dir)
                        problems.append(f"{rel}:{line_no}: {m.group()} is given to neither platform::Tr nor TrNoop")
    return problems


def main():
    source_dir, lupdate = sys.argv[1], sys.argv[2]
    problems = untranslated_by_lupdate(source_dir, lupdate) + unmarked_literals(source_dir)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
