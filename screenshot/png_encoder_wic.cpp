// PNG files through the Windows Imaging Component, part of every Windows since XP SP3: the
// program carries no PNG library of its own there.
#include <windows.h>

#include "screenshot/png_encoder.hpp"
// After windows.h, which they need.
#include <objbase.h>
#include <wincodec.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "console/palette.hpp"

namespace ravenmoor {

namespace {

// Holds one reference to a COM object and lets it go at the end.
template <typename Interface>
class Held {
 public:
  Held() = default;
  ~Held() {
    if (object_ != nullptr) object_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  Interface** put() { return &object_; }
  Interface* operator->() const { return object_; }
  Interface* get() const { return object_; }

 private:
  Interface* object_ = nullptr;
};

// COM for this thread while a picture is made. A thread that has COM already, in either kind of
// apartment, keeps it: only a start of our own is ended.
class ComForThisThread {
 public:
  ComForThisThread() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ~ComForThisThread() {
    if (started_) CoUninitialize();
  }
  ComForThisThread(const ComForThisThread&) = delete;
  ComForThisThread& operator=(const ComForThisThread&) = delete;

 private:
  const bool started_;
};

bool failed(HRESULT result, const char* step, std::string& whyNot) {
  if (SUCCEEDED(result)) return false;
  char text[96];
  std::snprintf(text, sizeof text, "the system could not %s (error 0x%08lX)", step,
                static_cast<unsigned long>(result));
  whyNot = text;
  return true;
}

// The encoded file, whole, from the memory it was made in.
bool copyOut(IStream& stream, std::ostream& out, std::string& whyNot) {
  STATSTG about{};
  if (failed(stream.Stat(&about, STATFLAG_NONAME), "measure the picture", whyNot)) return false;
  if (failed(stream.Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr), "read the picture", whyNot)) {
    return false;
  }
  std::vector<char> bytes(static_cast<std::size_t>(about.cbSize.QuadPart));
  ULONG read = 0;
  if (failed(stream.Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), "read the picture",
             whyNot)) {
    return false;
  }
  out.write(bytes.data(), static_cast<std::streamsize>(read));
  return true;
}

}  // namespace

bool encodePalettePng(std::ostream& out, const Picture& picture, int scale, std::string& whyNot) {
  const ComForThisThread com;
  Held<IWICImagingFactory> factory;
  if (failed(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put())),
             "start its image encoder", whyNot)) {
    return false;
  }
  Held<IStream> memory;
  if (failed(CreateStreamOnHGlobal(nullptr, TRUE, memory.put()), "find memory for the picture",
             whyNot)) {
    return false;
  }
  Held<IWICBitmapEncoder> encoder;
  Held<IWICBitmapFrameEncode> frame;
  Held<IPropertyBag2> frameOptions;
  Held<IWICPalette> palette;
  if (failed(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put()),
             "make a PNG encoder", whyNot) ||
      failed(encoder->Initialize(memory.get(), WICBitmapEncoderNoCache), "start the PNG encoder",
             whyNot) ||
      failed(encoder->CreateNewFrame(frame.put(), frameOptions.put()), "make the picture",
             whyNot) ||
      failed(frame->Initialize(frameOptions.get()), "make the picture", whyNot)) {
    return false;
  }
  const UINT width = static_cast<UINT>(kScreenWidthPx * scale);
  const UINT height = static_cast<UINT>(kScreenHeightPx * scale);
  WICPixelFormatGUID format = GUID_WICPixelFormat8bppIndexed;
  if (failed(frame->SetSize(width, height), "size the picture", whyNot) ||
      failed(frame->SetPixelFormat(&format), "give the picture its colours", whyNot)) {
    return false;
  }
  // An encoder that offers another format would take the colour numbers for something else.
  if (!IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed)) {
    whyNot = "the system's PNG encoder cannot write a palette";
    return false;
  }
  WICColor colours[16];
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    colours[i] = 0xFF000000u | (WICColor{kPalette[i].red} << 16) |
                 (WICColor{kPalette[i].green} << 8) | WICColor{kPalette[i].blue};
  }
  if (failed(factory->CreatePalette(palette.put()), "make the palette", whyNot) ||
      failed(palette->InitializeCustom(colours, 16), "make the palette", whyNot) ||
      failed(frame->SetPalette(palette.get()), "give the picture its palette", whyNot)) {
    return false;
  }
  // One row of the screen at a time, as scale rows of the file.
  std::vector<BYTE> rows(std::size_t(width) * scale);
  for (int y = 0; y < kScreenHeightPx; ++y) {
    const std::uint8_t* source = picture.pixels.data() + std::size_t(y) * kScreenWidthPx;
    for (int x = 0; x < kScreenWidthPx; ++x) {
      std::memset(rows.data() + std::size_t(x) * scale, source[x] & 0x0f, std::size_t(scale));
    }
    for (int copy = 1; copy < scale; ++copy) {
      std::memcpy(rows.data() + std::size_t(copy) * width, rows.data(), width);
    }
    if (failed(frame->WritePixels(static_cast<UINT>(scale), width, static_cast<UINT>(rows.size()),
                                  rows.data()),
               "write the picture", whyNot)) {
      return false;
    }
  }
  if (failed(frame->Commit(), "finish the picture", whyNot) ||
      failed(encoder->Commit(), "finish the PNG file", whyNot)) {
    return false;
  }
  return copyOut(*memory.get(), out, whyNot);
}

}  // namespace ravenmoor
