#!/usr/bin/env python3
"""Checks that every relative link of README.md and docs/*.md leads to a file of the repository
and, with a #fragment, to a heading of that file (as GitHub makes anchors of headings).

    links_test.py --source-dir DIR
"""

import re
import sys
import unittest
from pathlib import Path

ARGS = None

LINK = re.compile(r"\]\(([^)\s]+)\)")


def anchor_of(heading):
    """GitHub's anchor of a heading: lower case, punctuation dropped, blanks as hyphens."""
    text = re.sub(r"`", "", heading.strip().lower())
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def anchors(path):
    in_code = False
    found = set()
    for line in path.read_text().splitlines():
        if line.startswith("```"):
            in_code = not in_code
        elif not in_code and re.match(r"^#+ ", line):
            found.add(anchor_of(line.lstrip("#")))
    return found


class Links(unittest.TestCase):
    def test_every_relative_link_leads_somewhere(self):
        top = Path(ARGS.source_dir)
        pages = [top / "README.md", *sorted((top / "docs").glob("*.md"))]
        broken = []
        for page in pages:
            for m in LINK.finditer(page.read_text()):
                target = m.group(1)
                if re.match(r"^[a-z]+:", target):
                    continue  # another site
                path, _, fragment = target.partition("#")
                file = (page.parent / path).resolve() if path else page
                if not file.exists():
                    broken.append(f"{page.relative_to(top)}: {target} (no such file)")
                elif fragment and fragment not in anchors(file):
                    broken.append(f"{page.relative_to(top)}: {target} (no such heading)")
        self.assertEqual(broken, [])


if __name__ == "__main__":
    sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
    from script_test_main import run_tests
    run_tests(sys.modules[__name__], "--source-dir")
