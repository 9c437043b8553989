#pragma once

/// The rows of a variable list and the operations on them.
class VariableList {};
