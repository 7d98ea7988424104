// The glyphs the engine writes itself: a glyph record, runs of glyphs with their running
// width, the show-text bytes and per-byte adjustments a run becomes, and the result of
// mapping a text to glyphs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "pdf/objects/referenced_object.h"

namespace qv::pdf {

// One glyph: its index (for composite fonts the CID the run writes as the code), the
// adjustment subtracted from its advance, and its advance.
struct PDFGlyph {
  int32_t Index = 0;
  double Offset = 0;
  double Width = 0;
  PDFGlyph() = default;
  PDFGlyph(int32_t index, double offset, double width)
      : Index(index), Offset(offset), Width(width) {}
  // What the glyph adds to a run's width.
  double Contribution() const { return Width - Offset; }
};

using PDFGlyphList = std::vector<PDFGlyph>;

// Glyphs in writing order and the sum of their contributions, kept up to date by every
// operation. The concrete kinds say how many bytes a glyph takes and what bytes the run
// writes.
class PDFGlyphRun : public PDFReferencedObject {
 public:
  PDFGlyphRun() = default;
  explicit PDFGlyphRun(PDFGlyphList glyphs);

  const PDFGlyphList& Glyphs() const { return glyphs_; }
  double Width() const { return width_; }
  bool Empty() const { return glyphs_.empty(); }

  void Append(const PDFGlyph& glyph);
  void Append(const PDFGlyphRun& run);
  void Prepend(const PDFGlyph& glyph);
  // Puts the run before a right-to-left line: its glyphs other than the space glyph in
  // their order, then its space glyphs in theirs, then the glyphs already here.
  void Prepend(const PDFGlyphRun& run, int32_t spaceGlyphIndex);
  // Puts the run's glyphs, in their order, at the position (the end at most).
  void Insert(size_t position, const PDFGlyphRun& run);
  void RemoveLast();

  // One element per byte of TextData and a trailing block: glyph i's adjustment at byte
  // i × BytesPerGlyph, zeros elsewhere; empty for an empty run.
  std::vector<double> GlyphOffsets() const;
  virtual int32_t BytesPerGlyph() const = 0;
  // The run as a show-text operand.
  virtual std::vector<uint8_t> TextData() const = 0;
  // A new empty run of the same kind.
  virtual PDFGlyphRun* CreateCompatible() const = 0;

 private:
  PDFGlyphList glyphs_;
  double width_ = 0;
};

// Two bytes per glyph: the low 16 bits of the index, high byte first.
class PDFCompositeFontGlyphRun : public PDFGlyphRun {
 public:
  using PDFGlyphRun::PDFGlyphRun;
  int32_t BytesPerGlyph() const override { return 2; }
  std::vector<uint8_t> TextData() const override;
  PDFGlyphRun* CreateCompatible() const override { return new PDFCompositeFontGlyphRun(); }
};

// The kind an embedded font's glyph mapper makes when it wraps glyphs it already has.
class PDFCompositeFontGlyphRun2 : public PDFCompositeFontGlyphRun {
 public:
  using PDFCompositeFontGlyphRun::PDFCompositeFontGlyphRun;
};

// A run and, when asked for, glyph index to the text each glyph stands for (what the
// ToUnicode writer turns into a CMap).
struct PDFGlyphMappingResult {
  Ref<PDFGlyphRun> GlyphRun;
  std::map<int32_t, core::String> Mapping;
  PDFGlyphMappingResult() = default;
  explicit PDFGlyphMappingResult(PDFGlyphRun* run) : GlyphRun(run) {}
  PDFGlyphMappingResult(PDFGlyphRun* run, std::map<int32_t, core::String> mapping)
      : GlyphRun(run), Mapping(std::move(mapping)) {}
};

enum class PDFGlyphMappingFlags { mfNone, mfUseKerning, mfDirectionRightToLeft };

}  // namespace qv::pdf
