// Comma-separated values: one file is one worksheet, one line one row, one field one cell.
// The parser (also the clipboard's plain text with a tab as separator), the reader that
// types unquoted fields by the workbook's regional settings, the writer and the format.
#pragma once

#include <memory>

#include "spreadsheet/formats/text/text_format_writer.h"
#include "spreadsheet/values/spreadsheet_number_format.h"

namespace qv::sheet {

class SpreadSheetCustomFormatSettings;
class SpreadSheetTableRow;

class SpreadSheetCSVFormatExportSettings {
 public:
  void Assign(const SpreadSheetCSVFormatExportSettings& source) { *this = source; }
  void Reset() { *this = SpreadSheetCSVFormatExportSettings(); }
  bool AlignColumns = false;
  bool QuoteStringValues = true;
  bool UseDisplayValues = true;
};

class SpreadSheetCSVFormatSettings {
 public:
  SpreadSheetCSVFormatSettings();
  void Assign(const SpreadSheetCSVFormatSettings& source);
  void Reset();
  // Shared, not owned; the system's default text encoding (UTF-8 without a mark) at first.
  const platform::text::Encoding* Encoding;
  SpreadSheetCSVFormatExportSettings& Export() { return export_; }
  const SpreadSheetCSVFormatExportSettings& Export() const { return export_; }
  void SetExport(const SpreadSheetCSVFormatExportSettings& v) { export_.Assign(v); }
  char16_t Quote = u'"';
  char16_t ValueSeparator = u',';

 private:
  SpreadSheetCSVFormatExportSettings export_;
};

// The process-wide settings; every parser and writer copies them when it is created.
SpreadSheetCSVFormatSettings& CSVFormatSettings();

// The field and line rules over one UTF-16 text, walked once.
class SpreadSheetCSVCustomParser {
 public:
  SpreadSheetCSVCustomParser(const char16_t* chars, size_t count);
  virtual ~SpreadSheetCSVCustomParser() = default;
  SpreadSheetCSVCustomParser(const SpreadSheetCSVCustomParser&) = delete;
  SpreadSheetCSVCustomParser& operator=(const SpreadSheetCSVCustomParser&) = delete;
  void Parse();
  SpreadSheetCSVFormatSettings Settings;

 protected:
  virtual void BeginRow() { BeginValue(); }
  virtual void EndRow() { EndValue(); }
  virtual void ProcessValue(StringView /*text*/, bool /*quoted*/) {}
  void BeginValue();
  void EndValue();
  void SkipQuotedText();
  size_t Left() const { return count_; }

 private:
  const char16_t* chars_;
  size_t count_;
  const char16_t* valueCursor_ = nullptr;
  bool valueContainsQuote_ = false;
};

// Stores the fields as cells of a worksheet: a row only for a line with content, a cell
// only for a non-empty field; fields and lines past the sheet's last column and row are
// dropped with a warning.
class SpreadSheetCSVReaderCustomParser : public SpreadSheetCSVCustomParser {
 public:
  SpreadSheetCSVReaderCustomParser(const char16_t* chars, size_t count, SpreadSheetTableView* view,
                                   SpreadSheetCustomFiler* filer);
  ~SpreadSheetCSVReaderCustomParser() override;
  // A field also counts as quoted where the cell's format is the text format (the
  // clipboard's text reader).
  bool KeepSourceNumberFormat = false;

 protected:
  void BeginRow() override;
  void EndRow() override;
  void ProcessValue(StringView text, bool quoted) override;
  SpreadSheetTableView* View() const { return view_; }
  int32_t RowIndex() const { return rowIndex_; }

 private:
  void Warn();
  SpreadSheetTableView* view_;
  SpreadSheetCustomFiler* filer_;
  int32_t rowIndex_ = -1;
  int32_t columnIndex_ = -1;
  SpreadSheetTableRow* row_ = nullptr;
  std::unique_ptr<SpreadSheetCustomFormatSettings> formatSettings_;
  int64_t cellCount_ = 0;
  bool warned_ = false;
};

class SpreadSheetCSVReader final : public SpreadSheetCustomReader {
 public:
  SpreadSheetCSVReader(CustomSpreadSheet* book, core::Stream& stream);
  void ReadData() override;
};

class SpreadSheetCSVWriter : public SpreadSheetCustomTextFormatWriter {
 public:
  SpreadSheetCSVWriter(CustomSpreadSheet* book, core::Stream& stream);
  ~SpreadSheetCSVWriter() override;
  SpreadSheetCSVFormatSettings Settings;
  // The rows' text made in blocks on worker threads and written in order (the file format's
  // writer sets it; a writer derived for another use keeps its own row and cell steps). Each
  // block's cells are made ready to be read from another thread first: formula results
  // read, shown values brought up to date; a block with a formula shown as its text is
  // made on this thread. Other encodings, hidden rows left out and stored values instead
  // of shown ones are written row by row as before.
  bool FormatRowsOnWorkers = false;

 protected:
  const platform::text::Encoding& GetEncoding() const override;
  void WriteRows() override;
  void WriteCell(int32_t row, int32_t column, SpreadSheetCell* cell, int32_t sourceColumn,
                 int32_t sourceRow) override;
  virtual void GetCellText(SpreadSheetCell& cell, String& text);

 private:
  struct RowBlock;
  bool CanFormatRowsOnWorkers() const;
  void AddBlockRow(RowBlock& block, SpreadSheetTableRow* row, int32_t emptyBefore);
  void FormatBlock(RowBlock& block) const;
  // A cell's field: its shown text, quoted where the settings or its characters want it.
  static void MakeCellText(const SpreadSheetCSVFormatSettings& settings, SpreadSheetCell& cell,
                           SpreadSheetNumberFormatResult& shown, String& text);

  String cellText_;
  SpreadSheetNumberFormatResult shown_;  // a cell's shown text when it keeps none
};

class SpreadSheetCSVFormat final : public SpreadSheetCustomFormat {
 public:
  static const SpreadSheetCSVFormat& Instance();
  bool CanCheckByContent() const override { return false; }
  std::unique_ptr<SpreadSheetFormatSettings> CreateFormatSettings() const override;
  std::unique_ptr<SpreadSheetCustomReader> CreateReader(CustomSpreadSheet* book,
                                                        core::Stream& stream) const override;
  std::unique_ptr<SpreadSheetCustomWriter> CreateWriter(CustomSpreadSheet* book,
                                                        core::Stream& stream) const override;
  bool HasReader() const override { return true; }
  bool HasWriter() const override { return true; }
  String GetDescription() const override { return u"Comma delimited"; }
  String GetExt() const override { return u".csv"; }
};

}  // namespace qv::sheet
