#pragma once

class Run;

/// Executes the Edit statement in the statement buffer.
void ExecEdit(Run& run);
