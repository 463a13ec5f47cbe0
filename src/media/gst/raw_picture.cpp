#include "media/gst/raw_picture.h"

#include <gst/video/video.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "media/gst/avi_picture_format.h"

namespace media {
namespace {

constexpr const char* kUnknownPicture = "video/x-avi-unknown";
constexpr const char* kSetterFactory = "capssetter";
constexpr const char* kMendName = "PictureMend";
// Caps that no element takes: a picture of a format the graph cannot show.
constexpr const char* kUnplayablePicture = "video/x-avi-unplayable";

constexpr std::uint32_t kRgbRows = 0;
constexpr std::uint32_t kMaskedRgb = 3;
constexpr gsize kPaletteBytes = 256 * 4;

constexpr std::uint32_t FourCc(std::string_view code) {
  return static_cast<std::uint32_t>(code[0]) | static_cast<std::uint32_t>(code[1]) << 8 |
         static_cast<std::uint32_t>(code[2]) << 16 | static_cast<std::uint32_t>(code[3]) << 24;
}

// FourCCs of uncompressed pictures the demuxer leaves unknown, and the same layout's name
// here. Each stores its planes one after the other, top row first.
constexpr std::pair<std::uint32_t, const char*> kFourCcFormats[] = {
    {FourCc("NV12"), "NV12"}, {FourCc("NV21"), "NV21"}, {FourCc("YVYU"), "YVYU"},
    {FourCc("Y41B"), "Y41B"}, {FourCc("Y42B"), "Y42B"}, {FourCc("YUV9"), "YUV9"},
    {FourCc("YVU9"), "YVU9"}, {FourCc("RGBA"), "RGBA"},
};

// RGB with masks: the masks of each layout here, and its bits per pixel.
struct MaskedFormat {
  int bit_count;
  std::array<std::uint32_t, 3> masks;
  const char* name;
};
constexpr MaskedFormat kMaskedFormats[] = {
    {16, {0x7C00, 0x03E0, 0x001F}, "RGB15"},
    {16, {0xF800, 0x07E0, 0x001F}, "RGB16"},
    {32, {0xFF0000, 0x00FF00, 0x0000FF}, "BGRx"},
};

// The name of the layout an unknown picture gets here; null when it is none the graph knows.
// Pictures of 1 and 4 bits are widened to 8.
const char* FormatName(const AviPictureFormat& picture) {
  if (picture.compression == kRgbRows) {
    if (picture.bit_count == 16) return "RGB15";
    if (picture.bit_count == 1 || picture.bit_count == 4) return "RGB8P";
    return nullptr;
  }
  if (picture.compression == kMaskedRgb) {
    for (const MaskedFormat& masked : kMaskedFormats) {
      if (masked.bit_count == picture.bit_count && masked.masks == picture.masks) {
        return masked.name;
      }
    }
    return nullptr;
  }
  for (const auto& [code, name] : kFourCcFormats) {
    if (code == picture.compression) return name;
  }
  return nullptr;
}

Owned<GstCaps> PictureCaps(const AviPictureFormat& picture, const char* format) {
  const bool timed = picture.rate > 0 && picture.scale > 0 && picture.rate <= G_MAXINT &&
                     picture.scale <= G_MAXINT;
  return Owned<GstCaps>(gst_caps_new_simple(
      "video/x-raw", "format", G_TYPE_STRING, format, "width", G_TYPE_INT, picture.width, "height",
      G_TYPE_INT, picture.height, "framerate", GST_TYPE_FRACTION,
      timed ? static_cast<int>(picture.rate) : 0, timed ? static_cast<int>(picture.scale) : 1,
      "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr));
}

// Bytes per row of `width` pixels of `bit_count` bits: RGB rows are padded to four bytes,
// as are the rows of an 8-bit picture here.
gsize RowBytes(int width, int bit_count) {
  return (static_cast<gsize>(width) * bit_count + 31) / 32 * 4;
}

// How a picture of RGB rows is laid out again on its way: rows turned the right way up,
// pixels of fewer than 8 bits widened to 8, and the colour table put after the pixels, 256
// entries long, as an 8-bit picture here carries it.
struct Relayout {
  int width = 0;
  gsize rows = 0;
  int bit_count = 0;
  bool turn_over = false;
  std::vector<guint8> palette;  // empty: none

  gsize InBytes() const { return RowBytes(width, bit_count); }
  gsize OutBytes() const { return bit_count < 8 ? RowBytes(width, 8) : InBytes(); }
  gsize OutSize() const { return OutBytes() * rows + palette.size(); }
};

// The colour table as an 8-bit picture here carries it: 256 entries of 0xAARRGGBB in the
// machine's order, opaque; those the file does not give are black.
std::vector<guint8> PaletteBytes(const std::vector<std::uint32_t>& colours) {
  std::vector<guint8> bytes(kPaletteBytes);
  for (std::size_t i = 0; i < colours.size() && i < 256; ++i) {
    const guint32 entry = 0xFF000000u | colours[i];
    std::memcpy(bytes.data() + 4 * i, &entry, 4);
  }
  return bytes;
}

// Widens one row of `bit_count`-bit colour indices, most significant bits first, to bytes.
void Widen(const guint8* in, guint8* out, int width, int bit_count) {
  const int per_byte = 8 / bit_count;
  const int mask = (1 << bit_count) - 1;
  for (int x = 0; x < width; ++x) {
    const int shift = 8 - bit_count * (x % per_byte + 1);
    out[x] = static_cast<guint8>(in[x / per_byte] >> shift & mask);
  }
}

void CopyRows(const Relayout& layout, const guint8* in, guint8* out) {
  for (gsize row = 0; row < layout.rows; ++row) {
    const gsize from = layout.turn_over ? layout.rows - 1 - row : row;
    const guint8* source = in + from * layout.InBytes();
    guint8* target = out + row * layout.OutBytes();
    if (layout.bit_count < 8) {
      Widen(source, target, layout.width, layout.bit_count);
    } else {
      std::copy_n(source, layout.InBytes(), target);
    }
  }
  std::copy(layout.palette.begin(), layout.palette.end(), out + layout.rows * layout.OutBytes());
}

// A streaming thread: each picture leaves laid out again. A buffer too short for the
// picture passes as it is, and the converter rejects it.
GstPadProbeReturn OnPicture(GstPad*, GstPadProbeInfo* info, gpointer data) {
  const Relayout& layout = *static_cast<const Relayout*>(data);
  GstBuffer* in = GST_PAD_PROBE_INFO_BUFFER(info);
  GstMapInfo in_map;
  if (!gst_buffer_map(in, &in_map, GST_MAP_READ)) return GST_PAD_PROBE_OK;
  if (in_map.size < layout.InBytes() * layout.rows) {
    gst_buffer_unmap(in, &in_map);
    return GST_PAD_PROBE_OK;
  }
  GstBuffer* out = gst_buffer_new_allocate(nullptr, layout.OutSize(), nullptr);
  gst_buffer_copy_into(out, in, GST_BUFFER_COPY_METADATA, 0, -1);
  GstMapInfo out_map;
  gst_buffer_map(out, &out_map, GST_MAP_WRITE);
  CopyRows(layout, in_map.data, out_map.data);
  gst_buffer_unmap(out, &out_map);
  gst_buffer_unmap(in, &in_map);
  gst_buffer_unref(in);
  GST_PAD_PROBE_INFO_DATA(info) = out;
  return GST_PAD_PROBE_OK;
}

void LayOutAgain(GstPad* pad, Relayout layout) {
  gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &OnPicture, new Relayout(std::move(layout)),
                    [](gpointer data) { delete static_cast<Relayout*>(data); });
}

void LayOutAgain(GstElement* element, Relayout layout) {
  const Owned<GstPad> out(gst_element_get_static_pad(element, "src"));
  LayOutAgain(out.get(), std::move(layout));
}

// How an unknown picture is laid out again; nullopt when it passes as it is. The demuxer
// turns 16-bit RGB rows the right way up itself, and no other unknown picture.
std::optional<Relayout> UnknownRelayout(const AviPictureFormat& picture) {
  const bool rgb = picture.compression == kRgbRows || picture.compression == kMaskedRgb;
  const bool narrow = picture.compression == kRgbRows && picture.bit_count < 8;
  const bool turn_over = picture.bottom_up && (narrow || picture.compression == kMaskedRgb);
  if (!rgb || (!narrow && !turn_over)) return std::nullopt;
  return Relayout{picture.width, static_cast<gsize>(picture.height), picture.bit_count, turn_over,
                  narrow ? PaletteBytes(picture.palette) : std::vector<guint8>()};
}

// The layout of a YUV or grey picture as AVI files store it: planes one after the other,
// rows not padded. GStreamer pads rows to four bytes unless a buffer says otherwise.
struct Packing {
  GstVideoInfo info;
  gsize size = 0;
  std::array<gsize, GST_VIDEO_MAX_PLANES> offsets{};
  std::array<gint, GST_VIDEO_MAX_PLANES> strides{};
};

Packing PackedLayout(const GstVideoInfo& info) {
  Packing packing{info};
  const GstVideoFormatInfo* format = info.finfo;
  for (guint plane = 0; plane < GST_VIDEO_INFO_N_PLANES(&info); ++plane) {
    gint components[GST_VIDEO_MAX_COMPONENTS];
    gst_video_format_info_component(format, plane, components);
    const gint width = GST_VIDEO_FORMAT_INFO_SCALE_WIDTH(format, components[0], info.width);
    const gint height = GST_VIDEO_FORMAT_INFO_SCALE_HEIGHT(format, components[0], info.height);
    packing.offsets[plane] = packing.size;
    packing.strides[plane] = width * GST_VIDEO_FORMAT_INFO_PSTRIDE(format, components[0]);
    packing.size += static_cast<gsize>(packing.strides[plane]) * static_cast<gsize>(height);
  }
  return packing;
}

// A streaming thread: a picture of the packed size, shorter than GStreamer's own layout and
// not described otherwise, is described as packed.
GstPadProbeReturn OnPackedPicture(GstPad*, GstPadProbeInfo* info, gpointer data) {
  const Packing& packing = *static_cast<const Packing*>(data);
  GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  const gsize size = gst_buffer_get_size(buffer);
  if (size < packing.size || size >= GST_VIDEO_INFO_SIZE(&packing.info) ||
      gst_buffer_get_video_meta(buffer) != nullptr) {
    return GST_PAD_PROBE_OK;
  }
  buffer = gst_buffer_make_writable(buffer);
  GST_PAD_PROBE_INFO_DATA(info) = buffer;
  gst_buffer_add_video_meta_full(
      buffer, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_INFO_FORMAT(&packing.info), packing.info.width,
      packing.info.height, GST_VIDEO_INFO_N_PLANES(&packing.info),
      const_cast<gsize*>(packing.offsets.data()), const_cast<gint*>(packing.strides.data()));
  return GST_PAD_PROBE_OK;
}

// Whether pictures of `info` could come packed, the way GStreamer does not lay them out.
bool MayComePacked(const GstVideoInfo& info) {
  const GstVideoFormatInfo* format = info.finfo;
  return (GST_VIDEO_FORMAT_INFO_IS_YUV(format) || GST_VIDEO_FORMAT_INFO_IS_GRAY(format)) &&
         PackedLayout(info).size < GST_VIDEO_INFO_SIZE(&info);
}

// What the picture on `pad` needs on its way: its layout, whether it is an 8-bit picture with
// a colour table, and whether its pixel aspect ratio is one a converter takes.
struct OfferedPicture {
  bool known = false;
  GstVideoInfo info;
  bool palette = false;
  bool sound_aspect = true;
};

OfferedPicture Examine(GstPad* pad) {
  OfferedPicture picture;
  const Owned<GstCaps> caps(gst_pad_get_current_caps(pad));
  if (caps == nullptr || gst_caps_get_size(caps.get()) == 0) return picture;
  const GstStructure* s = gst_caps_get_structure(caps.get(), 0);
  gint n = 1;
  gint d = 1;
  if (gst_structure_get_fraction(s, "pixel-aspect-ratio", &n, &d)) {
    picture.sound_aspect = n > 0 && d > 0;
  }
  // The ratio is set aside to read the rest: the reader refuses a negative one.
  const Owned<GstCaps> square(gst_caps_copy(caps.get()));
  gst_caps_set_simple(square.get(), "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
  picture.known = gst_video_info_from_caps(&picture.info, square.get());
  picture.palette = picture.known && GST_VIDEO_INFO_FORMAT(&picture.info) == GST_VIDEO_FORMAT_RGB8P;
  return picture;
}

void SetCaps(GstElement* setter, Owned<GstCaps> caps) {
  g_object_set(setter, "caps", caps.get(), "join", FALSE, "replace", TRUE, nullptr);
}

// A caps setter in `bin` after `pad` that sets the pixel aspect ratio to 1/1 (the window
// stretches the picture anyway); null when it cannot be made.
Owned<GstElement> AddMend(GstElement* bin, GstPad* pad) {
  Owned<GstElement> mend = Sink(gst_element_factory_make(kSetterFactory, kMendName));
  if (mend == nullptr) return nullptr;
  const Owned<GstCaps> square(
      gst_caps_from_string("video/x-raw, pixel-aspect-ratio=(fraction)1/1"));
  g_object_set(mend.get(), "caps", square.get(), nullptr);
  gst_bin_add(GST_BIN(bin), mend.get());
  const Owned<GstPad> in(gst_element_get_static_pad(mend.get(), "sink"));
  gst_pad_link(pad, in.get());
  gst_element_sync_state_with_parent(mend.get());
  return mend;
}

}  // namespace

bool IsUnknownPicture(const GstCaps* caps) {
  return gst_caps_get_size(caps) > 0 &&
         gst_structure_has_name(gst_caps_get_structure(caps, 0), kUnknownPicture);
}

GList* UnknownPictureCandidates() {
  GstElementFactory* setter = gst_element_factory_find(kSetterFactory);
  return setter == nullptr ? nullptr : g_list_append(nullptr, setter);
}

bool IsUnknownPictureSetter(GstElement* element) {
  GstElementFactory* factory = gst_element_get_factory(element);
  return factory != nullptr && g_strcmp0(GST_OBJECT_NAME(factory), kSetterFactory) == 0;
}

void DescribeUnknownPicture(GstElement* setter, const std::string& path) {
  const std::optional<AviPictureFormat> picture = ReadAviPictureFormat(path);
  const char* format = picture ? FormatName(*picture) : nullptr;
  if (format == nullptr) {
    SetCaps(setter, Owned<GstCaps>(gst_caps_new_empty_simple(kUnplayablePicture)));
    return;
  }
  SetCaps(setter, PictureCaps(*picture, format));
  if (std::optional<Relayout> layout = UnknownRelayout(*picture)) {
    LayOutAgain(setter, std::move(*layout));
  }
}

Owned<GstPad> MendedPicture(GstElement* bin, GstPad* pad, const std::string& path) {
  const OfferedPicture offered = Examine(pad);
  if (offered.palette) {
    // The demuxer's rows are the right way up already; the colour table is the file's.
    const std::optional<AviPictureFormat> picture = ReadAviPictureFormat(path);
    LayOutAgain(pad,
                Relayout{offered.info.width, static_cast<gsize>(offered.info.height), 8, false,
                         PaletteBytes(picture ? picture->palette : std::vector<std::uint32_t>())});
  }
  if (offered.known && MayComePacked(offered.info)) {
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &OnPackedPicture,
                      new Packing(PackedLayout(offered.info)),
                      [](gpointer data) { delete static_cast<Packing*>(data); });
  }
  if (offered.sound_aspect) return Ref(pad);
  const Owned<GstElement> mend = AddMend(bin, pad);
  if (mend == nullptr) return Ref(pad);
  return Owned<GstPad>(gst_element_get_static_pad(mend.get(), "src"));
}

}  // namespace media
