#!/usr/bin/env bash
# The Ansible collection: built with ansible-galaxy, installed into a fresh collections path,
# shown by ansible-doc under its full name, and its module used by that name against localhost
# over the local connection. A playbook applies a command file, runs it again and gets
# changed=false without a warning, and runs another site in check mode with a diff; it takes the
# first run back out (in check mode first), a second time without a change, lists the backups
# as facts and restores the undone files, a second time without a change.
# The other site gets the block and loses it again through Remove, which then finds it nowhere.
# An add-on copies its own file, again without a change the second time. Then the runs that
# must never succeed for the wrong result: a value remembered by an earlier run, a commented-out
# copy of a block, a copy edited by hand, a misspelt anchor, the limits, a missing root path.
#
#   ansible_test.sh PATCHLOOM_RUN COLLECTION_DIR
#
# Ends with 77 (skipped), saying why, where ansible-core is not installed, except in CI.
set -euo pipefail

patchloom_run=$1
collection_dir=$2

if ! command -v ansible-playbook >/dev/null 2>&1 || ! command -v ansible-galaxy >/dev/null 2>&1; then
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

# A value that another run remembered must not replace the command file's.
mkdir -p "$work/news1" "$work/news2"
printf '<?php\r\n// FIELDS\r\n' >"$work/news1/fields.php"
cp "$work/news1/fields.php" "$work/news2/fields.php"
printf 'Proc Newsletter\r\n#Field# = "newsletter"\r\nEdit("Newsletter", "#Field#")\r\nInsert(Above, "// FIELDS", "fields.php", "END")\r\n$f[] = "#Field#";\r\nEND\r\nEnd Proc\r\n' \
  >"$work/newsletter.tbt"

# The menu's block taken out again; a second time it is found nowhere.
printf 'Proc LoginMenuGone\r\n#Label# = "Login"\r\nRemove("admin\\index.php", "//END")\r\n<li>#Label#</li>\r\n//END\r\nEnd Proc\r\n' \
  >"$work/menu-gone.tbt"

# A commented-out copy of the one-line block is not the block.
mkdir -p "$work/plugins"
printf "<?php\r\n\$plugins = [\r\n  // 'archive',\r\n  //PLUGINS\r\n];\r\n" >"$work/plugins/config.php"
printf "Proc Plugins\r\nInsert(Above, \"//PLUGINS\", \"config.php\", \"END\")\r\n'archive',\r\nEND\r\nEnd Proc\r\n" \
  >"$work/plugins.tbt"

# A misspelt anchor, and one that stands inside its line.
mkdir -p "$work/theme"
printf '<head>\r\n<?php wp_head(); ?>\r\n</head>\r\n' >"$work/theme/header.php"
printf 'Proc Head\r\nInsert(Above, "wp_haed();", "header.php", "END")\r\nx();\r\nEND\r\nEnd Proc\r\n' \
  >"$work/misspelt.tbt"
printf 'Proc Head\r\nInsert(Above, "wp_head();", "header.php", "END")\r\nx();\r\nEND\r\nEnd Proc\r\n' \
  >"$work/partial.tbt"

# An add-on's own template, copied into a folder the site lacks and filled in; and a site whose
# copy was edited by hand.
mkdir -p "$work/addon/files" "$work/shop" "$work/edited/plugins/shop"
printf '<?php\r\n// SETTINGS\r\n' >"$work/addon/files/config.php"
printf '<?php\r\n// mine\r\n' >"$work/edited/plugins/shop/config.php"
printf 'Proc Shop\r\nCopyFile("files\\config.php", "plugins\\shop\\config.php")\r\nInsert(Above, "// SETTINGS", "plugins\\shop\\config.php", "END")\r\n$shop = true;\r\nEND\r\nEnd Proc\r\n' \
  >"$work/addon/install.tbt"

