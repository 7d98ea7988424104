// The row and cell walk of the text writers.
#include "spreadsheet/formats/text/text_format_writer.h"

#include <algorithm>

#include "core/stream.h"
#include "platform/text/encoding.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {

using platform::text::Encoding;

std::vector<uint8_t> TextEncodingPreamble(const Encoding& encoding) {
  if (&encoding == &Encoding::UTF8()) return {0xEF, 0xBB, 0xBF};
  if (&encoding == &Encoding::Unicode()) return {0xFF, 0xFE};
  if (&encoding == &Encoding::BigEndianUnicode()) return {0xFE, 0xFF};
  return {};
}

SpreadSheetCustomTextFormatWriter::SpreadSheetCustomTextFormatWriter(CustomSpreadSheet* book,
                                                                     core::Stream& stream)
    : SpreadSheetCustomWriter(book, stream, 1) {}

SpreadSheetCustomTextFormatWriter::~SpreadSheetCustomTextFormatWriter() = default;

void SpreadSheetCustomTextFormatWriter::InitializeWithActiveSheet() {
  Initialize(SpreadSheet()->ActiveSheetAsTable(), Area{0, 0, kMaxColumnIndex, kMaxRowIndex});
}

const Encoding& SpreadSheetCustomTextFormatWriter::GetEncoding() const {
  return Encoding::Default();
}

void SpreadSheetCustomTextFormatWriter::Initialize(SpreadSheetTableView* view, const Area& area) {
  encoding_ = &GetEncoding();
  ReduceMemoryUse = SpreadSheet()->HasState(SpreadSheetState::sssExporting);
  tableView_ = view;
  area_ = area;
  if (view) {
    const Area used = view->Dimensions();
    area_.Right = std::max(std::min(area.Right, used.Right), area.Left);
    area_.Bottom = std::max(std::min(area.Bottom, used.Bottom), area.Top);
  }
  columnIndexRemap_.clear();
  remapReady_ = false;
}

void SpreadSheetCustomTextFormatWriter::WriteData() {
  if (!encoding_) InitializeWithActiveSheet();
  PrepareColumnIndexRemap();
  WriteEncodingPreamble();
  WriteDocumentHeader();
  WriteDocumentContent();
  WriteDocumentFooter();
}

size_t EncodeUtf8Text(StringView text, uint8_t* out) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c < 0x80) {
      out[n++] = static_cast<uint8_t>(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x800) {
      out[n++] = static_cast<uint8_t>(0xC0 | (c >> 6));
      out[n++] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out[n++] = static_cast<uint8_t>(0xE0 | (c >> 12));
      out[n++] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
      out[n++] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    } else {
      // Two UTF-16 units gave four bytes: within the three per unit reserved.
      out[n++] = static_cast<uint8_t>(0xF0 | (c >> 18));
      out[n++] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
      out[n++] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
      out[n++] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    }
  }
  return n;
}

size_t SpreadSheetCustomTextFormatWriter::EncodeString(StringView text) {
  const Encoding& encoding = *encoding_;
  if (&encoding == &Encoding::Default() || &encoding == &Encoding::UTF8()) {
    // UTF-8 straight into the buffer.
    const size_t needed = text.size() * 3;
    if (buffer_.size() < needed) buffer_.resize(needed);
    return EncodeUtf8Text(text, buffer_.data());
  }
  const std::vector<uint8_t> bytes = encoding.GetBytes(text);
  if (buffer_.size() < bytes.size()) buffer_.resize(bytes.size());
  std::copy(bytes.begin(), bytes.end(), buffer_.begin());
  return bytes.size();
}

void SpreadSheetCustomTextFormatWriter::WriteString(StringView text) {
  if (text.empty()) return;
  const size_t n = EncodeString(text);
  Stream().Write(buffer_.data(), static_cast<int64_t>(n));
}

void SpreadSheetCustomTextFormatWriter::WriteRepeated(StringView text, int32_t count) {
  if (text.empty() || count <= 0) return;
  const size_t n = EncodeString(text);
  for (int32_t i = 0; i < count; ++i) Stream().Write(buffer_.data(), static_cast<int64_t>(n));
}

void SpreadSheetCustomTextFormatWriter::WriteLine(StringView text) {
  WriteString(text);
  WriteString(u"\r\n");
}

void SpreadSheetCustomTextFormatWriter::WriteEncodingPreamble() {
  const std::vector<uint8_t> mark = TextEncodingPreamble(*encoding_);
  if (!mark.empty()) Stream().Write(mark.data(), static_cast<int64_t>(mark.size()));
}

