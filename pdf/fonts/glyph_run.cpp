// Glyph runs: the running width, right-to-left prepending, offsets by byte position and
// the two-byte text of composite fonts.
#include "pdf/fonts/glyph_run.h"

#include <algorithm>
#include <cstddef>

namespace qv::pdf {

// Keeps a list of glyphs and its total width in step: each change to the list adds or subtracts
// the contribution of the glyphs it touches, so reading the width needs no walk. The byte text and
// the per-byte adjustments are made from that same list on request. Their positions agree because
// TextData writes as many bytes for a glyph as BytesPerGlyph tells GlyphOffsets to step.
PDFGlyphRun::PDFGlyphRun(PDFGlyphList glyphs) : glyphs_(std::move(glyphs)) {
  for (const PDFGlyph& glyph : glyphs_) width_ += glyph.Contribution();
}

void PDFGlyphRun::Append(const PDFGlyph& glyph) {
  glyphs_.push_back(glyph);
  width_ += glyph.Contribution();
}

void PDFGlyphRun::Append(const PDFGlyphRun& run) {
  // A copy first: the run may be this one.
  const PDFGlyphList glyphs = run.glyphs_;
  for (const PDFGlyph& glyph : glyphs) Append(glyph);
}

void PDFGlyphRun::Prepend(const PDFGlyph& glyph) {
  glyphs_.insert(glyphs_.begin(), glyph);
  width_ += glyph.Contribution();
}

void PDFGlyphRun::Prepend(const PDFGlyphRun& run, int32_t spaceGlyphIndex) {
  const PDFGlyphList glyphs = run.glyphs_;
  PDFGlyphList front;
  PDFGlyphList spaces;
  // With space glyph 3, the run 5 3 7 put before 9 gives 5 7 3 9.
  for (const PDFGlyph& glyph : glyphs) {
    (glyph.Index == spaceGlyphIndex ? spaces : front).push_back(glyph);
    width_ += glyph.Contribution();
  }
  front.insert(front.end(), spaces.begin(), spaces.end());
  glyphs_.insert(glyphs_.begin(), front.begin(), front.end());
}

void PDFGlyphRun::Insert(size_t position, const PDFGlyphRun& run) {
  // A vector cannot insert a range of its own elements, so the copy lets a run be inserted into
  // itself.
  const PDFGlyphList glyphs = run.glyphs_;
  for (const PDFGlyph& glyph : glyphs) width_ += glyph.Contribution();
  glyphs_.insert(glyphs_.begin() + static_cast<std::ptrdiff_t>(std::min(position, glyphs_.size())),
                 glyphs.begin(), glyphs.end());
}

void PDFGlyphRun::RemoveLast() {
  if (glyphs_.empty()) return;
  width_ -= glyphs_.back().Contribution();
  glyphs_.pop_back();
}

std::vector<double> PDFGlyphRun::GlyphOffsets() const {
  if (glyphs_.empty()) return {};
  const size_t step = static_cast<size_t>(BytesPerGlyph());
  // Two glyphs of two bytes give six elements: the adjustments at 0 and 2, zeros at 1, 3, 4 and 5.
  std::vector<double> offsets((glyphs_.size() + 1) * step, 0.0);
  for (size_t i = 0; i < glyphs_.size(); ++i) offsets[i * step] = glyphs_[i].Offset;
  return offsets;
}

std::vector<uint8_t> PDFCompositeFontGlyphRun::TextData() const {
  std::vector<uint8_t> data;
  data.reserve(Glyphs().size() * 2);
  for (const PDFGlyph& glyph : Glyphs()) {
    // Index 0x1234 becomes 0x12 0x34.
    data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(glyph.Index) >> 8));
    data.push_back(static_cast<uint8_t>(glyph.Index));
  }
  return data;
}

}  // namespace qv::pdf
