#!/usr/bin/python
# -*- coding: utf-8 -*-
# An Ansible module that applies a Patchloom command file to a site through patchloom-run, and
# takes a run back out, restores its files or lists the backups.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

DOCUMENTATION = r'''
---
module: patchloom
short_description: Apply a Patchloom command file (.tbt) to a project, undo or restore a run
author:
  - Patchloom developers (@patchloom)
version_added: "1.0.0"
description:
  - Runs C(patchloom-run) with C(--report=json) on the target host and reports what the run did.
  - The task is C(changed) when the run wrote a target file or added a database column.
  - Check mode runs with C(--dry-run) (files and database are left alone; the connection is still
    opened); diff mode passes C(--diff) and returns each target file's unified diff.
  - A failed or cancelled run fails the task with the program's error report as the message.
  - Runs are reproducible. A variable list takes the command file's values and C(variables), not
    values remembered by earlier runs on the host (unless C(use_remembered)). A misspelt anchor
    (C(require_anchors)) and a block found only behind other text on its line
    (C(on_partial_duplicate)) fail the task by default.
  - Notes that only say that there was nothing to do go into the result's C(notes) and are not
    shown as warnings, so that a rerun stays quiet; they are a block already present as whole
    lines and skipped (C(on_duplicate=skip)), a C(CopyFile) whose target holds the same bytes
    already, an C(AddField) column that exists with the same type (C(existing_column=skip)),
    and the values a variable list was confirmed with.
  - Every other note may tell of something wrong and is a warning, in the result's C(warnings)
    and shown with the task; for instance a variable name no list showed, a misspelt anchor
    without C(require_anchors), an anchor with other text before it on its line, or a file
    whose last line has no line end before an Insert at EOF.
  - With I(state=undo) the changes of an earlier run (its C(backup), as a task returned it) are
    taken back out of the files, keeping what was changed in them since; with I(state=restore)
    the files of that run are put back whole. A second undo or restore of the same backup has
    nothing to do and is not C(changed).
  - With I(state=backups) the backups are listed, newest first, as the fact
    C(patchloom_backups) (only those of I(root_path) when it is given); never C(changed).
  - Every state supports check mode; an undo or a restore in check mode tells from the list of
    backups whether it would change anything and writes nothing.
options:
  state:
    description:
      - C(present) runs I(cmd_file) on I(root_path); C(undo) and C(restore) take back or restore
        the run of I(backup); C(backups) lists the backups.
    type: str
    choices: [present, undo, restore, backups]
    default: present
  cmd_file:
    description: The command file to run, on the target host. Required with I(state=present).
    type: path
  root_path:
    description:
      - The project's folder, on the target host. Required with I(state=present); with
        I(state=backups) only that project's backups are listed.
    type: path
  backup:
    description:
      - The backup of the run to undo or restore, as an earlier task returned it in C(backup).
        Required with I(state=undo) and I(state=restore).
    type: str
  force:
    description:
      - With I(state=restore), restore files that were changed after that run too.
    type: bool
    default: false
  variables:
    description:
      - Values for the variables of the command file's variable lists, given as C(--set).
      - Names may be written with or without their C(#) marks.
    type: dict
    default: {}
  on_duplicate:
    description:
      - The answer to a block that the target file already holds as whole lines.
      - C(skip) makes a rerun change nothing; C(quit) fails the run; C(proceed) inserts again.
    type: str
    choices: [skip, proceed, quit]
    default: skip
  on_partial_duplicate:
    description:
      - The answer to a block whose first line the target file holds only at the end of a longer
        line, such as a commented-out copy C(// 'archive',) of the line C('archive',).
      - C(quit) fails the run, naming the file, the line and its text; C(proceed) inserts the
        block; C(skip) leaves it out.
    type: str
    choices: [skip, proceed, quit]
    default: quit
  on_existing_file:
    description:
      - The answer to a C(CopyFile) whose target exists with other content than the run makes of
        the copy (a file that was changed by hand, say). A target that holds the same content
        is left alone whatever this says, so a rerun changes nothing.
      - C(quit) fails the run, naming the file; C(replace) puts the copy in its place (the
        run's backup keeps the old file); C(skip) leaves the file as it is.
    type: str
    choices: [quit, replace, skip]
    default: quit
  require_anchors:
    description:
      - Fail the run at an Insert whose anchor occurs nowhere in its file (a misspelt anchor),
        and at a Remove whose block occurs nowhere in its file.
      - When false such a statement changes nothing and is reported as a warning.
    type: bool
    default: true
  use_remembered:
    description:
      - Let the variable lists show the values that earlier runs on this host remembered, as the
        window does, in place of the command file's.
    type: bool
    default: false
  existing_column:
    description:
      - What AddField does with a column that already exists.
      - C(skip) leaves a column of the same type alone; one of another type fails the run.
    type: str
    choices: [skip, fail]
    default: skip
  use_defaults:
    description: Tick "Use Default Values" in every variable list.
    type: bool
    default: false
  max_placeholders:
    description:
      - The most placeholders a run may hold, C(%SelfPath%) included; a run that needs more stops
        with "Index Overflow".
      - 0 for no limit; when not given, the host's setting C(Limits/MaxPlaceholders), else none.
    type: int
  end_last_line:
    description:
      - Before an Insert at EOF into a file whose last line has no line end, end that line with
        the file's own line end, so that the block stands on lines of its own (and a rerun
        finds it). When false the block goes on after that line's text and a warning says so,
        unless the host's setting C(Insert/EndLastLine) is 1.
    type: bool
    default: false
  max_target_files:
    description:
      - The most target files one run may hold; 0 for no limit; when not given, the host's
        setting C(Limits/MaxTargetFiles), else none.
    type: int
  max_command_lines:
    description:
      - The most lines one command file may have; 0 for no limit; when not given, the host's
        setting C(Limits/MaxCommandLines), else none.
    type: int
  max_file_length:
    description:
      - The longest target file, in characters, that a run may write; a longer one stops the run
        with "Index Overflow" before any file is written.
      - 0 for no limit; when not given, the host's setting C(Limits/MaxTargetFileLength), else
        none.
    type: int
  validate:
    description:
      - >-
        Validators by file extension, each a command with C(%s) for the file, for instance
        C({php: "php -l %s", js: "node --check %s"}). Before anything is written, every file
        the run changed or created with that extension is checked on a private copy; a
        validator that fails, cannot start or runs too long fails the task with nothing
        written, in check mode too.
      - They come on top of the host's settings C(Validate/EXT); an empty command turns that
        extension's setting off. The command is split into words and started without a shell.
    type: dict
    default: {}
  executable:
    description: The patchloom-run program to call.
    type: path
    default: patchloom-run
'''

