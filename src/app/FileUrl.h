#pragma once

#include <string>

/// A path as a file manager hands it over, turned into the path itself: "file:///srv/a%20b.tbt"
/// (or "file://localhost/srv/a%20b.tbt") gives "/srv/a b.tbt", each %XX its byte. Any other
/// text, a file URL naming another host included, comes back unchanged.
std::string LocalPathOfFileUrl(const std::string& text);
