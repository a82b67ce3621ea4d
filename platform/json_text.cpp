/*
 * Guards JSON text in both directions. Reading measures bracket depth with a flat scan before any
 * document is built, and turns a syntax error into a message with line and column. Writing tries a
 * plain dump first and rebuilds the document, with invalid bytes spelled as text, only when that
 * throws. SequenceAt decides what is valid for both the check and the escaping.
 */
#include "platform/json_text.h"

#include <cstdint>

namespace pf {
namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0.
size_t SequenceAt(const std::string& s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    size_t len;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
    else return 0;
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // The smallest code point each length may carry, indexed by length. It refuses overlong forms:
    // C0 80 decodes to 0, below 0x80. Surrogates and values above 0x10FFFF are refused too.
    const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Rebuilds the value with its keys, because a bad byte in a key makes the dump throw as well;
// numbers, booleans and null pass through.
Json Escaped(const Json& j) {
    if (j.is_string()) return EscapeInvalidUtf8(j.get_ref<const std::string&>());
    if (j.is_array()) {
        Json out = Json::array();
        for (const auto& e : j) out.push_back(Escaped(e));
        return out;
    }
    if (j.is_object()) {
        Json out = Json::object();
        for (auto it = j.begin(); it != j.end(); ++it) out[EscapeInvalidUtf8(it.key())] = Escaped(it.value());
        return out;
    }
    return j;
}

// The line and column (from 1) of byte POS.
std::string Where(const std::string& text, size_t pos) {
    // Columns count bytes, so a two-byte character moves the column by two.
    size_t line = 1, col = 1;
    for (size_t i = 0; i < pos && i < text.size(); ++i) {
        if (text[i] == '\n') { ++line; col = 1; }
        else ++col;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Finds the first bracket deeper than the limit, outside strings. npos when there is none.
size_t TooDeep(const std::string& text) {
    // Both bracket kinds share one counter, and mismatches are left to the parser. With a limit of
    // 200, the 201st open bracket is the one returned.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

}  // namespace

bool IsValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = SequenceAt(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string EscapeInvalidUtf8(const std::string& s) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t n = SequenceAt(s, i);
        // Only one byte is consumed, so a valid character right after it survives: bytes E2 41
        // become \xe2 followed by A.
        if (n == 0) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            out += "\\x";
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
            ++i;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

std::string DumpJson(const Json& j, int indent, char indentChar) {
    try {
        return j.dump(indent, indentChar);
    } catch (const Json::type_error&) {
        // Only text that is not UTF-8 makes a dump throw.
        return Escaped(j).dump(indent, indentChar);
    }
}

bool CheckJsonDepth(const std::string& text, std::string& error) {
    if (const size_t at = TooDeep(text); at != std::string::npos) {
        // The number is written out here and must change with kMaxJsonDepth.
        error = Where(text, at) + ": nested deeper than 200 levels";
        return false;
    }
    return true;
}

bool ParseJson(const std::string& text, Json& out, std::string& error) {
    if (!CheckJsonDepth(text, error)) return false;
    try {
        out = Json::parse(text);
        return true;
    } catch (const Json::parse_error& e) {
        // The library counts bytes from 1; its own text repeats the place, so only the reason is kept.
        std::string why = e.what();
        if (const size_t colon = why.find(": "); colon != std::string::npos) why = why.substr(colon + 2);
        // Byte 3 becomes offset 2, reported as column 3 on the first line; the test keeps byte 0
        // from wrapping around.
        error = Where(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + why;
        return false;
    }
}

}  // namespace pf
