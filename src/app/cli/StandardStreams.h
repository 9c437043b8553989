#pragma once

/// Makes standard input, output and error carry bytes as they are: reports, diffs and JSON the
/// same on every platform (a diff of a CR LF file keeps its CR LF, and no CR is added), and an
/// answer read without a CR that the terminal added. Nothing to do on POSIX systems.
void UseBinaryStandardStreams();
