#!/usr/bin/env bash
# The collection's sanity as ansible-test sees it: every ansible-test sanity test that runs
# without the network (the others set up a virtual environment from the package index), then
# validate-modules and pep8 as ansible-test runs them, on the system's Python with the Debian
# packages of their requirements. Runs on a copy, so that nothing is left in the sources.
#
#   ansible_sanity_test.sh COLLECTION_DIR
#
# Ends with 77 (skipped), saying why, where ansible-test is not installed, except in CI.
set -euo pipefail

collection_dir=$1
sanity=/usr/lib/python3/dist-packages/ansible_test/_util/controller/sanity

if ! command -v ansible-test >/dev/null 2>&1 || ! /usr/bin/python3 -c 'import voluptuous, pycodestyle' 2>/dev/null; then
  if [ "${CI:-}" = true ]; then
    echo "CI needs ansible-core, python3-voluptuous and pycodestyle (scripts/install-deps.sh)" >&2
    exit 1
  fi
  echo "SKIPPED: this test needs ansible-test, python3-voluptuous and pycodestyle"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/patchloom-sanity.XXXXXX")
trap 'rm -rf "$work"' EXIT
copy=$work/ansible_collections/patchloom/patchloom
mkdir -p "$(dirname "$copy")"
cp -r "$collection_dir" "$copy"
cd "$copy"

export LC_ALL=C.UTF-8 LANG=C.UTF-8 ANSIBLE_HOME=$work/ansible-home
offline=(action-plugin-docs changelog compile empty-init future-import-boilerplate ignores
         line-endings metaclass-boilerplate no-assert no-basestring no-dict-iteritems
         no-dict-iterkeys no-dict-itervalues no-get-exception no-illegal-filenames
         no-main-display no-smart-quotes no-unicode-literals replace-urlopen shebang symlinks
         use-argspec-type-path use-compat-six)
args=()
for test in "${offline[@]}"; do args+=(--test "$test"); done
ansible-test sanity --color no --python "$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')" \
  "${args[@]}" >"$work/sanity.log" 2>&1 || { cat "$work/sanity.log"; exit 1; }
grep -q 'Running sanity test "shebang"' "$work/sanity.log" || { cat "$work/sanity.log"; exit 1; }

# validate-modules, with the exceptions the collection records for ansible-test.
ANSIBLE_COLLECTIONS_PATH=$work /usr/bin/python3 "$sanity/validate-modules/validate.py" \
  --arg-spec --collection ansible_collections/patchloom/patchloom --collection-version 1.0.0 \
  --format json --output "$work/validate.json" plugins/modules/patchloom.py || true
/usr/bin/python3 - "$work/validate.json" tests/sanity/ignore-2.14.txt <<'PY'
import json, sys
found = json.load(open(sys.argv[1]))
ignored = set()
for line in open(sys.argv[2]):
    line = line.split('#')[0].split()
    if len(line) == 2 and line[1].startswith('validate-modules:'):
        ignored.add((line[0], line[1].split(':', 1)[1]))
problems = [(path, e['code'], e['msg']) for path, result in found.items()
            for e in result.get('errors', []) if (path, e['code']) not in ignored]
for p in problems:
    print('validate-modules: %s: %s: %s' % p)
sys.exit(1 if problems else 0)
PY

/usr/bin/python3 -m pycodestyle --max-line-length 160 \
  --ignore "$(paste -sd, "$sanity/pep8/current-ignore.txt")" plugins/modules/patchloom.py
echo "ansible-test sanity: ${#offline[@]} tests, validate-modules and pep8 pass"
