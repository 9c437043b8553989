#!/usr/bin/env python3
"""Checks the KSyntaxHighlighting definition of command files (data/patchloom.xml): `cmake
--install` puts it where the editors look, kate-syntax-highlighter finds it there by the
extension .tbt and highlights each command file of the cookbook (and tricky.tbt beside this
script) exactly as expected/ holds it, and its lists of commands are the command table's.

    syntax_highlighting_test.py --source-dir DIR --build-dir DIR --cmake CMAKE --highlighter PROGRAM

With PATCHLOOM_WRITE_EXPECTED=1 in the environment the expected files are written instead: look
at each one (it is an HTML page) before committing it.
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

ARGS = None
HERE = Path(__file__).resolve().parent
SYNTAX_FOLDER = Path("share") / "org.kde.syntax-highlighting" / "syntax"
# A theme of its own for the expected output, whatever the user's default.
THEME = "Breeze Light"


def command_files():
    """Each file to highlight, with the name of its expected output under expected/."""
    cookbook = Path(ARGS.source_dir) / "docs" / "cookbook"
    files = [(path, path.relative_to(cookbook)) for path in sorted(cookbook.rglob("*.tbt"))]
    return files + [(HERE / "tricky.tbt", Path("tricky.tbt"))]


def command_table():
    """The rows of the command table: name -> whether the command takes a block."""
    source = (Path(ARGS.source_dir) / "src" / "commands" / "StandardCommands.cpp").read_text()
    rows = re.findall(r'\{\s*"(\w+)"\s*,\s*\{[^}]*\}\s*,\s*(true|false)\b', source)
    return {name: takes_block == "true" for name, takes_block in rows}


def definition_lists():
    root = ElementTree.parse(Path(ARGS.source_dir) / "data" / "patchloom.xml").getroot()
    return {element.get("name"): [item.text.strip() for item in element.findall("item")]
            for element in root.iter("list")}


class SyntaxHighlighting(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.TemporaryDirectory()
        cls.data_home = tempfile.TemporaryDirectory()  # so that no copy of the user's is found
        subprocess.run([ARGS.cmake, "--install", ARGS.build_dir, "--prefix", cls.prefix.name],
                       check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.prefix.cleanup()
        cls.data_home.cleanup()

    def highlight(self, path):
        env = dict(os.environ, XDG_DATA_DIRS=str(Path(self.prefix.name) / "share"),
                   XDG_DATA_HOME=self.data_home.name)
        result = subprocess.run([ARGS.highlighter, "--theme", THEME, path.name], cwd=path.parent,
                                env=env, capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "", "the highlighter complained about the definition")
        return result.stdout

    def test_install_puts_the_definition_where_editors_look(self):
        installed = Path(self.prefix.name) / SYNTAX_FOLDER / "patchloom.xml"
        self.assertEqual(installed.read_bytes(),
                         (Path(ARGS.source_dir) / "data" / "patchloom.xml").read_bytes())

    def test_each_command_file_is_highlighted_as_expected(self):
        self.assertGreater(len(command_files()), 3)
        for path, name in command_files():
            with self.subTest(str(name)):
                html = self.highlight(path)
                self.assertIn("Definition (Patchloom)", html, "found by its extension")
                expected = HERE / "expected" / (str(name) + ".html")
                if os.environ.get("PATCHLOOM_WRITE_EXPECTED") == "1":
                    expected.parent.mkdir(parents=True, exist_ok=True)
                    expected.write_text(html)
                self.assertEqual(html, expected.read_text())

    def test_the_lists_hold_the_commands_of_the_command_table(self):
        table = command_table()
        self.assertIn("Insert", table)  # guards the reading of the table
        lists = definition_lists()
        self.assertEqual(sorted(lists["block commands"]),
                         sorted(name for name, block in table.items() if block))
        self.assertEqual(sorted(lists["commands"]),
                         sorted(name for name, block in table.items() if not block))


if __name__ == "__main__":
    sys.path.insert(0, str(HERE.parent / "support"))
    from script_test_main import run_tests
    run_tests(sys.modules[__name__], "--source-dir", "--build-dir", "--cmake", "--highlighter")
