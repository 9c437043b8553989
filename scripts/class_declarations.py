"""The classes a C++ file declares and defines at namespace scope, read from its tokens.

A forward declaration (`class DbConnector;`) lets a header use a class without including the
header that defines it, and so without the folder check seeing the dependency: this module
finds both kinds, so that the check can hold each forward declaration against the library
whose header defines the class. It is no C++ parser: it strips comments, literals and
preprocessor lines, follows braces to know whether a declaration stands in a namespace (where
it names a class of its own) or inside a class or function body (a nested class, a parameter),
and reads `class`, `struct`, `union` and `enum` declarations there, template ones included.
"""

import re
from dataclasses import dataclass

TOKEN = re.compile(r"[A-Za-z_]\w*|::|\d[\w.']*|\S")
# A raw string literal: R"delimiter( ... )delimiter", with an optional encoding prefix.
RAW_STRING = re.compile(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(')
CLASS_KEYS = {"class", "struct", "union"}


@dataclass(frozen=True)
class Declaration:
    kind: str   # "class", "struct", "union" or "enum"
    name: str   # qualified by the namespaces around it: "ns::Name"
    line: int   # from 1


def _blank(text):
    """`text` with every character but line ends turned into a blank, so lines keep their
    numbers."""
    return re.sub(r"[^\n]", " ", text)


def strip_code(text):
    """The text with comments, string and character literals and preprocessor lines blanked."""
    out = []
    i = 0
    n = len(text)
    line_start = True  # only blanks since the last line end
    while i < n:
        c = text[i]
        if c == "\n":
            out.append(c)
            i += 1
            line_start = True
            continue
        if line_start and c == "#":
            end = i
            while True:  # a directive runs on over lines ended by a backslash
                end = text.find("\n", end)
                if end < 0:
                    end = n
                    break
                if text[end - 1] != "\\":
                    break
                end += 1
            out.append(_blank(text[i:end]))
            i = end
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
        elif (raw := RAW_STRING.match(text, i)) and (i == 0 or not text[i - 1].isalnum()):
            close = ")" + raw.group(1) + '"'
            end = text.find(close, raw.end())
            end = n if end < 0 else end + len(close)
        elif c in "\"'" and not (c == "'" and i > 0 and text[i - 1].isalnum()):
            # A quote after a digit or letter is a digit separator (1'000), not a literal.
            end = i + 1
            while end < n and text[end] not in (c, "\n"):
                end += 2 if text[end] == "\\" else 1
            end = min(end + 1, n)
        else:
            out.append(c)
            i += 1
            continue
        out.append(_blank(text[i:end]))
        i = end
    return "".join(out)


def tokens(text):
    """[(token, line, first on its line)] of the stripped text."""
    result = []
    for number, line in enumerate(strip_code(text).split("\n"), start=1):
        for index, match in enumerate(TOKEN.finditer(line)):
            result.append((match.group(), number, index == 0))
    return result


def _skip_balanced(toks, i, opening, closing):
    """The index after the bracket that closes the one at `i`."""
    depth = 0
    while i < len(toks):
        if toks[i][0] == opening:
            depth += 1
        elif toks[i][0] == closing:
            depth -= 1
            if depth == 0:
                return i + 1
        elif toks[i][0] in ";{}" and opening == "<":
            return i  # not a template argument list after all
        i += 1
    return i


def _read_name(toks, i):
    """(the possibly qualified name at `i`, the index after it); the name is "" where none
    stands."""
    parts = []
    if i < len(toks) and toks[i][0] == "::":
        i += 1
    while i < len(toks) and re.match(r"[A-Za-z_]", toks[i][0]):
        parts.append(toks[i][0])
        i += 1
        if i < len(toks) and toks[i][0] == "::":
            i += 1
        else:
            break
    return "::".join(parts), i


def _skip_attributes(toks, i):
    while i < len(toks):
        if toks[i][0] == "[" and i + 1 < len(toks) and toks[i + 1][0] == "[":
            i = _skip_balanced(toks, i, "[", "]")
        elif toks[i][0] == "alignas" and i + 1 < len(toks) and toks[i + 1][0] == "(":
            i = _skip_balanced(toks, i + 1, "(", ")")
        else:
            return i
    return i


def scan(text):
    """(forward declarations, definitions) of the classes and enums that `text` declares at
    namespace scope, each a list of Declaration. A class declared inside another class or a
    function, or named in a parameter or a friend declaration, is neither."""
    toks = tokens(text)
    forward, defined = [], []
    scopes = []  # for each open brace: the namespace it opens, or None for any other brace
    after_template = False  # the tokens before `i` were a template header: a declaration starts
    i = 0

    def namespaces_only():
        return all(scope is not None for scope in scopes)

    def qualified(name):
        return "::".join([s for s in scopes if s] + [name])

    while i < len(toks):
        word, line, first = toks[i]
        previous = toks[i - 1][0] if i > 0 else ";"
        starts = (after_template or first or previous in {";", "{", "}", "typedef", "export"})
        after_template = False
        if word == "{":
            scopes.append(None)
        elif word == "}":
            if scopes:
                scopes.pop()
        elif word == "namespace" and namespaces_only():
            j = i + 1
            names = []
            while j < len(toks) and toks[j][0] not in {"{", ";", "="}:
                if toks[j][0] not in {"::", "inline"}:
                    names.append(toks[j][0])
                j += 1
            if j < len(toks) and toks[j][0] == "{":
                scopes.append("::".join(names) or "(anonymous)")
                i = j + 1
                continue
        elif word == "extern" and i + 1 < len(toks) and toks[i + 1][0] == "{":
            scopes.append("")  # extern "C" { ... }: its literal is blanked; no namespace of its own
            i += 2
            continue
        elif word == "template" and i + 1 < len(toks) and toks[i + 1][0] == "<":
            i = _skip_balanced(toks, i + 1, "<", ">")
            after_template = namespaces_only()
            continue
        elif starts and namespaces_only() and (word in CLASS_KEYS or word == "enum"):
            j = i + 1
            kind = word
            if word == "enum" and j < len(toks) and toks[j][0] in {"class", "struct"}:
                j += 1
            j = _skip_attributes(toks, j)
            name, j = _read_name(toks, j)
            if name and kind != "enum" and j < len(toks) and toks[j][0] == "<":
                j = _skip_balanced(toks, j, "<", ">")  # a specialization
            if name and kind == "enum" and j < len(toks) and toks[j][0] == ":":
                while j < len(toks) and toks[j][0] not in {";", "{"}:
                    j += 1  # the underlying type
            follow = toks[j][0] if j < len(toks) else ""
            if name and follow == ";" and "::" not in name:
                forward.append(Declaration(kind, qualified(name), line))
            elif name and follow in {"{", ":", "final"}:
                defined.append(Declaration(kind, qualified(name), line))
            i = j
            continue
        i += 1
    return forward, defined
