#!/usr/bin/env bash
# The Ansible module's validate against localhost: a PHP page that a block would break fails the
# task with php's message and is left as it was, in check mode too; a validator past its time
# limit fails it the same way; a valid block passes and is written.
#
#   ansible_validate_test.sh PATCHLOOM_RUN MODULE_DIR
#
# Ends with 77 (skipped), saying why, where ansible-core or php is not installed, except in CI.
set -euo pipefail

patchloom_run=$1
module_dir=$2

for program in ansible-playbook php; do
  if ! command -v "$program" >/dev/null 2>&1; then
    if [ "${CI:-}" = true ]; then
      echo "CI needs $program (see scripts/install-deps.sh), which is not installed" >&2
      exit 1
    fi
    echo "SKIPPED: this test needs $program (see scripts/install-deps.sh), which is not installed"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/patchloom-ansible-validate.XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/site" "$work/slow" "$work/config/Patchloom"
printf '<?php\n// SETTINGS\necho 1;\n' >"$work/site/index.php"
cp "$work/site/index.php" "$work/index.orig"
cp "$work/site/index.php" "$work/slow/index.php"
printf 'Proc Broken\nInsert(Above, "// SETTINGS", "index.php", "END")\n$x = ;\nEND\nEnd Proc\n' \
  >"$work/broken.tbt"
printf 'Proc Valid\nInsert(Above, "// SETTINGS", "index.php", "END")\n$x = 1;\nEND\nEnd Proc\n' \
  >"$work/valid.tbt"
printf '[Validate]\nTimeoutSeconds=0.5\n' >"$work/config/Patchloom/Patchloom.conf"

cat >"$work/playbook.yml" <<PLAY
- hosts: localhost
  gather_facts: false
  environment:
    XDG_CONFIG_HOME: "$work/config"
    XDG_DATA_HOME: "$work/data"
  tasks:
    - name: a block that breaks the page fails the task
      patchloom:
        cmd_file: "$work/broken.tbt"
        root_path: "$work/site"
        executable: "$patchloom_run"
        validate:
          php: php -l %s
      register: broken
      ignore_errors: true
    - name: so does a check of it
      patchloom:
        cmd_file: "$work/broken.tbt"
        root_path: "$work/site"
        executable: "$patchloom_run"
        validate:
          php: php -l %s
      check_mode: true
      register: checked
      ignore_errors: true
    - name: a validator past its time limit fails the task
      patchloom:
        cmd_file: "$work/valid.tbt"
        root_path: "$work/slow"
        executable: "$patchloom_run"
        validate:
          php: sh -c 'sleep 30' %s
      register: slow
      ignore_errors: true
    - name: a valid block passes
      patchloom:
        cmd_file: "$work/valid.tbt"
        root_path: "$work/site"
        executable: "$patchloom_run"
        validate:
          php: php -l %s
      register: valid
    - assert:
        that:
          - broken is failed and broken is not changed
          - broken.msg.startswith('Validation failed ($work/site/index.php): php -l %s exited 255')
          - "'syntax error' in broken.msg"
          - broken.report.validation[0].result == 'failed'
          - broken.report.backup is none
          - checked is failed and checked.report.dryRun
          - checked.msg.startswith('Validation failed ($work/site/index.php)')
          - slow is failed
          - "'did not finish within 0.5 seconds' in slow.msg"
          - valid is changed
          - valid.report.validation[0].result == 'passed'
PLAY

export LC_ALL=C.UTF-8 LANG=C.UTF-8
export ANSIBLE_LIBRARY=$module_dir ANSIBLE_LOCAL_TEMP=$work/ansible-local \
  ANSIBLE_REMOTE_TEMP=$work/ansible-remote ANSIBLE_HOME=$work/ansible-home \
  ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3 \
  ANSIBLE_LOCALHOST_WARNING=0 ANSIBLE_INVENTORY_UNPARSED_WARNING=0
ansible-playbook -i localhost, -c local "$work/playbook.yml" >"$work/play.log" 2>&1 || {
  cat "$work/play.log"
  exit 1
}
cat "$work/play.log"

grep -q 'localhost *: ok=5 *changed=2 .*failed=0 .*ignored=3' "$work/play.log" ||
  { echo "unexpected play recap" >&2; exit 1; }
cmp -s "$work/slow/index.php" "$work/index.orig" ||
  { echo "the run whose validator timed out changed the page" >&2; exit 1; }
cmp -s "$work/site/index.php" <(printf '<?php\n$x = 1;\n// SETTINGS\necho 1;\n') ||
  { echo "the page does not hold exactly the valid block" >&2; exit 1; }
echo "ansible module: validate fails broken and slow runs, check mode too, and passes a valid one"
