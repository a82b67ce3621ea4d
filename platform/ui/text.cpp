/*
 * Lays text out as one quad per visible character, using fixed widths instead of font metrics.
 * Decode turns UTF-8 into code points and Split cuts them into lines, for both preferredSize and
 * OnPopulateMesh, so measured and drawn text agree. Lines break only at a newline; nothing wraps
 * to the rectangle's width.
 */
#include "platform/ui/text.h"

#include <algorithm>

#include "platform/registry.h"

namespace pf {

PF_COMPONENT(Text) {
    r.Field("text", &Text::text);
    r.Field("color", &Text::color);
    r.Field("raycastTarget", &Text::raycastTarget);
    r.Field("fontSize", &Text::fontSize);
    r.Field("alignment", &Text::alignment);
    r.Field("fontStyle", &Text::fontStyle);
    r.Field("lineSpacing", &Text::lineSpacing);
    r.Field("font", &Text::font);
}

namespace {
// Code points of a UTF-8 string; a stray continuation byte counts as a character of its own.
std::vector<uint32_t> Decode(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xE4 starts a sequence of three bytes.
        int n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the string is read as single bytes, which keeps the
        // loop below inside the string.
        if (i + static_cast<size_t>(n) > s.size()) n = 1;
        // The mask drops the length bits. For E4 BD A0 it keeps 4, and adding six bits from each
        // following byte gives 0x4F60.
        uint32_t cp = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

// Code points from 0x2E80 on, where the East Asian blocks begin, take a full em and the rest half.
// At size 20 that is 20 against 10.
float Advance(uint32_t cp, float em) { return cp >= 0x2E80 ? em : em * 0.5f; }
float LineHeight(int size, float spacing) { return static_cast<float>(size) * 1.2f * spacing; }

struct Lines {
    // Starts with one empty line, so back() is valid and empty text still has the height of a
    // line.
    std::vector<std::vector<uint32_t>> lines{{}};
    float widest = 0.0f;
};

Lines Split(const std::string& text, float em) {
    Lines l;
    float w = 0.0f;
    for (uint32_t cp : Decode(text)) {
        if (cp == '\n') {
            l.lines.emplace_back();
            w = 0.0f;
            continue;
        }
        l.lines.back().push_back(cp);
        w += Advance(cp, em);
        l.widest = std::max(l.widest, w);
    }
    return l;
}
}  // namespace

int Text::CharacterCount(const std::string& utf8) { return static_cast<int>(Decode(utf8).size()); }

Vector2 Text::preferredSize() const {
    const float em = static_cast<float>(fontSize);
    Lines l = Split(text, em);
    return {l.widest, LineHeight(fontSize, lineSpacing) * static_cast<float>(l.lines.size())};
}

// Stores the new values as it reports them, so each change is reported once. Another field that
// affects the layout must be added to both the comparison and the copies.
bool Text::MeshInputsChanged() {
    if (text == lastText_ && fontSize == lastSize_ && alignment == lastAlign_ && lineSpacing == lastSpacing_) return false;
    lastText_ = text;
    lastSize_ = fontSize;
    lastAlign_ = alignment;
    lastSpacing_ = lineSpacing;
    return true;
}

void Text::OnPopulateMesh(std::vector<UIVertex>& out, const Rect& r) {
    const float em = static_cast<float>(fontSize);
    const float lh = LineHeight(fontSize, lineSpacing);
    Lines l = Split(text, em);
    const int a = static_cast<int>(alignment);
    // The alignment counts along rows of three: 5 gives column 2 and row 1, so right and middle.
    // The division must stay an integer one.
    const float hx = (a % 3) * 0.5f, vy = (a / 3) * 0.5f;  // 0 left/upper, 0.5 centre, 1 right/lower
    const float total = lh * static_cast<float>(l.lines.size());
    // y grows upward. At vy 1 this becomes r.y + total, which puts the last line on the bottom
    // edge; text taller than the rectangle overflows, evenly on both sides when centred.
    float top = r.y + r.height - (r.height - total) * vy;
    const Color32 c = Color32::From(color);
    for (const auto& line : l.lines) {
        float width = 0.0f;
        for (uint32_t cp : line) width += Advance(cp, em);
        float x = r.x + (r.width - width) * hx;
        // Centres the em box in its line: at size 20 and spacing 1 the line is 24 high, leaving 2
        // above and below.
        const float y0 = top - lh + (lh - em) * 0.5f;
        for (uint32_t cp : line) {
            const float adv = Advance(cp, em);
            // Blanks draw nothing but still move x on.
            if (cp != ' ' && cp != '\t') AddQuad(out, {x, y0}, {x + adv, y0 + em}, c, {0, 0}, {1, 1});
            x += adv;
        }
        top -= lh;
    }
}

}  // namespace pf
