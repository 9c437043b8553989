#!/usr/bin/env python3
"""Checks that every message the code can raise is in the error table of docs/command-files.md,
and that every row of the table is a message the code can raise.

The messages are taken from src/: the description argument of every call of a raise operation
(RAISES below), with each string literal kept and every other part of the expression (a path, a
number, a name) turned into %s. In the table a %s may stand for any text: the row
`File does not exist (PATH)` stands for the message "File does not exist (%s)". A message
that the table lacks is listed with the places that raise it.

    error_table_test.py --source-dir DIR
"""

import re
import sys
import unittest
from pathlib import Path

ARGS = None

# The operations that raise a message, with the message they make of their arguments: {N} is
# the Nth argument as written at the call, %s a part that the operation adds itself. A new
# raise operation (or one more wrapper around one) gets a row here.
RAISES = {
    "RaiseScriptError": "{2}",
    "RaiseScan": "{1}",
    # The parser's check of the token a statement form needs next.
    "Expect": "{3}",
    "RaiseWrongArgCount": "Wrong Number of Argument in {1}",
    "RaiseInvalidArg": "Invalid Argument [ the {2} argument in '{1}' ] {3}",
    "PlatformError": "{2}",
    "RaiseFileError": "{1} failed ({2}): %s",
    # The same message on Windows, with the system's description of its error.
    "RaiseWin32FileError": "{1} failed ({2}): %s",
    "RaiseMalformed": "The connection string is not well formed: {1}",
    "RaiseDbFailure": "{1}",
    "RaiseLayerFailure": "{1}",
    # Message boxes, those titled "Error" only (ERROR_TITLE): the others ask or report success.
    "MsgBox": "{1}",
    "QMessageBox": "{3}",
    "QMessageBox::critical": "{3}",
    "QMessageBox::warning": "{3}",
    # Not a raise operation: the text of a database failure that AddField raises.
    "FormatDbFailure": "{1} : {2} ({3})",
}

# Any other call of an operation named Raise...: its first argument that holds a literal.
OTHER_RAISE = re.compile(r"(?<![\w:])(Raise\w+)\s*\(")

# For a message box: the argument that holds its title.
ERROR_TITLE = {"MsgBox": 2, "QMessageBox": 2, "QMessageBox::critical": 2,
               "QMessageBox::warning": 2}

# Texts that reach the user by other ways than a raise operation: a pattern that finds the start
# of the message expression, and the message made of it ({1}: the expression).
OTHER_SOURCES = [
    # The connection search's failures, which AddField reports as "Cmd : TEXT (-2147221503)".
    (re.compile(r"return\s*\{\s*false\s*,"), "Cmd : {1} (-2147221503)"),
    # What patchloom-run prints about a problem on standard error: usage errors and notes.
    (re.compile(r'(?="patchloom-run: )'), "{1}"),
    # Failures that the run driver names itself.
    (re.compile(r'\bdescription\s*=\s*(?=")'), "{1}"),
    # The report texts that both front ends share (RunReportDetail.h), such as "Index Overflow".
    (re.compile(r'\bk\w+Report\s*=\s*(?=")'), "{1}"),
]

TABLE_HEADING = "## Errors"

# Rows of the table for texts that the database engines make: no literal in src/ holds them.
ENGINE_ROWS = re.compile(r"^(SQLite|ODBC) : ")


def strip_comments(code):
    """The code without // and /* */ comments; string and character literals are kept."""
    out = []
    i = 0
    while i < len(code):
        c = code[i]
        if c in "\"'":
            j = i + 1
            while j < len(code) and code[j] != c:
                j += 2 if code[j] == "\\" else 1
            out.append(code[i:j + 1])
            i = j + 1
        elif code.startswith("//", i):
            i = code.find("\n", i)
            i = len(code) if i < 0 else i
        elif code.startswith("/*", i):
            i = code.find("*/", i) + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_arguments(code, start, closers=")}"):
    """The top-level arguments from code[start] up to the closing bracket or ';'."""
    args = []
    depth = 0
    current = []
    i = start
    while i < len(code):
        c = code[i]
        if c in "\"'":
            j = i + 1
            while code[j] != c:
                j += 2 if code[j] == "\\" else 1
            current.append(code[i:j + 1])
            i = j + 1
            continue
        if c in "({[":
            depth += 1
        elif c in ")}]" and depth > 0:
            depth -= 1
        elif (c in closers and depth == 0) or c == ";":
            break
        elif c == "," and depth == 0:
            args.append("".join(current).strip())
            current = []
            i += 1
            continue
        current.append(c)
        i += 1
    args.append("".join(current).strip())
    return args


# A literal, alone or as the one argument of a conversion to a string type.
LITERAL = re.compile(r'^(?:(?:std::string|QString|QStringLiteral|QLatin1String|tr)\()?'
                     r'((?:"(?:[^"\\]|\\.)*"\s*)+)\)?$')


