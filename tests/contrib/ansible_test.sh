#!/usr/bin/env bash
# The Ansible module against localhost over the local connection: a playbook applies a command
# file, runs it again and gets changed=false, and runs another site in check mode with a diff.
#
#   ansible_test.sh PATCHLOOM_RUN MODULE_DIR
#
# Ends with 77 (skipped), saying why, where ansible-core is not installed, except in CI.
set -euo pipefail

patchloom_run=$1
module_dir=$2

if ! command -v ansible-playbook >/dev/null 2>&1; then
  if [ "${CI:-}" = true ]; then
    echo "CI needs ansible-core (see scripts/install-deps.sh), which is not installed" >&2
    exit 1
  fi
  echo "SKIPPED: this test needs ansible-core (see scripts/install-deps.sh), which is not installed"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/patchloom-ansible.XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/site/admin" "$work/other/admin" "$work/config"
printf '<ul>\r\n// MENU\r\n</ul>\r\n' >"$work/site/admin/index.php"
cp "$work/site/admin/index.php" "$work/other/admin/index.php"
printf 'Proc LoginMenu\r\nEdit("Menu", "#Label#")\r\nInsert(Above, "// MENU", "admin\\index.php", "//END")\r\n<li>#Label#</li>\r\n//END\r\nEnd Proc\r\n' \
  >"$work/menu.tbt"

cat >"$work/playbook.yml" <<PLAY
- hosts: localhost
  gather_facts: false
  environment:
    XDG_CONFIG_HOME: "$work/config"
    XDG_DATA_HOME: "$work/data"
  vars:
    task_args: &args
      cmd_file: "$work/menu.tbt"
      executable: "$patchloom_run"
      variables:
        Label: Login
  tasks:
    - name: apply
      patchloom:
        <<: *args
        root_path: "$work/site"
      register: first
    - name: apply again
      patchloom:
        <<: *args
        root_path: "$work/site"
      register: again
    - name: check another site with a diff
      patchloom:
        <<: *args
        root_path: "$work/other"
      check_mode: true
      diff: true
      register: checked
    - name: a failing run fails the task with the error report
      patchloom:
        <<: *args
        root_path: "$work/missing"
      register: failed
      ignore_errors: true
    - assert:
        that:
          - first is changed
          - first.status == 'success'
          - first.report.files[0].inserted == 1
          - again is not changed
          - again.report.files[0].skipped == 1
          - checked is changed
          - checked.report.dryRun
          - checked.diff[0].prepared is search('\\\\+<li>Login</li>')
          - failed is failed
          - failed.status == 'failed'
          - failed.msg is search('File does not exist')
PLAY

# Ansible refuses to start in a locale that is not UTF-8, as CI machines often have.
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

grep -q 'localhost *: ok=5 *changed=2 .*failed=0 .*ignored=1' "$work/play.log" ||
  { echo "unexpected play recap" >&2; exit 1; }
# Check mode wrote nothing; the applied site has the block once.
cmp -s "$work/other/admin/index.php" <(printf '<ul>\r\n// MENU\r\n</ul>\r\n') ||
  { echo "check mode changed a file" >&2; exit 1; }
cmp -s "$work/site/admin/index.php" <(printf '<ul>\r\n<li>Login</li>\r\n// MENU\r\n</ul>\r\n') ||
  { echo "the site does not hold the block exactly once" >&2; exit 1; }
echo "ansible module: apply, rerun, check mode and failure as expected"
