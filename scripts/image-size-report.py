#!/usr/bin/env python3
"""Where a Windows image's bytes come from: its sections (objdump -h) and, from
the linker's map (-Wl,-Map; GNU ld's or lld's), the bytes each library and
object put into them. Prints Markdown tables.

  scripts/image-size-report.py IMAGE.dll IMAGE.map [--objdump=i686-w64-mingw32-objdump]
                               [--top=15] [--archives DIR ...]

lld's map names an archive member by its own name only; the archives under
the --archives folders (default: the build folder above the map's, which
holds the Windows runtime's too) tell which library holds it.
"""
import argparse
import collections
import os
import re
import subprocess
import sys

# An input section line of the map: " .text  0x6444a000  0x1c0 lib.a(obj.o)",
# or the name on a line of its own and the rest on the next.
INPUT = re.compile(r"^ (\.\S+|COMMON)\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$")
NAME_ONLY = re.compile(r"^ (\.\S+|COMMON)$")
REST = re.compile(r"^\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$")
OUTPUT = re.compile(r"^(\.\S+)\s+0x[0-9a-f]+")
# lld: "VMA SIZE ALIGN .text" for an output section, "VMA SIZE ALIGN origin:(section)"
# for an input section, symbols indented further.
LLD_HEADER = re.compile(r"^\s*Address\s+Size\s+Align\s+Out\s+In\s+Symbol")
LLD_OUTPUT = re.compile(r"^[0-9a-f]+ [0-9a-f]+ +\d+ (\S+)$")
LLD_INPUT = re.compile(r"^[0-9a-f]+ ([0-9a-f]+) +\d+ {9}(\S.*):\((.*)\)$")


def sections(image, objdump):
    out = subprocess.run([objdump, "-h", image], check=True, capture_output=True, text=True).stdout
    rows = []
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 7 and parts[0].isdigit():
            rows.append((parts[1], int(parts[2], 16)))
    return rows


def library_of(origin):
    origin = origin.strip()
    m = re.match(r"^(.*?\.a)\((.*)\)$", origin)
    if m:
        return os.path.basename(m.group(1)), m.group(2)
    return "(objects of the image)", os.path.basename(origin)


def archive_members(folders, ar):
    """Member name -> archive name, over every archive under `folders`; a
    member name that two archives hold maps to both, joined."""
    owners = collections.defaultdict(set)
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in files:
                if not name.endswith(".a"):
                    continue
                out = subprocess.run([ar, "t", os.path.join(root, name)], capture_output=True,
                                     text=True)
                for member in out.stdout.split():
                    owners[member].add(name)
    return {m: owner_of(a) for m, a in owners.items()}


def owner_of(archives):
    """One name for a member that several archives hold: libc++ holds
    libc++abi's and libunwind's members too, and the import libraries of
    every C runtime repeat msvcrt's members."""
    names = set(archives)
    for preferred in ("libc++.a", "libmsvcrt.a"):
        if preferred in names:
            return preferred
    return " or ".join(sorted(names))


def lld_contributions(map_file, members):
    by_library = collections.Counter()
    by_object = collections.Counter()
    output = None
    with open(map_file, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            m = LLD_OUTPUT.match(line)
            if m:
                output = m.group(1)
                continue
            m = LLD_INPUT.match(line)
            if not m or output is None or output.startswith(".debug"):
                continue
            size, origin = int(m.group(1), 16), m.group(2)
            if size == 0:
                continue
            if origin.endswith(".obj") and "/" in origin:
                library, obj = "(objects of the image)", os.path.basename(origin)
            elif "/" in origin:
                library, obj = os.path.basename(origin), os.path.basename(origin)
            else:
                library, obj = members.get(origin, "(unknown archive)"), origin
            by_library[library] += size
            by_object[f"{library}: {obj}"] += size
    return by_library, by_object


def is_lld_map(map_file):
    with open(map_file, encoding="utf-8", errors="replace") as f:
        return bool(LLD_HEADER.match(f.readline()))


def contributions(map_file):
    by_library = collections.Counter()
    by_object = collections.Counter()
    output = None
    pending = None
    in_map = False
    with open(map_file, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("Linker script and memory map"):
                in_map = True
                continue
            if not in_map:
                continue
            m = OUTPUT.match(line)
            if m:
                output = m.group(1)
                pending = None
                continue
            # Debug sections are stripped from the shipped image.
            if output is None or output.startswith(".debug") or output == "/DISCARD/":
                continue
            m = INPUT.match(line)
            if m:
                size, origin = int(m.group(2), 16), m.group(3)
            elif NAME_ONLY.match(line):
                pending = True
                continue
            elif pending:
                pending = None
                m = REST.match(line)
                if not m:
                    continue
                size, origin = int(m.group(1), 16), m.group(2)
            else:
                continue
            if size == 0 or origin.startswith("*"):
                continue
            library, obj = library_of(origin)
            by_library[library] += size
            by_object[f"{library}: {obj}"] += size
    return by_library, by_object


def kb(n):
    return f"{n / 1024:.1f} KB"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("image")
    parser.add_argument("map")
    parser.add_argument("--objdump", default="i686-w64-mingw32-objdump")
    parser.add_argument("--top", type=int, default=15)
    parser.add_argument("--archives", nargs="*", default=None)
    parser.add_argument("--ar", default="llvm-ar-19")
    args = parser.parse_args()

    print(f"Image: {os.path.basename(args.image)}, {os.path.getsize(args.image)} bytes "
          f"({kb(os.path.getsize(args.image))})\n")
    print("| Section | Bytes |\n|---|---:|")
    for name, size in sections(args.image, args.objdump):
        print(f"| `{name}` | {size} ({kb(size)}) |")
    if is_lld_map(args.map):
        folders = args.archives
        if folders is None:
            # The build folder holds the runtime the DLL links too
            # (cmake/QarnWindowsRuntime.cmake).
            folders = [os.path.dirname(os.path.dirname(os.path.abspath(args.map)))]
        by_library, by_object = lld_contributions(args.map, archive_members(folders, args.ar))
    else:
        by_library, by_object = contributions(args.map)
    total = sum(by_library.values())
    print("\n| Library | Bytes in the image's sections | Share |\n|---|---:|---:|")
    for library, size in by_library.most_common():
        print(f"| `{library}` | {size} ({kb(size)}) | {100 * size / total:.1f} % |")
    print("\n| Largest objects | Bytes |\n|---|---:|")
    for obj, size in by_object.most_common(args.top):
        print(f"| `{obj}` | {size} ({kb(size)}) |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
