/*
 * Builds shader programs, reports GL errors and turns pixels into textures for the drawing code. A
 * shader or program that fails is logged and comes back as 0 instead of stopping the run. Upload
 * converts float pixels to bytes and hands them to UploadRgba, as White does with its single
 * pixel. The white texture is shared between callers, so ForgetContext has to run while its
 * context is still current.
 */
#include "platform/window/gl_util.h"

#include <cstdio>
#include <vector>

#include "platform/log.h"

namespace pf::gl {
namespace {
GLuint Compile(GLenum kind, const char* src, const char* name) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        LogError(std::string("GL: the ") + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader of " +
                 name + " does not compile: " + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

std::unordered_set<std::string>& reported() {
    static std::unordered_set<std::string> r;
    return r;
}

GLuint g_white = 0;
}  // namespace

GLuint Program(const char* name, const char* vertex, const char* fragment) {
    GLuint v = Compile(GL_VERTEX_SHADER, vertex, name), f = Compile(GL_FRAGMENT_SHADER, fragment, name);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader attached to a program is only marked for deletion here and goes with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(p, sizeof info, nullptr, info);
        LogError(std::string("GL: the program ") + name + " does not link: " + info);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void Check(const std::string& what) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) return;
    // Empties the remaining error flags before the test for repeats; otherwise they would be
    // blamed on the next thing checked. Only the first code is logged.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!reported().insert(what).second) return;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", e);
    LogError(std::string("GL error ") + code + " while drawing " + what);
}

GLuint UploadRgba(const unsigned char* rgba, int width, int height, int pitchBytes) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row length counts pixels, so the pitch must be a multiple of 4 bytes. It is context-wide
    // state and is set back to 0 after the upload.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitchBytes / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

GLuint Upload(const Texture2D& tex) {
    const int w = tex.width(), h = tex.height();
    if (w <= 0 || h <= 0) return White();
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    const auto& src = tex.GetPixels();
    auto byte = [](float v) { return static_cast<unsigned char>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f); };
    // Bounded by both sizes: surplus source pixels are dropped and missing ones stay 0,
    // transparent black.
    for (size_t i = 0; i < src.size() && i * 4 + 3 < px.size(); ++i) {
        px[i * 4 + 0] = byte(src[i].r);
        px[i * 4 + 1] = byte(src[i].g);
        px[i * 4 + 2] = byte(src[i].b);
        px[i * 4 + 3] = byte(src[i].a);
    }
    return UploadRgba(px.data(), w, h, w * 4);
}

void ForgetContext() {
    if (g_white) glDeleteTextures(1, &g_white);
    // A stale name could belong to some other texture in the next context.
    g_white = 0;
}

GLuint White() {
    if (g_white && glIsTexture(g_white)) return g_white;
    const unsigned char px[4] = {255, 255, 255, 255};
    g_white = UploadRgba(px, 1, 1, 4);
    return g_white;
}

}  // namespace pf::gl
