#!/usr/bin/env python3
"""Runs every command file of the cookbook on a fresh copy of examples/shop and checks what it
did: the files it changed (against tests/docs/cookbook-results/), the database column, and a
rerun that changes nothing. Also checks that docs/cookbook.md shows each command file exactly as
it is stored and that every result it shows is what the run produced.

    cookbook_test.py --source-dir DIR --patchloom-run PROGRAM
"""

import json
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ARGS = None

# One row per command file of docs/cookbook/ (parts/ holds only included files).
#   procedure: named by the success report
#   column:    (table, name, declared type) that the run adds, or None
#   rerun_error: the report of a second run, which fails; None when a rerun succeeds
#   after:     the command files run before it on the same copy, in order (the steps of an
#              add-on's life); its results are the files changed since the fresh copy
CASES = {
    "stylesheet-link.tbt": dict(procedure="AddStylesheetLink", column=None, rerun_error=None),
    "language-texts.tbt": dict(procedure="AddNewsletterTexts", column=None, rerun_error=None),
    "newsletter-forms.tbt": dict(procedure="AddNewsletterForms", column=None, rerun_error=None),
    "customer-phone.tbt": dict(
        procedure="AddCustomerPhone",
        column=("customers", "phone", "varchar(30)"),
        rerun_error="SQLite : Unable to execute statement: duplicate column name: phone (1)\n\n"
        '>>> AddField(#Table#, #Field#, "varchar(#FieldLen#)")\n\n'
        "{cmd}, line 13\n"),
    "menu-and-footer.tbt": dict(procedure="AddNewsletterLinks", column=None, rerun_error=None),
    "cookie-notice-install.tbt": dict(
        procedure="InstallCookieNotice", column=None, rerun_error=None),
    "cookie-notice-upgrade.tbt": dict(
        procedure="UpgradeCookieNotice", column=None, rerun_error=None,
        after=["cookie-notice-install.tbt"]),
    # The install, the upgrade and the uninstall give back the fresh copy, all but the
    # add-on's own template: no statement deletes a file.
    # Run here without validators; CookbookValidators runs it with them.
    "newsletter-script.tbt": dict(procedure="AddNewsletterScript", column=None, rerun_error=None),
    "cookie-notice-uninstall.tbt": dict(
        procedure="UninstallCookieNotice", column=None, rerun_error=None,
        after=["cookie-notice-install.tbt", "cookie-notice-upgrade.tbt"]),
}

DATABASE = Path("data") / "shop.sqlite"


def source_dir():
    return Path(ARGS.source_dir)


def snapshot(root):
    """Every file under root with its bytes and the facts that change when it is written."""
    files = {}
    for path in sorted(root.rglob("*")):
        if path.is_file():
            st = path.stat()
            files[path.relative_to(root)] = (path.read_bytes(), st.st_ino, st.st_mtime_ns)
    return files


def contents(files):
    return {name: data for name, (data, _, _) in files.items()}


def tree_differences(got, expected):
    """One line for each file that is missing, extra or different, with both texts."""
    lines = []
    for name in sorted(set(got) | set(expected)):
        if name not in got:
            lines.append(f"{name}: missing")
        elif name not in expected:
            lines.append(f"{name}: not expected")
        elif got[name] != expected[name]:
            lines.append(f"{name}: holds {got[name]!r}, expected {expected[name]!r}")
    return lines


def columns(project, table):
    with sqlite3.connect(project / DATABASE) as db:
        return [(row[1], row[2]) for row in db.execute(f"PRAGMA table_info({table})")]


class Workspace:
    """A fresh copy of the example shop with a settings folder of its own."""

    def __init__(self, top):
        self.top = Path(top)
        subprocess.run(["bash", str(source_dir() / "scripts" / "prepare-example.sh"),
                        str(self.top / "shop")], check=True, stdout=subprocess.DEVNULL)
        self.project = self.top / "shop" / "project"
        self.env = dict(os.environ, XDG_CONFIG_HOME=str(self.top / "config"),
                        XDG_DATA_HOME=str(self.top / "data"))

    def run(self, cmd_file, *options):
        return subprocess.run([ARGS.patchloom_run, *options, str(cmd_file), str(self.project)],
                              stdin=subprocess.DEVNULL, capture_output=True, env=self.env)


