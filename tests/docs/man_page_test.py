#!/usr/bin/env python3
"""Checks the man pages: patchloom-run(1) names every option that patchloom-run --help lists,
both pages have the sections that --help cannot give, and `cmake --install` puts them into
share/man/man1.

    man_page_test.py --patchloom-run PROGRAM --build-dir DIR --cmake CMAKE
"""

import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ARGS = None

# Every page tells the exit statuses, where the files are and which variables matter.
ENVIRONMENT = ["XDG_CONFIG_HOME", "XDG_DATA_HOME", "QT_QPA_PLATFORM"]


def page(name):
    return (Path(ARGS.build_dir) / "man" / name).read_text()


def help_options():
    """The options that --help lists, as written there: -h, --help, --dry-run, ..."""
    out = subprocess.run([ARGS.patchloom_run, "--help"], capture_output=True, text=True,
                         check=True).stdout
    options = []
    for line in out.splitlines():
        if line.startswith("  -"):
            options += re.findall(r"(?<![\w-])--?[A-Za-z][\w-]*", line.split("  ")[1])
    return options


def roff(text):
    """An option as the page source writes it: every hyphen escaped."""
    return text.replace("-", "\\-")


class ManPages(unittest.TestCase):
    def test_help_lists_options(self):
        # Guards the check below against an empty list, should the help layout change.
        self.assertIn("--dry-run", help_options())

    def test_every_option_of_the_help_is_in_patchloom_run_1(self):
        source = page("patchloom-run.1")
        missing = [o for o in help_options() if roff(o) not in source]
        self.assertEqual(missing, [], "options of --help missing in patchloom-run.1")

    def test_both_pages_have_exit_statuses_files_and_environment(self):
        for name in ("patchloom.1", "patchloom-run.1"):
            with self.subTest(name):
                source = page(name)
                headings = [line.replace('"', "") for line in source.splitlines()
                            if line.startswith(".SH ")]
                for wanted in ("EXIT STATUS", "FILES", "ENVIRONMENT"):
                    self.assertIn(f".SH {wanted}", headings)
                for variable in ENVIRONMENT:
                    self.assertIn(f".B {variable}\n", source)
                self.assertIn("Patchloom/Patchloom.conf", source)
                self.assertIn("Patchloom/Backups", source)

    def test_install_puts_both_pages_into_man1(self):
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run([ARGS.cmake, "--install", ARGS.build_dir, "--prefix", prefix],
                           check=True, capture_output=True)
            for name in ("patchloom.1", "patchloom-run.1"):
                with self.subTest(name):
                    installed = Path(prefix) / "share" / "man" / "man1" / name
                    self.assertEqual(installed.read_text(), page(name))


if __name__ == "__main__":
    sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
    from script_test_main import run_tests
    run_tests(sys.modules[__name__], "--patchloom-run", "--build-dir", "--cmake")
