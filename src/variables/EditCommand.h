#pragma once

class Run;

/// Executes the Edit statement in the statement buffer: Edit("title", "#A#, #B#"). Shows the
/// variable list through the run's interaction; on OK the listed values go into the placeholder
/// table and the settings store. Raises "Cmd" for a wrong argument count or an argument that
/// is not a string, and "User": "Canceled By User" when the list is cancelled.
void ExecEdit(Run& run);
