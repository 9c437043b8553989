#!/usr/bin/python3
# An Ansible module that applies a Patchloom command file to a site through patchloom-run.

DOCUMENTATION = r'''
---
module: patchloom
short_description: Apply a Patchloom command file (.tbt) to a project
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
  - Every note of the run (a variable name no list showed, a duplicate skipped, an anchor inside
    its line) is reported as a warning.
options:
  cmd_file:
    description: The command file to run, on the target host.
    type: path
    required: true
  root_path:
    description: The project's folder, on the target host.
    type: path
    required: true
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
  max_file_length:
    description:
      - The longest target file, in characters, that a run may write; a longer one stops the run
        with "Index Overflow" before any file is written.
      - 0 for no limit; when not given, the host's setting C(Limits/MaxTargetFileLength), else
        none.
    type: int
  validate:
    description:
      - Validators by file extension, each a command with C(%s) for the file, for instance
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
  patchloom:
    cmd_file: /srv/patchloom/login-menu.tbt
    root_path: /var/www/shop
    variables:
      DBName: shop
      "#Table#": wp_users

- name: Add the newsletter form, but only where every page stays valid PHP
  patchloom:
    cmd_file: /srv/patchloom/newsletter.tbt
    root_path: /var/www/shop
    validate:
      php: php -l %s
'''

RETURN = r'''
status:
  description: success, failed, cancelled or overflow.
  type: str
  returned: always
report:
  description: The whole JSON report of patchloom-run (see its documentation).
  type: dict
  returned: when patchloom-run printed one
notes:
  description: The notes patchloom-run printed on standard error, one line each.
  type: list
  returned: always
'''

import json

from ansible.module_utils.basic import AnsibleModule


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
    if p['use_defaults']:
        args.append('--use-defaults')
    if p['use_remembered']:
        args.append('--use-remembered')
    if p['require_anchors']:
        args.append('--require-anchors')
    for extension, command in p['validate'].items():
        args += ['--validate', str(extension) + '=' + ('' if command is None else str(command))]
    for option in ('max_placeholders', 'max_file_length'):
        if p[option] is not None:
            args.append('--' + option.replace('_', '-') + '=' + str(p[option]))
    if module.check_mode:
        args.append('--dry-run')
    if module._diff:
        args.append('--diff')
    args += [p['cmd_file'], p['root_path']]
    return args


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


def main():
    module = AnsibleModule(
        argument_spec=dict(
            cmd_file=dict(type='path', required=True),
            root_path=dict(type='path', required=True),
            variables=dict(type='dict', default={}),
            on_duplicate=dict(type='str', choices=['skip', 'proceed', 'quit'], default='skip'),
            on_partial_duplicate=dict(type='str', choices=['skip', 'proceed', 'quit'],
                                      default='quit'),
            on_existing_file=dict(type='str', choices=['quit', 'replace', 'skip'],
                                  default='quit'),
            require_anchors=dict(type='bool', default=True),
            use_remembered=dict(type='bool', default=False),
            max_placeholders=dict(type='int'),
            max_file_length=dict(type='int'),
            existing_column=dict(type='str', choices=['skip', 'fail'], default='skip'),
            use_defaults=dict(type='bool', default=False),
            validate=dict(type='dict', default={}),
            executable=dict(type='path', default='patchloom-run'),
        ),
        supports_check_mode=True,
    )
    # Standard error is a pipe here, so patchloom-run asks nothing and notes what it decided.
    for option in ('max_placeholders', 'max_file_length'):
        if module.params[option] is not None and module.params[option] < 0:
            module.fail_json(msg=option + ' takes a number, 0 for no limit')
    rc, out, err = module.run_command(command_line(module))
    notes = [line for line in err.splitlines() if line]
    # What the run decided on its own (a variable name no list showed, a duplicate skipped, an
    # anchor inside a line) is shown with the task, not only kept in its result.
    prefix = 'patchloom-run: '
    for note in notes:
        module.warn(note[len(prefix):] if note.startswith(prefix) else note)
    try:
        report = json.loads(out)
    except ValueError:
        module.fail_json(msg='patchloom-run printed no report: ' + (err.strip() or out.strip()),
                         rc=rc, notes=notes)

    result = dict(changed=is_changed(report), status=report.get('status'), report=report,
                  notes=notes, rc=rc)
    if module._diff:
        result['diff'] = diff_of(report)
    if report.get('status') != 'success':
        # A duplicate answered with quit ends the run as cancelled; the note says which file,
        # line and text, which the message must show, since nobody watched the run.
        reasons = [n[len(prefix):] for n in notes if '; quitting (--on-' in n]
        msg = report.get('message') or 'patchloom-run failed'
        if reasons:
            msg += ': ' + reasons[-1]
        module.fail_json(msg=msg, **result)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