# A 30 KB target and 19 placeholders: past both limits as a project may set them (22657
# characters, 18 placeholders: the ones docs/command-files.md shows under Long files).
mkdir -p "$work/big"
head -c 30000 /dev/zero | tr '\0' 'a' >"$work/big/big.php"
printf '\r\n' >>"$work/big/big.php"
cp "$work/big/big.php" "$work/big.orig"
{
  printf 'Proc Big\r\n'
  for i in $(seq 1 18); do printf '#P%d# = "%d"\r\n' "$i" "$i"; done
  printf 'Insert(Above, EOF, "big.php", "END")\r\nend #P18#\r\nEND\r\nEnd Proc\r\n'
} >"$work/big.tbt"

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
      patchloom.patchloom.patchloom:
        <<: *args
        root_path: "$work/site"
      register: first
    - name: apply again
      patchloom.patchloom.patchloom:
        <<: *args
        root_path: "$work/site"
      register: again
    - name: check another site with a diff
      patchloom.patchloom.patchloom:
        <<: *args
        root_path: "$work/other"
      check_mode: true
      diff: true
      register: checked
    - name: a failing run fails the task with the error report
      patchloom.patchloom.patchloom:
        <<: *args
        root_path: "$work/missing"
      register: failed
      ignore_errors: true
    - name: uninstall the menu from the other site after checking it in
      patchloom.patchloom.patchloom:
        cmd_file: "$work/menu.tbt"
        root_path: "$work/other"
        executable: "$patchloom_run"
        variables:
          Label: Login
    - name: uninstall
      patchloom.patchloom.patchloom:
        cmd_file: "$work/menu-gone.tbt"
        root_path: "$work/other"
        executable: "$patchloom_run"
      register: uninstalled
    - name: a block found nowhere fails the play
      patchloom.patchloom.patchloom:
        cmd_file: "$work/menu-gone.tbt"
        root_path: "$work/other"
        executable: "$patchloom_run"
      register: gone
      ignore_errors: true
    - name: an earlier run remembers another value
      patchloom.patchloom.patchloom:
        cmd_file: "$work/newsletter.tbt"
        root_path: "$work/news1"
        executable: "$patchloom_run"
        variables:
          Field: autoload_flag
      register: remembering
    - name: a later run without variables uses the command file's value
      patchloom.patchloom.patchloom:
        cmd_file: "$work/newsletter.tbt"
        root_path: "$work/news2"
        executable: "$patchloom_run"
      register: fresh
    - name: a commented-out copy fails the run, on_duplicate skip or not
      patchloom.patchloom.patchloom:
        cmd_file: "$work/plugins.tbt"
        root_path: "$work/plugins"
        executable: "$patchloom_run"
      register: commented
      ignore_errors: true
    - name: on_partial_duplicate proceed inserts the block
      patchloom.patchloom.patchloom:
        cmd_file: "$work/plugins.tbt"
        root_path: "$work/plugins"
        executable: "$patchloom_run"
        on_partial_duplicate: proceed
      register: enabled
    - name: a misspelt anchor fails the play
      patchloom.patchloom.patchloom:
        cmd_file: "$work/misspelt.tbt"
        root_path: "$work/theme"
        executable: "$patchloom_run"
      register: misspelt
      ignore_errors: true
    - name: without require_anchors it is a warning
      patchloom.patchloom.patchloom:
        cmd_file: "$work/misspelt.tbt"
        root_path: "$work/theme"
        executable: "$patchloom_run"
        require_anchors: false
      register: noted
    - name: an anchor inside its line is a warning
      patchloom.patchloom.patchloom:
        cmd_file: "$work/partial.tbt"
        root_path: "$work/theme"
        executable: "$patchloom_run"
      check_mode: true
      register: inline
    - name: a file length limit set for the run
      patchloom.patchloom.patchloom:
        cmd_file: "$work/big.tbt"
        root_path: "$work/big"
        executable: "$patchloom_run"
        max_file_length: 22657
      register: too_long
      ignore_errors: true
    - name: a placeholder limit set for the run
      patchloom.patchloom.patchloom:
        cmd_file: "$work/big.tbt"
        root_path: "$work/big"
        executable: "$patchloom_run"
        max_placeholders: 18
      register: too_many
      ignore_errors: true
    - name: an add-on copies its template and fills it in
      patchloom.patchloom.patchloom:
        cmd_file: "$work/addon/install.tbt"
        root_path: "$work/shop"
        executable: "$patchloom_run"
      register: copied
    - name: the add-on again changes nothing
      patchloom.patchloom.patchloom:
        cmd_file: "$work/addon/install.tbt"
        root_path: "$work/shop"
        executable: "$patchloom_run"
      register: copied_again
    - name: a copy edited by hand fails the run by default
      patchloom.patchloom.patchloom:
        cmd_file: "$work/addon/install.tbt"
        root_path: "$work/edited"
        executable: "$patchloom_run"
      register: edited
      ignore_errors: true
    - name: on_existing_file replace puts the copy in its place
      patchloom.patchloom.patchloom:
        cmd_file: "$work/addon/install.tbt"
        root_path: "$work/edited"
        executable: "$patchloom_run"
        on_existing_file: replace
      register: replaced
    - name: a 30 KB target and 19 placeholders by default
      patchloom.patchloom.patchloom:
        cmd_file: "$work/big.tbt"
        root_path: "$work/big"
        executable: "$patchloom_run"
      register: big
    - name: the first run taken back, in check mode
      patchloom.patchloom.patchloom:
        state: undo
        backup: "{{ first.backup }}"
        executable: "$patchloom_run"
      check_mode: true
      register: undo_checked
    - name: the first run taken back
      patchloom.patchloom.patchloom:
        state: undo
        backup: "{{ first.backup }}"
        executable: "$patchloom_run"
      register: undone
    - name: a second undo has nothing to do
      patchloom.patchloom.patchloom:
        state: undo
        backup: "{{ first.backup }}"
        executable: "$patchloom_run"
      register: undone_again
    - name: a second undo in check mode neither
      patchloom.patchloom.patchloom:
        state: undo
        backup: "{{ first.backup }}"
        executable: "$patchloom_run"
      check_mode: true
      register: undone_again_checked
    - name: the backups of the site as facts
      patchloom.patchloom.patchloom:
        state: backups
        root_path: "$work/site"
        executable: "$patchloom_run"
      register: listed
    - name: the files as the undo found them, restored
      patchloom.patchloom.patchloom:
        state: restore
        backup: "{{ patchloom_backups[0].name }}"
        executable: "$patchloom_run"
      register: restored
    - name: a second restore has nothing to do
      patchloom.patchloom.patchloom:
        state: restore
        backup: "{{ patchloom_backups[0].name }}"
        executable: "$patchloom_run"
      register: restored_again
    - name: an undo of no backup fails
      patchloom.patchloom.patchloom:
        state: undo
        backup: 1999-01-01_00-00-00
        executable: "$patchloom_run"
      register: no_backup
      ignore_errors: true
    - assert:
        that:
          - first is changed
          - first.status == 'success'
          - first.report.files[0].inserted == 1
          - first.backup is string
          - again is not changed
          - again.report.files[0].skipped == 1
          # a block already there is nothing to do: a note, not a warning
          - again.warnings is not defined or again.warnings | length == 0
          - again.notes is search('already contains the code to insert')
          - checked is changed
          - checked.report.dryRun
          - checked.diff[0].prepared is search('\\\\+<li>Login</li>')
          - failed is failed
          - failed.status == 'failed'
          - failed.msg is search('Root path does not exist')
          # before any list: the list's variable was never shown
          - failed.warnings is search('#Label# was not used')
          - uninstalled is changed
          - uninstalled.report.files[0].removed == 1
          - gone is failed
          - "gone.msg is search('The block to remove occurs nowhere in admin.index.php')"
          - gone.report.files[0].blockNotFound == 1
          - remembering is changed
          - fresh is changed
          - fresh.notes is search('remembered .autoload_flag. not used')
          - commented is failed
          - commented.status == 'cancelled'
          - "commented.msg is search('config.php.*found at line 3, after other text: .// .archive.,')"
          - commented.report.files[0].duplicates[0].afterOtherText
          - enabled is changed
          - misspelt is failed
          - "misspelt.msg is search('The anchor .wp_haed..;. occurs nowhere in header.php')"
          - noted is not changed
          - noted.report.files[0].anchorNotFound == 1
          - noted.warnings is search('occurs nowhere in header.php')
          - inline is changed
          - "inline.warnings is search('stands after other text on line 2 of header.php; .<.php . was put before')"
          - too_long is failed
          - too_long.status == 'overflow'
          - too_long.warnings is search('big.php would be 30010 characters, more than the 22657')
          - too_many is failed
          - too_many.status == 'overflow'
          - too_many.warnings is search('#P18# did not fit')
          - big is changed
          - copied is changed
          - copied.report.files[0]['copy'].result == 'created'
          - copied_again is not changed
          - copied_again.report.files[0]['copy'].result == 'same'
          - edited is failed
          - edited.msg is search('File already exists with other content')
          - replaced is changed
          - replaced.report.files[0]['copy'].result == 'replaced'
          - undo_checked is changed
          - undone is changed
          - undone.status == 'success'
          - undone.backup is string
          - undone_again is not changed
          - undone_again.status == 'alreadyDone'
          - undone_again_checked is not changed
          - listed is not changed
          - listed.backups | length == 2
          - patchloom_backups[0].procName == 'Undo of ' + first.backup
          - patchloom_backups[1].name == first.backup
          - restored is changed
          - restored_again is not changed
          - restored_again.status == 'alreadyDone'
          - no_backup is failed
          - no_backup.msg is search('There is no backup 1999-01-01_00-00-00')
