#!/usr/bin/env python3
"""patchloom-run as a user runs it, beside the floor of the same job (keep_floor, built beside
it), on the same files: each pair of runs gets fresh copies of the project, the two take turns
going first, and the ratio of each pair is taken; prints the median and the range of the
ratios, on all processors and on two (taskset -c 0,1).

    benchmarks/end_to_end.py [--build build] [--pairs 7] [--cases removes,100,1000,big,store]

Cases: removes (2,000 Removes in a file of 200,000 lines, and 200,000 Removes over 100 files),
100 and 1000 (that many files of 20 KB, one Insert each), big (one Insert into a file of
200 MB), store (a run that changes one file of a project of 10,000 files whose store holds 50
backups of all of them, so that the oldest goes, beside the same run with a store that holds
one backup, the last run's: the ratio is to that store, not to a floor), project (with --project PATH: an Insert above
"<?php" in every PHP file of a real project), undo (--undo of the 200 MB run, beside that
run). Each run's time is its process's whole life;
the floors are benchmarks/keep_floor.cpp. The files live under $TMPDIR."""

import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time
from pathlib import Path

CRLF = "\r\n"


def code_lines(n, tag):
    return "".join(f"    $value{tag} = compute($value, {i});{CRLF}" for i in range(n))


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(text.encode())


class Case:
    """A project, a command file for patchloom-run and the floor's arguments for the same job."""

    def __init__(self, work, name):
        self.dir = work / name
        self.pristine = self.dir / "pristine"
        self.files = []       # relative paths the job changes
        self.floor_args = []  # after ROOT BACKUP
        self.store_full = False
        self.undo = False


def statements_file(case, statements):
    """The command file, in parts within the line limit of one file."""
    main = "Proc Bench" + CRLF
    for part in range(0, len(statements), 5000):
        name = f"part{part // 5000}.tbt"
        write(case.dir / name, "".join(statements[part:part + 5000]))
        main += f'% include "{name}"{CRLF}'
    write(case.dir / "main.tbt", main + "End Proc" + CRLF)


