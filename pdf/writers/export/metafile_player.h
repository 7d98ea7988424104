// The metafile player of the export writer: an enhanced metafile drawn on the PDF report
// canvas record by record, so lines, fills and text stay vector drawing and text (with
// the report's embedded fonts) instead of a picture. A model of the device context (objects,
// mapping, world transform, colours, path, clip) is applied around every drawing call;
// records it does not know are skipped.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "platform/fonts/font_description.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/region.h"

namespace qv::platform::graphics {
class EmfMetafile;
struct EmfRecord;
class GraphicMetafile;
}  // namespace qv::platform::graphics

namespace qv::pdf {

class PSPDFReportRenderCanvas;
class PSPDFCanvasClipRegion;
class PSTTFFile;

// A logical font as a metafile selects it: the canvas font, with what the description
// does not hold.
struct PSPDFMetaFileFont {
  platform::fonts::FontDescription Description{u"Arial", 10};
  int32_t Height = 0;      // the record's height, in logical units
  int32_t Escapement = 0;  // tenths of a degree
  uint8_t Charset = 1;
  uint8_t PitchAndFamily = 0;
  uint32_t Color = 0;
  // Equal in orientation, colour, name, pitch, style and height.
  bool operator==(const PSPDFMetaFileFont& other) const;
};

struct PSPDFMetaFileCanvasState {
  platform::graphics::Pen Pen;
  platform::graphics::Brush Brush;
  uint32_t TextColor = 0;
  uint32_t BackgroundColor = 0;
  int32_t BackgroundMode = 0;
  int32_t MapMode = 0;
  int32_t PolyFillMode = 0;
  uint32_t TextAlign = 0;
  platform::graphics::AffineMatrix Transform;
  core::Point WindowOrg, ViewPortOrg;
  core::Size WindowExt{1, 1}, ViewPortExt{1, 1};
  PSPDFMetaFileFont Font;
};

// A created pen, brush or font, under the handle the metafile's table gives it.
struct PSPDFMetaFileGdiObjectItem {
  enum class Kind : uint8_t { Pen, Brush, Font };
  Kind ObjectKind = Kind::Pen;
  uint32_t Color = 0;
  platform::graphics::Pen Pen;
  platform::graphics::Brush Brush;
  PSPDFMetaFileFont Font;
};

// Text waiting to be written, so that the pieces of one line go out as one run.
struct PSPDFMetaFileTextInfo {
  PSPDFMetaFileFont Font;
  uint32_t Options = 0;
  core::String Text;
  core::Point TextOrigin;
  core::Rect TextBounds;
  int32_t TextWidth = 0;
  // Takes the next piece when it continues this one on the same line.
  bool Concatenate(const PSPDFMetaFileTextInfo& next);
  bool GetNoClip() const { return (Options & 4) == 0; }
};

class PSPDFMetaFileExportProvider {
 public:
  explicit PSPDFMetaFileExportProvider(PSPDFReportRenderCanvas& canvas);
  ~PSPDFMetaFileExportProvider();
  PSPDFMetaFileExportProvider(const PSPDFMetaFileExportProvider&) = delete;
  PSPDFMetaFileExportProvider& operator=(const PSPDFMetaFileExportProvider&) = delete;

  // Plays the metafile into the rectangle at `scale` output units per metafile unit.
  void Render(const platform::graphics::EmfMetafile& metafile, const core::Rect& rect, float scale);

 private:
  void PlayRecord(const platform::graphics::EmfRecord& record);
  // Mapping of metafile coordinates (origins act through the canvas window origin).
  int32_t MapX(double v) const;
  int32_t MapY(double v) const;
  core::Point MapPoint(int32_t x, int32_t y) const { return {MapX(x), MapY(y)}; }
  core::Rect MapRect(int32_t l, int32_t t, int32_t r, int32_t b) const;
  int32_t MapPenWidth(int32_t width) const;
  double RatioX() const;
  double RatioY() const;
  // The drawing bracket: transform and window origin of the state on the canvas.
  void BeginDraw();
  platform::graphics::AffineMatrix DrawingTransform() const;
  core::Point DrawingOrigin() const;
  void EndDraw();
  template <class F>
  void Draw(F&& draw);
  uint32_t FillColor() const;
  bool HasFill() const;
  bool InPath() const { return pathLevel_ > 0; }
  // Path recording (points in mapped units; types as the canvas's DrawPath takes them).
  void PathMoveTo(const core::Point& p);
  void PathLineTo(const core::Point& p);
  void PathBezierTo(const core::Point& a, const core::Point& b, const core::Point& c);
  void PathAddPolygon(const std::vector<core::Point>& points, bool close);
  void PathAddRect(const core::Rect& r);
  void PathAddEllipse(const core::Rect& r);
  void PathCloseFigure();
  platform::graphics::Region PathRegion() const;
  void SelectObject(uint32_t index);
  void SelectClip(const std::optional<platform::graphics::Region>& region);
  void DrawBitmapRecord(const platform::graphics::EmfRecord& record);
  void TextOut(const platform::graphics::EmfRecord& record, bool wide);
  void FlushText();
  void WriteText(const PSPDFMetaFileTextInfo& text);

  PSPDFReportRenderCanvas& canvas_;
  float scale_ = 1;
  core::Point baseWindowOrg_;
  platform::graphics::AffineMatrix baseWorldTransform_;
  std::unique_ptr<PSPDFCanvasClipRegion> baseClipRegion_;
  PSPDFMetaFileCanvasState state_;
  std::vector<PSPDFMetaFileCanvasState> savedStates_;
  std::vector<std::optional<PSPDFMetaFileGdiObjectItem>> objects_;
  core::Point moveTo_;
  std::vector<core::Point> pathPoints_;
  std::vector<uint8_t> pathTypes_;
  size_t figureStart_ = 0;
  int32_t pathLevel_ = 0;
  std::optional<PSPDFMetaFileTextInfo> prevTextOut_;
  // The font files read for glyph-index text, by face name (null: not readable).
  std::map<core::String, std::unique_ptr<PSTTFFile>> glyphFonts_;
};

// Draws the metafile stretched into the rectangle of the canvas (nothing for an empty
// rectangle); a WMF is played as the EMF it converts to.
void PSPDFDrawMetafile(PSPDFReportRenderCanvas& canvas,
                       const platform::graphics::GraphicMetafile& graphic, const core::Rect& rect);

}  // namespace qv::pdf
