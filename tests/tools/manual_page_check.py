#!/usr/bin/env python3
"""One program's --help (standard input) against its manual page.

    manual_page_check.py NAME PAGE.1 < help.txt

Options: every "--word" and "-h" the help names, against the options of the
page's OPTIONS entries (the line after each .TP). Exit statuses: the numbers
that open each clause of the help's "Exit status:" paragraph (and any
"exit N" in it), against the page's EXIT STATUS entries. Any difference
fails, naming it.
"""
import re
import sys

OPTION = re.compile(r"(?<![\w-])(--[a-z][a-z-]*|-h)(?![\w-])")


def section(page, title):
    match = re.search(r"^\.SH " + title + r"\n(.*?)(?=^\.SH |\Z)", page, re.M | re.S)
    return match.group(1) if match else ""


def entries(text):
    """The line after each .TP: the entry's head."""
    lines = text.splitlines()
    return [lines[i + 1] for i, line in enumerate(lines[:-1]) if line.startswith(".TP")]


def main():
    name, page_path = sys.argv[1], sys.argv[2]
    help_text = sys.stdin.read()
    page = open(page_path, encoding="utf-8").read().replace("\\-", "-")
    help_options = set(OPTION.findall(help_text))
    page_options = {o for head in entries(section(page, "OPTIONS")) for o in OPTION.findall(head)}
    exits_text = help_text[help_text.find("Exit status:"):] if "Exit status:" in help_text else ""
    help_exits = set(re.findall(r"(?:Exit status:|;)\s*([0-9])\s", exits_text))
    help_exits |= set(re.findall(r"\bexit ([0-9])\b", help_text))
    page_exits = {m.group(1) for head in entries(section(page, "EXIT STATUS"))
                  for m in [re.match(r"\.B ([0-9])$", head)] if m}
    problems = []
    if not help_exits:
        problems.append("--help names no exit status")
    for what, wanted, found in (("option", help_options, page_options), ("exit status", help_exits, page_exits)):
        for missing in sorted(wanted - found):
            problems.append(f"the page lacks the {what} {missing} of --help")
        for extra in sorted(found - wanted):
            problems.append(f"the page has the {what} {extra}, which --help does not name")
    for problem in problems:
        print(f"FAIL: {name}: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
