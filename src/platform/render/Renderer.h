#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "platform/codec/PixelBuffer.h"

namespace platform::render {

struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    static Color fromRgb(uint32_t rgb, uint8_t a = 255) {
        return Color{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), a};
    }
};

enum class Blend { Normal, None, Add, Multiply };

// A texture on the render device, made from pixels it shares with their
// owner (never a copy of its own) so it can be rebuilt after the device is
// lost; holders keep the shared_ptr.
class GpuTexture {
public:
    using Pixels = std::shared_ptr<const codec::PixelBuffer>;

    // Size on the device.
    int width() const { return w_; }
    int height() const { return h_; }
    // The pixels it is made from: ARGB, not premultiplied, row by row, of
    // sourceWidth() x sourceHeight(), resampled to the device size once.
    const codec::PixelBuffer& pixels() const;
    int sourceWidth() const { return srcW_; }
    int sourceHeight() const { return srcH_; }
    SDL_Texture* sdl() const { return tex_; }
    // Render targets keep no pixels: they are recreated empty after a loss.
    bool isTarget() const { return target_; }
    ~GpuTexture();

private:
    friend class Renderer;
    int w_ = 0, h_ = 0;
    int srcW_ = 0, srcH_ = 0;
    bool target_ = false;
    Pixels source_;
    SDL_Texture* tex_ = nullptr;
    class Renderer* owner_ = nullptr;
};

// The one SDL_Renderer back end that both display lists draw through:
// a window, or an offscreen surface of the window's size when headless.
class Renderer {
public:
    // Software renderer drawing into an offscreen surface (headless).
    static std::unique_ptr<Renderer> createHeadless(int width, int height);
    // Renderer for a window: accelerated when asked and available, unless
    // its OpenGL is itself a software rasteriser (which draws the same
    // frames several times slower than SDL's own software renderer); else software.
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window, bool accelerated);
    // True for the GL_RENDERER text of a rasteriser that runs on the processor.
    static bool isSoftwareRasteriser(const std::string& glRenderer);
    ~Renderer();

    int width() const;   // output size in pixels
    int height() const;
    bool isSoftware() const { return software_; }
    bool isHeadless() const { return surface_ != nullptr; }
    SDL_Renderer* sdl() const { return renderer_; }
    // The driver's name, or "Disposed" while the device is lost.
    std::string driverInfo() const;

    // A texture of w x h from a copy of `argb` (w x h pixels; null: transparent).
    std::shared_ptr<GpuTexture> createTexture(int w, int h, const uint32_t* argb);
    // A texture of w x h made from `source` (srcW x srcH pixels, shared, not
    // copied), resampled once when the sizes differ.
    std::shared_ptr<GpuTexture> createTexture(GpuTexture::Pixels source, int srcW, int srcH, int w, int h);
    // Replaces a texture's pixels (same size).
    void updateTexture(GpuTexture& t, const uint32_t* argb);

    void clear(Color c);
    void setClip(const SDL_Rect* rect);  // null: no clip
    // Axis-aligned copy; alpha 0..1 and a multiplying tint.
    void copy(GpuTexture& tex, const SDL_Rect& src, const SDL_FRect& dst, float alpha = 1.f,
              Blend blend = Blend::Normal, Color tint = {255, 255, 255, 255});
    // Rotated, skewed or per-vertex coloured quads and other geometry.
    void geometry(GpuTexture* tex, const SDL_Vertex* vertices, int count, const int* indices,
                  int indexCount, Blend blend = Blend::Normal);
    void fillRect(const SDL_FRect& rect, Color c, Blend blend = Blend::Normal);

    // Offscreen targets for masks and filters (null restores the output).
    std::shared_ptr<GpuTexture> createTarget(int w, int h);
    void setTarget(GpuTexture* target);
    GpuTexture* target() const { return target_; }
    // Reads the current target as ARGB pixels.
    std::vector<uint32_t> readPixels(SDL_Rect* area = nullptr);
    void present();
    // Draw calls issued since creation (lets callers check that nothing drew).
    uint64_t drawCalls() const { return drawCalls_; }

    // Writes the output as PNG; false with a message naming the file.
    bool savePng(const std::string& path, std::string* error = nullptr);

    // Device loss: a test can force one; the renderer reports it and rebuilds
    // every texture from its kept pixels on restore.
    void simulateContextLoss();
    bool contextLost() const { return lost_; }
    void restoreContext();
    // Calls `fn` after each restore until the returned hook is dropped: an
    // engine of a module unloaded takes its callback away with it. A hook
    // may outlive the renderer.
    [[nodiscard]] std::shared_ptr<void> onContextRestored(std::function<void()> fn);
    // The callbacks waiting for a restore.
    size_t contextRestoredHooks() const { return restored_->list.size(); }
    // SDL_RENDER_DEVICE_RESET / TARGETS_RESET from the event loop.
    void handleSdlEvent(const SDL_Event& e);

private:
    friend class GpuTexture;
    Renderer() = default;
    SDL_Texture* upload(GpuTexture& t);
    void forget(GpuTexture* t);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = true;
    bool lost_ = false;
    GpuTexture* target_ = nullptr;
    uint64_t drawCalls_ = 0;
    std::vector<GpuTexture*> textures_;
    struct RestoreCallbacks {
        uint64_t lastId = 0;
        std::vector<std::pair<uint64_t, std::function<void()>>> list;
    };
    void runRestoreCallbacks();
    std::shared_ptr<RestoreCallbacks> restored_ = std::make_shared<RestoreCallbacks>();
};

}  // namespace platform::render
