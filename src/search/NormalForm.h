#pragma once

#include <string>
#include <string_view>

/// The duplicate test's normal form, made fast (the rule itself reads in NormalFormRule.h): the
/// lines of the text, cut at LF with a CR right before it belonging to the line end, each
/// without the spaces at its start and end (a tab ends such a run) and then without any tab,
/// each line end made one LF.
std::string NormalizeLines(std::string_view text);

/// NormalizeLines into `normal`, whose memory is used again.
void NormalizeLinesInto(std::string_view text, std::string& normal);
