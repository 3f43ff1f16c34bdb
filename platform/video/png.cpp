/*
 * Turns 8-bit pixel arrays into PNG bytes and PNG bytes back into RGB through libpng's simplified
 * interface. The two file functions only add disk access to the two in-memory ones, so size limits
 * and format choice are settled in EncodePng and DecodePng. An empty vector is the encoder's
 * failure signal, while decoding answers false and leaves the caller's picture as it was.
 */
#include "platform/video/png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

// Bounds both directions. At the limit an RGBA picture takes 16384 * 16384 * 4 = 2^30 bytes, which
// still fits libpng's 32-bit size arithmetic.
constexpr int kLargestSide = 16384;

// libpng's simplified interface: it handles its errors itself (no longjmp reaches this code) and
// converts every colour type to the format asked for.
bool Encode(int width, int height, int channels, const std::uint8_t* pixels, std::vector<std::uint8_t>* out)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call writes. The row
    // stride of 0 means tightly packed rows, top row first.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr) == 0 || size == 0) return false;
    out->resize(size);
    if (png_image_write_to_memory(&image, out->data(), &size, 0, pixels, 0, nullptr) == 0) return false;
    // The second call sets `size` to the bytes really written, so any surplus is cut off.
    out->resize(size);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, int channels, const std::uint8_t* pixels)
{
    std::vector<std::uint8_t> out;
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide || pixels == nullptr ||
        (channels != 3 && channels != 4)) {
        return out;
    }
    // Encode may fail after enlarging `out`, and callers take a non-empty result for success.
    if (!Encode(width, height, channels, pixels, &out)) out.clear();
    return out;
}

bool WritePng(const std::string& path, int width, int height, int channels, const std::uint8_t* pixels)
{
    std::vector<std::uint8_t> bytes = EncodePng(width, height, channels, pixels);
    if (bytes.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write; its own
    // result counts because buffered bytes may fail to reach the disk only then.
    return std::fclose(file) == 0 && ok;
}

bool DecodePng(const std::vector<std::uint8_t>& bytes, PngPicture* picture)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return false;
    // Only the header has been read here, so an oversized picture is refused before its pixels are
    // allocated.
    if (image.width == 0 || image.height == 0 || image.width > kLargestSide || image.height > kLargestSide) {
        png_image_free(&image);
        return false;
    }
    // Pictures with alpha are read with it and the alpha then dropped (not blended into a background).
    bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE depends on `format`, which must therefore be set first.
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }
    PngPicture decoded;
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    if (alpha) {
        // Three of each four bytes stay: 2 pixels of RGBA, 8 bytes, become 6.
        decoded.rgb.reserve(pixels.size() / 4 * 3);
        for (std::size_t at = 0; at + 3 < pixels.size(); at += 4) {
            decoded.rgb.insert(decoded.rgb.end(), pixels.begin() + static_cast<std::ptrdiff_t>(at),
                               pixels.begin() + static_cast<std::ptrdiff_t>(at + 3));
        }
    } else {
        decoded.rgb = std::move(pixels);
    }
    *picture = std::move(decoded);
    return true;
}

bool ReadPng(const std::string& path, PngPicture* picture)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodePng(bytes, picture);
}

}  // namespace platform