PLAY

# Ansible refuses to start in a locale that is not UTF-8, as CI machines often have.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
export ANSIBLE_LOCAL_TEMP=$work/ansible-local \
  ANSIBLE_REMOTE_TEMP=$work/ansible-remote ANSIBLE_HOME=$work/ansible-home \
  ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3 \
  ANSIBLE_LOCALHOST_WARNING=0 ANSIBLE_INVENTORY_UNPARSED_WARNING=0
export ANSIBLE_COLLECTIONS_PATH=$work/collections ANSIBLE_COLLECTIONS_SCAN_SYS_PATH=0

# The collection as a user gets it: a tarball, installed where nothing else is.
ansible-galaxy collection build "$collection_dir" --output-path "$work/dist" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; exit 1; }
tarball=$(ls "$work"/dist/patchloom-patchloom-*.tar.gz)
ansible-galaxy collection install "$tarball" -p "$work/collections" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }
test -f "$work/collections/ansible_collections/patchloom/patchloom/meta/runtime.yml" ||
  { echo "the installed collection has no meta/runtime.yml" >&2; exit 1; }
ansible-doc patchloom.patchloom.patchloom >"$work/doc.txt" 2>&1 || { cat "$work/doc.txt"; exit 1; }
for text in 'Patchloom developers' 'choices: \[present, undo, restore, backups\]' 'end_last_line' \
            'patchloom.patchloom.patchloom:'; do
  grep -q "$text" "$work/doc.txt" || { cat "$work/doc.txt"; echo "ansible-doc lacks: $text" >&2; exit 1; }
