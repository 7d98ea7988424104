// Font names resolved to installed families, and what the renderer keeps per font it
// draws with: the registration that keeps the font's program registered and the face its
// glyph outlines come from.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "pdf/fonts/font_data_storage.h"
#include "pdf/render/graphics_device.h"

namespace qv::pdf {

// One for the process, filled once on first use (safe against two threads at once).
class PDFSystemFontNamesHolder {
 public:
  static PDFSystemFontNamesHolder& Instance();
  // An installed family whose name without spaces is the name; else the family of the
  // installed face with that PostScript name; else the name itself.
  core::String GetActualFontName(const core::String& name);

 private:
  PDFSystemFontNamesHolder() = default;
  void Fill();
  std::once_flag filled_;
  std::unordered_map<core::String, core::String> fontList_;
  std::unordered_map<core::String, core::String> fontDictionary_;
};

struct PDFRenderingInterpreter::FontEntry {
  PDFFontRegistrationPtr Registration;
  std::shared_ptr<const platform::graphics::GlyphOutlineFace> Face;
  bool UseEmbeddedEncoding = false;
  // The face is an installed substitute: a simple font's codes find their glyphs by the
  // encoding's glyph names first (the standard 14 faces, Symbol's and Dingbats' own
  // encodings), filled in on first use (kUnknownGlyph: not looked up yet).
  bool Substitute = false;
  static constexpr uint32_t kUnknownGlyph = 0xFFFFFFFFu;
  std::vector<uint32_t> GlyphsByName;
  // A CID font not embedded of one of Adobe's CJK collections ("Japan1", "GB1", "CNS1",
  // "Korea1"): its CIDs find their glyphs by the collection's characters, looked up once
  // per CID.
  core::String Collection;
  // A CID font not embedded of another collection with a ToUnicode map: its codes find
  // their glyphs by the map's characters, looked up once per CID.
  bool ByToUnicode = false;
  std::unordered_map<uint16_t, uint32_t> GlyphsByCID;
  // A substitute wider than the font's own widths is drawn narrowed by this factor (1: as
  // it is), so its glyphs do not run into each other.
  double HorizontalScale = 1;
  // The texts of the font's codes as text extraction finds them, for canvases that keep
  // the text under the glyphs they draw (a page printed to a PDF file); made on first use
  // there.
  struct CodeTexts;
  std::shared_ptr<CodeTexts> Texts;
};

}  // namespace qv::pdf
