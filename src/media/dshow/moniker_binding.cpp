/*
 * Writes a moniker's saved form as bytes and binds such bytes back into a filter. The image is the
 * moniker's class id followed by its display name as a length-prefixed UTF-16 string.
 * BindSavedMoniker loads that image from an in-memory stream into a moniker and binds it.
 */
#include "media/dshow/moniker_binding.h"

#include "base/win32/wide_text.h"

namespace media {
namespace {

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The stream holds a copy of `image`, read from its start.
ComPtr<IStream> MemoryStream(const std::vector<std::uint8_t>& image) {
  ComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()))) return {};
  ULONG written = 0;
  const auto size = static_cast<ULONG>(image.size());
  if (FAILED(stream->Write(image.data(), size, &written)) || written != size) return {};
  const LARGE_INTEGER start{};
  // Rewound so that the load reads from the first byte written.
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return {};
  return stream;
}

}  // namespace

std::vector<std::uint8_t> SavedMonikerImage(const TFilterReference& reference) {
  std::vector<std::uint8_t> image(reference.MonikerClassId.bytes.begin(),
                                  reference.MonikerClassId.bytes.end());
  std::wstring name = base::Widen(reference.DisplayName);
  name.push_back(L'\0');
  // The length is in bytes, little-endian, and counts the terminating null: a two-character name
  // is three units, so 6.
  AppendU32(image, static_cast<std::uint32_t>(name.size() * 2));
  for (wchar_t unit : name) {
    // Each UTF-16 unit is written low byte first.
    image.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    image.push_back(static_cast<std::uint8_t>((unit >> 8) & 0xFF));
  }
  return image;
}

ComPtr<IBaseFilter> BindSavedMoniker(const std::vector<std::uint8_t>& image) {
  ComPtr<IStream> stream = MemoryStream(image);
  if (!stream) return {};
  ComPtr<IMoniker> moniker;
  if (FAILED(OleLoadFromStream(stream.Get(), IID_IMoniker, moniker.PutVoid())) || !moniker) {
    return {};
  }
  ComPtr<IBaseFilter> filter;
  // The bind's result is not checked: where no filter was bound, the caller gets null.
  moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.PutVoid());
  return filter;
}

}  // namespace media
