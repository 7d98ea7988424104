// The base of the two-dimensional symbologies: the symbol's size in modules, the module
// size, quiet zone, texts and colours, and the drawing of modules and texts onto a
// canvas; the variant that merges dark modules into rectangles and dots, and the variant
// that keeps a packed one-bit image.
#pragma once

#include <cstdint>
#include <vector>

#include "barcodes/barcode_text.h"
#include "core/geometry.h"
#include "core/strings.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::barcode {

// A module matrix indexed by column, then row; dark = true.
class BooleanArray2D {
 public:
  BooleanArray2D() = default;
  BooleanArray2D(int32_t columns, int32_t rows)
      : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns) * rows, 0) {}
  // All light at the new size, keeping the room of the cells.
  void Reset(int32_t columns, int32_t rows) {
    columns_ = columns;
    rows_ = rows;
    cells_.assign(static_cast<size_t>(columns) * rows, 0);
  }
  int32_t Columns() const { return columns_; }
  int32_t Rows() const { return rows_; }
  bool Get(int32_t column, int32_t row) const {
    return cells_[static_cast<size_t>(column) * rows_ + row] != 0;
  }
  void Set(int32_t column, int32_t row, bool dark) {
    cells_[static_cast<size_t>(column) * rows_ + row] = dark ? 1 : 0;
  }
  // The rows of one column, 1 for a dark module.
  const uint8_t* ColumnData(int32_t column) const {
    return cells_.data() + static_cast<size_t>(column) * rows_;
  }
  // Every cell, column after column; each must be 0 or 1.
  uint8_t* Cells() { return cells_.data(); }
  bool operator==(const BooleanArray2D&) const = default;

 private:
  int32_t columns_ = 0;
  int32_t rows_ = 0;
  std::vector<uint8_t> cells_;
};

// A merged dark area: left column, top row, width in columns, height in rows.
struct ModuleRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const ModuleRect&) const = default;
};

// What the module drawing receives from Draw2DBarcode.
struct ModuleDrawing {
  int32_t X = 0;
  int32_t Y = 0;
  long double Kx = 1;
  long double Ky = 1;
  int32_t Qx = 0;
  int32_t Qy = 0;
  int32_t BarW = 0;
  int32_t BarH = 0;
  int32_t Footer = 0;
  long double ScaleX = 1;
  long double ScaleY = 1;
};

// Every symbology derives from one of the two variants below. Symbologies encode in
// their text setter, never while drawing, and report failures through ErrorText; the
// base raises nothing. Sizes are in report pixels.
class Barcode2DBase {
 public:
  Barcode2DBase();
  virtual ~Barcode2DBase() = default;
  Barcode2DBase(const Barcode2DBase&) = delete;
  Barcode2DBase& operator=(const Barcode2DBase&) = delete;

  // A scaled symbology rebuilds its figures for the current rows, encoding `text` again
  // first when `reencode` is set.
  virtual void UpdateFigures(const core::String& text, bool reencode);
  bool ShowText() const { return showText_; }
  virtual void SetShowText(bool value) { showText_ = value; }
  int32_t Rotation() const { return rotation_; }
  virtual void SetRotation(int32_t value) { rotation_ = value; }
  const core::String& Text() const { return text_; }
  virtual void SetText(const core::String& value);
  long double Zoom() const { return zoom_; }
  virtual void SetZoom(long double value) { zoom_ = value; }
  bool FontScaled() const { return fontScaled_; }
  virtual void SetFontScaled(bool value) { fontScaled_ = value; }
  uint32_t Color() const { return color_; }
  virtual void SetColor(uint32_t value) { color_ = value; }
  uint32_t ColorBar() const { return colorBar_; }
  virtual void SetColorBar(uint32_t value) { colorBar_ = value; }
  const core::String& ErrorText() const { return errorText_; }
  virtual void SetErrorText(const core::String& value) { errorText_ = value; }
  // Scaled symbologies only: the requested overall height; the rows follow on the next
  // read of Height.
  virtual void SetHeight(int32_t value);
  // Columns × module width + both quiet zones.
  virtual int32_t Width();
  // Rows × module height + both quiet zones + the text lines.
  virtual int32_t Height();
  virtual void Assign(const Barcode2DBase& source);
  // The main text line: -H - H div 4 of the main font's height H; 0 without text.
  virtual int32_t GetFooterHeight() const;
  // Texts and modules with the object's top-left corner at (x, y).
  virtual void Draw2DBarcode(platform::graphics::Canvas& canvas, long double scaleX,
                             long double scaleY, int32_t x, int32_t y);
  virtual bool IsScaled() const { return false; }