def without_notes(stderr):
    """Standard error without the notes (lines beginning "patchloom-run: ") that patchloom-run
    writes on how it answered without a terminal."""
    return "".join(line for line in stderr.decode().splitlines(keepends=True)
                   if not line.startswith("patchloom-run: "))


class CookbookRuns(unittest.TestCase):
    def test_every_command_file_has_a_case(self):
        stored = sorted(p.name for p in (source_dir() / "docs" / "cookbook").glob("*.tbt"))
        self.assertEqual(stored, sorted(CASES))

    def test_each_command_file_does_what_the_cookbook_says(self):
        for name, case in CASES.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as top:
                self.check_case(name, case, Workspace(top))

    def check_case(self, name, case, ws):
        cmd = source_dir() / "docs" / "cookbook" / name
        fresh = snapshot(ws.project)
        for earlier in case.get("after", []):
            run = ws.run(source_dir() / "docs" / "cookbook" / earlier)
            self.assertEqual((earlier, run.returncode, without_notes(run.stderr)),
                             (earlier, 0, ""))
        first = ws.run(cmd)
        self.assertEqual(
            (first.returncode, first.stdout.decode(), without_notes(first.stderr)),
            (0, f"'{case['procedure']}' has been processed successfully.\n", ""))

        # The whole tree: the files the run changed hold the expected text, every other file
        # is as it was. The database is checked through its columns instead.
        expected = contents(fresh)
        results = source_dir() / "tests" / "docs" / "cookbook-results" / cmd.stem
        for path in results.rglob("*"):
            if path.is_file():
                expected[path.relative_to(results)] = path.read_bytes()
        after = snapshot(ws.project)
        got = contents(after)
        expected.pop(DATABASE)
        got.pop(DATABASE)
        self.assertEqual(tree_differences(got, expected), [])

        added = [(n, t) for n, t in columns(ws.project, "customers")
                 if n not in ("id", "name", "email")]
        if case["column"]:
            table, column, declared = case["column"]
            self.assertIn((column, declared), columns(ws.project, table))
        else:
            self.assertEqual(added, [])

        # Run again, as a job that runs it every time would: every block is found and skipped,
        # and no file is written again.
        second = ws.run(cmd, "--on-duplicate=skip")
        success = f"'{case['procedure']}' has been processed successfully.\n"
        if case["rerun_error"] is None:
            self.assertEqual(
                (second.returncode, second.stdout.decode(), without_notes(second.stderr)),
                (0, success, ""))
        else:
            self.assertEqual((second.returncode, without_notes(second.stderr)),
                             (1, case["rerun_error"].format(cmd=cmd)))
            # A column added before is passed over when asked to.
            third = ws.run(cmd, "--on-duplicate=skip", "--existing-column=skip")
            self.assertEqual(
                (third.returncode, third.stdout.decode(), without_notes(third.stderr)),
                (0, success, ""))
        again = snapshot(ws.project)
        again.pop(DATABASE)
        after.pop(DATABASE)
        self.assertEqual(again, after)


