// Images: a sprite (or plain colour) over the rectangle, drawn whole, nine-sliced by the sprite's border, or
// filled in part. Fill amounts are clamped to 0..1. Radial fills sweep by angle in the rectangle's own
// proportions, so a quarter of a Radial360 always covers one quadrant whatever the aspect.
#pragma once

#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace pf {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };  // Tiled draws as Simple
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin values, by fill method.
    enum class OriginHorizontal { Left, Right };
    enum class OriginVertical { Bottom, Top };
    enum class Origin90 { BottomLeft, TopLeft, TopRight, BottomRight };
    enum class Origin180 { Bottom, Left, Top, Right };
    enum class Origin360 { Bottom, Right, Top, Left };

    SpriteRef sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;       // sliced: draw the middle
    bool preserveAspect = false;  // simple and filled: keep the sprite's proportions inside the rectangle

    float fillAmount() const { return Mathf::Clamp01(fillAmount_); }
    void SetFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }

    // Sizes the rectangle to the sprite's pixels (anchors drawn together at anchorMin); nothing without one.
    void SetNativeSize();
    Vector2 preferredSize() const override;

protected:
    void OnPopulateMesh(std::vector<UIVertex>& out, const Rect& r) override;
    bool MeshInputsChanged() override;

private:
    friend struct ImageFields;
    float PixelsPerUnit() const;
    void Filled(std::vector<UIVertex>& out, const Rect& r, Color32 c, Vector4 uv) const;
    void Radial(std::vector<UIVertex>& out, const Rect& r, Color32 c, Vector4 uv) const;
    void Sliced(std::vector<UIVertex>& out, const Rect& r, Color32 c) const;

    float fillAmount_ = 1.0f;
    struct Inputs {
        const Sprite* sprite = nullptr;
        Type type = Type::Simple;
        FillMethod method = FillMethod::Radial360;
        int origin = 0;
        bool clockwise = true, center = true, aspect = false;
        float amount = 1.0f;
        bool operator==(const Inputs&) const = default;
    } last_;
};

}  // namespace pf

PF_ENUM_NAMES(pf::Image::Type, "Simple", "Sliced", "Tiled", "Filled");
PF_ENUM_NAMES(pf::Image::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360");
