/*
 * Draws textures, triangles and rectangles through an SDL renderer, either into a memory surface
 * or a window, and brings its textures back after the device loses them. Callers own the textures;
 * the renderer lists them by plain pointer, and whichever side dies first unlinks the other. SDL
 * textures are made in `upload` alone, from pixels kept in main memory, so a restore can simply
 * run it again. While `lost_` is set, drawing calls do nothing. Render targets keep no pixels, so
 * their holders redraw them from the restore hooks.
 */
#include "platform/render/Renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/render/PixelScaler.h"

namespace platform::render {

namespace {

SDL_BlendMode toSdl(Blend b) {
    switch (b) {
        case Blend::None: return SDL_BLENDMODE_NONE;
        case Blend::Add: return SDL_BLENDMODE_ADD;
        case Blend::Multiply: return SDL_BLENDMODE_MUL;
        case Blend::Normal: break;
    }
    return SDL_BLENDMODE_BLEND;
}

// The GL_RENDERER text of an OpenGL renderer just created (its context is
// current); empty for other drivers.
std::string glRendererOf(const SDL_RendererInfo& info) {
    // Comparing six characters also accepts the OpenGL ES drivers, whose names start the same way.
    if (!info.name || std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) return "";
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Rounds 0..1 to 0..255, so 0.5 gives 128. The negated test also turns NaN into 0, which a plain
// `v <= 0` would let through to the cast.
uint8_t toByte(float v) {
    if (!(v > 0.f)) return 0;
    if (v >= 1.f) return 255;
    return static_cast<uint8_t>(v * 255.f + 0.5f);
}

}  // namespace

// A render target has no kept pixels and yields the shared empty buffer. Don't hold the reference
// across `updateTexture`, which drops this texture's share of the old buffer.
const codec::PixelBuffer& GpuTexture::pixels() const {
    static const codec::PixelBuffer none;
    return source_ ? *source_ : none;
}

GpuTexture::~GpuTexture() {
    // Runs before the SDL texture goes, so a texture still set as the target is unset first. Once
    // the renderer has died both pointers are null and nothing happens here.
    if (owner_) owner_->forget(this);
    if (tex_) SDL_DestroyTexture(tex_);
}

std::unique_ptr<Renderer> Renderer::createHeadless(int width, int height) {
    if (width <= 0 || height <= 0) {
        SDL_Log("Renderer: bad headless size %dx%d", width, height);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        SDL_Log("Renderer: cannot create a %dx%d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        SDL_Log("Renderer: cannot create the software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<Renderer> out(new Renderer());
    // The software renderer draws straight into this surface, so the surface has to stay until the
    // renderer is destroyed.
    out->surface_ = surface;
    out->renderer_ = r;
    out->software_ = true;
    return out;
}

bool Renderer::isSoftwareRasteriser(const std::string& glRenderer) {
    std::string lower = glRenderer;
    // Lower case makes the search below ignore case, so "Software Rasterizer" matches too. The
    // unsigned char parameter matters because `tolower` is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window, bool accelerated) {
    if (!window) return nullptr;
    SDL_Renderer* r = nullptr;
    bool software = true;
    if (accelerated) {
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (r) {
            SDL_RendererInfo info;
            software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
            const std::string gl = software ? "" : glRendererOf(info);
            if (!gl.empty() && isSoftwareRasteriser(gl)) {
                SDL_Log("Renderer: OpenGL draws on the processor here (%s): using the software renderer", gl.c_str());
                // SDL allows one renderer per window, so this one has to go before the software
                // one can be made. The null then leads into the fallback below, the same path as a
                // failed creation.
                SDL_DestroyRenderer(r);
                r = nullptr;
            }
        }
    }
    if (!r) {
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        software = true;
    }
    if (!r) {
        SDL_Log("Renderer: cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Renderer> out(new Renderer());
    out->window_ = window;
    out->renderer_ = r;
    out->software_ = software;
    return out;
}

Renderer::~Renderer() {
    // Textures may outlive the renderer; they must not reach back into it.
    for (GpuTexture* t : textures_) {
        // With both pointers cleared, a surviving texture's destructor neither frees the SDL
        // texture again nor calls `forget`.
        if (t->tex_) SDL_DestroyTexture(t->tex_);
        t->tex_ = nullptr;
        t->owner_ = nullptr;
    }
    textures_.clear();
    // Destroyed before the surface it may be drawing into. The window is left alone, as it belongs
    // to the caller.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

int Renderer::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

std::string Renderer::driverInfo() const {
    if (lost_) return "Disposed";
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
    std::string s = info.name;
    s += (info.flags & SDL_RENDERER_SOFTWARE) ? " (software)" : " (accelerated)";
    return s;
}

// Makes the SDL texture afresh, freeing the old one first, so it can be called repeatedly. On
// failure or while lost `tex_` stays null, which the drawing calls take as nothing to draw.
SDL_Texture* Renderer::upload(GpuTexture& t) {
    if (t.tex_) SDL_DestroyTexture(t.tex_);
    t.tex_ = nullptr;
    if (lost_) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         t.target_ ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC,
                                         t.w_, t.h_);
    if (!tex) {
        SDL_Log("Renderer: cannot create a %dx%d texture: %s", t.w_, t.h_, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    if (!t.target_ && t.source_ && !t.source_->empty()) {
        if (t.srcW_ == t.w_ && t.srcH_ == t.h_) {
            SDL_UpdateTexture(tex, nullptr, t.source_->data(), t.w_ * 4);
        } else {
            // The kept pixels stay at their source size and are scaled again at each upload; the
            // scaled copy is dropped once SDL has it.
            const auto scaled = PixelScaler::scale(t.source_->data(), t.srcW_, t.srcH_, t.w_, t.h_);
            SDL_UpdateTexture(tex, nullptr, scaled.data(), t.w_ * 4);
        }
    }
    t.tex_ = tex;
    return tex;
}

// Called from the texture's destructor. A dying texture that is the current target sends drawing
// back to the default output, so `target_` never points at a freed object.
void Renderer::forget(GpuTexture* t) {
    textures_.erase(std::remove(textures_.begin(), textures_.end(), t), textures_.end());
    if (target_ == t) {
        target_ = nullptr;
        if (renderer_ && !lost_) SDL_SetRenderTarget(renderer_, nullptr);
    }
}

std::shared_ptr<GpuTexture> Renderer::createTexture(int w, int h, const uint32_t* argb) {
    if (w <= 0 || h <= 0) return nullptr;
    // Widened before multiplying, so large sizes don't overflow int. Without `argb` the texture
    // starts fully transparent.
    const size_t n = size_t(w) * size_t(h);
    auto px = std::make_shared<const codec::PixelBuffer>(argb ? std::vector<uint32_t>(argb, argb + n)
                                                              : std::vector<uint32_t>(n, 0u));
    return createTexture(std::move(px), w, h, w, h);
}

// Shares `source` rather than copying it, so several textures of different sizes can use one
// buffer. It may hold more than srcW * srcH pixels but not fewer.
std::shared_ptr<GpuTexture> Renderer::createTexture(GpuTexture::Pixels source, int srcW, int srcH, int w, int h) {
    if (w <= 0 || h <= 0 || srcW <= 0 || srcH <= 0 || !source ||
        source->size() < size_t(srcW) * size_t(srcH))
        return nullptr;
    auto t = std::shared_ptr<GpuTexture>(new GpuTexture());
    t->w_ = w;
    t->h_ = h;
    t->srcW_ = srcW;
    t->srcH_ = srcH;
    t->source_ = std::move(source);
    t->owner_ = this;
    // A plain pointer that doesn't keep the texture alive. It is listed even if the upload fails
    // or the renderer is lost, so that a later restore tries again.
    textures_.push_back(t.get());
    upload(*t);
    return t;
}

void Renderer::updateTexture(GpuTexture& t, const uint32_t* argb) {
    if (!argb || t.target_) return;
    // A new buffer is made instead of writing into the old one, which other textures may share.
    // `argb` must hold w_ * h_ pixels.
    t.source_ = std::make_shared<const codec::PixelBuffer>(
        std::vector<uint32_t>(argb, argb + size_t(t.w_) * size_t(t.h_)));
    // The new pixels are already at the texture's size, so later uploads skip the scaling. While
    // lost only the kept pixels change, and `restoreContext` uploads them.
    t.srcW_ = t.w_;
    t.srcH_ = t.h_;
    if (t.tex_) SDL_UpdateTexture(t.tex_, nullptr, t.source_->data(), t.w_ * 4);
}

// Leaves the contents unset, so the holder must clear or draw the target before using it, and
// again after a restore.
std::shared_ptr<GpuTexture> Renderer::createTarget(int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    auto t = std::shared_ptr<GpuTexture>(new GpuTexture());
    t->w_ = w;
    t->h_ = h;
    t->target_ = true;
    t->owner_ = this;
    textures_.push_back(t.get());
    upload(*t);
    return t;
}

void Renderer::setTarget(GpuTexture* target) {
    if (target && !target->target_) return;
    // Recorded even while lost, so `restoreContext` can select the target once its texture exists
    // again.
    target_ = target;
    if (lost_) return;
    SDL_SetRenderTarget(renderer_, target ? target->tex_ : nullptr);
}

void Renderer::clear(Color c) {
    if (lost_) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    // Counts the drawing calls handed to SDL, whatever they return; calls that leave early are not
    // counted.
    ++drawCalls_;
}

// A null `rect` turns clipping off.
void Renderer::setClip(const SDL_Rect* rect) {
    if (lost_) return;
    SDL_RenderSetClipRect(renderer_, rect);
}

void Renderer::copy(GpuTexture& tex, const SDL_Rect& src, const SDL_FRect& dst, float alpha, Blend blend,
                    Color tint) {
    if (lost_ || !tex.tex_) return;
    // SDL stores blend, tint and alpha in the texture itself, so all three are set on each copy;
    // otherwise the values of the last draw would carry over.
    SDL_SetTextureBlendMode(tex.tex_, toSdl(blend));
    SDL_SetTextureColorMod(tex.tex_, tint.r, tint.g, tint.b);
    // The two alphas multiply: alpha 0.5 with tint.a 128 gives 64.
    SDL_SetTextureAlphaMod(tex.tex_, toByte(alpha * (tint.a / 255.f)));
    SDL_RenderCopyF(renderer_, tex.tex_, &src, &dst);
    ++drawCalls_;
}

void Renderer::geometry(GpuTexture* tex, const SDL_Vertex* vertices, int count, const int* indices,
                        int indexCount, Blend blend) {
    if (lost_ || !vertices || count <= 0) return;
    SDL_Texture* t = nullptr;
    if (tex) {
        // A texture without an SDL counterpart draws nothing, where passing null on would fill the
        // triangles with plain vertex colours.
        if (!tex->tex_) return;
        t = tex->tex_;
        SDL_SetTextureBlendMode(t, toSdl(blend));
        // Colour and alpha come from the vertices here, so any tint left by `copy` is reset.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    // This blend mode applies when there is no texture; with one, the texture's own mode set above
    // counts.
    SDL_SetRenderDrawBlendMode(renderer_, toSdl(blend));
    SDL_RenderGeometry(renderer_, t, vertices, count, indices, indexCount);
    ++drawCalls_;
}

void Renderer::fillRect(const SDL_FRect& rect, Color c, Blend blend) {
    // The software renderer would make an empty rectangle a line a pixel wide.
    if (lost_ || !(rect.w > 0 && rect.h > 0)) return;
    SDL_SetRenderDrawBlendMode(renderer_, toSdl(blend));
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &rect);
    ++drawCalls_;
}

// Reads the current target, or the default output when none is set. The result has the size of the
// area asked for, with 0 for pixels outside the picture.
std::vector<uint32_t> Renderer::readPixels(SDL_Rect* area) {
    SDL_Rect full{0, 0, 0, 0};
    if (target_) {
        full.w = target_->w_;
        full.h = target_->h_;
    } else {
        SDL_GetRendererOutputSize(renderer_, &full.w, &full.h);
    }
    SDL_Rect r = area ? *area : full;
    SDL_Rect clipped;
    if (!SDL_IntersectRect(&r, &full, &clipped) || lost_) {
        return std::vector<uint32_t>(size_t(std::max(0, r.w)) * size_t(std::max(0, r.h)), 0u);
    }
    std::vector<uint32_t> out(size_t(r.w) * size_t(r.h), 0u);
    std::vector<uint32_t> part(size_t(clipped.w) * size_t(clipped.h));
    if (SDL_RenderReadPixels(renderer_, &clipped, SDL_PIXELFORMAT_ARGB8888, part.data(), clipped.w * 4) != 0) {
        SDL_Log("Renderer: reading pixels failed: %s", SDL_GetError());
        return out;
    }
    for (int y = 0; y < clipped.h; ++y) {
        // Places the part read where it lies in the requested area: for x = -2 and width 4,
        // `clipped` starts at 0 with width 2, so each row is two zeros and then two pixels read.
        std::copy_n(part.begin() + size_t(y) * clipped.w, clipped.w,
                    out.begin() + size_t(y + clipped.y - r.y) * r.w + (clipped.x - r.x));
    }
    return out;
}

void Renderer::present() {
    if (lost_) return;
    SDL_RenderPresent(renderer_);
}

bool Renderer::savePng(const std::string& path, std::string* error) {
    GpuTexture* keep = target_;
    // The picture saved is the default output, so a current target is set aside for the read and
    // selected again afterwards.
    if (keep) setTarget(nullptr);
    std::vector<uint32_t> px = readPixels();
    if (keep) setTarget(keep);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // The surface borrows the memory of `px`, which must outlive it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        if (error) *error = "cannot write " + path + ": " + SDL_GetError();
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        if (error) *error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

// Drops the SDL textures but keeps the renderer, the source pixels and `target_`, which is what
// `restoreContext` rebuilds from.
void Renderer::simulateContextLoss() {
    if (lost_) return;
    lost_ = true;
    for (GpuTexture* t : textures_) {
        if (t->tex_) SDL_DestroyTexture(t->tex_);
        t->tex_ = nullptr;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
}

void Renderer::restoreContext() {
    if (!lost_) return;
    // Cleared first, since `upload` refuses to work while lost. The textures come next, because
    // the target needs its new SDL texture, and the hooks last, so they can draw.
    lost_ = false;
    for (GpuTexture* t : textures_) upload(*t);
    if (target_) SDL_SetRenderTarget(renderer_, target_->tex_);
    runRestoreCallbacks();
}

// The hook lives as long as the returned handle or a copy of it; ignoring the result removes the
// hook at once.
std::shared_ptr<void> Renderer::onContextRestored(std::function<void()> fn) {
    const uint64_t id = ++restored_->lastId;
    restored_->list.emplace_back(id, std::move(fn));
    std::weak_ptr<RestoreCallbacks> callbacks = restored_;
    // The handle holds a null pointer and exists only for its deleter, so don't test it for
    // success. The weak pointer lets it outlive the renderer.
    return std::shared_ptr<void>(nullptr, [callbacks, id](void*) {
        if (auto c = callbacks.lock()) std::erase_if(c->list, [id](const auto& entry) { return entry.first == id; });
    });
}

void Renderer::runRestoreCallbacks() {
    // A callback may drop hooks, its own among them.
    const auto callbacks = restored_->list;
    for (const auto& [id, fn] : callbacks) {
        if (fn) fn();
    }
}

void Renderer::handleSdlEvent(const SDL_Event& e) {
    if (e.type == SDL_RENDER_DEVICE_RESET) {
        // Every texture is gone: rebuild them all from the kept pixels.
        simulateContextLoss();
        // Also ends a loss that was already in force, in which case the call before it did
        // nothing.
        restoreContext();
    } else if (e.type == SDL_RENDER_TARGETS_RESET) {
        // Target contents are gone; holders redraw them, so only report it.
        runRestoreCallbacks();
    }
}

}  // namespace platform::render
