#pragma once

// The duplicate test's rules written out plainly, one step of the rule to a line of code, for
// the fast searches (NormalForm.h, TabPlaces.h, TabFreeBlockSearch.h, NormalBlockSearch.h) to
// be tested against. Slow on purpose: read these first, the fast code only must agree.

#include <string>

#include "search/TabPlaces.h"

/// The normal form: the text cut at LF (a CR before it belongs to the line end), the spaces at
/// each line's edges dropped (a tab ends such a run), then every tab, the lines joined by LF.
std::string NormalFormByTheRule(const std::string& text);

/// Where the tabs of a text stand: each line cut as above, its spaces and tabs at both edges
/// dropped, and the rest searched for a tab.
TabPlaces TabPlacesByTheRule(const std::string& text);

/// The duplicate test: whether the block's normal form occurs in the text's; an empty normal
/// form of the block is found in any non-empty one.
bool ContainsBlockByTheRule(const std::string& text, const std::string& block);