EXAMPLES = r'''
- name: Add the login menu to every shop
  patchloom.patchloom.patchloom:
    cmd_file: /srv/patchloom/login-menu.tbt
    root_path: /var/www/shop
    variables:
      DBName: shop
      "#Table#": wp_users

- name: Add the newsletter form, but only where every page stays valid PHP
  patchloom.patchloom.patchloom:
    cmd_file: /srv/patchloom/newsletter.tbt
    root_path: /var/www/shop
    validate:
      php: php -l %s
  register: newsletter

- name: Take the newsletter form back out again, keeping later edits
  patchloom.patchloom.patchloom:
    state: undo
    backup: "{{ newsletter.backup }}"

- name: List the backups of the shop
  patchloom.patchloom.patchloom:
    state: backups
    root_path: /var/www/shop

- name: Put the files of the newest backup of the shop back
  patchloom.patchloom.patchloom:
    state: restore
    backup: "{{ patchloom_backups[0].name }}"
'''

RETURN = r'''
status:
  description:
    - Of a run, success, failed, cancelled or overflow; of an undo or a restore, success,
      alreadyDone, nothing, conflict or failed; of the list, success or failed.
  type: str
  returned: always
  sample: success
backup:
  description:
    - The backup that the run, the undo or the restore made of the files it changed, for a
      later I(state=undo) or I(state=restore); null when it wrote nothing.
  type: str
  returned: always
  sample: 2026-12-20_14-05-09
report:
  description: The whole JSON report of patchloom-run (see its documentation).
  type: dict
  returned: when patchloom-run printed one
notes:
  description:
    - The notes of patchloom-run that only say there was nothing to do (a block already
      present, a copy with the same bytes, a column that exists), one line each.
  type: list
  elements: str
  returned: always
backups:
  description:
    - With I(state=backups), the backups newest first, each with C(name), C(time), C(procName),
      C(rootPath), C(commandFile), C(files) and C(state); also set as the fact
      C(patchloom_backups).
  type: list
  elements: dict
  returned: when state is backups
'''