class CookbookUndo(unittest.TestCase):
    """The steps of "Undoing a run after later edits": a run, an edit by hand, --undo."""

    CART_EDIT = (b"Your cart is empty.", b"Nothing in your cart yet.")
    TITLE_EDIT = (b"<title>Cart - ", b"<title>Our cart - ")

    def undo_after(self, ws, edit):
        cmd = source_dir() / "docs" / "cookbook" / "stylesheet-link.tbt"
        run = ws.run(cmd, "--report=json")
        self.assertEqual(run.returncode, 0, run.stderr)
        backup = json.loads(run.stdout)["backup"]
        cart = ws.project / "cart.php"
        cart.write_bytes(cart.read_bytes().replace(*edit))
        undo = subprocess.run([ARGS.patchloom_run, "--undo", backup], stdin=subprocess.DEVNULL,
                              capture_output=True, env=ws.env)
        return backup, undo

    def test_the_blocks_go_and_the_edit_stays(self):
        with tempfile.TemporaryDirectory() as top:
            ws = Workspace(top)
            before = contents(snapshot(ws.project))
            backup, undo = self.undo_after(ws, self.CART_EDIT)
            self.assertEqual((undo.returncode, undo.stderr.decode()), (0, ""))
            self.assertRegex(undo.stdout.decode(),
                             f"^The changes of backup {backup} have been taken back; --undo "
                             r"\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(-\d+)? undoes that.\n$")
            expected = dict(before)
            expected[Path("cart.php")] = before[Path("cart.php")].replace(*self.CART_EDIT)
            got = contents(snapshot(ws.project))
            self.assertEqual(tree_differences(got, expected), [])
            page = (source_dir() / "docs" / "cookbook.md").read_text()
            shown = [text for kind, path, text, _ in marked_blocks(page, UNDO_MARKER)]
            self.assertEqual(len(shown), 1)
            written = got[Path("cart.php")].decode().replace("\r\n", "\n")
            self.assertIn("\n" + shown[0], "\n" + written)

    def test_an_undone_upgrade_gives_back_version_1_with_the_edit(self):
        cookbook = source_dir() / "docs" / "cookbook"
        with tempfile.TemporaryDirectory() as top:
            ws = Workspace(top)
            self.assertEqual(ws.run(cookbook / "cookie-notice-install.tbt").returncode, 0)
            installed = contents(snapshot(ws.project))
            run = ws.run(cookbook / "cookie-notice-upgrade.tbt", "--report=json")
            self.assertEqual(run.returncode, 0, run.stderr)
            styles = ws.project / "inc" / "styles.css"
            edit = (b"color: #335;", b"color: #225;")  # a rule above the add-on's style
            styles.write_bytes(styles.read_bytes().replace(*edit))
            undo = subprocess.run([ARGS.patchloom_run, "--undo", json.loads(run.stdout)["backup"]],
                                  stdin=subprocess.DEVNULL, capture_output=True, env=ws.env)
            self.assertEqual((undo.returncode, undo.stderr.decode()), (0, ""))
            expected = dict(installed)
            expected[Path("inc/styles.css")] = installed[Path("inc/styles.css")].replace(*edit)
            expected.pop(DATABASE)
            got = contents(snapshot(ws.project))
            got.pop(DATABASE)
            self.assertEqual(tree_differences(got, expected), [])

    def test_an_edit_beside_a_block_is_a_conflict_that_writes_nothing(self):
        with tempfile.TemporaryDirectory() as top:
            ws = Workspace(top)
            backup, undo = self.undo_after(ws, self.TITLE_EDIT)  # the line above the block
            after = snapshot(ws.project)
            self.assertEqual(undo.returncode, 1)
            self.assertEqual(undo.stdout, b"")
            self.assertEqual(
                undo.stderr.decode(),
                f"Nothing was taken back: these changes of the run of backup {backup} were edited "
                "since, or the lines around them were:\n  cart.php, line 6\n"
                f"--restore {backup} puts the whole files back instead, losing those changes.\n")
            self.assertIn(b"css/newsletter.css", after[Path("index.php")][0])


# The validators that "Every file checked before it is written" recommends, as its command line
# gives them.
VALIDATORS = ["--validate", "php=php -l %s", "--validate", "js=node --check %s",
              "--validate", "json=python3 -m json.tool %s", "--validate", "xml=xmllint --noout %s"]

# "<!-- validation failure: PATH -->": the block is what the run of the command file PATH, on
# the example in /tmp/shop, prints on standard error with VALIDATORS.
FAILURE_MARKER = re.compile(r"^<!-- (validation failure): (\S+) -->$")


