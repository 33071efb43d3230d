#!/usr/bin/env python3
"""Packs the game's read-only files for the page: each pack is NAME.data (the files one after
another) and NAME.json (where each file lies in it and where it goes in the program's file
system). The first pack comes with the program; the later one is fetched when a scene needs it.
jigsaw-packs.json tells the page both names and which scenes open without the later pack.

Usage: pack_assets.py --out DIR --first NAME --later NAME --later-files "PREFIX ..."
       --scenes-without-later "SCENE ..." SOURCE=DESTINATION ...
A SOURCE is a file or a folder; a file of a folder goes to the later pack when its path inside
the folder starts with one of the PREFIXes."""
import argparse
import json
import os
import sys


def files_of(source, destination):
    if os.path.isfile(source):
        yield os.path.basename(source), source, destination
        return
    for root, dirs, names in os.walk(source, followlinks=True):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(root, name)
            inside = os.path.relpath(path, source).replace(os.sep, "/")
            yield inside, path, destination + "/" + inside


def write_pack(out, name, entries):
    index = []
    offset = 0
    data_path = os.path.join(out, name + ".data")
    with open(data_path + ".tmp", "wb") as data:
        for path, destination in entries:
            with open(path, "rb") as f:
                content = f.read()
            data.write(content)
            index.append({"path": destination, "start": offset, "end": offset + len(content)})
            offset += len(content)
    os.replace(data_path + ".tmp", data_path)
    with open(os.path.join(out, name + ".json"), "w") as f:
        json.dump({"size": offset, "files": index}, f, separators=(",", ":"))
    return offset


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True)
    parser.add_argument("--first", required=True)
    parser.add_argument("--later", required=True)
    parser.add_argument("--later-files", default="")
    parser.add_argument("--scenes-without-later", default="")
    parser.add_argument("sources", nargs="+", metavar="SOURCE=DESTINATION")
    options = parser.parse_args()
    later_prefixes = options.later_files.split()

    first, later = [], []
    for pair in options.sources:
        source, sep, destination = pair.partition("=")
        if not sep or not os.path.exists(source):
            print(f"pack_assets.py: no such file or folder: {pair}", file=sys.stderr)
            return 1
        for inside, path, target in files_of(source, destination.rstrip("/")):
            goes_later = os.path.isdir(source) and any(
                inside.startswith(prefix) for prefix in later_prefixes)
            (later if goes_later else first).append((path, target))

    os.makedirs(options.out, exist_ok=True)
    first_size = write_pack(options.out, options.first, first)
    later_size = write_pack(options.out, options.later, later)
    with open(os.path.join(options.out, "jigsaw-packs.json"), "w") as f:
        json.dump({
            "first": {"name": options.first, "size": first_size},
            "later": {"name": options.later, "size": later_size},
            "scenesWithoutLater": options.scenes_without_later.split(),
        }, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
