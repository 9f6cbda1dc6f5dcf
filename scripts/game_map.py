#!/usr/bin/env python3
"""The map of the game's code (game/README.md) and the check of its layers.

The layers are the folders of game/ named by PIVOT_GAME_LAYERS in game/CMakeLists.txt, lowest
first. A file may include files of its own layer and of the layers below it; an include that goes
up is refused unless game/README.md lists it under "Upward includes" (with why). The map's file
list is made from the paragraph atop each header: its first sentence, one line a file.

  python3 scripts/game_map.py --write         rewrites the file list of game/README.md
  python3 scripts/game_map.py --check-map     fails when game/README.md is not what --write makes,
                                              or names a path that does not exist
  python3 scripts/game_map.py --check-layers  fails on an include against the layer order

--root DIR works on another copy of the project (the checks' own tests use a scratch copy).
Only the standard library is used.
"""

import argparse
import os
import re
import sys

GENERATED_BEGIN = "<!-- The file list below is made by scripts/game_map.py --write from each header's first sentence; edit the headers, not these lines. -->"
GENERATED_END = "<!-- End of the generated file list. -->"
UPWARD_HEADING = "## Upward includes"
# The lowest layers take no upward include at all, listed or not.
LOWER_LAYERS = ("base", "level", "audio")

INCLUDE = re.compile(r'^\s*#\s*include\s+"(game/[^"]+)"')
UPWARD_ENTRY = re.compile(r"^- `(game/[^`]+)` includes `(game/[^`]+)`: \S")
PATH_IN_TEXT = re.compile(r"`((?:game|engine|tests|tools|scripts|plugin)/[^`\s]+\.(?:h|cpp|py|txt))`")


class MapError(Exception):
    pass


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def declared_layers(root):
    """The layer order that game/CMakeLists.txt declares, lowest first."""
    cmake = os.path.join(root, "game", "CMakeLists.txt")
    found = re.search(r"set\(PIVOT_GAME_LAYERS\s+([^)$]+)\)", read(cmake))
    if not found:
        raise MapError(f"{cmake} declares no layer order: add set(PIVOT_GAME_LAYERS <lowest> ... <highest>)")
    return found.group(1).split()


def game_files(root):
    """Every .h and .cpp under game/, as paths relative to the project root, sorted."""
    files = []
    for folder, _, names in os.walk(os.path.join(root, "game")):
        for name in names:
            if name.endswith((".h", ".cpp")):
                files.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return sorted(files)


def layer_of(path, layers):
    """The layer of game/<layer>/..., or None for what sits outside the layers (main.cpp, demo/)."""
    parts = path.split("/")
    return parts[1] if len(parts) > 2 and parts[1] in layers else None


def first_paragraph(text):
    """The comment paragraph atop a header (after #pragma once), as one line of text."""
    lines = text.splitlines()
    i = 0
    while i < len(lines) and (not lines[i].strip() or lines[i].startswith("#pragma")):
        i += 1
    words = []
    while i < len(lines) and lines[i].startswith("//"):
        line = lines[i][2:].strip()
        if not line:
            break
        words.append(line)
        i += 1
    return " ".join(words)


def first_sentence(paragraph):
    """Up to the first full stop that ends a sentence (not one inside brackets); a paragraph that
    leads into a drawing ("...built the way its file would build it:") ends at its colon."""
    depth = 0
    for i, c in enumerate(paragraph):
        if c in "([":
            depth += 1
        elif c in ")]":
            depth = max(0, depth - 1)
        elif c == "." and depth == 0 and (i + 1 == len(paragraph) or paragraph[i + 1] == " "):
            return paragraph[: i + 1]
    text = paragraph.rstrip()
    if text.endswith(":"):
        text = text[:-1]
    return text + "."


def file_list(root, layers):
    """The generated part of the map: per layer, one line per header (or lone source file)."""
    by_layer = {layer: [] for layer in layers}
    outside = []
    problems = []
    files = game_files(root)
    for path in files:
        # A header stands for its pair; a source file without a header (main.cpp) for itself.
        if path.endswith(".cpp") and path[:-4] + ".h" in files:
            continue
        paragraph = first_paragraph(read(os.path.join(root, path)))
        if not paragraph:
            problems.append(f"{path} has no paragraph atop it: write one (after #pragma once in a "
                            "header); its first sentence is the file's line in game/README.md")
            continue
        line = f"- `{path}`: {first_sentence(paragraph)}"
        layer = layer_of(path, layers)
        (by_layer[layer] if layer else outside).append(line)
    if problems:
        raise MapError("\n".join(problems))
    out = [GENERATED_BEGIN]
    for rank, layer in enumerate(layers, 1):
        out += ["", f"### {rank}. {layer} (pivot_game_{layer})", ""] + by_layer[layer]
    if outside:
        out += ["", "### Outside the layers (the executable's own files)", ""] + outside
    out += ["", GENERATED_END]
    return "\n".join(out)


def readme_path(root):
    return os.path.join(root, "game", "README.md")


