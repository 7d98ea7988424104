// Shaping text of the joining and Indic scripts through the installed faces.
#include "platform/fonts/shaped_text.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/fonts/text_runs.h"

namespace qv::platform::fonts {

bool NeedsShaping(core::StringView text) {
  for (const char16_t c : text) {
    // Everything before the Arabic block leaves after one comparison, Hebrew included: it runs
    // right to left, but does not count here as text that needs shaping.
    if (c < 0x0600) continue;
    if ((c <= 0x08FF) ||                 // Arabic, Syriac, Thaana, N'Ko, Samaritan, Mandaic
        (c >= 0x0900 && c <= 0x0DFF) ||  // Devanagari to Sinhala
        (c >= 0x0F00 && c <= 0x0FFF) ||  // Tibetan
        (c >= 0x1000 && c <= 0x109F) ||  // Myanmar
        (c >= 0x1780 && c <= 0x17FF) ||  // Khmer
        (c >= 0xA8E0 && c <= 0xA8FF) ||  // Devanagari Extended
        (c >= 0xFB50 && c <= 0xFDFF) ||  // Arabic Presentation Forms-A
        (c >= 0xFE70 && c <= 0xFEFF))    // Arabic Presentation Forms-B
      return true;
  }
  return false;
}

std::shared_ptr<const FontFace> ShapingFace(const FontDescription& font) {
  using Key = std::tuple<core::String, bool, bool>;
  // Held through the lookup and the opening, so two threads that ask for one font at the same time
  // cannot both open it.
  static std::mutex mutex;
  static std::map<Key, std::shared_ptr<const FontFace>> faces;
  // The size is not part of the key: a face is opened without one, and the em height comes in with
  // each shaping call.
  Key key{font.Name, font.Bold, font.Italic};
  std::lock_guard lock(mutex);
  if (const auto it = faces.find(key); it != faces.end()) return it->second;
  std::shared_ptr<const FontFace> face;
  FontFaceLocation location;
  if (ResolveInstalledFace(font.Name, font.Bold, font.Italic, location))
    face = FontFace::Open(location);
  // A null face is stored too, so a family that did not resolve is not looked up again, even if it
  // is installed while the process runs.
  faces.emplace(std::move(key), face);
  return face;
}

namespace {
// The runs of one script and direction in visual order, each shaped, as `visit(run,
// glyphs)`.
template <typename Visit>
bool ShapeRunsOf(const FontFace& face, int emPixels, core::StringView text, bool rightToLeft,
                 Visit visit) {
  if (emPixels <= 0) return false;
  // Visual order matters to a visitor that appends glyphs; one that writes by position would get
  // the same result in any order.
  for (const TextRun& run : ReorderRuns(ItemizeText(text, rightToLeft))) {
    const core::StringView part =
        text.substr(static_cast<size_t>(run.Start), static_cast<size_t>(run.Length));
    // The shaper sees only `part`, so the clusters it returns count from the run's start and each
    // visitor adds `run.Start`.
    visit(run, face.ShapeRun(part, run.RightToLeft(), run.Script, emPixels));
  }
  return true;
}
}  // namespace

bool GetShapedAdvances(const FontDescription& font, int emPixels, core::StringView text,
                       bool rightToLeft, std::span<int32_t> advances) {
  const size_t n = std::min(text.size(), advances.size());
  // Cleared before any return, so a failure leaves zeros, and because the visitor below adds to
  // what is there.
  std::fill(advances.begin(), advances.begin() + static_cast<std::ptrdiff_t>(n), 0);
  const std::shared_ptr<const FontFace> face = ShapingFace(font);
  if (!face || n == 0) return false;
  return ShapeRunsOf(*face, emPixels, text.substr(0, n), rightToLeft,
                     [&](const TextRun& run, const std::vector<PlacedGlyph>& glyphs) {
                       for (const PlacedGlyph& g : glyphs) {
                         // A glyph of cluster 2 in a run starting at 3 adds to advances[5];
                         // several glyphs of one cluster sum up on that unit.
                         const size_t at = static_cast<size_t>(run.Start) + g.Cluster;
                         if (at < n) advances[at] += g.Advance;
                       }
                     });
}

ShapedRun ShapeText(const FontDescription& font, int emPixels, core::StringView text,
                    bool rightToLeft) {
  ShapedRun shaped;
  shaped.Face = ShapingFace(font);
  // An em height of 0 or less passes this test and gives a face with no glyphs.
  if (!shaped.Face) return shaped;
  ShapeRunsOf(*shaped.Face, emPixels, text, rightToLeft,
              [&](const TextRun& run, std::vector<PlacedGlyph> glyphs) {
                for (PlacedGlyph& g : glyphs) {
                  g.Cluster += static_cast<uint32_t>(run.Start);
                  shaped.Glyphs.push_back(g);
                }
              });
  return shaped;
}

}  // namespace qv::platform::fonts
