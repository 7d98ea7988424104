// Cell style handles, the interned record of everything that formats a cell, and the
// workbook's cell style table that owns the font, fill, border and format tables.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/event.h"
#include "spreadsheet/styles/style_handles.h"

namespace qv::sheet {

enum class SpreadSheetDataAlignHorz : uint8_t {
  ssahGeneral,
  ssahLeft,
  ssahCenter,
  ssahRight,
  ssahFill,
  ssahJustify,
  ssahDistributed,
};
enum class SpreadSheetDataAlignVert : uint8_t {
  ssavTop,
  ssavCenter,
  ssavBottom,
  ssavJustify,
  ssavDistributed,
};

// Cell state bits (a set): locked 1, hidden 2, shrink to fit 4, word wrap 8.
enum class SpreadSheetCellState : uint8_t {
  csLocked = 1,
  csHidden = 2,
  csShrinkToFit = 4,
  csWordWrap = 8,
};
using SpreadSheetCellStates = uint8_t;
inline constexpr bool HasState(SpreadSheetCellStates set, SpreadSheetCellState s) {
  return (set & static_cast<uint8_t>(s)) != 0;
}
inline constexpr SpreadSheetCellStates WithState(SpreadSheetCellStates set, SpreadSheetCellState s,
                                                 bool on) {
  return on ? static_cast<SpreadSheetCellStates>(set | static_cast<uint8_t>(s))
            : static_cast<SpreadSheetCellStates>(set & ~static_cast<uint8_t>(s));
}

inline constexpr int32_t kMaxAlignHorzIndent = 250;

class SpreadSheetCellStyleHandle final : public HashTableItem {
 public:
  SpreadSheetCellStyleHandle() = default;
  ~SpreadSheetCellStyleHandle() override;
  void CalculateHash(uint32_t& key) const override;
  bool DoIsEqual(const HashTableItem& other) const override;

  // Alignment, indent (clamped), states and rotation, then the four sub-handles.
  void Assign(const SpreadSheetCellStyleHandle& source);
  SpreadSheetCellStyleHandle* Clone() const;
  // The second part of the record (the sub-handles' records come first).
  void LoadFromStream(Reader& reader);
  // The whole record.
  void SaveToStream(Writer& writer) const;

  SpreadSheetDataAlignHorz AlignHorz() const { return alignHorz_; }
  void SetAlignHorz(SpreadSheetDataAlignHorz v) { alignHorz_ = v; }
  int32_t AlignHorzIndent() const { return alignHorzIndent_; }
  // Kept within 0 to 250.
  void SetAlignHorzIndent(int32_t v);
  SpreadSheetDataAlignVert AlignVert() const { return alignVert_; }
  void SetAlignVert(SpreadSheetDataAlignVert v) { alignVert_ = v; }
  int32_t Rotation() const { return rotation_; }
  void SetRotation(int32_t v) { rotation_ = v; }
  SpreadSheetCellStates States() const { return states_; }
  void SetStates(SpreadSheetCellStates v) { states_ = v; }
  bool IsDefault() const { return isDefault_; }

  SpreadSheetBordersHandle* Borders() const { return borders_; }
  SpreadSheetBrushHandle* Brush() const { return brush_; }
  SpreadSheetFormatHandle* DataFormat() const { return dataFormat_; }
  SpreadSheetFontHandle* Font() const { return font_; }
  void SetBorders(SpreadSheetBordersHandle* v) { SwapHandle(borders_, v); }
  void SetBrush(SpreadSheetBrushHandle* v) { SwapHandle(brush_, v); }
  void SetDataFormat(SpreadSheetFormatHandle* v) { SwapHandle(dataFormat_, v); }
  void SetFont(SpreadSheetFontHandle* v) { SwapHandle(font_, v); }

