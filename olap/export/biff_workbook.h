// A BIFF8 workbook as a model: sheets of rows and cells, merged areas, fonts, number
// formats, cell formats (XF), styles, a 64-entry palette and the shared strings, each
// shared when equal, and Flush writing the workbook stream of the records.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "olap/export/escher.h"

namespace qv::platform::crypto {
class BinaryRC4;
}

namespace qv::olap {

class BiffStream;

struct BiffFont {
  int32_t Height = 240;  // twips
  uint16_t Options = 0;  // bit 1 italic, bit 3 strike-out
  uint16_t Color = 0;    // palette index
  uint16_t Weight = 400;
  uint16_t Esc = 0;
  uint8_t Underline = 0;
  uint8_t Family = 0;
  uint8_t Charset = 0;
  core::String Name = u"Arial";
  bool operator==(const BiffFont&) const = default;
  // The width in pixels of a text in this font on a 96-dpi display: a font whose cell is
  // Height / 10 pixels high, with the font's weight, styles and name; 0 when no font opens.
  int32_t StrWidth(const core::String& text) const;
};

enum class BiffHAlign : uint8_t { General, Left, Centered, Right };
enum class BiffVAlign : uint8_t { Top, Centered, Bottom };

struct BiffXF {
  uint16_t Font = 0;
  uint16_t Format = 0;
  uint8_t Prot = 1;  // bit 0 locked, bit 2 style XF
  uint16_t Parent = 4095;
  BiffHAlign HAlign = BiffHAlign::Left;
  bool WordWrap = true;
  BiffVAlign VAlign = BiffVAlign::Top;
  uint8_t UsedAttrs = 0;  // number format, font, alignment, border, pattern, protection
  uint8_t LineL = 0, LineT = 0, LineR = 0, LineB = 0;  // line styles (1 thin)
  uint8_t ColorL = 0, ColorT = 0, ColorR = 0, ColorB = 0;
  uint8_t Patt = 0;
  uint16_t PattColor = 0, PattBgColor = 0;
  bool operator==(const BiffXF&) const = default;
};

struct BiffCell {
  enum class Kind : uint8_t { Blank, Number, Text };
  int32_t Col = 0;
  int32_t XF = 15;
  Kind Type = Kind::Blank;
  double Number = 0;
  int32_t SST = 0;
};

struct BiffRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class BiffSheet {
 public:
  BiffSheet(core::String name, EscherStorage* drawings)
      : Name(std::move(name)), drawings_(drawings) {}
  void AddBlank(int32_t row, int32_t col, int32_t xf);
  void AddNumber(int32_t row, int32_t col, int32_t xf, double value);
  void AddText(int32_t row, int32_t col, int32_t xf, int32_t sst);
  // A 1x1 area is ignored.
  void MergeCells(const BiffRect& r);
  int32_t StringCount() const { return strCount_; }
  const std::vector<BiffRect>& Merges() const { return merges_; }
  // A new picture shape of the sheet's drawing (made on first use); the caller sets its
  // picture and anchor.
  EscherShape& AddDrawing();
  bool HasDrawing() const { return group_ != nullptr; }
  void Flush(BiffStream& s) const;

  core::String Name;
  uint16_t Window2Options = 0x06B6;

 private:
  struct Row {
    std::vector<BiffCell> Cells;
    int32_t FirstCol = 0, LastCol = 0;
  };
  void Add(int32_t row, BiffCell cell);
  std::map<int32_t, Row> rows_;
  std::vector<BiffRect> merges_;
  EscherStorage* drawings_;
  EscherGroup* group_ = nullptr;
  int32_t strCount_ = 0;
  int32_t firstRow_ = -1, lastRow_ = -1, firstCol_ = -1, lastCol_ = -1;
};

class BiffWorkbook {
 public:
  BiffWorkbook();
  ~BiffWorkbook();

  BiffSheet& AddSheet(const core::String& name);
  int32_t SheetCount() const { return static_cast<int32_t>(sheets_.size()); }
  BiffSheet& Sheet(int32_t index) { return *sheets_[static_cast<size_t>(index)]; }
  // The shared-string index of the text (an equal one's when present).
  int32_t AddString(const core::String& text);
  int32_t StringsCount() const;
  int32_t UniqueStrings() const { return static_cast<int32_t>(strings_.size()); }
  // The index of an equal font, else a new one; there is no font index 4, so the fifth
  // font has index 5.
  int32_t AddFont(const BiffFont& font);
  int32_t FontCount() const { return static_cast<int32_t>(fonts_.size()); }
  int32_t AddXF(const BiffXF& xf);
  int32_t XFCount() const { return static_cast<int32_t>(xfs_.size()); }
  // 0 for an empty string; an equal format's index, else a new one from 164 on.
  int32_t AddFormat(const core::String& format);
  // The palette index of a colour (0x00BBGGRR): appended while the palette is filling,
  // else the nearest of the entries from 7 on; `force` appends.
  int32_t AddColor(int32_t color, bool force = false);
  // The standard colours of entries 16 to 63, appended (`force`) or where missing.
  void AddDefPalette(bool force);
  int32_t PaletteUsed() const { return static_cast<int32_t>(palette_.size()); }
  uint32_t PaletteEntry(int32_t index) const { return palette_[static_cast<size_t>(index)]; }

  // A picture file's bytes of a blip kind (EscherStorage::kPNG, ...): its index in the
  // picture store; the same bytes again give the same index.
  int32_t AddBitmap(uint8_t kind, std::vector<uint8_t> data);
  EscherStorage& Escher() { return escher_; }

  // A non-empty password encrypts the workbook stream with RC4 (random salt and
  // verifier); an empty one removes the encryption.
  void SetPassword(const core::String& password);
  bool Encrypted() const { return cipher_ != nullptr; }

  // The workbook stream.
  void Flush(BiffStream& s) const;

 private:
  std::vector<std::unique_ptr<BiffSheet>> sheets_;
  std::vector<core::String> strings_;
  std::unordered_map<core::String, int32_t> stringIndex_;
  std::vector<BiffFont> fonts_;
  std::vector<BiffXF> xfs_;
  std::vector<std::pair<int32_t, core::String>> formats_;
  std::vector<uint32_t> palette_;  // 0x00BBGGRR
  EscherStorage escher_;
  std::unique_ptr<platform::crypto::BinaryRC4> cipher_;
};

}  // namespace qv::olap
