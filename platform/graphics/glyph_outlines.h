// Glyph outlines of a font face as canvas paths, read through FreeType from a privately
// registered program or an installed font file and kept per glyph.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/graphics/canvas.h"

typedef struct _cairo cairo_t;

namespace qv::platform::fonts {
class FontFace;
class PrivateFont;
}  // namespace qv::platform::fonts

namespace qv::platform::graphics {

// One face. Outlines are read on first use and kept; safe to use from any thread (the
// FreeType face is only touched under a lock).
class GlyphOutlineFace {
 public:
  // A program registered in the process's private font registry.
  static std::shared_ptr<const GlyphOutlineFace> FromPrivateFont(
      std::shared_ptr<const fonts::PrivateFont> font);
  // A face of a font file; null when FreeType cannot open it.
  static std::shared_ptr<const GlyphOutlineFace> FromFile(const std::string& file, int32_t index);
  // The same, shared: the last 64 faces asked for are kept (with their outlines and
  // Cairo's masks of them), so drawing page after page reuses them.
  static std::shared_ptr<const GlyphOutlineFace> Shared(
      const std::shared_ptr<const fonts::PrivateFont>& font);
  static std::shared_ptr<const GlyphOutlineFace> Shared(const std::string& file, int32_t index);
  // The outlines of a layout face, shared as above; null for a face made from bytes or one
  // FreeType cannot open.
  static std::shared_ptr<const GlyphOutlineFace> Shared(const fonts::FontFace& face);
  ~GlyphOutlineFace();
  GlyphOutlineFace(const GlyphOutlineFace&) = delete;
  GlyphOutlineFace& operator=(const GlyphOutlineFace&) = delete;

  uint32_t GlyphCount() const { return glyphCount_; }
  // The font file and face index the face was opened from; an empty file for a private
  // font's face.
  const std::string& File() const { return file_; }
  int32_t FaceIndex() const { return faceIndex_; }
  // The glyph of a Unicode character in the face's Unicode cmap; 0 when it has none.
  uint32_t GlyphOfCharacter(char32_t character) const;
  // The glyph of a one-byte code in a symbol cmap (at the code or at 0xF000 + code), else
  // in the Macintosh Roman cmap; 0 when neither maps it.
  uint32_t GlyphOfSymbolCode(uint32_t code) const;
  // The glyph of a glyph name, for programs that carry names (Type 1, CFF, post); 0 when
  // none.
  uint32_t GlyphOfName(const std::string& name) const;
  // The outline in glyph space (one unit an em, y downwards); empty for a glyph without
  // one or beyond the face.
  const CanvasPath& Outline(uint32_t glyph) const;
  // The glyph's advance in ems; 0 when it cannot be read.
  double Advance(uint32_t glyph) const;
  // Quarter-pixel steps of a glyph's origin within its device pixel, in x and in y.
  static constexpr int kPhases = 4;
  // The face as a Cairo font face (cairo_font_face_t*, owned by this face) whose glyphs
  // are these outlines, filled (and with `bold` also stroked 1/40 em wide), moved right
  // and down by `phaseX` and `phaseY` quarters of a device pixel; Cairo keeps their masks
  // per size, so repeated glyphs are drawn from its cache.
  void* CairoFontFace(bool bold, int phaseX, int phaseY) const;

 private:
  GlyphOutlineFace() = default;
  void* face_ = nullptr;  // FT_Face
  bool ownsFace_ = false;
  std::string file_;
  int32_t faceIndex_ = 0;
  std::shared_ptr<const fonts::PrivateFont> privateFont_;
  uint32_t glyphCount_ = 0;
  double unitsPerEm_ = 1000;
  mutable std::mutex lock_;
  mutable std::unordered_map<uint32_t, CanvasPath> outlines_;
  mutable std::unordered_map<uint32_t, double> advances_;
  // The lock that guards the FreeType face: the private font's or our own.
  std::unique_lock<std::mutex> LockFace() const;
  mutable std::mutex faceLock_;
  struct CairoVariant {
    const GlyphOutlineFace* Face = nullptr;
    bool Bold = false;
    int PhaseX = 0;
    int PhaseY = 0;
    std::once_flag Once;
    void* CairoFace = nullptr;
  };
  mutable CairoVariant cairoVariants_[2 * kPhases * kPhases];
};

// The outlines of the glyphs as one path, placed by `glyphToUser` (glyph space to user
// space).
CanvasPath GlyphRunOutline(const GlyphOutlineFace& face, std::span<const CanvasGlyph> glyphs,
                           const AffineMatrix& glyphToUser);

// Appends the path's figures to the Cairo context's current path (a line or curve without
// a figure starts at the origin).
void AppendCanvasPath(cairo_t* cr, const CanvasPath& path);

}  // namespace qv::platform::graphics
