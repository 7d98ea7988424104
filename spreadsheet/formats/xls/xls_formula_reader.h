// The BIFF8 formula reader: parsed-expression tokens (MS-XLS Ptg records in reverse Polish
// order, then the array constants' trailing data) back into a formula's token tree, the
// inverse of the formula writer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/strings.h"

namespace qv::sheet {

class CustomSpreadSheet;
class SpreadSheet3DReferenceCustomLink;
class SpreadSheetCustomFormula;
class SpreadSheetDefinedName;
class SpreadSheetFormulaToken;
struct SpreadSheetFunctionInfo;

// A name a formula refers to by its number.
struct XLSFormulaName {
  core::String Text;
  // A function's name (an add-in or a function newer than the format), else null.
  SpreadSheetFunctionInfo* Function = nullptr;
  // Where the name lives when the formula's own scope does not find it: another sheet, or
  // another workbook (an external link); null for this workbook's names.
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> Link;
  bool External = false;
};

// What a formula refers to outside itself, as the workbook reader has read it.
class IXLSFormulaReaderOwner {
 public:
  virtual ~IXLSFormulaReaderOwner() = default;
  virtual CustomSpreadSheet& FormulaBook() = 0;
  // The sheet an EXTERNSHEET index stands for: a sheet of this workbook, one of another
  // workbook, or the invalid-sheet marker.
  virtual std::unique_ptr<SpreadSheet3DReferenceCustomLink> SheetLink(uint16_t index) = 0;
  // The NAME record at a 1-based index; the EXTERNNAME at a 1-based index of the book that
  // an EXTERNSHEET index names.
  virtual XLSFormulaName Name(uint16_t index) = 0;
  virtual XLSFormulaName ExternalName(uint16_t sheetIndex, uint16_t index) = 0;
  // 8-bit characters in the workbook's code page.
  virtual core::String DecodeFormulaBytes(const uint8_t* bytes, size_t count) = 0;
};

// How a formula read from tokens depends on the cell it was read at. Tokens keep relative
// references as offsets, so a copy of them anchored at another cell reads as its own bytes
// would there, unless an offset leaves the format's rows or columns at that cell (the
// format wraps it around), a reference's meaning depends on where it was read, or an area
// could become whole rows or columns at one cell and not at another.
struct XLSFormulaPlacement {
  bool Movable = true;
  int32_t MinRowOffset = 0, MaxRowOffset = 0, MinColumnOffset = 0, MaxColumnOffset = 0;
  bool Fits(int32_t row, int32_t column) const;
};

class XLSFormulaReader {
 public:
  explicit XLSFormulaReader(IXLSFormulaReaderOwner& owner) : owner_(owner) {}
  ~XLSFormulaReader();

  // Reads `size` token bytes from the start of `data`, the trailing data of array
  // constants after them (never past `data`), relative references from the anchor. The
  // formula gets the token tree and true comes back; for tokens that cannot be read
  // (unknown, damaged or past the data) the formula keeps none and false comes back. An
  // expression token alone (a cell of a shared or array formula) gives false as well.
  bool Read(SpreadSheetCustomFormula& formula, std::span<const uint8_t> data, size_t size,
            int32_t anchorRow, int32_t anchorColumn);

  // The cell an expression or table token alone points at (a shared or array formula's
  // first cell); false for any other formula.
  static bool ExpressionAnchor(std::span<const uint8_t> data, size_t size, uint16_t& row,
                               uint16_t& column);
  // How the formula last read depends on its cell.
  const XLSFormulaPlacement& Placement() const { return placement_; }

 private:
  bool ReadTokens();
  bool ReadToken(uint8_t ptg);
  bool ReadExtraData();
  // Bounded field reads; false (and the read fails) past the token bytes.
  bool Need(size_t count) const { return offset_ + count <= size_; }
  uint8_t Byte(size_t at) const { return data_[at]; }
  uint16_t Word(size_t at) const { return uint16_t(data_[at] | (data_[at + 1] << 8)); }
  // The pending chains with the depth of their trees.
  void Push(SpreadSheetFormulaToken* chain, int32_t depth = 1);
  SpreadSheetFormulaToken* Pop();
  int32_t Depth(size_t count) const;
  // Up to `count` chains from the end, each in an argument container, linked in order.
  SpreadSheetFormulaToken* PopArguments(int32_t count);
  bool PushFunction(uint16_t id, int32_t count, bool fixed);
  bool PushName(XLSFormulaName name);
  // A row or column of a reference: N forms are offsets from the anchor.
  struct Coordinates;
  Coordinates ReadCoordinates(size_t at, bool area, bool relativeForm);
  void NoteOffset(int32_t offset, bool row);
  bool PushReference(uint8_t base);
  bool PushString();

  IXLSFormulaReaderOwner& owner_;
  SpreadSheetCustomFormula* formula_ = nullptr;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;      // the token bytes
  size_t dataSize_ = 0;  // the token bytes and the trailing data
  size_t offset_ = 0;
  size_t extraOffset_ = 0;
  int32_t anchorRow_ = 0;
  int32_t anchorColumn_ = 0;
  XLSFormulaPlacement placement_;
  std::vector<SpreadSheetFormulaToken*> chains_;
  std::vector<int32_t> depths_;
  // Tokens with trailing data, in token order: array constants (with the token) and
  // memory areas (none).
  std::vector<SpreadSheetFormulaToken*> extras_;
  // Name tokens that stand for a function, for the add-in call that follows them.
  std::unordered_map<const SpreadSheetFormulaToken*, SpreadSheetFunctionInfo*> functionNames_;
};

}  // namespace qv::sheet
