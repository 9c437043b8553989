#pragma once

#include <string>

#include "interpreter/UserInteraction.h"

/// The program's side of a run: message boxes, the duplicate warning and the variable list as
/// Qt windows.
class QtInteraction : public UserInteraction {
 public:
  /// A box of the style's icon and buttons over the active window.
  bool MsgBox(const std::string& text, const std::string& title, int style) override;

  /// The box "Index Overflow" with what did not fit, and how to raise the limit, as its
  /// informative text.
  void IndexOverflow(const IndexOverflowCause& cause) override;

  /// The window WarnDup.
  DupAnswer WarnDup(const std::string& path, const std::string& insTxt,
                    const DuplicateFind& find) override;

  /// The window EditVar; true for OK.
  bool EditVar(const std::string& title, VariableList& list) override;
};
