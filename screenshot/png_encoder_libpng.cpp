#include <png.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "console/palette.hpp"
#include "screenshot/png_encoder.hpp"

namespace ravenmoor {

namespace {

// libpng reports errors by longjmp; this keeps the message on the way out.
void onPngError(png_structp png, png_const_charp message) {
  auto* whyNot = static_cast<std::string*>(png_get_error_ptr(png));
  if (whyNot != nullptr) *whyNot = message;
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// libpng writes through the stream; a failed write shows in the stream's state at the end.
void onPngWrite(png_structp png, png_bytep bytes, png_size_t length) {
  static_cast<std::ostream*>(png_get_io_ptr(png))
      ->write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(length));
}

void onPngFlush(png_structp png) { static_cast<std::ostream*>(png_get_io_ptr(png))->flush(); }

}  // namespace

bool encodePalettePng(std::ostream& out, const Picture& picture, int scale, std::string& whyNot) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &whyNot, onPngError, onPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    whyNot = "out of memory";
    return false;
  }
  const auto width = static_cast<png_uint_32>(kScreenWidthPx * scale);
  const auto height = static_cast<png_uint_32>(kScreenHeightPx * scale);
  // Made before the jump point: nothing that needs destroying is created after it.
  std::vector<png_byte> row(width);
  std::vector<png_color> palette;
  for (const Rgb& colour : kPalette) palette.push_back({colour.red, colour.green, colour.blue});
  // volatile: read again after libpng's longjmp.
  volatile bool written = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &out, onPngWrite, onPngFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    for (int y = 0; y < kScreenHeightPx; ++y) {
      const std::uint8_t* source = picture.pixels.data() + std::size_t(y) * kScreenWidthPx;
      for (int x = 0; x < kScreenWidthPx; ++x) {
        std::memset(row.data() + std::size_t(x) * scale, source[x] & 0x0f, std::size_t(scale));
      }
      for (int copy = 0; copy < scale; ++copy) png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  return written;
}

}  // namespace ravenmoor
