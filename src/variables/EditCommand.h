#pragma once

class Run;
struct Statement;

/// Executes an Edit statement: Edit("title", "#A#, #B#"), its two strings checked against its
/// row. Shows the
/// variable list through the run's interaction; on OK the listed values go into the placeholder
/// table and the settings store. Raises "User": "Canceled By User" when the list is cancelled.
void ExecEdit(Run& run, const Statement& stmt);