def message_of(expression):
    """The message an expression makes: literals as they read, anything else as %s."""
    parts = []
    depth = 0
    term = ""
    terms = []
    for token in re.findall(r'"(?:[^"\\]|\\.)*"|.', expression, re.S):
        if token in "([{":
            depth += 1
        elif token in ")]}":
            depth -= 1
        if token == "+" and depth == 0:
            terms.append(term.strip())
            term = ""
        else:
            term += token
    terms.append(term.strip())
    for t in terms:
        m = LITERAL.match(t)
        if m:
            for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(1)):
                parts.append(literal.encode().decode("unicode_escape"))
        elif not parts or parts[-1] != "%s":
            parts.append("%s")
    return "".join(parts)


def fill(template, args):
    def argument(m):
        n = int(m.group(1))
        return message_of(args[n - 1]) if n <= len(args) else "%s"
    return re.sub(r"\{(\d)\}", argument, template)


def raised_messages(src):
    """{message: [where]} for every message the code in src/ can raise."""
    found = {}

    def add(message, where):
        # What the user sees ends at the first line break (the usage that follows is no message).
        message = message.split("\n")[0].strip()
        # A bare %s passes on a message made elsewhere, which is found where it is made.
        if re.sub(r"%s", "", message).strip(" :()'\"") == "":
            return
        found.setdefault(message, []).append(where)

    names = sorted(RAISES, key=len, reverse=True)
    # A call, a construction or a variable built from the arguments (QMessageBox box(...)).
    call = re.compile(r"(?<![\w:])(" + "|".join(map(re.escape, names)) + r")(?:\s+\w+)?\s*\(")
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        code = strip_comments(path.read_text())
        name = str(path.relative_to(src.parent))
        for m in call.finditer(code):
            before = code[:m.start()].rstrip()
            if before.endswith("void"):
                continue  # the operation's own declaration or definition
            args = read_arguments(code, m.end())
            title = ERROR_TITLE.get(m.group(1))
            if title and (len(args) < title or message_of(args[title - 1]) != "Error"):
                continue
            line = code.count("\n", 0, m.start()) + 1
            add(fill(RAISES[m.group(1)], args), f"{name}:{line}")
        for m in OTHER_RAISE.finditer(code):
            if m.group(1) in RAISES or code[:m.start()].rstrip().endswith("void"):
                continue
            with_literal = [a for a in read_arguments(code, m.end()) if '"' in a]
            if with_literal:
                line = code.count("\n", 0, m.start()) + 1
                add(message_of(with_literal[0]), f"{name}:{line}")
        for pattern, template in OTHER_SOURCES:
            for m in pattern.finditer(code):
                args = read_arguments(code, m.end(), closers=")},")
                line = code.count("\n", 0, m.start()) + 1
                add(fill(template, args[:1]), f"{name}:{line}")
    return found


def table_messages(page):
    """The first cell of every row of the tables in the section "Errors", backticks removed
    (headings excepted)."""
    section = page.split("\n" + TABLE_HEADING + "\n", 1)[1]
    section = re.split(r"\n## ", section, maxsplit=1)[0]
    cells = []
    for line in section.splitlines():
        if re.match(r"^\|[\s:|-]+\|$", line):
            cells.pop()  # the row above the separator is the table's heading
        elif line.startswith("|"):
            cell = line.split("|")[1].strip()
            cells.append(re.sub(r"`([^`]*)`", r"\1", cell))
    return cells


def matches(message, cell):
    pattern = ".+".join(re.escape(piece) for piece in message.split("%s"))
    return re.fullmatch(pattern, cell) is not None


class ErrorTable(unittest.TestCase):
    def setUp(self):
        source = Path(ARGS.source_dir)
        self.messages = raised_messages(source / "src")
        self.cells = table_messages((source / "docs" / "command-files.md").read_text())

    def test_messages_are_found(self):
        # Guards the check below against an extraction that finds nothing.
        for known in ("Unexpected end Of file", "File does not exist (%s)",
                      "Invalid Argument [ the %s argument in '%s' ] varchar Type Expected",
                      "Cmd : File ( %s ) does not exist. (-2147221503)",
                      "Reading failed (%s): %s", "Index Overflow",
                      "patchloom-run: expected COMMAND_FILE and ROOT_PATH"):
            self.assertIn(known, self.messages)

    def test_every_message_is_in_the_error_table(self):
        missing = [f"{message}    (raised at {', '.join(where)})"
                   for message, where in sorted(self.messages.items())
                   if not any(matches(message, cell) for cell in self.cells)]
        if missing:
            self.fail("these messages are not in the error table of docs/command-files.md "
                      "(a row's message may write any text for a %s):\n  " + "\n  ".join(missing))


    def test_every_row_is_a_message_of_the_code(self):
        # A message whose text changed leaves its old row behind; this finds it.
        stale = [cell for cell in self.cells
                 if not ENGINE_ROWS.match(cell)
                 and not any(matches(message, cell) for message in self.messages)]
        if stale:
            self.fail("these rows of the error table of docs/command-files.md match no message "
                      "of the code:\n  " + "\n  ".join(stale))


if __name__ == "__main__":
    sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
    from script_test_main import run_tests
    run_tests(sys.modules[__name__], "--source-dir")
