#pragma once

#include <string>

#include "database/Database.h"

/// The type that a data type text gives a column: "varchar(50) NOT NULL" is varchar, 50, NOT
/// NULL. Names are taken in lower case and the usual synonyms are made one ("character varying"
/// is varchar, "int" is integer); clauses other than NOT NULL (a character set, a default) do not
/// count. The name of the result is empty.
DbColumn ColumnTypeOf(const std::string& dataType);

/// Whether the two columns have the same type name, length and NULL rule.
bool SameColumnType(const DbColumn& a, const DbColumn& b);

/// The type as a data type text: "varchar(50) NULL", "integer NOT NULL".
std::string DescribeColumnType(const DbColumn& column);
