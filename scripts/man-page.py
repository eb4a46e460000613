#!/usr/bin/env python3
"""Writes a tool's man page from its own --help and --version.

man-page.py --name SUMMARY --see-also 'vexword(1),msgfmt(1)' --output PAGE -- PROGRAM...

PROGRAM (with any words before the tool's arguments, such as a wrapper that
runs it under Wine) is asked for --version, --help, and SUB --help for each
subcommand its --help lists. The page has NAME, SYNOPSIS, DESCRIPTION,
OPTIONS, COMMANDS (each subcommand with its arguments and options), EXIT
STATUS, NOTES (the rest of the help's footer), SEE ALSO and VERSION.
The help is CLI11's layout: a description, "Usage: ...", then blocks headed
"Positionals:", "Options:", "Subcommands:", then a free footer in which an
"Exit status:" block lists the statuses.
"""
import argparse
import datetime
import os
import re
import subprocess
import sys

BLOCKS = ("Positionals:", "Options:", "Subcommands:")


def run(program, *arguments):
    result = subprocess.run(list(program) + list(arguments), capture_output=True, check=False)
    if result.returncode != 0:
        sys.exit(f"man-page.py: {' '.join(program + list(arguments))} failed "
                 f"({result.returncode}): {result.stderr.decode(errors='replace')}")
    return result.stdout.decode("utf-8").replace("\r\n", "\n")


def roff(text):
    """Text as roff sees it literally: backslashes, dashes, leading dots."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


def parse_help(text):
    """(description, usage, {block: [(term, description)]}, footer lines)."""
    lines = text.split("\n")
    description, usage, blocks, footer = [], "", {}, []
    i = 0
    while i < len(lines) and not lines[i].startswith("Usage: "):
        if lines[i].strip():
            description.append(lines[i].strip())
        i += 1
    if i < len(lines):
        usage = lines[i][len("Usage: "):].strip()
        i += 1
    block = None
    for line in lines[i:]:
        if line in BLOCKS:
            block = line[:-1]
            blocks[block] = []
        elif block and line.startswith("  "):
            match = re.match(r"  (\S.*?)(?: {2,}(\S.*))?$", line)
            if line.startswith("   ") and blocks[block]:
                # A continuation of the entry above (CLI11 wraps long terms).
                term, said = blocks[block][-1]
                blocks[block][-1] = (term, (said + " " + line.strip()).strip())
            elif match:
                blocks[block].append((match.group(1), match.group(2) or ""))
        elif not line.strip():
            if block:
                block = None
        else:
            block = None
            footer.append(line)
    return " ".join(description), usage, blocks, footer


def split_footer(footer):
    """(exit status entries, other lines) of the footer."""
    statuses, notes, in_status = [], [], False
    for line in footer:
        if re.match(r"Exit status:?", line):
            in_status = True
            rest = line.split(":", 1)[1].strip()
            if rest:  # the statuses in running text on the same line
                statuses.append(("", rest))
            continue
        match = re.match(r"  (\d+)  (.*)", line)
        if in_status and match:
            statuses.append((match.group(1), match.group(2)))
        elif in_status and line.startswith("     ") and statuses:
            statuses[-1] = (statuses[-1][0], statuses[-1][1] + " " + line.strip())
        elif in_status and statuses and statuses[-1][0] == "" and line[:1].isdigit():
            statuses[-1] = ("", statuses[-1][1] + " " + line.strip())
        else:
            in_status = False
            notes.append(line)
    return statuses, notes


def entries(pairs):
    out = []
    for term, said in pairs:
        out += [".TP", "\\fB" + roff(term) + "\\fR", roff(said)]
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True)
    parser.add_argument("--see-also", default="")
    parser.add_argument("--output", required=True)
    parser.add_argument("program", nargs="+")
    options = parser.parse_args()
    program = options.program

    version = run(program, "--version").strip()
    tool = version.split()[0]
    description, usage, blocks, footer = parse_help(run(program, "--help"))
    statuses, notes = split_footer(footer)

    # No build date, so that pages are reproducible; SOURCE_DATE_EPOCH gives
    # one where a packager sets it.
    date = ""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        stamp = int(os.environ["SOURCE_DATE_EPOCH"])
        date = datetime.datetime.fromtimestamp(stamp, datetime.timezone.utc).strftime("%B %Y")
    page = [f'.TH {tool.upper()} 1 "{date}" "{version}" "User Commands"',
            ".SH NAME", f"{roff(tool)} \\- {roff(options.name)}",
            ".SH SYNOPSIS", "\\fB" + roff(usage) + "\\fR",
            ".SH DESCRIPTION", roff(description)]
    if blocks.get("Positionals"):
        page += [".SH ARGUMENTS"] + entries(blocks["Positionals"])
    if blocks.get("Options"):
        page += [".SH OPTIONS"] + entries(blocks["Options"])
    if blocks.get("Subcommands"):
        page.append(".SH COMMANDS")
        for name, said in blocks["Subcommands"]:
            sub_description, sub_usage, sub_blocks, sub_footer = parse_help(
                run(program, name, "--help"))
            page += [f'.SS "{roff(sub_usage)}"', roff(sub_description or said)]
            for block in ("Positionals", "Options"):
                if sub_blocks.get(block):
                    page += [".PP", block + ":"]
                    page += entries(sub_blocks[block])
            extra = [line for line in sub_footer if line not in footer]
            if extra:
                page += [".PP"] + [roff(line) for line in extra]
    if statuses:
        page.append(".SH EXIT STATUS")
        for status, said in statuses:
            page += ([".TP", "\\fB" + status + "\\fR", roff(said)] if status
                     else [".PP", roff(said)])
    # The footer's lines are wrapped by hand: a line ending a sentence ends
    # a paragraph.
    paragraphs, current = [], []
    for line in (line.strip() for line in notes if line.strip()):
        current.append(line)
        if line.endswith("."):
            paragraphs.append(" ".join(current))
            current = []
    if current:
        paragraphs.append(" ".join(current))
    if paragraphs:
        page += [".SH NOTES"] + [line for p in paragraphs for line in (".PP", roff(p))]
    if options.see_also:
        page.append(".SH SEE ALSO")
        names = [name.strip() for name in options.see_also.split(",") if name.strip()]
        for n, name in enumerate(names):
            match = re.match(r"(.+)\((\w+)\)$", name)
            page.append(f".BR {roff(match.group(1))} ({match.group(2)})"
                        + ("," if n + 1 < len(names) else ""))
    with open(options.output, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
