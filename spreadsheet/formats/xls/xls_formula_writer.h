// The BIFF8 formula writer: a formula's token tree as parsed-expression tokens (MS-XLS Ptg
// records in reverse Polish order) in the record being written, with the operand class
// each function parameter takes, functions newer than the format as add-in calls, and
// array constants with their trailing data.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class LinkedObject;
class SpreadSheetCell;
class SpreadSheetCustomFormula;
class SpreadSheetDefinedName;
class SpreadSheetFormulaAreaReferenceToken;
class SpreadSheet3DReferenceCustomExternalLink;
class SpreadSheet3DReferenceCustomLink;
class SpreadSheetFormulaToken;
class XLSWriter;

// What a formula refers to outside itself, as the workbook writer numbers it.
class IXLSFormulaWriterOwner {
 public:
  virtual ~IXLSFormulaWriterOwner() = default;
  // The EXTERNSHEET index of a sheet of the workbook; -1 for none.
  virtual int32_t ExternSheetIndex(LinkedObject* sheet) = 0;
  // The same for a sheet of another workbook, as the link names it; -1 for none.
  virtual int32_t ExternalSheetIndex(const SpreadSheet3DReferenceCustomExternalLink& link) {
    (void)link;
    return -1;
  }
  // A function newer than the format by its stored name ("_xlfn." and the name): the
  // EXTERNSHEET index of the add-in book and the 1-based EXTERNNAME index there.
  virtual void AddInFunction(const core::String& name, uint16_t& externSheet,
                             uint16_t& nameIndex) = 0;
  // A function this engine does not know (a user's or a macro's): the 1-based index of the
  // NAME record that names it, 0 when there is none.
  virtual uint16_t UserFunctionName(const core::String& name) {
    (void)name;
    return 0;
  }
};

enum class XLSFormulaParameterDataType : uint8_t {
  fpdtUnused = 1,
  fpdtReference = 2,
  fpdtValue = 4,
  fpdtArray = 8,
  fpdtAuto = 16,
  fpdtSource = 32,
};
using XLSFormulaParameterDataTypes = uint8_t;

// The operand class each parameter of the classic functions takes, by BIFF number.
class XLSFunctionsRepository {
 public:
  // Positions from 2 on take the third type; a function not in the table takes values.
  static XLSFormulaParameterDataTypes GetFormulaParameterType(uint16_t functionId,
                                                              int32_t position);
};

class XLSFormulaWriter {
 public:
  // With `writeSize` a 16-bit size comes first (filled in by Finish), or, with a
  // `sizeOffset` of 0 or more, goes into a field reserved there earlier in the record.
  XLSFormulaWriter(XLSWriter& writer, IXLSFormulaWriterOwner& owner, bool writeSize,
                   int64_t sizeOffset = -1);
  // A cell's formula, its references relative to the cell.
  void WriteFormula(SpreadSheetCell& cell);
  void WriteFormula(SpreadSheetCustomFormula& formula, bool absolute);
  void WriteFormula(SpreadSheetCustomFormula& formula, bool absolute, int32_t anchorRow,
                    int32_t anchorColumn);
  // A defined name's formula (if it has one), every reference absolute.
  void WriteNameFormula(SpreadSheetDefinedName& name);
  // Fills in the size of the tokens, then appends the array constants' data that follows
  // them. Call once, after the formula.
  void Finish();

 private:
  // The EXTERNSHEET index a reference's link gives, of this workbook or another; -1 for none.
  int32_t SheetIndex(const SpreadSheet3DReferenceCustomLink* link);
  void WriteChain(SpreadSheetFormulaToken* first);
  void WriteToken(SpreadSheetFormulaToken* token);
  uint8_t ClassSelected(uint8_t base) const;
  bool AreaFits(SpreadSheetFormulaAreaReferenceToken& area) const;
  void WriteAreaBody(SpreadSheetFormulaAreaReferenceToken& area);
  void WriteReference(int32_t row, bool rowAbsolute, bool rowAll, int32_t column,
                      bool columnAbsolute, bool columnAll, bool isError);
  void WriteShortString(core::StringView text);
  void WriteArrayData(SpreadSheetFormulaToken* array);

  XLSWriter& writer_;
  IXLSFormulaWriterOwner& owner_;
  bool writeSize_;
  size_t sizePos_ = 0;
  size_t startPos_ = 0;
  bool absolute_ = false;
  bool hasOwner_ = false;
  int32_t anchorRow_ = 0;
  int32_t anchorColumn_ = 0;
  SpreadSheetFormulaToken* currentToken_ = nullptr;
  std::vector<uint8_t> arrayData_;
};

}  // namespace qv::sheet
