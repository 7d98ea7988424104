// Worksheet rows and cells as markup.
#include "spreadsheet/formats/package/xlsx_sheet_data.h"

#include <charconv>

#include "platform/storage/xml_writer.h"
#include "spreadsheet/formats/package/xlsx_export_parts.h"

namespace qv::sheet {

namespace {
// Appends worksheet rows and cells to the caller's string as the calls arrive. One flag,
// startTagOpen_, says whether the last start tag still lacks its closing bracket: calls that add
// content close it first, and an end call that finds it open makes the element self-closing. Rows
// and cells share the flag, so calls must nest: start a row, add its attributes, start and end
// each cell, then end the row.
void AppendSheetDataNumber(std::string& out, int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<size_t>(result.ptr - digits));
}
}  // namespace

void XlsxSheetDataWriter::CloseStartTag() {
  if (!startTagOpen_) return;
  *out_ += '>';
  startTagOpen_ = false;
}

void XlsxSheetDataWriter::StartRow(int64_t row) {
  CloseStartTag();
  *out_ += "<row r=\"";
  AppendSheetDataNumber(*out_, row);
  *out_ += '"';
  startTagOpen_ = true;
}

void XlsxSheetDataWriter::RowAttribute(std::string_view name, std::string_view value) {
  // Once a cell or OpenRow has closed the row's tag, the attribute is silently dropped. The value
  // is written unescaped.
  if (!startTagOpen_) return;
  *out_ += ' ';
  *out_ += name;
  *out_ += "=\"";
  *out_ += value;
  *out_ += '"';
}

void XlsxSheetDataWriter::RowAttribute(std::string_view name, int64_t value) {
  std::string digits;
  AppendSheetDataNumber(digits, value);
  RowAttribute(name, digits);
}

void XlsxSheetDataWriter::OpenRow() {
  // Makes EndRow write a separate end tag even when the row has no cells.
  CloseStartTag();
}

void XlsxSheetDataWriter::EndRow() {
  // Still open means that the row got no cell; after any cell, EndCell has left the flag false.
  if (startTagOpen_) {
    *out_ += "/>";
    startTagOpen_ = false;
    return;
  }
  *out_ += "</row>";
}

void XlsxSheetDataWriter::StartCell(int32_t column, int64_t row, int32_t style,
                                    std::string_view type) {
  // Closes the row's tag before the first cell; for later cells it does nothing.
  CloseStartTag();
  *out_ += "<c r=\"";
  XlsxAppendCellRef(*out_, column, row);
  *out_ += "\" s=\"";
  AppendSheetDataNumber(*out_, style);
  *out_ += '"';
  // A cell without a type attribute is read as a number.
  if (!type.empty()) {
    *out_ += " t=\"";
    *out_ += type;
    *out_ += '"';
  }
  startTagOpen_ = true;
}

void XlsxSheetDataWriter::OpenCell() {
  CloseStartTag();
}

void XlsxSheetDataWriter::Value(std::string_view text) {
  CloseStartTag();
  *out_ += "<v>";
  *out_ += text;
  *out_ += "</v>";
}

void XlsxSheetDataWriter::Value(int64_t number) {
  CloseStartTag();
  *out_ += "<v>";
  AppendSheetDataNumber(*out_, number);
  *out_ += "</v>";
}

void XlsxSheetDataWriter::Formula(core::StringView text, core::StringView arrayRef) {
  // Call this before writing the value, since the format wants the formula first within a cell.
  CloseStartTag();
  *out_ += "<f";
  if (!arrayRef.empty()) {
    *out_ += " t=\"array\" ref=\"";
    platform::storage::AppendXmlEscaped(*out_, arrayRef, true);
    *out_ += '"';
  }
  *out_ += '>';
  // Quotes may stay in element text, so only the array reference above, an attribute, has them
  // escaped.
  platform::storage::AppendXmlEscaped(*out_, text, false);
  *out_ += "</f>";
}

void XlsxSheetDataWriter::TextValue(core::StringView text) {
  CloseStartTag();
  *out_ += "<v>";
  platform::storage::AppendXmlEscaped(*out_, text, false);
  *out_ += "</v>";
}

void XlsxSheetDataWriter::EndCell() {
  if (startTagOpen_) {
    *out_ += "/>";
    startTagOpen_ = false;
    return;
  }
  *out_ += "</c>";
}

void XlsxSheetDataWriter::SharedStringCell(int32_t column, int64_t row, int32_t style,
                                           int64_t index) {
  StartCell(column, row, style, "s");
  Value(index);
  EndCell();
}

void XlsxSheetDataWriter::NumberCell(int32_t column, int64_t row, int32_t style,
                                     std::string_view number) {
  StartCell(column, row, style);
  Value(number);
  EndCell();
}

void XlsxSheetDataWriter::EmptyCell(int32_t column, int64_t row, int32_t style) {
  StartCell(column, row, style);
  EndCell();
}

}  // namespace qv::sheet
