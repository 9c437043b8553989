#!/usr/bin/env python3
"""Fails when a source file includes a header of a library that its own library does not link,
or forward-declares a class that such a library defines.

Each folder under src/ builds its own libraries (a folder with windows keeps them in a library of
their own, so that patchloom-run links no widget library). CMake writes the table of them at
configure time: one line per library with its folder, its source files and the libraries of
ours it links. A header belongs to the library that builds the .cpp file beside it, else to the
library named for its folder. An include of another library's header is allowed only when that
library is reachable through the links, and the links must not run in a circle: so a folder
that reaches up (the interpreter including a command, a command including a window) breaks the
build, and the include has to go or the dependency has to be declared where the reader sees it.
Qt headers are read the same way: each library may include the headers of the Qt modules it
links (itself or through ours), so that no widget header gets into the plain C++ parts or into
what patchloom-run links.

A forward declaration (`class DbConnector;`) is a dependency as much as an include is, only one
that no include shows: each is held against the library whose header defines the class (found
by reading every header under the source dir), or against the Qt module of a Qt class, by the
same rule. A forward declaration named in the --allowed file (lines "PATH CLASS REASON", # for
comments) is reported as a warning and passes, so that a known one can stay until the change
that removes it lands; an entry that matches nothing any more is reported too.

    check-folder-deps.py --table FILE --source-dir DIR [--qt-module NAME=HEADER_DIR ...]
                         [--allowed FILE]
"""

import argparse
import re
import sys
from pathlib import Path

# The reader of class declarations beside this script; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
import class_declarations  # noqa: E402

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<(Q[^>]*)>', re.M)

# The Qt modules that linking one brings along.
QT_IMPLIED = {"Widgets": {"Gui", "Core"}, "Gui": {"Core"}, "Sql": {"Core"}}


def read_table(path):
    """{library: (folder, [source paths relative to the source dir], [linked libraries],
    [linked Qt modules])}; the folder of a library is the one that holds its sources."""
    libraries = {}
    for line in Path(path).read_text().splitlines():
        if not line.strip():
            continue
        name, folder, sources, links, modules = (line.split("\t") + [""])[:5]
        sources = [s for s in sources.split(";") if s]
        if sources:
            folder = str(Path(sources[0]).parent)
        libraries[name] = (folder, sources, [link for link in links.split(";") if link],
                           [module for module in modules.split(";") if module])
    return libraries


def qt_module_of(header, qt_modules):
    """The Qt module whose header `header` (QDialog, QtCore/QString) is, or None."""
    name = header.split("/")[-1]
    for module, directory in qt_modules.items():
        if header.startswith("Qt" + module + "/") or (Path(directory) / name).exists():
            return module
    return None


def find_circle(libraries):
    """A list of libraries that link each other in a circle, or None."""
    state = {}
    stack = []

    def visit(name):
        state[name] = "open"
        stack.append(name)
        for link in libraries[name][2]:
            if link not in libraries:
                continue
            if state.get(link) == "open":
                return stack[stack.index(link):] + [link]
            if link not in state:
                circle = visit(link)
                if circle:
                    return circle
        stack.pop()
        state[name] = "done"
        return None

    for name in sorted(libraries):
        if name not in state:
            circle = visit(name)
            if circle:
                return circle
    return None


def reachable(libraries, name):
    seen = set()
    todo = [name]
    while todo:
        for link in libraries[todo.pop()][2]:
            if link in libraries and link not in seen:
                seen.add(link)
                todo.append(link)
    return seen


def owners(libraries, source_dir):
    """{path relative to the source dir: library} for every source and header of a library."""
    owner = {}
    folder_library = {}
    for name, (folder, sources, _, _) in sorted(libraries.items()):
        for source in sources:
            owner[source] = name
            header = str(Path(source).with_suffix(".h"))
            owner.setdefault(header, name)
        # The library named for the folder (the shortest name there) owns its other headers.
        if folder not in folder_library or len(name) < len(folder_library[folder]):
            folder_library[folder] = name
    for folder, name in folder_library.items():
        for header in (source_dir / folder).glob("*.h"):
            owner.setdefault(str(header.relative_to(source_dir)), name)
    return owner


def class_definitions(source_dir):
    """{qualified class name: [headers (relative to the source dir) that define it]}."""
    definitions = {}
    for header in sorted(source_dir.rglob("*.h")):
        _, defined = class_declarations.scan(header.read_text(errors="replace"))
        for declaration in defined:
            definitions.setdefault(declaration.name, []).append(
                str(header.relative_to(source_dir)))
    return definitions