def current_readme(root):
    path = readme_path(root)
    if not os.path.exists(path):
        raise MapError(f"{path} is missing: run python3 scripts/game_map.py --write")
    text = read(path)
    if GENERATED_BEGIN not in text or GENERATED_END not in text:
        raise MapError(f"{path} lacks the marks of its generated file list; put back the two lines\n"
                       f"  {GENERATED_BEGIN}\n  {GENERATED_END}\nand run python3 scripts/game_map.py --write")
    return text


def regenerated(root, text):
    layers = declared_layers(root)
    head, rest = text.split(GENERATED_BEGIN, 1)
    _, tail = rest.split(GENERATED_END, 1)
    return head + file_list(root, layers) + tail


def write_map(root):
    text = current_readme(root)
    new = regenerated(root, text)
    if new != text:
        with open(readme_path(root), "w", encoding="utf-8") as f:
            f.write(new)
        print("game/README.md rewritten")
    else:
        print("game/README.md was current")


def check_map(root):
    text = current_readme(root)
    problems = []
    if regenerated(root, text) != text:
        problems.append("game/README.md is out of date with the headers of game/ (a file was added, moved "
                        "or removed, or a header's first sentence changed): run "
                        "python3 scripts/game_map.py --write and commit the result")
    missing = sorted({p for p in PATH_IN_TEXT.findall(text) if not os.path.exists(os.path.join(root, p))})
    if missing:
        problems.append("game/README.md names files that do not exist (moved or renamed?): "
                        + ", ".join(missing) + "; correct its hand-written parts")
    if problems:
        raise MapError("\n".join(problems))
    print("game/README.md is current")


def allowed_upward(root):
    """The upward includes that the map lists: {(from file, included file)}."""
    text = current_readme(root)
    if UPWARD_HEADING not in text:
        raise MapError(f"game/README.md has no '{UPWARD_HEADING}' section (it may be empty of entries)")
    section = text.split(UPWARD_HEADING, 1)[1].split("\n## ", 1)[0]
    return {(m.group(1), m.group(2)) for m in map(UPWARD_ENTRY.match, section.splitlines()) if m}


def include_graph(root):
    """Every include of a game file by a game file: [(from file, line number, included file)]."""
    edges = []
    for path in game_files(root):
        for number, line in enumerate(read(os.path.join(root, path)).splitlines(), 1):
            found = INCLUDE.match(line)
            if found:
                edges.append((path, number, found.group(1)))
    return edges


def check_layers(root):
    layers = declared_layers(root)
    rank = {layer: i for i, layer in enumerate(layers)}
    allowed = allowed_upward(root)
    problems = []
    upward_seen = set()
    for source, number, target in include_graph(root):
        from_layer, to_layer = layer_of(source, layers), layer_of(target, layers)
        if from_layer is None:
            continue  # the executable's own files sit above every layer
        if to_layer is None:
            problems.append(f"{source}:{number}: includes {target}, which is in no layer of game/ "
                            f"(the layers are {', '.join(layers)}): a layer cannot use the executable's files")
            continue
        if rank[to_layer] <= rank[from_layer]:
            continue
        upward_seen.add((source, target))
        if from_layer in LOWER_LAYERS:
            problems.append(f"{source}:{number}: includes {target}: the {from_layer} layer is below "
                            f"{to_layer} and the lowest layers ({', '.join(LOWER_LAYERS)}) take no upward "
                            "include; move the code, or pass what it needs in from above (an interface or a callback)")
        elif source.endswith(".h"):
            problems.append(f"{source}:{number}: includes {target}: {from_layer} is below {to_layer}, and an "
                            "upward include in a header hands the higher layer to everything that includes "
                            "it; move the include into the .cpp (a forward declaration in the header)")
        elif (source, target) not in allowed:
            problems.append(f"{source}:{number}: includes {target}: {from_layer} is below {to_layer} "
                            f"(layer order: {' < '.join(layers)}); remove the include (an interface or a "
                            f"callback in {from_layer}), or, if the design forces it, list it with why under "
                            f"'{UPWARD_HEADING}' in game/README.md")
    for source, target in sorted(allowed - upward_seen):
        problems.append(f"game/README.md lists `{source}` includes `{target}` as an upward include, but "
                        "no such upward include exists any more: remove the entry")
    if problems:
        raise MapError("\n".join(problems))
    print(f"the includes of game/ follow the layer order ({' < '.join(layers)}); "
          f"{len(upward_seen)} listed upward includes")


def main(argv):
    parser = argparse.ArgumentParser(description="The map of game/ and the check of its layers.")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the project's root folder (default: the one this script is in)")
    action = parser.add_mutually_exclusive_group(required=True)
    action.add_argument("--write", action="store_true", help="rewrite the file list of game/README.md")
    action.add_argument("--check-map", action="store_true", help="fail when game/README.md is out of date")
    action.add_argument("--check-layers", action="store_true", help="fail on an include against the layer order")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    try:
        if args.write:
            write_map(root)
        elif args.check_map:
            check_map(root)
        else:
            check_layers(root)
    except MapError as error:
        print(error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
