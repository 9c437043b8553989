#pragma once

class Run;

/// Executes the Insert statement in the statement buffer.
void ExecInsert(Run& run);
