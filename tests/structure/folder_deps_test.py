#!/usr/bin/env python3
"""The check of the folder dependencies (scripts/check-folder-deps.py) on small trees: it lets
includes and forward declarations that follow the links through and names each one that
reaches up, a circle, and a Qt header or class of a module the library does not link.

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

    def problems(self, allowed=None, warnings=None):
        table = Path(self.dir.name) / "table.txt"
        table.write_text("".join(
            f"{name}\t{folder}\t{';'.join(sources)}\t{';'.join(links)}\t{';'.join(qt)}\n"
            for name, folder, sources, links, qt in self.table))
        return self.check.check(self.check.read_table(table), self.src, self.qt, allowed,
                                warnings)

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

    def test_a_forward_declaration_that_reaches_up_is_named(self):
        self.write("cmds/Insert.h", "#pragma once\nclass Inserter {};\nstruct InsertStats {\n};\n"
                   "template <typename T> class Table : public T {};\n")
        self.write("app/Main.h", "#pragma once\nnamespace ui { class Window final {}; }\n")
        self.write("core/Run.h", "#pragma once\n"
                   "class Inserter;\n"
                   "struct InsertStats;\n"
                   "template <typename T>\nclass Table;\n"
                   "namespace ui {\nclass Window;\n}\n")
        self.assertEqual(self.problems(), [
            "core/Run.h:2: class Inserter is declared in folder core but defined in folder cmds "
            "(cmds/Insert.h): lib_core does not link lib_cmds",
            "core/Run.h:3: struct InsertStats is declared in folder core but defined in folder "
            "cmds (cmds/Insert.h): lib_core does not link lib_cmds",
            "core/Run.h:5: class Table is declared in folder core but defined in folder cmds "
            "(cmds/Insert.h): lib_core does not link lib_cmds",
            "core/Run.h:7: class ui::Window is declared in folder core but defined in folder app "
            "(app/Main.h): lib_core does not link lib_app",
        ])

    def test_forward_declarations_within_the_folder_or_down_and_look_alikes_pass(self):
        self.write("core/Run.h", "#pragma once\nclass Run {\n  class Inserter;  // nested\n"
                   "  friend class Window;\n};\nstruct Seam { int n; };\n"
                   "// class Inserter; in a comment\nconst char* kText = \"class Inserter;\";\n"
                   "void Take(class Inserter* inserter);\nstruct stat;\nclass Seam;\n")
        self.write("cmds/Insert.h", "#pragma once\nclass Run;\nstruct Seam;\n"
                   "class Inserter { class Run; };\ntemplate <class Window> class Holder {};\n")
        self.write("app/Main.h", "#pragma once\nclass Window {};\nclass Inserter;\nclass Run;\n"
                   "namespace other { class Window; }\n")
        self.assertEqual(self.problems(), [])

    def test_a_qt_class_or_a_loose_class_declared_forward_is_named(self):
        self.write("core/Run.h", "#pragma once\nclass QString;\n")
        self.write("cmds/Insert.h", "#pragma once\nclass QDialog;\nclass QFont;\nclass Helper;\n")
        self.write("app/Main.h", "#pragma once\nclass QDialog;\n")
        self.write("loose/Helper.h", "#pragma once\nclass Helper {};\n")
        self.assertEqual(self.problems(), [
            "cmds/Insert.h:2: class QDialog is declared in folder cmds but is of Qt Widgets: "
            "lib_cmds does not link Qt6::Widgets",
            "cmds/Insert.h:3: class QFont is declared in folder cmds but is of Qt Gui: lib_cmds "
            "does not link Qt6::Gui",
            "cmds/Insert.h:4: class Helper is declared in folder cmds but defined in "
            "loose/Helper.h, which belongs to no library",
            "core/Run.h:2: class QString is declared in folder core but is of Qt Core: lib_core "
            "does not link Qt6::Core",
        ])

    def test_an_allowed_forward_declaration_is_a_warning_until_it_goes(self):
        self.write("cmds/Insert.h", "#pragma once\nclass Inserter {};\nclass Other {};\n")
        self.write("core/Run.h", "#pragma once\nclass Inserter;\nclass Other;\n")
        allowed_file = Path(self.dir.name) / "allowed.txt"
        allowed_file.write_text("# known ones\n\ncore/Run.h Inserter removed by the seam\n"
                                "core/Seam.h Gone removed already\n")
        warnings = []
        self.assertEqual(self.problems(self.check.read_allowed(allowed_file), warnings), [
            "core/Run.h:3: class Other is declared in folder core but defined in folder cmds "
            "(cmds/Insert.h): lib_core does not link lib_cmds"])
        self.assertEqual(warnings, [
            "core/Run.h:2: class Inserter is declared in folder core but defined in folder cmds "
            "(cmds/Insert.h): lib_core does not link lib_cmds (allowed for now: removed by the "
            "seam)",
            "core/Seam.h no longer declares Gone out of reach: take it off the list of allowed "
            "forward declarations",
        ])
        allowed_file.write_text("core/Run.h Inserter\n")
        with self.assertRaisesRegex(ValueError, "needs a path, a class and a reason"):
            self.check.read_allowed(allowed_file)


if __name__ == "__main__":
    sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
    from script_test_main import run_tests
    run_tests(sys.modules[__name__], "--source-dir")
