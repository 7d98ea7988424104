// DrawingML colours (with the modifiers alpha, lumMod, lumOff and shade), the five fill
// kinds and lines read into ARGB brushes and pens and written back, and the theme part: its
// colours in theme index order, the names scheme colours look up, and the fill and line
// style lists.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/gp_objects.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::platform::storage {
class XmlStreamWriter;
}

namespace qv::sheet {

class XlsxPartWalker;

class XLSXReaderThemeData {
 public:
  // lt1, dk1, lt2, dk2, accent1 to accent6, hlink, folHlink once a scheme was read.
  std::vector<Color> Colors;
  std::map<String, Color> ColorMap;
  std::vector<std::unique_ptr<platform::graphics::GPBrush>> Brushes;
  std::vector<std::unique_ptr<platform::graphics::GPPen>> Pens;
  void AddColor(Color c) { Colors.push_back(c); }
  platform::graphics::GPBrush* AddBrush();
  platform::graphics::GPPen* AddPen();
  bool TryGetBrush(int32_t index, platform::graphics::GPBrush*& brush) const;
  bool TryGetPen(int32_t index, platform::graphics::GPPen*& pen) const;
  void Clear();
};

// A model colour as an ARGB colour and back.
uint32_t XlsxColorToAlphaColor(Color color, uint8_t alpha = 255);
Color XlsxAlphaColorToColor(uint32_t argb);

// Messages the DrawingML readers report (warnings); none ignores them.
using XlsxWarning = std::function<void(StringView message)>;

// The colour children of the walker's element (srgbClr, schemeClr, sysClr and their
// modifiers) as an ARGB colour; 0 when none is real.
uint32_t XlsxReadAdvancedColor(XlsxPartWalker& walker, const XLSXReaderThemeData& theme);
// One fill element ("noFill", "solidFill", "gradFill", "pattFill", "blipFill") into the
// brush; `loadImage` gives a relationship's picture for blipFill (none when unknown).
using XlsxImageLoader =
    std::function<std::shared_ptr<const platform::graphics::Image>(StringView relationshipId)>;
bool XlsxReadFill(XlsxPartWalker& walker, std::string_view localName,
                  const XLSXReaderThemeData& theme, platform::graphics::GPBrush& brush,
                  const XlsxImageLoader& loadImage, const XlsxWarning& warn);
void XlsxReadLine(XlsxPartWalker& walker, const XLSXReaderThemeData& theme,
                  platform::graphics::GPPen& pen, const XlsxImageLoader& loadImage,
                  const XlsxWarning& warn);
// The theme part's root and its scheme.
void XlsxReadTheme(XlsxPartWalker& walker, XLSXReaderThemeData& theme, const XlsxWarning& warn);
// The 8 by 8 pattern of a preset ("pct50", "dkHorz" ...) as rows, false when none.
bool XlsxPatternRows(StringView preset, uint8_t rows[8]);

// Writing (elements with the prefix "a"); `imageId` gives the relationship of a texture.
void XlsxWriteColor(platform::storage::XmlStreamWriter& w, uint32_t argb);
void XlsxWriteFill(platform::storage::XmlStreamWriter& w, const platform::graphics::GPBrush& brush,
                   const std::function<String(const platform::graphics::Image&)>& imageId);
void XlsxWriteLine(platform::storage::XmlStreamWriter& w, const platform::graphics::GPPen& pen,
                   const std::function<String(const platform::graphics::Image&)>& imageId);

}  // namespace qv::sheet
