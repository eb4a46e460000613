#!/usr/bin/env python3
"""Writes the shipped message dictionaries from their readable table.

resources/qarn_launcher_messages.tsv (UTF-8, locale<TAB>key<TAB>text) becomes
resources/QLRes/<locale>/qarn_launcher.vdct: text dictionaries in UTF-16
little-endian with a byte-order mark and CR LF line ends, one quoted entry per
key. With --check nothing is written; the exit status tells whether the
committed files match the table.
"""
import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLE = ROOT / "resources" / "qarn_launcher_messages.tsv"
OUTPUT = ROOT / "resources" / "QLRes"
FILE_NAME = "qarn_launcher.vdct"
# The launcher's keys, defined once for the C++ code and for this script.
KEY_LIST = ROOT / "localization" / "launcher_message_keys.inc"


def fail(message):
    sys.exit(f"make-dictionaries: {message}")


def read_key_list():
    """The prefix and the keys (workflow keys in order, then the default)."""
    prefix, keys = None, []
    entry = re.compile(r'^QARN_(MESSAGE_KEY_PREFIX|WORKFLOW_MESSAGE_KEY|DEFAULT_MESSAGE_KEY)\("([^"\\]*)"\)$')
    for line in KEY_LIST.read_text(encoding="utf-8").splitlines():
        match = entry.match(line.strip())
        if not match:
            continue
        if match.group(1) == "MESSAGE_KEY_PREFIX":
            prefix = match.group(2)
        else:
            keys.append(match.group(2))
    if prefix is None or not keys:
        fail(f"{KEY_LIST}: no prefix or no keys")
    return prefix, keys


PREFIX, KEYS = read_key_list()


def escape(text, where):
    """The entry syntax reads \\ and ^ as escapes, " as the end of the entry and
    #{...} as a character entity; spell those so the text comes back as written."""
    out = []
    for i, ch in enumerate(text):
        if ord(ch) < 0x20 or 0x7F <= ord(ch) < 0xA0 or ch in "\u2028\u2029":
            fail(f"{where}: control or line-end character U+{ord(ch):04X}")
        if ord(ch) > 0xFFFF:
            fail(f"{where}: U+{ord(ch):X} is outside the Basic Multilingual Plane")
        if ch == "\\":
            out.append("\\\\")
        elif ch == "^":
            out.append("^^")
        elif ch == '"':
            out.append('\\"')
        elif ch == "#" and text[i + 1:i + 2] == "{":
            out.append("#{U+23}")
        else:
            out.append(ch)
    return "".join(out)


def read_table():
    messages = {}
    for number, line in enumerate(TABLE.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        where = f"{TABLE.name}:{number}"
        if len(fields) != 3:
            fail(f"{where}: expected locale, key and text separated by tabs")
        locale, key, text = fields
        if key not in KEYS:
            fail(f"{where}: unknown key {key!r}")
        if not text.strip():
            fail(f"{where}: empty text")
        if key in messages.setdefault(locale, {}):
            fail(f"{where}: {locale} {key} given twice")
        messages[locale][key] = escape(text, where)
    for locale, texts in messages.items():
        missing = [k for k in KEYS if k not in texts]
        if missing:
            fail(f"{locale} lacks {', '.join(missing)}")
    return messages


def dictionary_bytes(texts):
    lines = [f'"$$${PREFIX}{key}={texts[key]}"\r\n' for key in KEYS]
    return b"\xff\xfe" + "".join(lines).encode("utf-16-le")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    stale = []
    for locale, texts in sorted(read_table().items()):
        path = OUTPUT / locale / FILE_NAME
        data = dictionary_bytes(texts)
        if args.check:
            if not path.is_file() or path.read_bytes() != data:
                stale.append(str(path.relative_to(ROOT)))
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    if stale:
        fail("out of date: " + ", ".join(stale))


if __name__ == "__main__":
    main()
