// SVG pictures through librsvg, loaded the first time a picture is read: a program that
// never reads one (a converter) starts without it and the libraries it brings.
#include "platform/graphics/svg_image.h"

#include <librsvg/rsvg.h>

#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "core/shared_library.h"
#include "platform/graphics/cairo_library.h"
#include "platform/threading/fault_report.h"

namespace qv::platform::graphics {

namespace svg_image_detail {

// Tests' stand-in for a system without librsvg (ScopedSvgLibraryMissing).
std::atomic<int> missingForTests{0};
// Whether the missing library has been reported since the program started (or since a test
// made it missing).
std::atomic<bool> missingReported{false};

// The functions of librsvg and of the GLib it brings that the pictures take.
struct Library {
  decltype(&rsvg_handle_new_from_data) NewFromData = nullptr;
  decltype(&rsvg_handle_get_intrinsic_size_in_pixels) IntrinsicSize = nullptr;
  decltype(&rsvg_handle_render_document) RenderDocument = nullptr;
  decltype(&g_object_unref) ObjectUnref = nullptr;
  decltype(&g_error_free) ErrorFree = nullptr;
};

// The library as loaded once, or why it cannot be had.
const core::LoadedLibrary<Library>& LoadedRsvg() {
  static const core::LoadedLibrary<Library> library = core::Load<Library>(
      QV_RSVG_FILE, "SVG pictures need librsvg", "librsvg",
      [](core::SharedLibrary& rsvg, Library& table) {
        rsvg.Find(table.NewFromData, "rsvg_handle_new_from_data");
        rsvg.Find(table.IntrinsicSize, "rsvg_handle_get_intrinsic_size_in_pixels");
        rsvg.Find(table.RenderDocument, "rsvg_handle_render_document");
        rsvg.Find(table.ObjectUnref, "g_object_unref");
        rsvg.Find(table.ErrorFree, "g_error_free");
      });
  return library;
}

// Null when no picture is to be read: the library is missing (or a test says so).
const Library* Rsvg() {
  if (missingForTests.load(std::memory_order_relaxed) > 0) return nullptr;
  const core::LoadedLibrary<Library>& rsvg = LoadedRsvg();
  return rsvg.Error.empty() ? &rsvg.Functions : nullptr;
}

// A handle is freed by the library that made it, whatever a test says meanwhile.
struct GObjectFree {
  void operator()(RsvgHandle* h) const { LoadedRsvg().Functions.ObjectUnref(h); }
};
using Handle = std::unique_ptr<RsvgHandle, GObjectFree>;

Handle Open(const Library* rsvg, std::span<const uint8_t> svg) {
  GError* error = nullptr;
  // No access to other files: a picture's references to images or styles elsewhere stay
  // unresolved.
  RsvgHandle* h = rsvg->NewFromData(svg.data(), svg.size(), &error);
  if (error) rsvg->ErrorFree(error);
  return Handle(h);
}

}  // namespace svg_image_detail

namespace {

constexpr char kSvgLibraryMissing[] = "SVG pictures need librsvg, which cannot be loaded";

// Why pictures cannot be read: the loader's reason, or the plain one when a test says so.
std::string SvgLibraryMissingReason() {
  const std::string& reason = svg_image_detail::LoadedRsvg().Error;
  return reason.empty() ? kSvgLibraryMissing : reason;
}

// The library, read once per picture (a test may make it missing meanwhile).
const svg_image_detail::Library* RequireRsvg() {
  const svg_image_detail::Library* rsvg = svg_image_detail::Rsvg();
  if (!rsvg) throw ImageException(SvgLibraryMissingReason());
  return rsvg;
}

}  // namespace

bool SvgPicturesDrawable() {
  if (svg_image_detail::Rsvg()) return true;
  if (!svg_image_detail::missingReported.exchange(true))
    threading::ReportFault(threading::CurrentFaultOwner(),
                           std::make_exception_ptr(ImageException(SvgLibraryMissingReason() +
                                                                  ", so they are not drawn.")));
  return false;
}

const imaging::Bitmap& BlankSvgPicture(int32_t width, int32_t height) {
  static std::mutex mutex;
  static std::map<std::pair<int32_t, int32_t>, imaging::Bitmap> blanks;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = blanks.find({width, height});
  if (it == blanks.end())
    it = blanks
             .emplace(std::pair{width, height},
                      imaging::Bitmap(width, height, imaging::MakeArgb(0, 0, 0, 0)))
             .first;
  return it->second;
}

ScopedSvgLibraryMissing::ScopedSvgLibraryMissing() {
  svg_image_detail::missingForTests.fetch_add(1);
  svg_image_detail::missingReported.store(false);
}

ScopedSvgLibraryMissing::~ScopedSvgLibraryMissing() {
  svg_image_detail::missingForTests.fetch_sub(1);
}

bool SvgSize(std::span<const uint8_t> svg, double& width, double& height) {
  const svg_image_detail::Library* rsvg = RequireRsvg();
  svg_image_detail::Handle h = svg_image_detail::Open(rsvg, svg);
  if (!h) return false;
  return rsvg->IntrinsicSize(h.get(), &width, &height) && width > 0 && height > 0;
}

imaging::Bitmap RenderSvg(std::span<const uint8_t> svg, int32_t width, int32_t height) {
  const svg_image_detail::Library* rsvg = RequireRsvg();
  svg_image_detail::Handle h = svg_image_detail::Open(rsvg, svg);
  if (!h) throw ImageException("The data is no SVG document");
  imaging::Bitmap out(width, height, imaging::MakeArgb(0, 0, 0, 0));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, double(width), double(height)};
  GError* error = nullptr;
  const bool drawn = rsvg->RenderDocument(h.get(), cr, &viewport, &error);
  if (error) rsvg->ErrorFree(error);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  if (drawn) {
    // Cairo's pixels are premultiplied 0xAARRGGBB words; the bitmap's alpha is straight.
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t p = row[x];
        const uint32_t a = p >> 24;
        if (a == 0) continue;
        const auto unpremultiply = [a](uint32_t c) { return uint8_t((c * 255 + a / 2) / a); };
        out.SetPixel(
            x, y,
            imaging::MakeArgb(unpremultiply((p >> 16) & 0xFF), unpremultiply((p >> 8) & 0xFF),
                              unpremultiply(p & 0xFF), uint8_t(a)));
      }
    }
  }
  cairo_surface_destroy(surface);
  if (!drawn) throw ImageException("The SVG document cannot be drawn");
  return out;
}

}  // namespace qv::platform::graphics
