// Reading and writing JSON text safely: outside files may be damaged or hostile, and outside text may not be
// UTF-8. Every reader of a data file and every writer of a log or record goes through these two.
#pragma once

#include <string>

#include "platform/json.h"

namespace pf {

// Deeper documents are refused before they are built (building and copying recurse).
constexpr int kMaxJsonDepth = 200;

// Parses TEXT into OUT. False with "line L, column C: why" on a syntax error or too deep a nesting.
bool ParseJson(const std::string& text, Json& out, std::string& error);

// False with "line L, column C: nested deeper than ..." when TEXT nests beyond the limit.
bool CheckJsonDepth(const std::string& text, std::string& error);

// One line of JSON (or indented, like Json::dump) that never throws: in strings and keys, each byte that is
// not valid UTF-8 is written as the text "\xNN", so nothing is lost and the line stays valid JSON.
std::string DumpJson(const Json& j, int indent = -1, char indentChar = ' ');

// S with every byte that is not part of a valid UTF-8 sequence replaced by the text "\xNN".
std::string EscapeInvalidUtf8(const std::string& s);
bool IsValidUtf8(const std::string& s);

}  // namespace pf