done

ansible-playbook -i localhost, -c local "$work/playbook.yml" >"$work/play.log" 2>&1 || {
  cat "$work/play.log"
  exit 1
}
cat "$work/play.log"

grep -q 'localhost *: ok=30 *changed=14 .*failed=0 .*ignored=8' "$work/play.log" ||
  { echo "unexpected play recap" >&2; exit 1; }
# Check mode wrote nothing, and the uninstall gave back the other site as it was; the applied
# site has the block once.
cmp -s "$work/other/admin/index.php" <(printf '<ul>\r\n// MENU\r\n</ul>\r\n') ||
  { echo "check mode or the uninstall left the other site changed" >&2; exit 1; }
cmp -s "$work/site/admin/index.php" <(printf '<ul>\r\n<li>Login</li>\r\n// MENU\r\n</ul>\r\n') ||
  { echo "the site does not hold the block exactly once" >&2; exit 1; }
# The warnings are shown with the tasks, not only kept in their results.
grep -q "\[WARNING\]: .*--set #Label# was not used" "$work/play.log" ||
  { echo "a note was not shown as a warning" >&2; exit 1; }
grep -q 'newsletter' "$work/news2/fields.php" && ! grep -q 'autoload_flag' "$work/news2/fields.php" ||
  { echo "a remembered value replaced the command file's" >&2; exit 1; }
cmp -s "$work/plugins/config.php" <(printf "<?php\r\n\$plugins = [\r\n  // 'archive',\r\n  'archive',\r\n  //PLUGINS\r\n];\r\n") ||
  { echo "the plugin was not enabled exactly once" >&2; exit 1; }
cmp -s "$work/theme/header.php" <(printf '<head>\r\n<?php wp_head(); ?>\r\n</head>\r\n') ||
  { echo "a failed or checked run changed header.php" >&2; exit 1; }
for site in shop edited; do
  cmp -s "$work/$site/plugins/shop/config.php" <(printf '<?php\r\n$shop = true;\r\n// SETTINGS\r\n') ||
    { echo "the add-on's copy in $site is not the filled-in template" >&2; exit 1; }
done
cmp -s "$work/big/big.php" <(cat "$work/big.orig"; printf 'end 18\r\n') ||
  { echo "the long file was not written exactly once" >&2; exit 1; }
echo "ansible module: apply, rerun, check mode, failures and warnings as expected"
