/*
 * Builds the fixtures for asset tests: pictures from a pixel function, their PNG and packed
 * encodings, and the XML frame list naming regions of an atlas image. Encoders return bytes in
 * memory, which the file writer can then put on disk; text goes through the same writer.
 */
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/codec/PackedImageTestEncoder.h"
#include "platform/codec/Picture.h"

namespace assettest {

inline void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline platform::codec::Picture picture(int w, int h, uint32_t (*pixel)(int, int)) {
    platform::codec::Picture p;
    p.width = w;
    p.height = h;
    std::vector<uint32_t> px;
    // Rows form the outer loop, so pixel (x, y) sits at y * w + x, the layout png() needs for its
    // pitch of width * 4.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.push_back(pixel(x, y));
    p.pixels = std::move(px);
    return p;
}

inline std::vector<uint8_t> png(const platform::codec::Picture& p) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(p.pixels.data()), p.width, p.height, 32,
                                                        p.width * 4, SDL_PIXELFORMAT_ARGB8888);
    // The memory stream cannot grow, so the buffer gets the raw pixel size plus 64 KiB of
    // headroom.
    std::vector<uint8_t> buf(size_t(p.width) * size_t(p.height) * 4 + 65536);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), int(buf.size()));
    // The 0 leaves the stream open, so its position can still be read as the encoded length.
    IMG_SavePNG_RW(s, rw, 0);
    buf.resize(size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return buf;
}

// A packed image file of the picture, as the title data holds them.
inline std::vector<uint8_t> packed(const platform::codec::Picture& p, const std::string& key) {
    std::vector<uint8_t> c;
    // The height is not written; it follows from the pixel count divided by the width.
    codectest::putBe32(c, uint32_t(p.width));
    for (uint32_t v : p.pixels) codectest::putBe32(c, v);
    return codectest::packContent(c, key);
}

struct Frame {
    std::string name;
    int x, y, w, h;
};

inline std::string frameList(const std::string& image, const std::vector<Frame>& frames) {
    std::string s = "<?xml version=\"1.0\"?>\n<TextureAtlas imagePath=\"" + image + "\">\n";
    for (const auto& f : frames)
        s += "  <SubTexture name=\"" + f.name + "\" x=\"" + std::to_string(f.x) + "\" y=\"" + std::to_string(f.y) +
             "\" width=\"" + std::to_string(f.w) + "\" height=\"" + std::to_string(f.h) + "\"/>\n";
    return s + "</TextureAtlas>\n";
}

}  // namespace assettest
