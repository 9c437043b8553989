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
      - The answer to a block that the target file already holds.
      - C(skip) makes a rerun change nothing; C(quit) fails the run; C(proceed) inserts again.
    type: str
    choices: [skip, proceed, quit]
    default: skip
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
            '--existing-column=' + p['existing_column']]
    for name, value in p['variables'].items():
        args += ['--set', variable_name(name) + '=' + ('' if value is None else str(value))]
    if p['use_defaults']:
        args.append('--use-defaults')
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
            existing_column=dict(type='str', choices=['skip', 'fail'], default='skip'),
            use_defaults=dict(type='bool', default=False),
            executable=dict(type='path', default='patchloom-run'),
        ),
        supports_check_mode=True,
    )
    # Standard error is a pipe here, so patchloom-run asks nothing and notes what it decided.
    rc, out, err = module.run_command(command_line(module))
    notes = [line for line in err.splitlines() if line]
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
        module.fail_json(msg=report.get('message') or 'patchloom-run failed', **result)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