def insert_case(work, name, files, size):
    case = Case(work, name)
    block = "    include 'addon.php';" + CRLF
    statements = []
    for f in range(files):
        rel = f"d{f // 100}/f{f}.php"
        lines = max(1, size // 40)
        write(case.pristine / rel,
              code_lines(lines // 2, f) + "    //MENU" + CRLF + code_lines(lines - lines // 2, f))
        case.files.append(rel)
        statements.append(f'Insert(Above, "//MENU", "{rel}", "END"){CRLF}{block}END{CRLF}')
    statements_file(case, statements)
    write(case.dir / "block.txt", block)
    case.floor_args = ["insert", None, None, "    //MENU", str(case.dir / "block.txt")]
    return case


def remove_case(work, name, files, code, blocks_per_file):
    case = Case(work, name)
    statements = []
    blocks = []  # of each file, for the floor
    for f in range(files):
        rel = f"f{f}.php"
        text = []
        blocks.append([])
        b = 0
        for line in range(code):
            # Before line L, the blocks up to the L-th part of the file's share.
            while b < blocks_per_file and b * code < (line + 1) * blocks_per_file:
                block = f"    call({f * blocks_per_file + b});{CRLF}"
                text.append(block)
                blocks[-1].append(block)
                statements.append(f'Remove("{rel}", "END"){CRLF}{block}END{CRLF}')
                b += 1
            text.append(f"    $value{f} = compute($value, {line});{CRLF}")
        write(case.pristine / rel, "".join(text))
        case.files.append(rel)
    statements_file(case, statements)
    write(case.dir / "blocks.bin", "\1".join("".join(b + "\0" for b in of) for of in blocks))
    case.floor_args = ["remove", None, None, str(case.dir / "blocks.bin")]
    return case


def project_case(work, source):
    """A real project: an Insert above "<?php" in each PHP file that holds it (above each such
    line; the floor puts the block above the first only)."""
    case = Case(work, "project")
    shutil.copytree(source, case.pristine, symlinks=True)
    block = "<?php /* added by the add-on */ ?>" + CRLF
    statements = []
    for path in sorted(case.pristine.rglob("*.php")):
        if path.is_symlink() or not path.is_file() or b"<?php" not in path.read_bytes():
            continue
        rel = path.relative_to(case.pristine).as_posix()
        case.files.append(rel)
        statements.append(f'Insert(Above, "<?php", "{rel}", "END"){CRLF}{block}END{CRLF}')
    statements_file(case, statements)
    write(case.dir / "block.txt", block)
    case.floor_args = ["insert", None, None, "<?php", str(case.dir / "block.txt")]
    return case


def fresh(src, dst):
    if dst.exists():
        shutil.rmtree(dst)
    shutil.copytree(src, dst, symlinks=True)


def timed(cmd, env, cpus, stdin=None):
    if cpus:
        cmd = ["taskset", "-c", cpus] + cmd
    start = time.perf_counter()
    subprocess.run(cmd, env=env, stdin=stdin, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def run_pairs(case, build, pairs, cpus, env_full=None):
    run = str(build / "src/app/patchloom-run")
    floor = str(build / "benchmarks/keep_floor")
    ratios, ours, theirs = [], [], []
    config = case.dir / "config"
    if not case.store_full:
        # A store of the runs of this case alone, made by a first run that is not timed: a
        # store's first run also flushes its new folders, which no later run pays.
        if config.exists():
            shutil.rmtree(config)
        fresh(case.pristine, case.dir / "p")
        timed([run, str(case.dir / "main.tbt"), str(case.dir / "p")],
              dict(os.environ, XDG_CONFIG_HOME=str(config)), None)
    for i in range(pairs):
        fresh(case.pristine, case.dir / "p")
        fresh(case.pristine, case.dir / "q")
        env = dict(os.environ, XDG_CONFIG_HOME=str(config))
        backup = case.dir / "floor-backup"
        if backup.exists():
            shutil.rmtree(backup)
        ours_cmd = [run, str(case.dir / "main.tbt"), str(case.dir / "p")]
        if case.store_full:
            # The other store keeps one backup, the last run's: a store made anew would cost
            # its first run the flush of its new folders, which no later run pays.
            other_config = case.dir / "empty-config"
            other = dict(os.environ, XDG_CONFIG_HOME=str(other_config))
            if not other_config.exists():
                write(other_config / "Patchloom" / "Patchloom.conf", "[Backups]\nKeep=1\n")
                fresh(case.pristine, case.dir / "q")
                timed([run, str(case.dir / "main.tbt"), str(case.dir / "q")], other, None)
                fresh(case.pristine, case.dir / "q")
            steps = [lambda: timed(ours_cmd, env, cpus),
                     lambda: timed([run, str(case.dir / "main.tbt"), str(case.dir / "q")],
                                   other, cpus)]
        else:
            args = list(case.floor_args)
            args[1], args[2] = str(case.dir / "q"), str(backup)
            listing = "\n".join(case.files).encode()

            def floor_step():
                with tempfile.TemporaryFile() as f:
                    f.write(listing)
                    f.seek(0)
                    return timed([floor] + args, env, cpus, stdin=f)
            steps = [lambda: timed(ours_cmd, env, cpus), floor_step]
        os.sync()  # the writing of the copies is no part of the first run's flush
        order = steps if i % 2 == 0 else steps[::-1]
        times = []
        for step in order:
            times.append(step())
            os.sync()
        if i % 2 == 1:
            times.reverse()
        ours.append(times[0])
        theirs.append(times[1])
        ratios.append(times[0] / times[1])
    return ours, theirs, ratios


def store_case(work, build, backups):
    """A project of 10,000 files and a store holding `backups` backups of it, each of every
    file; the run measured changes one file of it, so that the oldest backup goes."""
    case = Case(work, "store")
    for f in range(10000):
        write(case.pristine / f"d{f // 100}/f{f}.php", code_lines(50, f) + "    //MENU" + CRLF)
    block = "    include 'addon.php';" + CRLF
    statements_file(case, [f'Insert(Above, "//MENU", "d0/f0.php", "END"){CRLF}{block}END{CRLF}'])
    case.store_full = True
    fresh(case.pristine, case.dir / "p")
    env = dict(os.environ, XDG_CONFIG_HOME=str(case.dir / "config"))
    for n in range(backups):
        cmd = case.dir / f"fill{n}.tbt"
        write(cmd, "Proc Fill" + CRLF + "".join(
            f'Insert(Above, "//MENU", "d{f // 100}/f{f}.php", "END"){CRLF}    // {n}{CRLF}END{CRLF}'
            for f in range(10000)) + "End Proc" + CRLF)
        subprocess.run([str(build / "src/app/patchloom-run"), "--on-duplicate=proceed", str(cmd),
                        str(case.dir / "p")], env=env, stdout=subprocess.DEVNULL, check=True)
    return case


def undo_pairs(case, build, pairs, cpus):
    """Each pair: the run (its commit makes the backup), then --undo of that backup; the ratio
    is the undo's time to the run's."""
    run = str(build / "src/app/patchloom-run")
    config = case.dir / "config"
    ours, theirs, ratios = [], [], []
    for _ in range(pairs):
        fresh(case.pristine, case.dir / "p")
        os.sync()
        env = dict(os.environ, XDG_CONFIG_HOME=str(config))
        commit = timed([run, str(case.dir / "main.tbt"), str(case.dir / "p")], env, cpus)
        listing = subprocess.run([run, "--list-backups"], env=env, capture_output=True,
                                 text=True, check=True).stdout
        name = listing.split()[0]
        undo = timed([run, "--undo", name], env, cpus)
        ours.append(undo)
        theirs.append(commit)
        ratios.append(undo / commit)
    return ours, theirs, ratios


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--pairs", type=int, default=7)
    parser.add_argument("--cases", default="removes,100,1000,big,store")
    parser.add_argument("--backups", type=int, default=50)
    parser.add_argument("--project", help="the case project: a real project's folder")
    options = parser.parse_args()
    build = Path(options.build).resolve()
    work = Path(tempfile.mkdtemp(prefix="patchloom-e2e-"))
    try:
        cases = []
        for name in options.cases.split(","):
            if name == "removes":
                cases.append(("2,000 Removes, one file of 200,000 lines",
                              remove_case(work, "removes-big", 1, 200000, 2000)))
                cases.append(("200,000 Removes over 100 files",
                              remove_case(work, "removes-many", 100, 500, 2000)))
            elif name in ("100", "1000"):
                cases.append((f"{name} files of 20 KB, one Insert each",
                              insert_case(work, "files" + name, int(name), 20 * 1024)))
            elif name == "big":
                cases.append(("one file of 200 MB, one Insert",
                              insert_case(work, "big", 1, 200 * 1000 * 1000)))
            elif name == "undo":
                case = insert_case(work, "undo", 1, 200 * 1000 * 1000)
                case.undo = True
                cases.append(("--undo of the run on one file of 200 MB (beside that run)", case))
            elif name == "project":
                case = project_case(work, Path(options.project))
                cases.append((f"{Path(options.project).name}: {len(case.files)} PHP files,"
                              " one Insert each", case))
            elif name == "store":
                cases.append((f"1 of 10,000 files, {options.backups} backups of all in the store"
                              " (beside a store of 1)", store_case(work, build, options.backups)))
        print(f"{'case':<66} {'cpus':>5} {'ours s':>8} {'floor s':>8} {'ratio':>6} range")
        for label, case in cases:
            for cpus in (None, "0,1"):
                measure = undo_pairs if case.undo else run_pairs
                ours, theirs, ratios = measure(case, build, options.pairs, cpus)
                print(f"{label:<66} {'all' if cpus is None else '2':>5} "
                      f"{statistics.median(ours):8.3f} {statistics.median(theirs):8.3f} "
                      f"{statistics.median(ratios):6.2f} {min(ratios):.2f}-{max(ratios):.2f}",
                      flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