import json

from ansible.module_utils.basic import AnsibleModule

PREFIX = 'patchloom-run: '

# The notes that only say that there was nothing to do, or what the run was told (the values a
# variable list was confirmed with); every other note may tell of something wrong and is a
# warning.
NOTHING_TO_DO = (
    ' holds the same bytes as ',
    ' holds already what this run makes of ',
    'AddField skipped: the column ',
    'confirmed without a terminal:',
)


def nothing_to_do(note):
    if 'already contains the code to insert' in note:
        return '; skipped (--on-duplicate=skip)' in note
    return any(text in note for text in NOTHING_TO_DO)


def notes_of(err):
    """The notes patchloom-run printed, each with the indented lines that go on with it."""
    notes = []
    for line in err.splitlines():
        line = without_prefix(line)
        if not line.strip():
            continue
        if line.startswith(' ') and notes:
            notes[-1] += '\n' + line
        else:
            notes.append(line)
    return notes


def without_prefix(note):
    return note[len(PREFIX):] if note.startswith(PREFIX) else note


def variable_name(name):
    name = str(name)
    if not (len(name) >= 2 and name.startswith('#') and name.endswith('#')):
        name = '#' + name + '#'
    return name


def command_line(module):
    p = module.params
    args = [p['executable'], '--report=json',
            '--on-duplicate=' + p['on_duplicate'],
            '--on-partial-duplicate=' + p['on_partial_duplicate'],
            '--on-existing-file=' + p['on_existing_file'],
            '--existing-column=' + p['existing_column']]
    for name, value in p['variables'].items():
        args += ['--set', variable_name(name) + '=' + ('' if value is None else str(value))]
    for flag in ('use_defaults', 'use_remembered', 'require_anchors', 'end_last_line'):
        if p[flag]:
            args.append('--' + flag.replace('_', '-'))
    for extension, command in p['validate'].items():
        args += ['--validate', str(extension) + '=' + ('' if command is None else str(command))]
    for option in LIMITS:
        if p[option] is not None:
            args.append('--' + option.replace('_', '-') + '=' + str(p[option]))
    if module.check_mode:
        args.append('--dry-run')
    if module._diff:
        args.append('--diff')
    args += [p['cmd_file'], p['root_path']]
    return args


LIMITS = ('max_placeholders', 'max_file_length', 'max_target_files', 'max_command_lines')


def is_changed(report):
    check = report.get('dryRun', False)
    files = report.get('files', [])
    columns = report.get('columns', [])
    if any(f.get('changed' if check else 'written') for f in files):
        return True
    return any(c.get('result') == 'added' for c in columns)


def diff_of(report):
    return [{'before_header': f['name'], 'after_header': f['name'], 'prepared': f['diff']}
            for f in report.get('files', []) if f.get('diff')]


def run_json(module, args):
    """Runs patchloom-run; its JSON report, the notes that say there was nothing to do, and
    the others, which are shown as warnings."""
    rc, out, err = module.run_command(args)
    lines = notes_of(err)
    notes = [line for line in lines if nothing_to_do(line)]
    for line in lines:
        if not nothing_to_do(line):
            module.warn(line)
    try:
        report = json.loads(out)
    except ValueError:
        module.fail_json(msg='patchloom-run printed no report: ' + (err.strip() or out.strip()),
                         rc=rc, notes=notes)
    return rc, report, notes, lines


def list_backups(module):
    rc, report, notes, lines = run_json(
        module, [module.params['executable'], '--list-backups', '--report=json'])
    if report.get('status') != 'success':
        error = report.get('error') or {}
        module.fail_json(msg=error.get('description') or 'patchloom-run could not list the backups',
                         rc=rc, report=report, notes=notes)
    return report.get('backups', [])


def later_take_back(backups, name, prefix):
    """The newest finished backup that undid (or restored) the run of `name` and that nothing
    took back in turn, as patchloom-run tells it; None when there is none."""
    for index, b in enumerate(backups):
        if b['name'] == name:
            break
        if b['state'] != 'done' or b['procName'] != prefix + name:
            continue
        taken = any(later['state'] == 'done' and
                    later['procName'] in ('Undo of ' + b['name'], 'Restore of ' + b['name'])
                    for later in backups[:index])
        return None if taken else b['name']
    return None


