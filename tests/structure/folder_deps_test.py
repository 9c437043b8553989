#!/usr/bin/env python3
"""The check of the folder dependencies (scripts/check-folder-deps.py) on small trees: it lets
includes that follow the links through and names each one that reaches up, a circle, and a Qt
header of a module the library does not link.

    folder_deps_test.py --source-dir DIR
"""

import importlib.util
import sys
import tempfile
import unittest
from pathlib import Path

ARGS = None


def load_check():
    path = Path(ARGS.source_dir) / "scripts" / "check-folder-deps.py"
    spec = importlib.util.spec_from_file_location("check_folder_deps", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class FolderDependencies(unittest.TestCase):
    def setUp(self):
        self.check = load_check()
        self.dir = tempfile.TemporaryDirectory()
        self.src = Path(self.dir.name) / "src"
        # core below cmds below app: each line a library, its folder, sources and links.
        self.table = [
            ("lib_core", "core", ["core/Run.cpp"], [], []),
            ("lib_cmds", "cmds", ["cmds/Insert.cpp"], ["lib_core"], ["Core"]),
            ("lib_app", "app", ["app/Main.cpp"], ["lib_cmds"], ["Widgets"]),
        ]
        self.qt = {}
        for module, header in (("Core", "QString"), ("Gui", "QFont"), ("Widgets", "QDialog")):
            folder = Path(self.dir.name) / "qt" / ("Qt" + module)
            folder.mkdir(parents=True)
            (folder / header).write_text("")
            self.qt[module] = str(folder)
        self.write("core/Run.h", "#pragma once\n")
        self.write("core/Run.cpp", '#include "core/Run.h"\n#include <string>\n')
        self.write("core/Seam.h", "#pragma once\n")
        self.write("cmds/Insert.h", '#include "core/Seam.h"\n')
        self.write("cmds/Insert.cpp", '#include "cmds/Insert.h"\n#include "core/Run.h"\n')
        self.write("app/Main.cpp", '#include "cmds/Insert.h"\n#include "core/Run.h"\n')

    def tearDown(self):
        self.dir.cleanup()

    def write(self, relative, text):
        path = self.src / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)

    def problems(self):
        table = Path(self.dir.name) / "table.txt"
        table.write_text("".join(
            f"{name}\t{folder}\t{';'.join(sources)}\t{';'.join(links)}\t{';'.join(qt)}\n"
            for name, folder, sources, links, qt in self.table))
        return self.check.check(self.check.read_table(table), self.src, self.qt)

    def test_includes_along_the_links_and_through_them_pass(self):
        self.assertEqual(self.problems(), [])

    def test_an_include_that_reaches_up_is_named(self):
        self.write("core/Run.cpp", '#include "core/Run.h"\n#include "cmds/Insert.h"\n')
        self.write("core/Seam.h", '#pragma once\n#include "app/Main.h"\n')
        self.write("app/Main.h", "#pragma once\n")
        self.assertEqual(self.problems(), [
            "core/Run.cpp (lib_core) includes cmds/Insert.h (lib_cmds), but lib_core does not "
            "link lib_cmds",
            "core/Seam.h (lib_core) includes app/Main.h (lib_app), but lib_core does not link "
            "lib_app",
        ])

    def test_a_circle_of_links_is_refused(self):
        self.table[0] = ("lib_core", "core", ["core/Run.cpp"], ["lib_app"], [])
        self.assertEqual(self.problems(), [
            "the libraries link each other in a circle: lib_app -> lib_cmds -> lib_core -> "
            "lib_app"])

    def test_a_qt_header_needs_its_module_linked_by_the_library_or_below(self):
        self.write("app/Main.cpp", "#include <QDialog>\n#include <QFont>\n#include <QString>\n")
        self.write("cmds/Insert.cpp", "#include <QtCore/QString>\n#include <QDialog>\n")
        self.write("core/Run.cpp", "#include <QString>\n#include <string>\n")
        self.assertEqual(self.problems(), [
            "cmds/Insert.cpp (lib_cmds) includes <QDialog> of Qt Widgets, but lib_cmds does not "
            "link Qt6::Widgets",
            "core/Run.cpp (lib_core) includes <QString> of Qt Core, but lib_core does not link "
            "Qt6::Core",
        ])

    def test_a_header_of_a_folder_without_a_library_is_named(self):
        self.write("loose/Helper.h", "#pragma once\n")
        self.write("app/Main.cpp", '#include "loose/Helper.h"\n')
        self.assertEqual(self.problems(),
                         ["app/Main.cpp includes loose/Helper.h, which belongs to no library"])


if __name__ == "__main__":
    sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
    from script_test_main import run_tests
    run_tests(sys.modules[__name__], "--source-dir")