def read_allowed(path):
    """{(path relative to the source dir, class name): reason} of an --allowed file."""
    allowed = {}
    for line in Path(path).read_text().splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        fields = line.split(None, 2)
        if len(fields) < 3:
            raise ValueError(f"{path}: '{line}' needs a path, a class and a reason")
        allowed[(fields[0], fields[1])] = fields[2]
    return allowed


def forward_declaration_problem(declaration, path, name, libraries, owner, definitions,
                                reachable_libraries, reachable_modules, qt_modules):
    """The problem with one forward declaration in `path` (of library `name`), or None: the
    class must be defined by a library that `name` reaches, or be of a Qt module it links; a
    class defined nowhere among our headers (of the standard library, say) passes."""
    where = (f"{path}:{declaration.line}: {declaration.kind} {declaration.name} is declared in "
             f"folder {libraries[name][0]}")
    headers = definitions.get(declaration.name, [])
    if not headers:
        module = (qt_module_of(declaration.name, qt_modules)
                  if declaration.name.startswith("Q") else None)
        if module is not None and module not in reachable_modules:
            return f"{where} but is of Qt {module}: {name} does not link Qt6::{module}"
        return None
    targets = [owner.get(header) for header in headers]
    if any(target in reachable_libraries for target in targets):
        return None
    if targets[0] is None:
        return f"{where} but defined in {headers[0]}, which belongs to no library"
    return (f"{where} but defined in folder {libraries[targets[0]][0]} ({headers[0]}): {name} "
            f"does not link {targets[0]}")


def check(libraries, source_dir, qt_modules=None, allowed=None, warnings=None):
    """The problems found, as lines of text. `qt_modules`: {module: its header folder};
    `allowed`: {(path, class): reason} of forward declarations that are reported into the list
    `warnings` instead."""
    qt_modules = qt_modules or {}
    allowed = allowed or {}
    warnings = warnings if warnings is not None else []
    circle = find_circle(libraries)
    if circle:
        return ["the libraries link each other in a circle: " + " -> ".join(circle)]
    owner = owners(libraries, source_dir)
    definitions = class_definitions(source_dir)
    problems = []
    allowed_seen = set()
    for path, name in sorted(owner.items()):
        file = source_dir / path
        if not file.exists():
            continue
        reachable_libraries = reachable(libraries, name) | {name}
        allowed_modules = {m for lib in reachable_libraries for m in libraries[lib][3]}
        allowed_modules |= {m for linked in set(allowed_modules)
                            for m in QT_IMPLIED.get(linked, ())}
        text = file.read_text(errors="replace")
        for header in SYSTEM_INCLUDE.findall(text):
            module = qt_module_of(header, qt_modules)
            if module is not None and module not in allowed_modules:
                problems.append(f"{path} ({name}) includes <{header}> of Qt {module}, but {name} "
                                f"does not link Qt6::{module}")
        for included in INCLUDE.findall(text):
            target = owner.get(included)
            if target is None and (source_dir / included).exists():
                problems.append(f"{path} includes {included}, which belongs to no library")
            elif target is not None and target not in reachable_libraries:
                problems.append(f"{path} ({name}) includes {included} ({target}), but {name} "
                                f"does not link {target}")
        for declaration in class_declarations.scan(text)[0]:
            problem = forward_declaration_problem(declaration, path, name, libraries, owner,
                                                  definitions, reachable_libraries,
                                                  allowed_modules, qt_modules)
            if problem is None:
                continue
            reason = allowed.get((path, declaration.name))
            if reason is None:
                problems.append(problem)
            else:
                allowed_seen.add((path, declaration.name))
                warnings.append(f"{problem} (allowed for now: {reason})")
    for path, declared in sorted(set(allowed) - allowed_seen):
        warnings.append(f"{path} no longer declares {declared} out of reach: take it off the "
                        f"list of allowed forward declarations")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--table", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--qt-module", action="append", default=[], metavar="NAME=HEADER_DIR")
    parser.add_argument("--allowed", metavar="FILE")
    args = parser.parse_args()
    qt_modules = dict(item.split("=", 1) for item in args.qt_module)
    allowed = read_allowed(args.allowed) if args.allowed else {}
    warnings = []
    problems = check(read_table(args.table), Path(args.source_dir), qt_modules, allowed,
                     warnings)
    for warning in warnings:
        print("folder dependencies: warning: " + warning, file=sys.stderr)
    for problem in problems:
        print("folder dependencies: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
