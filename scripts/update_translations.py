#!/usr/bin/env python3
"""Makes po/jigsaw.pot from the texts players read, and brings each po/<language>.po in step.

The texts are the labels of the scenes and prefabs (a Text component's "text", a dialogue
message's "text") and the code's calls of Translate("...") and TranslatePlural("...", "...", n).
Texts without a letter ("3", "0 / 0", "5:00") are numbers and are not translated.

    scripts/update_translations.py          # writes po/jigsaw.pot and merges it into each .po
    scripts/update_translations.py --check  # fails when po/jigsaw.pot is out of date
"""
import glob
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CODE_FOLDERS = ["platform", "imaging", "board", "play", "generation", "shell", "app",
                "services", "formats"]
HEADER = """# Texts of the Jigsaw game.
# This file is made by scripts/update_translations.py; do not edit it by hand.
msgid ""
msgstr ""
"Project-Id-Version: jigsaw\\n"
"MIME-Version: 1.0\\n"
"Content-Type: text/plain; charset=UTF-8\\n"
"Content-Transfer-Encoding: 8bit\\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\\n"

"""


def po_quote(text):
    text = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    return '"' + text + '"'


def scene_texts():
    found = {}

    def walk(value, where):
        if isinstance(value, dict):
            for key, item in value.items():
                if key == "text" and isinstance(item, str) and re.search(r"[^\W\d_]", item):
                    found.setdefault(item, set()).add(where)
                walk(item, where)
        elif isinstance(value, list):
            for item in value:
                walk(item, where)

    for path in sorted(glob.glob(os.path.join(ROOT, "assets", "**", "*.json"), recursive=True)):
        with open(path, encoding="utf-8") as f:
            try:
                walk(json.load(f), os.path.relpath(path, ROOT))
            except json.JSONDecodeError as e:
                sys.exit(f"{path}: {e}")
    return found


def xgettext(arguments, sources):
    with tempfile.NamedTemporaryFile("w", suffix=".pot", delete=False) as out:
        name = out.name
    subprocess.run(["xgettext", "--from-code=UTF-8", "--add-location=file", "--no-wrap",
                    "--omit-header", "-o", name] + arguments + sources, cwd=ROOT, check=True)
    return name


def code_pots():
    sources = []
    for folder in CODE_FOLDERS:
        sources += glob.glob(os.path.join(ROOT, folder, "**", "*.cpp"), recursive=True)
        sources += glob.glob(os.path.join(ROOT, folder, "**", "*.h"), recursive=True)
    sources = sorted(os.path.relpath(s, ROOT) for s in sources)
    pots = [xgettext(["--language=C++", "--keyword=Translate", "--keyword=TranslatePlural:1,2",
                      "--keyword=TextToTranslate"], sources)]
    # The desktop entry and the AppStream metadata are translated by msgfmt at build time.
    pots.append(xgettext(["--language=Desktop"], sorted(glob.glob("packaging/*.desktop",
                                                                   root_dir=ROOT))))
    pots.append(xgettext([], sorted(glob.glob("packaging/*.metainfo.xml", root_dir=ROOT))))
    return pots


def make_pot():
    entries = []
    for text, places in sorted(scene_texts().items()):
        entries.append("".join(f"#: {p}\n" for p in sorted(places)) + f"msgid {po_quote(text)}\n"
                       'msgstr ""\n')
    with tempfile.NamedTemporaryFile("w", suffix=".pot", delete=False, encoding="utf-8") as f:
        f.write(HEADER + "\n".join(entries))
        scenes = f.name
    parts = [scenes] + code_pots()
    # One entry per text, even where a scene, the code and the packaging all show it.
    merged = subprocess.run(["msgcat", "--no-wrap", "--sort-output", "--use-first"] + parts,
                            check=True, capture_output=True, text=True).stdout
    for part in parts:
        os.unlink(part)
    return merged


PLACEHOLDER = re.compile(r"\{\d+(?::[^}]*)?\}|%[-+ #0]*\d*(?:\.\d+)?[a-zA-Z]|<br>|\n")


def placeholders(text):
    return sorted(PLACEHOLDER.findall(text))