  const core::String& TextSup() const { return textSup_; }
  void SetTextSup(const core::String& value) { textSup_ = value; }
  int32_t PixelWidth() const { return pixelWidth_; }
  void SetPixelWidth(int32_t value) { pixelWidth_ = value; }
  int32_t PixelHeight() const { return pixelHeight_; }
  void SetPixelHeight(int32_t value) { pixelHeight_ = value; }
  int32_t QuietZone() const { return quietZone_; }
  void SetQuietZone(int32_t value) { quietZone_ = value; }
  platform::fonts::Font& Font() { return barcodeText_.GetTextSettings().Font(); }
  BarcodeText& GetBarcodeText() { return barcodeText_; }
  const BarcodeText& GetBarcodeText() const { return barcodeText_; }
  // The symbol's module columns and rows.
  int32_t ModuleColumns() const { return width_; }
  int32_t ModuleRows() const { return height_; }

  // Width and height swapped at exactly 90 and 270 degrees.
  int32_t GetRotatedWidth();
  int32_t GetRotatedHeigh();
  // Fills the rectangle as a four-corner polygon with the canvas' brush.
  static void FillRect(platform::graphics::Canvas& canvas, const core::Rect& rect);

 protected:
  virtual void InternalDraw(platform::graphics::Canvas& canvas, const ModuleDrawing& d);
  // One dark area at column c, row r, w columns by h rows, by the angle's edges.
  void DrawModuleArea(platform::graphics::Canvas& canvas, const ModuleDrawing& d, int32_t c,
                      int32_t r, int32_t w, int32_t h) const;

  BarcodeText barcodeText_;
  int32_t height_ = 0;
  int32_t width_ = 0;
  int32_t pixelWidth_ = 2;
  int32_t pixelHeight_ = 2;
  bool showText_ = true;
  int32_t rotation_ = 0;
  core::String text_ = u"12345678";
  core::String textSup_;
  long double zoom_ = 1;
  bool fontScaled_ = true;
  uint32_t color_ = 0xFFFFFF;
  uint32_t colorBar_ = 0;
  core::String errorText_;
  int32_t quietZone_ = 0;
  int32_t originalHeight_ = 0;

 private:
  // Draws one text with its font at (tx, ty); returns the footer of the created font.
  int32_t DrawText(platform::graphics::Canvas& canvas, const core::String& text,
                   const platform::fonts::Font& font, int32_t tx, int32_t ty, int32_t barW,
                   int32_t barH, int32_t qx, int32_t qy, long double scaleY, int32_t footer);
};

// Keeps the symbol as merged rectangles and single dots.
class Barcode2DBaseWithUnion : public Barcode2DBase {
 public:
  const std::vector<ModuleRect>& VectorPrimitives() const { return vectorPrimitives_; }
  const std::vector<int32_t>& DotsR() const { return dotsR_; }
  const std::vector<int32_t>& DotsL() const { return dotsL_; }

  // Stored as left, top, width, height.
  void FVectorPrimitivesAdd(int32_t left, int32_t top, int32_t height, int32_t width) {
    vectorPrimitives_.push_back({left, top, width, height});
  }
  // Empties the rectangles (the dots stay).
  void ClearFigures() { vectorPrimitives_.clear(); }
  // The matrix placed `border` modules in from the top-left of a width × height field,
  // merged greedily into the largest dark rectangles (area first, then the first start
  // module in column-major order), the modules left over as dots in column-major order.
  void T2DBooleanArrayToVectorPrimitives(const BooleanArray2D& matrix, int32_t width,
                                         int32_t height, int32_t border);

 protected:
  void InternalDraw(platform::graphics::Canvas& canvas, const ModuleDrawing& d) override;

  std::vector<ModuleRect> vectorPrimitives_;
  std::vector<int32_t> dotsR_;
  std::vector<int32_t> dotsL_;
};

// Keeps the symbol as a packed one-bit image: rows of (width + 7) / 8 bytes, bit 7 of a
// row's first byte being column 0.
class Barcode2DBaseWithOutUnion : public Barcode2DBase {
 public:
  const std::vector<uint8_t>& Image() const { return image_; }

 protected:
  void InternalDraw(platform::graphics::Canvas& canvas, const ModuleDrawing& d) override;

  std::vector<uint8_t> image_;
};

}  // namespace qv::barcode