 private:
  friend class SpreadSheetCellStyles;
  SpreadSheetDataAlignHorz alignHorz_ = SpreadSheetDataAlignHorz::ssahGeneral;
  int32_t alignHorzIndent_ = 0;
  SpreadSheetDataAlignVert alignVert_ = SpreadSheetDataAlignVert::ssavBottom;
  SpreadSheetBordersHandle* borders_ = nullptr;
  SpreadSheetBrushHandle* brush_ = nullptr;
  SpreadSheetFormatHandle* dataFormat_ = nullptr;
  SpreadSheetFontHandle* font_ = nullptr;
  int32_t rotation_ = 0;
  SpreadSheetCellStates states_ = static_cast<uint8_t>(SpreadSheetCellState::csLocked);
  bool isDefault_ = false;
};

// A plain list of cell style handles holding one reference per entry.
class SpreadSheetCellStyleHandleList {
 public:
  SpreadSheetCellStyleHandleList() = default;
  ~SpreadSheetCellStyleHandleList() { Clear(); }
  SpreadSheetCellStyleHandleList(const SpreadSheetCellStyleHandleList&) = delete;
  SpreadSheetCellStyleHandleList& operator=(const SpreadSheetCellStyleHandleList&) = delete;
  void Add(SpreadSheetCellStyleHandle* handle);
  void Delete(size_t index);
  void Clear();
  size_t Count() const { return items_.size(); }
  SpreadSheetCellStyleHandle* GetItem(size_t index) const { return items_[index]; }

 private:
  std::vector<SpreadSheetCellStyleHandle*> items_;
};

// The workbook's cell style table. It owns the font, fill, border and format tables and
// the default style (kept outside the store), and re-codes the built-in currency formats
// when the regional settings change.
class SpreadSheetCellStyles final : public HashTable {
 public:
  SpreadSheetCellStyles();
  ~SpreadSheetCellStyles() override;

  // A new unbound handle of the sub-handles; null arguments take the tables' defaults.
  SpreadSheetCellStyleHandle* CreateStyle(SpreadSheetFontHandle* font = nullptr,
                                          SpreadSheetFormatHandle* format = nullptr,
                                          SpreadSheetBordersHandle* borders = nullptr,
                                          SpreadSheetBrushHandle* brush = nullptr);
  // The canonical handle (the default style when equal to it); no reference is added.
  SpreadSheetCellStyleHandle* AddStyle(SpreadSheetCellStyleHandle* handle);
  // A handle of any workbook, rebuilt over this workbook's tables.
  SpreadSheetCellStyleHandle* AddClone(const SpreadSheetCellStyleHandle* handle);
  SpreadSheetCellStyleHandle* CreateStyleFromStream(Reader& reader);
  // The regional settings changed: the built-in formats are refreshed, OnChange raised.
  void FormatChanged();

  SpreadSheetBorders& Borders() { return *borders_; }
  SpreadSheetBrushes& Brushes() { return *brushes_; }
  SpreadSheetFonts& Fonts() { return *fonts_; }
  SpreadSheetFormats& Formats() { return *formats_; }
  SpreadSheetCellStyleHandle* DefaultStyle() const { return defaultStyle_; }
  // The default style takes the content of another handle in place (every holder of the
  // default style sees the change).
  void AssignDefaultStyle(const SpreadSheetCellStyleHandle& source);

  core::Event<SpreadSheetCellStyles*> OnChange;
  // The XLS palette of the file read (empty: the default palette).
  std::vector<Color> Palette;

 protected:
  void ItemDeleted(HashTableItem* item) override;

 private:
  std::unique_ptr<SpreadSheetFonts> fonts_;
  std::unique_ptr<SpreadSheetBrushes> brushes_;
  std::unique_ptr<SpreadSheetFormats> formats_;
  std::unique_ptr<SpreadSheetBorders> borders_;
  SpreadSheetCellStyleHandle* defaultStyle_ = nullptr;
  core::Event<>::Token regionalToken_ = 0;
};

}  // namespace qv::sheet