def take_back(module):
    """state=undo and state=restore."""
    p = module.params
    undo = p['state'] == 'undo'
    name = p['backup']
    if module.check_mode:
        backups = list_backups(module)
        if not any(b['name'] == name for b in backups):
            module.fail_json(msg='There is no backup ' + name, status='failed', backup=None)
        by = later_take_back(backups, name, 'Undo of ' if undo else 'Restore of ')
        module.exit_json(changed=by is None, status='alreadyDone' if by else 'success',
                         backup=None, takenBackBy=by, notes=[])
    args = [p['executable'], '--report=json', ('--undo' if undo else '--restore'), name]
    if p['force']:
        args.append('--force')
    rc, report, notes, lines = run_json(module, args)
    result = dict(changed=bool(report.get('backup')), status=report.get('status'),
                  backup=report.get('backup'), report=report, notes=notes, rc=rc)
    if report.get('exitStatus', rc) != 0:
        error = report.get('error') or {}
        if report.get('status') == 'conflict':
            msg = 'Nothing was written: files were changed after the run of backup ' + name
        else:
            msg = error.get('description') or 'patchloom-run failed'
        module.fail_json(msg=msg, **result)
    module.exit_json(**result)


def apply(module):
    """state=present: the run of the command file."""
    p = module.params
    for option in LIMITS:
        if p[option] is not None and p[option] < 0:
            module.fail_json(msg=option + ' takes a number, 0 for no limit')
    # Standard error is a pipe here, so patchloom-run asks nothing and notes what it decided.
    rc, report, notes, lines = run_json(module, command_line(module))
    result = dict(changed=is_changed(report), status=report.get('status'), report=report,
                  backup=report.get('backup'), notes=notes, rc=rc)
    if module._diff:
        result['diff'] = diff_of(report)
    if report.get('status') != 'success':
        # A duplicate answered with quit ends the run as cancelled; the note says which file,
        # line and text, which the message must show, since nobody watched the run.
        reasons = [line for line in lines if '; quitting (--on-' in line]
        msg = report.get('message') or 'patchloom-run failed'
        if reasons:
            msg += ': ' + reasons[-1]
        module.fail_json(msg=msg, **result)
    module.exit_json(**result)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            state=dict(type='str', choices=['present', 'undo', 'restore', 'backups'],
                       default='present'),
            cmd_file=dict(type='path'),
            root_path=dict(type='path'),
            backup=dict(type='str'),
            force=dict(type='bool', default=False),
            variables=dict(type='dict', default={}),
            on_duplicate=dict(type='str', choices=['skip', 'proceed', 'quit'], default='skip'),
            on_partial_duplicate=dict(type='str', choices=['skip', 'proceed', 'quit'],
                                      default='quit'),
            on_existing_file=dict(type='str', choices=['quit', 'replace', 'skip'],
                                  default='quit'),
            require_anchors=dict(type='bool', default=True),
            use_remembered=dict(type='bool', default=False),
            end_last_line=dict(type='bool', default=False),
            max_placeholders=dict(type='int'),
            max_file_length=dict(type='int'),
            max_target_files=dict(type='int'),
            max_command_lines=dict(type='int'),
            existing_column=dict(type='str', choices=['skip', 'fail'], default='skip'),
            use_defaults=dict(type='bool', default=False),
            validate=dict(type='dict', default={}),
            executable=dict(type='path', default='patchloom-run'),
        ),
        required_if=[
            ('state', 'present', ('cmd_file', 'root_path')),
            ('state', 'undo', ('backup',)),
            ('state', 'restore', ('backup',)),
        ],
        supports_check_mode=True,
    )
    state = module.params['state']
    if state == 'backups':
        backups = list_backups(module)
        root = module.params['root_path']
        if root is not None:
            backups = [b for b in backups if b.get('rootPath') == root.rstrip('/')]
        module.exit_json(changed=False, status='success', backups=backups, backup=None, notes=[],
                         ansible_facts=dict(patchloom_backups=backups))
    if state in ('undo', 'restore'):
        take_back(module)
    apply(module)


if __name__ == '__main__':
    main()
