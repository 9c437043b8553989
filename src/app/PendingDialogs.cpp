// Stand-in for the variable list until its window is built: the list ends the run as a cancel
// would.
#include <string>

class VariableList;

bool ShowEditVar(const std::string&, VariableList&) { return false; }
