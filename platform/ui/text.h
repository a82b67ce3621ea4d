// Texts: a string drawn in the rectangle with a size, colour and alignment. Without a font renderer the mesh
// is a fixed-pitch stand-in (half an em per Latin character, a full em for wide ones, 1.2 em lines), enough
// for bounds, preferred sizes and vertex effects; a windowed renderer draws the string itself.
#pragma once

#include <string>

#include "platform/registry.h"
#include "platform/ui/graphic.h"

namespace pf {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    std::string font;  // a font name for the renderer

    // Characters (code points, not bytes).
    static int CharacterCount(const std::string& utf8);
    Vector2 preferredSize() const override;

protected:
    void OnPopulateMesh(std::vector<UIVertex>& out, const Rect& r) override;
    bool MeshInputsChanged() override;

private:
    std::string lastText_;
    int lastSize_ = -1;
    TextAnchor lastAlign_ = TextAnchor::UpperLeft;
    float lastSpacing_ = 0.0f;
};

}  // namespace pf

PF_ENUM_NAMES(pf::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight");
PF_ENUM_NAMES(pf::FontStyle, "Normal", "Bold", "Italic", "BoldAndItalic");
