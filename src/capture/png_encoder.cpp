#include "capture/png_encoder.hpp"

#include <png.h>

#include <csetjmp>
#include <string>

namespace talvero::capture {

namespace {

struct WriteTarget {
    std::vector<std::uint8_t> bytes;
    std::string error;
};

void on_error(png_structp png, png_const_charp message) {
    static_cast<WriteTarget*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t length) {
    auto& bytes = static_cast<WriteTarget*>(png_get_io_ptr(png))->bytes;
    bytes.insert(bytes.end(), data, data + length);
}

void on_flush(png_structp) {}

// Owns libpng's write and info structures.
class PngWriteStruct {
public:
    explicit PngWriteStruct(WriteTarget& target)
        : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, on_error, on_warning)),
          info_(png_ ? png_create_info_struct(png_) : nullptr) {}
    ~PngWriteStruct() { png_destroy_write_struct(png_ ? &png_ : nullptr, info_ ? &info_ : nullptr); }
    PngWriteStruct(const PngWriteStruct&) = delete;
    PngWriteStruct& operator=(const PngWriteStruct&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

// libpng reports errors by longjmp: nothing in this frame may need a destructor.
bool write_png(png_structp png, png_infop info, const MonitorInfo& image, WriteTarget& target) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_write_fn(png, &target, on_write, on_flush);
    // Screen pixels are opaque, so the file leaves the alpha channel out: a quarter less to filter and
    // deflate.
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Measured on 1920x1080 desktop screenshots (text, gradients, a photo): the UP filter at zlib level 1
    // encodes three to five times faster than libpng's defaults (all filters tried per row, level 6) for
    // files 10-20 % larger; other single filters and strategies were slower or larger.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_set_compression_buffer_size(png, 256 * 1024);
    png_write_info(png, info);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (std::uint32_t row = 0; row < image.height; ++row) {
        png_write_row(png, image.rgba.data() + row * image.row_bytes());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_png(const MonitorInfo& image) {
    WriteTarget target;
    PngWriteStruct writer(target);
    if (writer.png() == nullptr || writer.info() == nullptr) {
        return error("out of memory");
    }
    // Roughly what a screenshot compresses to; saves most reallocations of the output.
    target.bytes.reserve(image.rgba.size() / 8);
    if (!write_png(writer.png(), writer.info(), image, target)) {
        return error(target.error);
    }
    return std::move(target.bytes);
}

}  // namespace talvero::capture
