#!/usr/bin/env python3
"""Makes each one-line change of mutants.txt in turn, builds, and runs the tests that must
catch it: every change must make one of them fail (or not build), unless the list names it
equivalent with the reason. The source is put back after each, whatever happens.

  scripts/mutants/run-mutants.py [--build-dir build] [--jobs 4] [--only WORD]
"""
import argparse
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
LIST = ROOT / "scripts" / "mutants" / "mutants.txt"
SEP = " ||| "


def entries():
    """Blocks of "key: value" lines, separated by blank lines; '#' starts a comment line."""
    block = {}
    for number, line in enumerate(LIST.read_text().splitlines() + [""], 1):
        if line.startswith("#"):
            continue
        if not line.strip():
            if block:
                yield block
            block = {}
            continue
        key, _, value = line.partition(": ")
        if key not in ("name", "file", "from", "to", "tests", "equivalent"):
            sys.exit(f"{LIST}:{number}: unknown key {key!r}")
        block[key] = value
        block.setdefault("line", number)


def run(args, **kw):
    return subprocess.run(args, cwd=ROOT, capture_output=True, text=True, **kw)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", default="build")
    parser.add_argument("--jobs", default="4")
    parser.add_argument("--only", default="")
    options = parser.parse_args()
    build = ROOT / options.build_dir
    survived = []
    for e in entries():
        name = e.get("name", "?")
        if options.only and options.only not in name:
            continue
        if "equivalent" in e:
            print(f"equivalent  {name}: {e['equivalent']}")
            continue
        path = ROOT / e["file"]
        original = path.read_text()
        if original.count(e["from"]) != 1:
            sys.exit(f"{LIST}:{e['line']}: the line of {name} is not in {e['file']} once")
        try:
            path.write_text(original.replace(e["from"], e["to"]))
            built = run(["cmake", "--build", str(build), "-j", options.jobs])
            if built.returncode != 0:
                print(f"no build    {name}")
                continue
            tested = run(["ctest", "--test-dir", str(build), "-R", e["tests"], "-j", options.jobs,
                          "--timeout", "90"],
                         env={**__import__("os").environ, "QT_QPA_PLATFORM": "offscreen"})
            ran = "No tests were found" not in tested.stdout + tested.stderr
            if tested.returncode != 0 and ran:
                print(f"caught      {name}")
            else:
                print(f"SURVIVED    {name}" + ("" if ran else " (no test matches)"))
                survived.append(name)
        finally:
            path.write_text(original)
    run(["cmake", "--build", str(build), "-j", options.jobs])
    if survived:
        print(f"{len(survived)} not caught: {', '.join(survived)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
