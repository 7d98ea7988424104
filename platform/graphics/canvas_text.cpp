// The generic forms of positioned text: advances from the platform's font metrics, and
// output character by character through TextOut.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/fonts/font_face.h"
#include "platform/fonts/font_metrics.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/glyph_outlines.h"

namespace qv::platform::graphics {

namespace {
// The em height of a canvas font, whose size is in points at 96 per inch.
int CanvasTextEm(const fonts::FontDescription& font) {
  // Rounds to whole pixels: 12 points become 16, and 10 become 13.
  return static_cast<int>(std::lround(font.SizeInPoints * 96.0 / 72.0));
}
}  // namespace

void Canvas::GetCharAdvances(core::StringView text, std::span<int32_t> advances) {
  fonts::GetCharAdvances(font_, CanvasTextEm(font_), text, advances);
}

int32_t Canvas::TextCellAscent() {
  fonts::FontMetrics metrics;
  // Without metrics the whole em stands in for the ascent, so callers still get a usable baseline.
  return fonts::GetEmFontMetrics(font_, CanvasTextEm(font_), metrics) ? metrics.Ascent
                                                                      : CanvasTextEm(font_);
}

void Canvas::ShapedTextOut(int32_t x, int32_t y, uint32_t options, const core::Rect& rect,
                           const fonts::FontFace& face, std::span<const fonts::PlacedGlyph> glyphs,
                           std::span<const double> positions, core::StringView text) {
  if (glyphs.empty() || positions.size() < glyphs.size()) return;
  const std::shared_ptr<const GlyphOutlineFace> outlines = GlyphOutlineFace::Shared(face);
  const int em = CanvasTextEm(font_);
  if (!outlines || em <= 0) return;
  // Glyph space is one em a unit, y down; the run turns about its cell's corner.
  const double ascent = TextCellAscent();
  std::vector<CanvasGlyph> placed(glyphs.size());
  std::vector<uint32_t> clusters(glyphs.size());
  for (size_t i = 0; i < glyphs.size(); ++i) {
    // Pixels become em units: with an em of 16 a position of 24 is 1.5. The baseline lies one
    // ascent below the cell's top, and a positive OffsetY lifts the glyph.
    placed[i] = {glyphs[i].Glyph, (positions[i] + glyphs[i].OffsetX) / em,
                 (ascent - glyphs[i].OffsetY) / em};
    clusters[i] = std::min<uint32_t>(glyphs[i].Cluster, static_cast<uint32_t>(text.size()));
  }
  // Canvases that keep text take the clusters in ascending order of the text.
  std::vector<size_t> order(glyphs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorting indices moves glyphs and clusters together, and a stable sort keeps the glyph order
  // inside a cluster. PdfCanvas would drop the text of a run whose clusters descend.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return clusters[a] < clusters[b]; });
  std::vector<CanvasGlyph> inTextOrder(placed.size());
  std::vector<uint32_t> orderedClusters(placed.size());
  for (size_t i = 0; i < order.size(); ++i) {
    inTextOrder[i] = placed[order[i]];
    orderedClusters[i] = clusters[order[i]];
  }
  // The rightmost step acts first: scale from em units to pixels, turn, then move to (x, y). The
  // rotation is in tenths of a degree counterclockwise, hence the minus sign with y down.
  const AffineMatrix glyphToUser = AffineMatrix::Translation(x, y)
                                       .After(AffineMatrix::Rotation(-textRotation_ / 10.0))
                                       .After(AffineMatrix::Scaling(em, em));
  Paint paint;
  const uint32_t rgb = ColorToRGB(fontColor_ == kColorNone ? 0 : fontColor_);
  // Canvas colours hold red in the low byte and ARGB holds blue there, so the two are swapped; the
  // alpha is full.
  paint.Argb = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  const bool clipped = (options & kTextOutClipped) != 0;
  if (clipped) {
    SaveClip();
    IntersectClipRect(rect);
  }
  DrawGlyphText(*outlines, inTextOrder, glyphToUser, paint, false, text, orderedClusters);
  if (clipped) RestoreClip();
}

void Canvas::ExtTextOut(int32_t x, int32_t y, uint32_t options, const core::Rect& rect,
                        core::StringView text, std::span<const int32_t> advances) {
  // Declared out here because `advances` may point into it until the loop ends.
  std::vector<int32_t> own;
  if (advances.size() < text.size()) {
    own.resize(text.size());
    GetCharAdvances(text, own);
    advances = own;
  }
  const bool clipped = (options & kTextOutClipped) != 0;
  if (clipped) {
    SaveClip();
    IntersectClipRect(rect);
  }
  const double angle = textRotation_ / 10.0 * 3.14159265358979323846 / 180.0;
  double dx = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Each place is rounded from the unrounded distance along the baseline, so rounding errors
    // don't add up. At a rotation of 900, a character 10 along lands 10 above y.
    const int32_t px = x + static_cast<int32_t>(std::lround(dx * std::cos(angle)));
    const int32_t py = y - static_cast<int32_t>(std::lround(dx * std::sin(angle)));
    TextOut(px, py, text.substr(i, 1));
    dx += advances[i];
  }
  if (clipped) RestoreClip();
}

}  // namespace qv::platform::graphics

namespace qv::platform::graphics {

void Canvas::DrawTextRun(const CanvasTextRun& run) {
  if (run.Text.empty()) return;
  // The run's settings replace the canvas's own for this call, so the old ones are copied first
  // and put back at the end.
  const fonts::FontDescription font = font_;
  const uint32_t color = fontColor_;
  const int32_t rotation = textRotation_;
  const BackgroundMode mode = bkMode_;
  const uint32_t bk = bkColor_;
  SetFont(run.Font, run.Color);
  textRotation_ = run.Rotation;
  bkMode_ = run.Opaque ? BackgroundMode::Opaque : BackgroundMode::Transparent;
  bkColor_ = run.BackgroundColor;
  const int32_t x = static_cast<int32_t>(std::lround(run.Origin.X));
  const int32_t y = static_cast<int32_t>(std::lround(run.Origin.Y));
  // Whole-pixel advances that add up to the rounded positions, so no error piles up.
  std::vector<int32_t> advances(run.Text.size());
  std::vector<int32_t> own(run.Text.size());
  // Must follow SetFont, because it measures with the canvas's current font.
  GetCharAdvances(run.Text, own);
  bool natural = run.Rotation % 3600 == 0 && (run.Options & kTextOutClipped) == 0;
  double at = 0;
  for (size_t i = 0; i < advances.size(); ++i) {
    const double step = i < run.Advances.size() ? run.Advances[i] : own[i];
    // Steps of 2.4, 2.4, 2.4 give positions 0, 2, 5, 7 and so advances 2, 3, 2; rounding each step
    // alone would end at 6.
    advances[i] = static_cast<int32_t>(std::lround(at + step) - std::lround(at));
    at += step;
    natural = natural && advances[i] == own[i];
  }
  // A run that is neither turned nor clipped and has just the font's own advances goes out in one
  // call; others are placed character by character.
  if (natural)
    TextOut(x, y, run.Text);
  else
    ExtTextOut(x, y, run.Options, run.ClipRect, run.Text, advances);
  SetFont(font, color);
  textRotation_ = rotation;
  bkMode_ = mode;
  bkColor_ = bk;
}

}  // namespace qv::platform::graphics
