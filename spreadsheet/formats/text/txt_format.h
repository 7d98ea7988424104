// The plain-text table (".txt"): one line per row, each cell as its display text, the
// columns aligned with spaces into a fixed-width table, or joined by a separator when one
// is set. A writer only.
#pragma once

#include <vector>

#include "spreadsheet/formats/text/text_format_writer.h"

namespace qv::sheet {

struct SpreadSheetTXTFormatSettings {
  // None: UTF-16 little-endian.
  const platform::text::Encoding* Encoding = nullptr;
  String BeginString;
  String EndString;
  // Empty: the columns are aligned with spaces.
  String Separator;
};

// The process-wide settings; every writer copies them when it is created.
SpreadSheetTXTFormatSettings& TXTFormatSettings();

class SpreadSheetTXTWriter final : public SpreadSheetCustomTextFormatWriter {
 public:
  SpreadSheetTXTWriter(CustomSpreadSheet* book, core::Stream& stream);
  void Initialize(SpreadSheetTableView* view, const Area& area) override;
  // The characters of the texts the width pass keeps for the write pass.
  size_t KeptTextLength() const { return shownTexts_.size(); }

 protected:
  const platform::text::Encoding& GetEncoding() const override;
  void WriteRows() override;
  void WriteCell(int32_t row, int32_t column, SpreadSheetCell* cell, int32_t sourceColumn,
                 int32_t sourceRow) override;

 private:
  void CalculateColumnWidths();
  // The cell's text as the width pass formatted it, else formatted now.
  String ShownText(SpreadSheetCell* cell);
  SpreadSheetTXTFormatSettings settings_;
  bool alignCells_ = false;
  std::vector<int32_t> columnWidths_;
  // The texts of the width pass, one after another, and where each cell's ends.
  struct ShownCell {
    const SpreadSheetCell* Cell;
    size_t End;
  };
  String shownTexts_;
  std::vector<ShownCell> shownCells_;
  size_t nextShown_ = 0;
};

class SpreadSheetTXTFormat final : public SpreadSheetCustomFormat {
 public:
  static const SpreadSheetTXTFormat& Instance();
  bool CanCheckByContent() const override { return false; }
  std::unique_ptr<SpreadSheetCustomWriter> CreateWriter(CustomSpreadSheet* book,
                                                        core::Stream& stream) const override;
  bool HasWriter() const override { return true; }
  String GetDescription() const override { return u"Text Document"; }
  String GetExt() const override { return u".txt"; }
};

}  // namespace qv::sheet
