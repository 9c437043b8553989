#pragma once

#include <string>

#include "targets/ExistingFileQuestion.h"

class QWidget;

/// The window's question for a CopyFile whose target exists with other content: a box titled
/// "File Exists" (object name "existingFileBox") naming the file and the source, with the
/// buttons Replace, Skip and Quit; Escape and the frame's close button quit.
ExistingFileAnswer ShowExistingFileBox(QWidget* parent, const ExistingFileQuestion& question);
