// The rows and cells of a worksheet's data as SpreadsheetML markup appended to a buffer:
// the one spelling of <row> and <c> that the workbook's XLSX writer and the slice and report
// exports share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/strings.h"

namespace qv::sheet {

// Appends to the buffer it is given. Rows count from 1, columns from 0; a cell is written
// between StartCell and EndCell, its start tag taking its attributes until its content
// starts.
class XlsxSheetDataWriter {
 public:
  explicit XlsxSheetDataWriter(std::string& out) : out_(&out) {}
  std::string& Buffer() const { return *out_; }

  // <row r="row" with the attributes given after it; its start tag ends at its first cell
  // or at OpenRow.
  void StartRow(int64_t row);
  // An attribute of the row just started (a value that needs no escaping: numbers, flags).
  void RowAttribute(std::string_view name, std::string_view value);
  void RowAttribute(std::string_view name, int64_t value);
  // Ends the row's start tag, so that the row is written <row ...></row> also without cells.
  void OpenRow();
  // "/>" for a row whose start tag is still open, else "</row>".
  void EndRow();

  // <c r="A1" s="style", with t="type" when a type is given.
  void StartCell(int32_t column, int64_t row, int32_t style, std::string_view type = {});
  // Ends the cell's start tag, so that the cell is written <c ...></c> also without content.
  void OpenCell();
  // <v>text</v>, for text that needs no escaping (a number, an index, an error code).
  void Value(std::string_view text);
  void Value(int64_t number);
  // <f> with the formula's text escaped, t="array" and the escaped ref when `arrayRef` is
  // given.
  void Formula(core::StringView text, core::StringView arrayRef = {});
  // <v> with the text escaped.
  void TextValue(core::StringView text);
  // "/>" for a cell without content, else "</c>".
  void EndCell();

  // Whole cells: a shared string's index (t="s"), a number (no type), nothing.
  void SharedStringCell(int32_t column, int64_t row, int32_t style, int64_t index);
  void NumberCell(int32_t column, int64_t row, int32_t style, std::string_view number);
  void EmptyCell(int32_t column, int64_t row, int32_t style);

 private:
  // Ends an open start tag with '>'.
  void CloseStartTag();
  std::string* out_;
  bool startTagOpen_ = false;
};

}  // namespace qv::sheet
