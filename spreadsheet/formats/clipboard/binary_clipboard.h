// The native clipboard content between two sheets of this program: the copied area's
// cells with their styles, merged areas, column widths, the copied parts of array formulas,
// comments and hyperlinks, written as eight tagged blocks ("INFO", "CELS", "MCEL", "COLW", "ARRF",
// "CONS", "COMM", "HLNK") and read in any order. Everything read is checked against the
// block and the sheet's limits before it is used.
#pragma once

#include <cstdint>
#include <vector>

#include "core/stream.h"
#include "spreadsheet/model/clipboard_helper.h"
#include "spreadsheet/model/table_view.h"

namespace qv::sheet {

class SpreadSheetCellStyleHandle;
class SpreadSheetFormulaAsTextInfoList;

// The version of the cell, style and hyperlink records the content carries.
inline constexpr int32_t kBinaryClipboardVersion = 16;

// Content that pastes itself with paste options: the data area (top-left at 0, 0), the
// completion of the options, clearing of the target and the merged areas there.
class SpreadSheetNativeClipboardFormatData : public SpreadSheetCustomClipboardData {
 public:
  // The target from the destination (0 where a whole row or column is selected), options
  // completed, the target's merges removed and the target cleared as the options say
  // (unless blanks are skipped), then PasteData; all inside one update of the sheet.
  void Paste(SpreadSheetTableView& view, const core::Point& destination,
             SpreadSheetClipboardPasteOptions options) override;
  // Records mode and sheet; an area's right column and bottom row are cut to the used
  // range, its cells stored, and the data area moved to (0, 0).
  void Copy(const Area& area, SpreadSheetContainer* container, SpreadSheetTableView& sheet,
            SpreadSheetClipboardCopyMode mode);
  const Area& DataArea() const { return dataArea_; }

 protected:
  virtual void CopyCells(SpreadSheetTableView& sheet) = 0;
  virtual void CopyContainer(SpreadSheetContainer& container) = 0;
  virtual void PasteData(SpreadSheetTableView& sheet, const Area& target,
                         SpreadSheetClipboardPasteOptions options) = 0;
  // Checks what can be checked before the target is cleared.
  virtual void PrepareData(SpreadSheetTableView&, SpreadSheetClipboardPasteOptions) {}
  virtual SpreadSheetTableViewClearCellsOptions GetClearCellsOptions(
      SpreadSheetClipboardPasteOptions options) const;

  Area dataArea_ = kInvalidArea;
};

// The copied part of an array formula.
struct SpreadSheetBinaryClipboardFormatArrayFormulaInfo {
  int32_t RowOffset = 0;
  int32_t ColumnOffset = 0;
  core::Point Anchor;  // the array's top-left cell in the source sheet (X the column)
  String Formula;
  core::Size Size;  // columns, rows of the copied part
};

class SpreadSheetBinaryClipboardFormatData : public SpreadSheetNativeClipboardFormatData {
 public:
  SpreadSheetBinaryClipboardFormatData();
  ~SpreadSheetBinaryClipboardFormatData() override;
  // The eight blocks.
  void SaveToStream(core::Stream& stream);
  // Blocks in any order, others skipped; any count, area, offset or index outside its block
  // or the sheet raises SpreadSheetFormatError "The clipboard data is invalid".
  void LoadFromStream(core::Stream& stream);

 protected:
  void CopyCells(SpreadSheetTableView& sheet) override;
  void CopyContainer(SpreadSheetContainer& container) override;
  void PasteData(SpreadSheetTableView& sheet, const Area& target,
                 SpreadSheetClipboardPasteOptions options) override;
  // The style records interned and the cell heads checked against them.
  void PrepareData(SpreadSheetTableView& sheet, SpreadSheetClipboardPasteOptions options) override;
  // Writes the cells stream at the target with the styles read from the styles stream.
  virtual void PasteCells(SpreadSheetTableView& sheet,
                          const std::vector<SpreadSheetCellStyleHandle*>& styles,
                          SpreadSheetClipboardPasteOptions options, const Area& target);
  // The comments moved with the block, each beside its cell; damaged ones take back those
  // added before them.
  void PasteComments(SpreadSheetTableView& sheet, const Area& target);
  // The copied drawing object, when its class is known and pictures may be edited, at the
  // paste point with its size, focused.
  void PasteContainer(SpreadSheetTableView& sheet);
  // The array formulas at the target's top-left plus their offsets.
  void AddArrayFormulas(SpreadSheetFormulaAsTextInfoList& formulas, SpreadSheetTableView& sheet,
                        const Area& target);
  // Walks the cells stream's record heads, checking offsets, style indexes and sizes.
  virtual void CheckCells(int32_t styleCount);
  // The record bodies the options will read (cells, comments, the drawing object), read
  // once into a scratch workbook: a damaged one refuses the paste before the target changes.
  virtual void CheckRecords(int32_t styleCount, SpreadSheetClipboardPasteOptions options);
  // The comment and drawing object records, into the scratch sheet.
  void CheckObjectRecords(SpreadSheetTableView& scratch, SpreadSheetClipboardPasteOptions options);
  [[noreturn]] static void Invalid();

  core::MemoryStream cells_;
  core::MemoryStream styles_;
  core::MemoryStream columnWidths_;
  core::MemoryStream comments_;
  core::MemoryStream containers_;
  core::MemoryStream hyperlinks_;
  std::vector<Area> mergedCells_;
  std::vector<SpreadSheetBinaryClipboardFormatArrayFormulaInfo> arrayFormulas_;
  int32_t version_ = kBinaryClipboardVersion;

 private:
  void ReleaseStyles();
  std::vector<SpreadSheetCellStyleHandle*> pasteStyles_;  // referenced while a paste runs
  bool prepared_ = false;
};

// The "QVSpreadSheet" format.
class SpreadSheetBinaryClipboardFormat final : public SpreadSheetCustomClipboardFormat {
 public:
  static const SpreadSheetBinaryClipboardFormat& Instance();
  SpreadSheetClipboardDataPtr LoadFromStream(core::Stream& stream) const override;
  void SaveToStream(core::Stream& stream, ISpreadSheetClipboardData& data) const override;
  SpreadSheetClipboardDataPtr Build(const Area& area, SpreadSheetContainer* container,
                                    SpreadSheetTableView& view,
                                    SpreadSheetClipboardCopyMode mode) const override;
  String GetFormatID() const override { return u"QVSpreadSheet"; }
  bool IsPasteOptionsSupported() const override { return true; }
};

}  // namespace qv::sheet
