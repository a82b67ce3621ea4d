// Effects over the lit scene, as soft round puffs: scorch marks on the ground, smoke and debris blended over
// what is behind, then fire and sparks added onto it. Every puff follows from the effect's age alone, so a
// picture at a given game time is the same on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/camera.h"
#include "platform/render/effect_style.h"
#include "platform/time.h"
#include "platform/window/gl_util.h"
#include "platform/window/renderer.h"

namespace pf {
namespace {

// A fixed scatter per effect and particle: the same blast looks the same each frame.
float Scatter(uint32_t seed, int i, int k) {
    // Unsigned products wrap by definition, so the hash gives the same bits on every run.
    uint32_t h = seed * 747796405u + static_cast<uint32_t>(i) * 2891336453u + static_cast<uint32_t>(k) * 277803737u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    // The low 24 bits fit a float exactly, so the result is at least 0 and stays below 1: the
    // largest, 16777215 / 16777216, does not round up.
    return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

// Hashes the bit patterns of x and z; the height does not count. Two effects at the same x and z
// scatter alike, and the seed is taken anew each frame, so an effect must stand still for its
// puffs to keep their places.
uint32_t SeedOf(Vector3 at) {
    uint32_t x = 0, z = 0;
    std::memcpy(&x, &at.x, 4);
    std::memcpy(&z, &at.z, 4);
    return x * 73856093u ^ z * 19349663u;
}

Color Mix(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

constexpr float kTrailSpacing = 0.35f;  // trail puffs per world unit of flight, as a fraction of the trail's size

}  // namespace

// Rebuilds the vertices for one frame, ahead of DrawEffects. puffs_ ends up in three runs: scorch
// marks up to craterVerts_, blended puffs up to blendVerts_, then the added glow. DrawEffects
// relies on these bounds, so nothing may be pushed out of turn.
void Renderer::BuildEffects(const Camera& cam) {
    puffs_.clear();
    glow_.clear();
    craterVerts_ = blendVerts_ = 0;
    const Vector3 right = cam.transform()->right(), up = cam.transform()->up();
    auto quad = [](std::vector<PuffVertex>& out, const Vector3 (&p)[4], Color col) {
        const Vector2 uv[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (int i : {0, 1, 2, 2, 3, 0}) out.push_back({p[i].x, p[i].y, p[i].z, uv[i].x, uv[i].y, col.r, col.g, col.b, col.a});
    };
    // Spans the quad along the camera's right and up, so that it faces the view from anywhere. A
    // puff with an alpha of about 1/255 or less adds no vertices, which also drops those faded to
    // 0.
    auto billboard = [&](std::vector<PuffVertex>& out, Vector3 c, float size, Color col) {
        if (col.a <= 0.004f || size <= 0.0f) return;
        const Vector3 r = right * (size * 0.5f), u = up * (size * 0.5f);
        const Vector3 p[4] = {c - r - u, c - r + u, c + r + u, c + r - u};
        quad(out, p, col);
    };
    auto decal = [&](Vector3 c, float size, Color col) {
        const float h = size * 0.5f;
        const Vector3 p[4] = {c + Vector3{-h, 0, -h}, c + Vector3{-h, 0, h}, c + Vector3{h, 0, h}, c + Vector3{h, 0, -h}};
        quad(puffs_, p, col);
    };
    auto smoke = [&](Vector3 c, float size, Color col) { billboard(puffs_, c, size, col); };
    auto fire = [&](Vector3 c, float size, Color col) { billboard(glow_, c, size, col); };

    // Scorch marks: a wide brown burn with a black core.
    for (const Crater& c : craters_) {
        // The two heights keep the marks clear of a ground at the crater's own height. Depth is
        // not written for them, so it is the push order that puts the black core over the brown
        // burn.
        decal(c.at + Vector3{0, 0.03f, 0}, c.size * 1.5f, {0.2f, 0.15f, 0.1f, 0.55f});
        decal(c.at + Vector3{0, 0.04f, 0}, c.size * 0.8f, {0.05f, 0.04f, 0.03f, 0.85f});
    }
    craterVerts_ = puffs_.size();

    const float now = Time::time();
    for (EffectStyle* e : effects_) {
        if (!e->alive() || e->kind != EffectStyle::Kind::Trail) continue;
        auto it = std::find_if(trails_.begin(), trails_.end(), [e](const Trail& t) { return t.of == e; });
        if (it == trails_.end()) {
            // Size and duration are copied because the smoke goes on fading after the effect
            // itself is gone. The floor of 0.05 s keeps the later division by the duration finite.
            trails_.push_back({e, {}, e->size, std::max(0.05f, e->duration)});
            // push_back may move the storage, which makes the old iterator invalid.
            it = trails_.end() - 1;
        }
        const Vector3 at = e->transform()->position();
        if (it->points.empty()) {
            it->points.push_back({at, now});
            continue;
        }
        // Fast shells move far in a frame: fill the gap so the trail stays unbroken.
        const TrailPoint last = it->points.back();
        const float gap = (at - last.at).magnitude(), step = std::max(0.05f, it->size * kTrailSpacing);
        // A move shorter than one step gives n = 0: no point is added, and the gap keeps growing
        // from the same last point until it is long enough. With size 1 the step is 0.35, so a
        // move of 2 units gives 5 points 0.4 apart. Beyond 24 the points are spread wider instead.
        const int n = std::min(24, static_cast<int>(gap / step));
        for (int i = 1; i <= n; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(n);
            it->points.push_back({Vector3::LerpUnclamped(last.at, at, f), last.born + (now - last.born) * f});
        }
    }
    for (Trail& tr : trails_) {
        // Drops points past their time, and points born after now, which are left over when the
        // game clock has gone back. What remains has an age within the duration, so k below stays
        // in 0..1.
        tr.points.erase(std::remove_if(tr.points.begin(), tr.points.end(),
                                       [&](const TrailPoint& p) { return now - p.born > tr.duration || p.born > now; }),
                        tr.points.end());
        for (const TrailPoint& p : tr.points) {
            const float k = (now - p.born) / tr.duration;
            const float g = 0.78f + 0.12f * k;
            smoke(p.at + Vector3{0, tr.size * 0.6f * k, 0}, tr.size * (0.5f + 1.6f * k), {g, g, g, 0.45f * (1 - k)});
        }
        if (tr.of.alive() && !tr.points.empty()) {
            fire(tr.points.back().at, tr.size * 0.9f, {1.0f, 0.6f, 0.2f, 0.9f});
            fire(tr.points.back().at, tr.size * 0.45f, {1.0f, 0.95f, 0.7f, 1.0f});
        }
    }
    // A trail goes only when its effect is dead and its last point has faded, so the smoke
    // outlasts the shell.
    trails_.erase(std::remove_if(trails_.begin(), trails_.end(),
                                 [](const Trail& t) { return !t.of.alive() && t.points.empty(); }),
                  trails_.end());

    for (EffectStyle* e : effects_) {
        if (!e->alive() || e->kind == EffectStyle::Kind::Trail) continue;
        const float age = e->age(), dur = std::max(0.05f, e->duration);
        if (age > dur) continue;
        const float t = age / dur;
        const Vector3 at = e->transform()->position();
        const float s = e->size;
        const uint32_t seed = SeedOf(at);
        switch (e->kind) {
        // Blended puffs are drawn in push order, so the order of these blocks matters: dust over
        // smoke, then debris, the fireball and the sparks. The fire calls go to glow_ and are
        // added after all of them.
        case EffectStyle::Kind::Explosion: {
            // Smoke: dark at first, rising and paling as it thins out.
            const float smokeStart = 0.08f * dur;
            if (age > smokeStart) {
                // With a duration of 1 s the smoke starts at 0.08 s, is fully faded in at 0.23 s,
                // and k0 runs from 0 to 1 over the remaining 0.92 s.
                const float k0 = (age - smokeStart) / (dur - smokeStart);
                const float fadeIn = Mathf::Clamp01((age - smokeStart) / 0.15f);
                for (int i = 0; i < 10; ++i) {
                    const float a = Scatter(seed, i, 0) * 6.2832f, spread = 0.2f + 0.35f * Scatter(seed, i, 1);
                    const float k = Mathf::Clamp01(k0 * (0.8f + 0.4f * Scatter(seed, i, 2)));
                    const Vector3 off{std::cos(a) * s * spread * (0.5f + k), s * (0.15f + (0.5f + 0.6f * Scatter(seed, i, 3)) * k),
                                      std::sin(a) * s * spread * (0.5f + k)};
                    const float g = 0.16f + 0.3f * k;
                    smoke(at + off, s * (0.35f + 0.6f * k), {g, g * 0.97f, g * 0.94f, 0.8f * fadeIn * (1 - k)});
                }
            }
            // Dust thrown out along the ground.
            for (int i = 0; i < 8; ++i) {
                // 0.785 is about an eighth of a turn, so each of the eight puffs gets its own
                // sector and only its place within that is random.
                const float a = (static_cast<float>(i) + Scatter(seed, i, 4)) * 0.785f;
                const float k = Mathf::Clamp01(t * 1.6f);
                const Vector3 off{std::cos(a) * s * 0.6f * k, s * 0.08f, std::sin(a) * s * 0.6f * k};
                smoke(at + off, s * (0.2f + 0.3f * k), {0.5f, 0.44f, 0.34f, 0.55f * (1 - k)});
            }
            // Debris: dark chunks thrown up that fall back and lie until the end.
            for (int i = 0; i < 10; ++i) {
                const float a = Scatter(seed, i, 5) * 6.2832f, out = s * (0.6f + 0.9f * Scatter(seed, i, 6));
                const float rise = s * (1.6f + 1.6f * Scatter(seed, i, 7)), g = s * 4.0f;
                // The time at which rise * t - g * t * t / 2 is back at 0. The size cancels out:
                // it is 0.8 s for the slowest chunk and below 1.6 s for the fastest. Holding ta
                // there stops the sideways motion as well, so the chunk lies where it fell.
                const float land = 2.0f * rise / g;
                const float ta = std::min(age, land);
                const Vector3 off{std::cos(a) * out * ta, std::max(0.0f, rise * ta - 0.5f * g * ta * ta), std::sin(a) * out * ta};
                smoke(at + off + Vector3{0, s * 0.02f, 0}, s * 0.07f, {0.12f, 0.1f, 0.08f, Mathf::Clamp01((1 - t) * 3.0f)});
            }
            // Fireball: white-hot, then orange, then a dull red as it swells and dies.
            const float fb = age / (0.25f * dur + 0.12f);
            if (fb < 1.0f) {
                const Color hot{1.0f, 0.78f, 0.3f, 1.0f}, orange{1.0f, 0.45f, 0.1f, 1.0f}, red{0.6f, 0.15f, 0.05f, 1.0f};
                // Both halves give orange at fb = 0.5, so the colour does not jump.
                const Color body = fb < 0.5f ? Mix(hot, orange, fb * 2) : Mix(orange, red, fb * 2 - 1);
                smoke(at + Vector3{0, s * 0.25f, 0}, s * (0.45f + 0.55f * fb), {body.r, body.g * 0.8f, body.b, 0.9f * (1 - fb)});
                for (int i = 0; i < 6; ++i) {
                    const float a = Scatter(seed, i, 8) * 6.2832f, r = s * 0.18f * (0.3f + fb);
                    const Vector3 off{std::cos(a) * r, s * (0.2f + 0.2f * Scatter(seed, i, 9) + 0.2f * fb), std::sin(a) * r};
                    fire(at + off, s * (0.3f + 0.4f * fb) * (0.8f + 0.4f * Scatter(seed, i, 10)),
                         {body.r, body.g * 0.85f, body.b, 0.45f * (1 - fb)});
                }
                fire(at + Vector3{0, s * 0.25f, 0}, s * 0.4f * (1 - fb * 0.5f), {1.0f, 0.85f, 0.5f, 0.6f * std::max(0.0f, 1 - fb * 2.5f)});
            }
            // Sparks: bright specks on short arcs, each with a fainter one just behind for a streak. Blended, not
            // added, so they stay orange over grass.
            for (int i = 0; i < 16; ++i) {
                const float life = 0.35f + 0.45f * Scatter(seed, i, 11);
                if (age > life) continue;
                // el is the angle above the ground, 0.3 to 1.4 radians, so every spark starts
                // upwards. dir has length 1, which leaves the speed to v.
                const float a = Scatter(seed, i, 12) * 6.2832f, el = 0.3f + 1.1f * Scatter(seed, i, 13);
                const float v = s * (1.5f + 2.0f * Scatter(seed, i, 14)), g = s * 2.5f;
                const Vector3 dir{std::cos(a) * std::cos(el), std::sin(el), std::sin(a) * std::cos(el)};
                const float fade = 1 - age / life;
                for (int j = 0; j < 2; ++j) {
                    // The second speck is the same spark 0.025 s earlier; the floor of 0 keeps it
                    // at the start until then.
                    const float ta = std::max(0.0f, age - 0.025f * static_cast<float>(j));
                    const Vector3 p = at + dir * (v * ta) + Vector3{0, s * 0.2f - 0.5f * g * ta * ta, 0};
                    smoke(p, s * 0.05f * (1.0f - 0.3f * static_cast<float>(j)), {1.0f, 0.78f, 0.3f, fade * (j ? 0.5f : 1.0f)});
                }
            }
            break;
        }
        case EffectStyle::Kind::Flash: {
            const Color c = e->color;
            if (e->smoke) {
                // The gun's smoke: a few puffs drifting up and spreading while the flash dies.
                for (int i = 0; i < 4; ++i) {
                    const float k = Mathf::Clamp01(t * (0.8f + 0.3f * Scatter(seed, i, 0)));
                    const float a = Scatter(seed, i, 1) * 6.2832f;
                    const Vector3 off{std::cos(a) * s * 0.3f * k, s * (0.1f + 0.6f * k), std::sin(a) * s * 0.3f * k};
                    smoke(at + off, s * (0.4f + 0.8f * k), {0.55f, 0.55f, 0.53f, 0.6f * (1 - k)});
                }
            }
            const float ft = Mathf::Clamp01(age / std::min(0.3f, dur));
            if (ft < 1.0f) {
                smoke(at + Vector3{0, s * 0.3f, 0}, s * (0.6f + 0.8f * ft), {c.r, c.g, c.b, c.a * (1 - ft)});
                // Bright flashes glow; dark ones (a hit's blood) stay plain.
                if (c.r + c.g + c.b > 1.5f)
                    fire(at + Vector3{0, s * 0.3f, 0}, s * (0.3f + 0.4f * ft), {1, 1, 0.9f, 1 - ft});
            }
            break;
        }
        case EffectStyle::Kind::Smoke:
            for (int i = 0; i < 7; ++i) {
                const float a = static_cast<float>(i) * 0.897f;
                // The puffs set off one after another and wait at k = 0 until then. The first has
                // faded at t = 0.77, the last at about 0.95, so nothing is left to cut off when
                // the effect ends.
                const float k = Mathf::Clamp01(t * 1.3f - static_cast<float>(i) * 0.04f);
                const Vector3 off{std::cos(a) * s * 0.35f * (0.4f + k), s * (0.2f + 0.9f * k), std::sin(a) * s * 0.35f * (0.4f + k)};
                const float g = 0.35f + 0.05f * static_cast<float>(i % 3);
                smoke(at + off, s * (0.5f + 0.6f * k), {g, g, g, 0.7f * (1 - k)});
            }
            break;
        case EffectStyle::Kind::Splash:
            for (int i = 0; i < 6; ++i) {
                const float a = static_cast<float>(i) * 1.047f;
                const Vector3 off{std::cos(a) * s * 0.3f * t, s * 0.8f * std::sin(t * Mathf::PI), std::sin(a) * s * 0.3f * t};
                smoke(at + off, s * 0.4f, {0.8f, 0.9f, 1.0f, 0.8f * (1 - t)});
            }
            break;
        case EffectStyle::Kind::Trail:
            break;
        }
    }
    // The list is used up, so effects have to be entered again for the next frame. trails_ stays,
    // since its points outlive a frame.
    effects_.clear();
    blendVerts_ = puffs_.size();
    // blendVerts_ has to be taken before the glow is appended, or the added puffs would be blended
    // like smoke.
    puffs_.insert(puffs_.end(), glow_.begin(), glow_.end());
}

void Renderer::DrawEffects(const Matrix4x4& viewProj) {
    if (puffs_.empty()) return;
    const size_t craterVerts = craterVerts_, blendVerts = blendVerts_;

    glUseProgram(puffProgram_);
    glUniformMatrix4fv(glGetUniformLocation(puffProgram_, "uMvp"), 1, GL_FALSE, viewProj.m);
    glBindVertexArray(puffVao_);
    glBindBuffer(GL_ARRAY_BUFFER, puffVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(puffs_.size() * sizeof(PuffVertex)), puffs_.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    // The separate alpha factors keep an opaque target opaque: a + 1 * (1 - a) = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Puffs are tested against the scene's depth but write none, so solid things hide them while
    // they do not cut into one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    if (craterVerts) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -1.0f);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(craterVerts));
        glDisable(GL_POLYGON_OFFSET_FILL);
        ++drawCalls_;
    }
    if (blendVerts > craterVerts) {
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(craterVerts), static_cast<GLsizei>(blendVerts - craterVerts));
        ++drawCalls_;
    }
    if (puffs_.size() > blendVerts) {
        // Fire adds light; the target's alpha is left as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(blendVerts), static_cast<GLsizei>(puffs_.size() - blendVerts));
        ++drawCalls_;
    }
    // Depth writes must be back on before the next frame, since glClear leaves the depth buffer
    // alone while they are off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
    gl::Check("the effects");
}

}  // namespace pf
