#pragma once

class Run;

/// Executes the AddField statement in the statement buffer.
void ExecAddField(Run& run);
