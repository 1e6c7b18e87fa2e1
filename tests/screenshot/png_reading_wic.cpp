/*
 * Decodes the first frame of an image file with Windows' imaging component, converted to 32-bit
 * RGBA whatever its own format. COM is started first, the interfaces live in an inner block, and
 * the picture gets its size only once the pixels have been copied.
 */
#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <wincodec.h>

#include "png_reading.hpp"

namespace ravenmoor {

namespace {

// Owns one COM reference and releases it when the scope ends, on failure as well as success.
template <typename Interface>
struct Held {
  Interface* object = nullptr;
  ~Held() {
    if (object != nullptr) object->Release();
  }
  Interface* operator->() const { return object; }
};

}  // namespace

RgbaPicture readPng(const std::filesystem::path& path) {
  // Fails if the thread already runs COM in another mode; COM is then still usable, but this call
  // must not be balanced by CoUninitialize.
  const bool started = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  RgbaPicture read;
  {
    // Declared in a block of their own so that all are released before COM is shut down below.
    Held<IWICImagingFactory> factory;
    Held<IWICBitmapDecoder> decoder;
    Held<IWICBitmapFrameDecode> frame;
    Held<IWICFormatConverter> converter;
    UINT width = 0;
    UINT height = 0;
    // The chain stops at the first failure, so no later step calls through an interface that was
    // never obtained.
    const bool decoded = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr,
                                                    CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                                    reinterpret_cast<void**>(&factory.object))) &&
                         SUCCEEDED(factory->CreateDecoderFromFilename(
                             path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                             &decoder.object)) &&
                         SUCCEEDED(decoder->GetFrame(0, &frame.object)) &&
                         SUCCEEDED(frame->GetSize(&width, &height)) &&
                         SUCCEEDED(factory->CreateFormatConverter(&converter.object)) &&
                         SUCCEEDED(converter->Initialize(frame.object, GUID_WICPixelFormat32bppRGBA,
                                                         WICBitmapDitherTypeNone, nullptr, 0,
                                                         WICBitmapPaletteTypeCustom));
    if (decoded) {
      read.pixels.resize(std::size_t(width) * height * 4);
      if (SUCCEEDED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(read.pixels.size()),
                                          read.pixels.data()))) {
        read.width = width;
        read.height = height;
      } else {
        // A failed copy drops the buffer, leaving the picture as empty as one that never opened.
        read.pixels.clear();
      }
    }
  }
  if (started) CoUninitialize();
  return read;
}

}  // namespace ravenmoor