class CookbookValidators(unittest.TestCase):
    """The recipe with validators: the real php, node, python3 and xmllint."""

    def run_from_source(self, ws, cmd, *options):
        # From the source folder, with the command file named as the page names it.
        return subprocess.run([ARGS.patchloom_run, *VALIDATORS, *options, cmd, str(ws.project)],
                              stdin=subprocess.DEVNULL, capture_output=True, env=ws.env,
                              cwd=source_dir())

    def test_every_file_passes_its_validator(self):
        with tempfile.TemporaryDirectory() as top:
            ws = Workspace(top)
            run = self.run_from_source(ws, "docs/cookbook/newsletter-script.tbt", "--report=json")
            self.assertEqual(run.returncode, 0, run.stdout)
            checks = json.loads(run.stdout)["validation"]
            self.assertEqual(sorted((c["file"], c["result"]) for c in checks),
                             [("index.php", "passed"), ("js/newsletter.js", "passed"),
                              ("news-feed.xml", "passed"), ("newsletter.json", "passed")])

    def test_the_failure_shown_is_what_the_run_prints_and_nothing_is_written(self):
        page = (source_dir() / "docs" / "cookbook.md").read_text()
        shown = marked_blocks(page, FAILURE_MARKER)
        self.assertEqual(len(shown), 1)
        _, cmd, text, _ = shown[0]
        for options in ([], ["--dry-run"]):
            with self.subTest(options), tempfile.TemporaryDirectory() as top:
                ws = Workspace(top)
                fresh = snapshot(ws.project)
                run = self.run_from_source(ws, cmd, *options)
                printed = run.stderr.decode().replace(str(ws.project), "/tmp/shop/project")
                self.assertEqual((run.returncode, printed), (1, text))
                self.assertEqual(snapshot(ws.project), fresh)
                backups = subprocess.run([ARGS.patchloom_run, "--list-backups"],
                                         stdin=subprocess.DEVNULL, capture_output=True,
                                         env=ws.env)
                self.assertEqual(backups.stdout, b"")


# In docs/cookbook.md, "<!-- command file: PATH -->" before a code block says that the block is
# the command file PATH of the repository; "<!-- result: FILE -->" says that the block's lines
# stand, one after the other, in FILE of the project after the command file shown last (not
# counting parts) has run.
MARKER = re.compile(r"^<!-- (command file|result): (\S+) -->$")

# "<!-- after undo: FILE -->": the block's lines stand in FILE after the undo of CookbookUndo.
UNDO_MARKER = re.compile(r"^<!-- (after undo): (\S+) -->$")


def marked_blocks(page, marker=MARKER):
    """(kind, path, text, line number) for every marked code block of the page."""
    lines = page.split("\n")
    blocks = []
    i = 0
    while i < len(lines):
        m = marker.match(lines[i])
        i += 1
        if not m:
            continue
        if i >= len(lines) or not lines[i].startswith("```"):
            blocks.append((m.group(1), m.group(2), None, i))
            continue
        start = i + 1
        end = start
        while end < len(lines) and lines[end] != "```":
            end += 1
        blocks.append((m.group(1), m.group(2), "\n".join(lines[start:end]) + "\n", start))
        i = end + 1
    return blocks


class CookbookPage(unittest.TestCase):
    def setUp(self):
        self.page = (source_dir() / "docs" / "cookbook.md").read_text()
        self.blocks = marked_blocks(self.page)

    def test_markers_stand_before_code_blocks(self):
        self.assertEqual([b[3] for b in self.blocks if b[2] is None], [])

    def test_every_command_file_is_shown_as_stored(self):
        cookbook = source_dir() / "docs" / "cookbook"
        stored = {str(p.relative_to(source_dir())): p.read_bytes().decode().replace("\r\n", "\n")
                  for p in cookbook.rglob("*.tbt")}
        shown = {path: text for kind, path, text, _ in self.blocks if kind == "command file"}
        self.assertEqual(sorted(shown), sorted(stored))
        for path, text in shown.items():
            with self.subTest(path):
                self.assertEqual(text, stored[path])

    def test_every_result_shown_is_what_the_run_wrote(self):
        current = None
        for kind, path, text, line in self.blocks:
            if kind == "command file":
                # A part shown after its main file belongs to that file's run.
                if Path(path).parent.name != "parts":
                    current = Path(path).stem
                continue
            with self.subTest(f"line {line}: {path}"):
                self.assertIsNotNone(current, "a result shown before any command file")
                result = source_dir() / "tests" / "docs" / "cookbook-results" / current / path
                self.assertTrue(result.is_file(), f"{current} does not change {path}")
                written = result.read_bytes().decode().replace("\r\n", "\n")
                # Whole lines only: the excerpt starts at the start of a line.
                self.assertIn("\n" + text, "\n" + written)


if __name__ == "__main__":
    sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
    from script_test_main import run_tests
    run_tests(sys.modules[__name__], "--source-dir", "--patchloom-run")
