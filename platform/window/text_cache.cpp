/*
 * Renders strings with SDL_ttf and keeps the results as GL textures, looked up by text, size,
 * style, wrap width and alignment. The constructor finds the font files and opens one font, which
 * decides ready(). Get returns a stored entry or renders a new one through Font and stamps it with
 * the current frame; EndFrame advances that frame count and drops entries whose stamp is too old.
 * Creating and deleting textures needs the GL context current, so the cache has to be destroyed
 * before the context.
 */
#include "platform/window/text_cache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/log.h"
#include "platform/window/gl_util.h"

namespace pf {
namespace {
const char* const kRegular[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
const char* const kBold[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"};

std::string FirstExisting(const char* const* paths, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (std::filesystem::exists(paths[i])) return paths[i];
    return {};
}
// An entry last used at frame 10 survives while the count is at most 130 and goes at 131.
constexpr long kKeepFrames = 120;
}  // namespace

TextCache::TextCache() {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        LogError(std::string("text: SDL_ttf does not start: ") + TTF_GetError());
        return;
    }
    regularPath_ = FirstExisting(kRegular, 2);
    boldPath_ = FirstExisting(kBold, 2);
    // Without the bold file, bold text is drawn with the regular one.
    if (boldPath_.empty()) boldPath_ = regularPath_;
    if (regularPath_.empty()) {
        LogError("text: the DejaVu Sans font is not installed (fonts-dejavu-core); texts are not drawn");
        return;
    }
    regular_ = Font(16, false);
}

TextCache::~TextCache() {
    for (auto& [k, e] : entries_)
        if (e.texture) glDeleteTextures(1, &e.texture);
    // Fonts are closed before TTF_Quit, which ends the library they belong to. regular_ is one of
    // these entries and needs no closing of its own.
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
}

_TTF_Font* TextCache::Font(int pixelSize, bool bold) {
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), pixelSize);
    if (!f) LogError(std::string("text: cannot open the font: ") + TTF_GetError());
    // A null is stored as well, so a size that fails to open is logged once and not retried.
    fonts_[key] = f;
    return f;
}

// The reference stays valid while other strings are added, since map entries do not move, but
// EndFrame may erase the entry. Use it within the frame.
const TextCache::Entry& TextCache::Get(const std::string& text, int pixelSize, bool bold, bool italic, int wrapWidth,
                                       Align align) {
    static const Entry kNone;
    if (!ready() || text.empty() || pixelSize <= 0) return kNone;
    // Capped before the key is built, so requests for 400 and 500 pixels share one entry.
    pixelSize = std::min(pixelSize, 400);
    Key key{text, pixelSize, bold, italic, wrapWidth, static_cast<int>(align)};
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second;
    }
    Entry e;
    e.lastUsed = frame_;
    TTF_Font* font = Font(pixelSize, bold);
    if (font) {
        // The font object is shared by upright and italic text and by the three alignments, so
        // both settings are made again before each rendering.
        TTF_SetFontStyle(font, italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL);
        TTF_SetFontWrappedAlign(font, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                               : TTF_WRAPPED_ALIGN_RIGHT);
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth)));
        if (s) {
            // SDL_ttf gives ARGB8888; GL wants RGBA bytes, rows bottom first.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(s);
            if (rgba) {
                std::vector<unsigned char> flipped(static_cast<size_t>(rgba->w) * rgba->h * 4);
                const auto* src = static_cast<const unsigned char*>(rgba->pixels);
                for (int y = 0; y < rgba->h; ++y)
                    std::memcpy(&flipped[static_cast<size_t>(rgba->h - 1 - y) * rgba->w * 4], src + y * rgba->pitch,
                                static_cast<size_t>(rgba->w) * 4);
                e.texture = gl::UploadRgba(flipped.data(), rgba->w, rgba->h, rgba->w * 4);
                e.width = rgba->w;
                e.height = rgba->h;
                SDL_FreeSurface(rgba);
            }
        }
    }
    // A failed rendering is stored too, with texture 0, so it is not repeated each frame while the
    // string is in use.
    return entries_.emplace(std::move(key), e).first->second;
}

void TextCache::EndFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace pf
