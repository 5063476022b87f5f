#!/usr/bin/env python3
"""Checks the include graph of src/ against the layer order of its folders.

Fails when a file includes one of a folder it does not build on (a higher
or a sibling folder), or when two units (a source with its header, e.g.
editor/frm_code.{h,cpp}) include each other.
Pairs listed in KNOWN_PAIRS / KNOWN_UPWARD are tolerated until they are taken
apart; a listed one that no longer exists is reported so the list shrinks.
"""
import pathlib
import re
import sys

# The folders each folder builds on directly (as src/CMakeLists.txt links
# them); a folder may include from these and from everything below them.
BUILDS_ON = {
    'platform': [],
    'webview': ['platform'],   # the module with the web engine, loaded at the first preview
    'base': ['platform'],
    'editor': ['base'],
    'shell': ['editor'],
    'project': ['editor'],
    'checks': ['project'],
    'wizards': ['project'],
    'app': ['shell', 'checks', 'wizards', 'project'],
}


def below(folder):
    seen, todo = set(), list(BUILDS_ON[folder])
    while todo:
        f = todo.pop()
        if f not in seen:
            seen.add(f)
            todo.extend(BUILDS_ON[f])
    return seen


# Left to take apart; none may be added.
KNOWN_UPWARD = set()
# Left to take apart; none may be added.
KNOWN_PAIRS = set()

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+/[\w.]+)"', re.M)


def unit_of(path):
    """'editor/frm_code.cpp' -> 'editor/frm_code'."""
    return path.rsplit('.', 1)[0]


def scan(src):
    edges = {}   # file -> set of included files (both relative to src/)
    for p in sorted(src.rglob('*')):
        if p.suffix not in ('.h', '.cpp') or not p.is_file():
            continue
        rel = p.relative_to(src).as_posix()
        text = p.read_text(encoding='utf-8', errors='replace')
        edges[rel] = {inc for inc in INCLUDE.findall(text) if (src / inc).is_file()}
    return edges


def check(src):
    edges = scan(src)
    upward, units = set(), {}
    for f, incs in edges.items():
        folder = f.split('/')[0]
        for inc in incs:
            target = inc.split('/')[0]
            if (folder in BUILDS_ON and target in BUILDS_ON and target != folder
                    and target not in below(folder)):
                upward.add((f, inc))
            a, b = unit_of(f), unit_of(inc)
            if a != b:
                units.setdefault(a, set()).add(b)
    pairs = {tuple(sorted((a, b))) for a, bs in units.items() for b in bs
             if a in units.get(b, ())}
    return upward, pairs


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                       pathlib.Path(__file__).resolve().parent.parent / 'src')
    upward, pairs = check(src)
    problems = [f'folder without a place in BUILDS_ON: {d.name}' for d in sorted(src.iterdir())
                if d.is_dir() and d.name not in BUILDS_ON and d.name != 'resources']
    for f, inc in sorted(upward - KNOWN_UPWARD):
        problems.append(f'include against the layers: {f} includes {inc}')
    for a, b in sorted(pairs - KNOWN_PAIRS):
        problems.append(f'units include each other: {a} <-> {b}')
    for f, inc in sorted(KNOWN_UPWARD - upward):
        problems.append(f'gone, remove from KNOWN_UPWARD: {f} -> {inc}')
    for a, b in sorted(KNOWN_PAIRS - pairs):
        problems.append(f'gone, remove from KNOWN_PAIRS: {a} <-> {b}')
    for line in problems:
        print(line)
    print(f'{len(upward)} upward includes ({len(KNOWN_UPWARD)} known), '
          f'{len(pairs)} unit pairs ({len(KNOWN_PAIRS)} known)')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