int32_t SpreadSheetCustomTextFormatWriter::CalculateRowCount(const Area& area) const {
  int32_t count = area.Bottom - area.Top + 1;
  if (SkipHiddenCells && tableView_) {
    for (SpreadSheetTableRow* row =
             static_cast<SpreadSheetTableRow*>(tableView_->Rows().FindNearest(area.Top, true));
         row && row->Index() <= area.Bottom; row = row->Next())
      if (!row->Visible()) --count;
  }
  return count;
}

int32_t SpreadSheetCustomTextFormatWriter::CalculateColumnCount(const Area& area) const {
  int32_t count = area.Right - area.Left + 1;
  if (SkipHiddenCells && tableView_) {
    for (SpreadSheetTableColumn* column = static_cast<SpreadSheetTableColumn*>(
             tableView_->Columns().FindNearest(area.Left, true));
         column && column->Index() <= area.Right; column = column->Next())
      if (!column->Visible()) --count;
  }
  return count;
}

void SpreadSheetCustomTextFormatWriter::PrepareColumnIndexRemap() {
  if (!SkipHiddenCells || remapReady_ || !tableView_) return;
  remapReady_ = true;
  int32_t output = 0;
  for (int32_t column = area_.Left; column <= area_.Right; ++column) {
    SpreadSheetTableColumn* item = tableView_->Columns().Items(column);
    if (!item || item->Visible()) columnIndexRemap_.emplace(column, output++);
  }
}

bool SpreadSheetCustomTextFormatWriter::TryGetOutputColumnIndex(int32_t sourceColumn,
                                                                int32_t& outputColumn) const {
  if (!SkipHiddenCells) {
    outputColumn = sourceColumn - area_.Left;
    return true;
  }
  const auto it = columnIndexRemap_.find(sourceColumn);
  if (it == columnIndexRemap_.end()) return false;
  outputColumn = it->second;
  return true;
}

void SpreadSheetCustomTextFormatWriter::WriteRows() {
  if (!tableView_) return;
  SpreadSheetCustomFilerProgressHelper& progress = ProgressHelper();
  progress.BeginStage(100);
  int32_t percent = 0;
  const auto reach = [&](int32_t index) {
    const int64_t span = int64_t{area_.Bottom} + 1;
    const int32_t wanted =
        static_cast<int32_t>(std::min<int64_t>(100, int64_t{index} * 100 / span));
    for (; percent < wanted; ++percent) progress.NextStep();
  };
  try {
    int32_t sourceIndex = area_.Top;
    int32_t output = 0;
    for (SpreadSheetTableRow* row =
             static_cast<SpreadSheetTableRow*>(tableView_->Rows().FindNearest(area_.Top, true));
         row && row->Index() <= area_.Bottom; row = row->Next()) {
      for (; sourceIndex < row->Index(); ++sourceIndex) WriteRow(output++, sourceIndex, nullptr);
      reach(row->Index());
      if (!SkipHiddenCells || row->Visible()) WriteRow(output++, row->Index(), row);
      sourceIndex = row->Index() + 1;
    }
  } catch (...) {
    progress.EndStage();
    throw;
  }
  progress.EndStage();
}

void SpreadSheetCustomTextFormatWriter::WriteCellAt(int32_t row, int32_t sourceColumn,
                                                    SpreadSheetCell* cell, int32_t sourceRow) {
  int32_t column = 0;
  if (TryGetOutputColumnIndex(sourceColumn, column))
    WriteCell(row, column, cell, sourceColumn, sourceRow);
}

void SpreadSheetCustomTextFormatWriter::WriteRow(int32_t row, int32_t sourceRow,
                                                 SpreadSheetTableRow* item) {
  WriteRowHeader(row, sourceRow, item);
  int32_t next = area_.Left;
  if (item && item->Cells()) {
    for (auto* cell = static_cast<SpreadSheetCell*>(item->Cells()->FindNearest(area_.Left, true));
         cell && cell->ColumnIndex() <= area_.Right;
         cell = static_cast<SpreadSheetCell*>(cell->NextItem())) {
      for (; next < cell->ColumnIndex(); ++next) WriteCellAt(row, next, nullptr, sourceRow);
      // The shown text made for the file is not kept: a large sheet would hold one for
      // every cell once written.
      const bool shown = cell->HasDisplayValue();
      WriteCellAt(row, cell->ColumnIndex(), cell, sourceRow);
      if (ReduceMemoryUse)
        cell->Dormant();
      else if (!shown)
        cell->DropDisplayValue();
      next = cell->ColumnIndex() + 1;
    }
  }
  if (AlignColumns)
    for (; next <= area_.Right; ++next) WriteCellAt(row, next, nullptr, sourceRow);
  WriteRowFooter(row, sourceRow, item);
}

void SpreadSheetCustomTextFormatWriter::WriteRowFooter(int32_t /*row*/, int32_t /*sourceRow*/,
                                                       SpreadSheetTableRow* /*item*/) {
  WriteString(u"\r\n");
}

}  // namespace qv::sheet
