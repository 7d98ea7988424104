// The base of the writers of text formats (CSV, plain-text table, HTML, XML): a rectangle
// of one worksheet walked row by row and cell by cell, written through one encoding into
// one reused byte buffer. Derived writers decide what a cell, a row start and a row end
// look like.
#pragma once

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "spreadsheet/model/formats_repository.h"

namespace qv::platform::text {
class Encoding;
}

namespace qv::sheet {

class SpreadSheetCell;
class SpreadSheetTableRow;
class SpreadSheetTableView;

class SpreadSheetCustomTextFormatWriter : public SpreadSheetCustomWriter {
 public:
  SpreadSheetCustomTextFormatWriter(CustomSpreadSheet* book, core::Stream& stream);
  ~SpreadSheetCustomTextFormatWriter() override;

  // The remap, the byte-order mark, the header, the rows and the footer.
  void WriteData() override;
  // The sheet and the area written; the area is clipped to the sheet's used range from its
  // top-left corner (output starts at the area's first row and column even when empty).
  virtual void Initialize(SpreadSheetTableView* view, const Area& area);

  // Hidden rows and columns are left out and the output renumbered.
  bool SkipHiddenCells = false;
  // Every row is padded with empty cells up to the area's right column.
  bool AlignColumns = false;
  // Set while the workbook exports: each written cell drops its cached display data.
  bool ReduceMemoryUse = false;
  SpreadSheetTableView* TableView() const { return tableView_; }
  const Area& TableViewArea() const { return area_; }
  const platform::text::Encoding& TextEncoding() const { return *encoding_; }

  int32_t CalculateRowCount(const Area& area) const;
  int32_t CalculateColumnCount(const Area& area) const;
  // The output column of a source column; false for a hidden one when hidden cells are
  // skipped.
  bool TryGetOutputColumnIndex(int32_t sourceColumn, int32_t& outputColumn) const;

 protected:
  // The writer's sheet set-up: the active sheet, the whole sheet.
  void InitializeWithActiveSheet();
  // The system's default text encoding (UTF-8 without a byte-order mark).
  virtual const platform::text::Encoding& GetEncoding() const;
  void WriteString(StringView text);
  void WriteRepeated(StringView text, int32_t count);
  void WriteLine(StringView text);
  virtual void WriteDocumentContent() { WriteRows(); }
  virtual void WriteDocumentFooter() {}
  virtual void WriteDocumentHeader() {}
  virtual void WriteEncodingPreamble();
  virtual void WriteRows();
  virtual void WriteCell(int32_t row, int32_t column, SpreadSheetCell* cell, int32_t sourceColumn,
                         int32_t sourceRow) = 0;
  virtual void WriteRow(int32_t row, int32_t sourceRow, SpreadSheetTableRow* item);
  virtual void WriteRowFooter(int32_t row, int32_t sourceRow, SpreadSheetTableRow* item);
  virtual void WriteRowHeader(int32_t /*row*/, int32_t /*sourceRow*/,
                              SpreadSheetTableRow* /*item*/) {}
  void PrepareColumnIndexRemap();
  // Widens the area written (pictures beyond the used range); before the walk.
  void ExtendTableViewArea(int32_t right, int32_t bottom) {
    area_.Right = std::max(area_.Right, right);
    area_.Bottom = std::max(area_.Bottom, bottom);
  }
  // The text's bytes in the buffer; their count.
  size_t EncodeString(StringView text);

 private:
  void WriteCellAt(int32_t row, int32_t sourceColumn, SpreadSheetCell* cell, int32_t sourceRow);

  std::vector<uint8_t> buffer_;
  const platform::text::Encoding* encoding_ = nullptr;
  SpreadSheetTableView* tableView_ = nullptr;
  Area area_{0, 0, -1, -1};
  std::unordered_map<int32_t, int32_t> columnIndexRemap_;
  bool remapReady_ = false;
};

// UTF-8 of the text at `out`, which has room for three bytes per code unit; a lone
// surrogate becomes U+FFFD. The count of bytes written.
size_t EncodeUtf8Text(StringView text, uint8_t* out);

// The byte-order mark of an encoding: UTF-8 (not the system default), UTF-16 LE and BE.
std::vector<uint8_t> TextEncodingPreamble(const platform::text::Encoding& encoding);

}  // namespace qv::sheet
