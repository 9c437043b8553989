// Stand-ins for the duplicate warning and the variable list until their windows are built:
// both end the run as a cancel would.
#include <string>

class VariableList;

std::string ShowWarnDup(const std::string&, const std::string&) { return "Quit"; }

bool ShowEditVar(const std::string&, VariableList&) { return false; }
