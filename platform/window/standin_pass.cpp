// The battle HUD's own widget stand-ins ("HudImage", "HudText": a picture or a label centred on the object's
// screen point) are drawn too, until that HUD moves onto the UI canvas. They are read through their registered
// fields, so the window does not depend on the game's code.
#include <cmath>
#include <cstring>

#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui/sprite.h"
#include "platform/window/gl_util.h"
#include "platform/window/renderer.h"

namespace pf {
namespace {

struct Widget {
    const Component* c;
    bool text;
};

// Collects depth first, a parent's widgets before its children's. DrawStandIns draws in this
// order, so children land on top of their parents. An inactive object cuts off its whole subtree.
void Gather(GameObject* go, std::vector<Widget>& out) {
    if (!go->activeInHierarchy()) return;
    for (const auto& c : go->components()) {
        if (!c->alive() || !c->enabled()) continue;
        const char* name = c->typeName();
        if (!name) continue;
        if (std::strcmp(name, "HudImage") == 0) out.push_back({c.get(), false});
        else if (std::strcmp(name, "HudText") == 0) out.push_back({c.get(), true});
    }
    Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) Gather(t->GetChild(i)->gameObject(), out);
}

// Reads a field by name through the type's registration. A missing type or field gives a null
// Json, which callers tell apart by checking the kind of value they expect.
Json FieldOf(const Component* c, const char* field) {
    const TypeInfo* info = c->type();
    const FieldInfo* f = info ? info->field(field) : nullptr;
    return f ? f->write(c) : Json();
}

// Anything but an array of three or more numbers means white; with exactly three, alpha is 1.
Color ColorOf(const Json& j) {
    if (!j.is_array() || j.size() < 3) return Color::white();
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f};
}

}  // namespace

void Renderer::DrawStandIns() {
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene) return;
    std::vector<Widget> widgets;
    for (GameObject* root : scene->GetRootGameObjects()) Gather(root, widgets);
    if (widgets.empty()) return;
    const Matrix4x4 ortho = ScreenOrtho();
    for (const Widget& w : widgets) {
        const Transform* t = w.c->transform();
        const Vector3 p = t->position(), s = t->lossyScale();
        const Color color = ColorOf(FieldOf(w.c, "color"));
        if (w.text) {
            const Json text = FieldOf(w.c, "text");
            if (!text.is_string() || text.get<std::string>().empty()) continue;
            // The font is 36 pixels at scale 1 and follows the vertical scale, but stays at 8 or
            // more: scale 0.5 gives 18, scale 0.1 gives 4 and is raised to 8.
            const int px = std::max(8, static_cast<int>(std::lround(36.0f * std::fabs(s.y))));
            // The box is 800 wide and two font sizes high, centred on the object's point: at 36
            // pixels it spans p.y - 36 to p.y + 36.
            DrawText(text.get<std::string>(), px, color, {p.x - 400.0f, p.y - px, 800.0f, 2.0f * px}, TextCache::Align::Center);
            continue;
        }
        const Json size = FieldOf(w.c, "size");
        const Json sprite = FieldOf(w.c, "sprite");
        const Json fill = FieldOf(w.c, "fillAmount");
        if (!size.is_array() || size.size() < 2) continue;
        const float sw = size[0].get<float>() * std::fabs(s.x), sh = size[1].get<float>() * std::fabs(s.y);
        // Without a numeric fill the picture is drawn whole.
        const float f = fill.is_number() ? Mathf::Clamp01(fill.get<float>()) : 1.0f;
        // A widget with no sprite is a plain rectangle: the white texture leaves just the vertex
        // colour.
        GLuint tex = gl::White();
        Vector4 uv{0, 0, 1, 1};
        if (sprite.is_string() && !sprite.get<std::string>().empty()) {
            // A sprite that does not load is drawn as nothing (the loader logs it once).
            std::shared_ptr<const Sprite> sp = Sprite::Load(sprite.get<std::string>());
            if (!sp) continue;
            tex = TextureFor(&sp->texture());
            uv = sp->uv();
            // The list holds a reference to the sprite past the end of this loop step, where the
            // local pointer goes away.
            standInSprites_.push_back(std::move(sp));
        } else if (color.a <= 0.0f) {
            continue;
        }
        // Fills run from the left, as the HUD's bars do.
        const float x0 = p.x - sw * 0.5f, y0 = p.y - sh * 0.5f, x1 = x0 + sw * f, y1 = y0 + sh;
        // The texture is cut at the same fraction as the quad, so a partial bar is cropped and not
        // squeezed: with sw 200 and f 0.25 the quad is 50 wide and shows the left quarter of the
        // sprite's uv range.
        const float u1 = uv.x + (uv.z - uv.x) * f;
        auto b = [](float v) { return static_cast<unsigned char>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
        const unsigned char cr = b(color.r), cg = b(color.g), cb = b(color.b), ca = b(color.a);
        UiBegin(ortho, tex, false, {});
        const UiVertex v[4] = {{x0, y0, 0, uv.x, uv.y, cr, cg, cb, ca},
                               {x0, y1, 0, uv.x, uv.w, cr, cg, cb, ca},
                               {x1, y1, 0, u1, uv.w, cr, cg, cb, ca},
                               {x1, y0, 0, u1, uv.y, cr, cg, cb, ca}};
        // Two triangles share the diagonal from corner 0 to corner 2.
        for (int i : {0, 1, 2, 2, 3, 0}) UiPush(v[i]);
    }
    if (standInSprites_.size() > 4096) standInSprites_.clear();
}

}  // namespace pf