def read_entries(path):
    """(msgid, msgid_plural or None, [msgstr, ...], line) of each entry, header left out."""
    entries, current, last = [], None, None
    lines = open(path, encoding="utf-8").read().split("\n")
    for number, line in enumerate(lines + [""], 1):
        if not line.strip() or line.startswith("#"):
            if current and current["msgid"] and not line.startswith("#"):
                entries.append(current)
                current = None
            continue
        match = re.match(r'^(msgctxt|msgid_plural|msgid|msgstr(?:\[(\d+)\])?) "(.*)"$', line)
        if match:
            if current is None:
                current = {"msgid": "", "plural": None, "msgstr": {}, "line": number}
            key, index, value = match.group(1), match.group(2), unquote(match.group(3))
            if key == "msgid_plural":
                current["plural"] = value
                last = ("plural", None)
            elif key.startswith("msgstr"):
                current["msgstr"][int(index or 0)] = value
                last = ("msgstr", int(index or 0))
            elif key == "msgid":
                current["msgid"] = value
                last = ("msgid", None)
            else:
                last = ("msgctxt", None)
        elif line.startswith('"') and current is not None:
            value = unquote(line[1:-1])
            if last[0] == "msgstr":
                current["msgstr"][last[1]] += value
            elif last[0] in ("msgid", "plural"):
                current[last[0]] = (current[last[0]] or "") + value
    return entries


def unquote(text):
    return re.sub(r'\\(.)', lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


def check(pot):
    problems = []
    pot_path = os.path.join(ROOT, "po", "jigsaw.pot")
    current = open(pot_path, encoding="utf-8").read() if os.path.exists(pot_path) else ""
    if current != pot:
        problems.append("po/jigsaw.pot is out of date: run scripts/update_translations.py")
    wanted = {(e["msgid"], e["plural"]) for e in read_entries(pot_path)} if current else set()
    for po in sorted(glob.glob(os.path.join(ROOT, "po", "*.po"))):
        name = os.path.relpath(po, ROOT)
        result = subprocess.run(["msgfmt", "--check", "-o", os.devnull, po],
                                capture_output=True, text=True)
        if result.returncode != 0:
            problems.append(f"{name}: msgfmt refuses it:\n{result.stderr}")
        entries = read_entries(po)
        have = {(e["msgid"], e["plural"]) for e in entries}
        for msgid, plural in sorted(wanted - have, key=str):
            problems.append(f"{name}: no entry for {msgid!r}")
        for entry in entries:
            where = f"{name}:{entry['line']}"
            texts = [entry["msgstr"].get(i, "") for i in range(max(1, len(entry["msgstr"])))]
            if not all(texts):
                problems.append(f"{where}: {entry['msgid']!r} is not translated")
                continue
            for i, text in enumerate(texts):
                source = entry["msgid"] if i == 0 or entry["plural"] is None else entry["plural"]
                # A singular form may say "one" instead of the number.
                expected = placeholders(source)
                got = placeholders(text)
                if got != expected and not (entry["plural"] and i == 0 and set(got) <= set(expected)):
                    problems.append(f"{where}: {entry['msgid']!r}: placeholders {got} where the "
                                    f"English has {expected}")
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        sys.exit(1)
    print(f"translations: {len(glob.glob(os.path.join(ROOT, 'po', '*.po')))} catalogues complete, "
          f"{len(wanted)} texts each, placeholders match")


def main():
    pot = make_pot()
    pot_path = os.path.join(ROOT, "po", "jigsaw.pot")
    if "--check" in sys.argv:
        check(pot)
        return
    os.makedirs(os.path.dirname(pot_path), exist_ok=True)
    with open(pot_path, "w", encoding="utf-8") as f:
        f.write(pot)
    for po in sorted(glob.glob(os.path.join(ROOT, "po", "*.po"))):
        subprocess.run(["msgmerge", "--quiet", "--update", "--backup=none", "--no-wrap",
                        "--sort-output", "--no-fuzzy-matching", po, pot_path], check=True)
    # English is the texts themselves; its catalogue is where a new language starts from.
    english = os.path.join(ROOT, "po", "en.po")
    subprocess.run(["msgen", "--no-wrap", "--sort-output", "-o", english, pot_path], check=True)
    with open(english, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("# Texts of the Jigsaw game.\n# This file is made by "
                        "scripts/update_translations.py; do not edit it by hand.\n",
                        "# English texts of the Jigsaw game, made from po/jigsaw.pot.\n", 1)
    text = text.replace('"MIME-Version: 1.0\\n"\n',
                        '"PO-Revision-Date: 2027-01-02 05:00+0000\\n"\n'
                        '"Last-Translator: Jigsaw developers <jigsaw@localhost>\\n"\n'
                        '"Language-Team: English <jigsaw@localhost>\\n"\n'
                        '"Language: en\\n"\n"MIME-Version: 1.0\\n"\n', 1)
    with open(english, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
