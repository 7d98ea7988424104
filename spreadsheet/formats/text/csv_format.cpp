// Comma-separated values read and written.
#include "spreadsheet/formats/text/csv_format.h"

#include <algorithm>
#include <span>

#include "core/stream.h"
#include "platform/text/encoding.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/styles/style_handles.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

using platform::text::Encoding;

// ---- Settings -------------------------------------------------------------------------------

SpreadSheetCSVFormatSettings::SpreadSheetCSVFormatSettings()
    : Encoding(&platform::text::Encoding::Default()) {}

void SpreadSheetCSVFormatSettings::Assign(const SpreadSheetCSVFormatSettings& source) {
  Encoding = source.Encoding;
  export_.Assign(source.export_);
  Quote = source.Quote;
  ValueSeparator = source.ValueSeparator;
}

void SpreadSheetCSVFormatSettings::Reset() {
  Assign(SpreadSheetCSVFormatSettings());
}

SpreadSheetCSVFormatSettings& CSVFormatSettings() {
  static SpreadSheetCSVFormatSettings settings;
  return settings;
}

// ---- The parser -----------------------------------------------------------------------------

SpreadSheetCSVCustomParser::SpreadSheetCSVCustomParser(const char16_t* chars, size_t count)
    : chars_(chars), count_(count), valueCursor_(chars) {
  Settings.Assign(CSVFormatSettings());
}

void SpreadSheetCSVCustomParser::BeginValue() {
  valueCursor_ = chars_;
  valueContainsQuote_ = false;
}

void SpreadSheetCSVCustomParser::Parse() {
  if (count_ == 0) return;
  const char16_t q = Settings.Quote, s = Settings.ValueSeparator;
  BeginRow();
  while (count_ > 0) {
    const char16_t c = *chars_;
    if (c == q) {
      SkipQuotedText();
    } else if (c == s) {
      EndValue();
      ++chars_, --count_;
      while (count_ > 0 && (*chars_ == u'\t' || *chars_ == u' ') && *chars_ != s)
        ++chars_, --count_;
      BeginValue();
    } else if (c == u'\n') {
      EndRow();
      ++chars_, --count_;
      BeginRow();
    } else if (c == u'\r') {
      EndRow();
      if (count_ > 1 && chars_[1] == u'\n') ++chars_, --count_;
      ++chars_, --count_;
      BeginRow();
    } else {
      ++chars_, --count_;
    }
  }
  EndRow();
}

void SpreadSheetCSVCustomParser::SkipQuotedText() {
  const char16_t q = Settings.Quote;
  ++chars_, --count_;  // the opening quote
  if (count_ > 0 && *chars_ == q) {
    valueContainsQuote_ = true;
    ++chars_, --count_;
    return;
  }
  while (count_ > 0) {
    if (*chars_ == q) {
      if (count_ > 1 && chars_[1] == q) {
        valueContainsQuote_ = true;
        chars_ += 2, count_ -= 2;
        continue;
      }
      ++chars_, --count_;  // the closing quote
      return;
    }
    ++chars_, --count_;
  }
}

void SpreadSheetCSVCustomParser::EndValue() {
  const char16_t q = Settings.Quote;
  StringView field(valueCursor_, static_cast<size_t>(chars_ - valueCursor_));
  if (field.empty()) {
    ProcessValue(field, false);
    return;
  }
  const bool quoted = field.front() == q && field.back() == q;
  if (quoted) {
    field = field.size() >= 2 ? field.substr(1, field.size() - 2) : StringView();
  } else if (count_ > 0 && *chars_ == Settings.ValueSeparator) {
    while (!field.empty() && (field.back() == u'\t' || field.back() == u' '))
      field.remove_suffix(1);
  }
  if (!valueContainsQuote_) {
    ProcessValue(field, quoted);
    return;
  }
  String text;
  text.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    text += field[i];
    if (field[i] == q && i + 1 < field.size() && field[i + 1] == q) ++i;
  }
  ProcessValue(text, quoted);
}

// ---- The reader -----------------------------------------------------------------------------

SpreadSheetCSVReaderCustomParser::SpreadSheetCSVReaderCustomParser(const char16_t* chars,
                                                                   size_t count,
                                                                   SpreadSheetTableView* view,
                                                                   SpreadSheetCustomFiler* filer)
    : SpreadSheetCSVCustomParser(chars, count), view_(view), filer_(filer) {
  auto settings = std::make_unique<SpreadSheetControlFormatSettings>(view->SpreadSheet());
  settings->UpdateSettings();
  formatSettings_ = std::move(settings);
}

SpreadSheetCSVReaderCustomParser::~SpreadSheetCSVReaderCustomParser() {
  view_->SpreadSheet()->SetState(SpreadSheetState::sssReadingCells, false);
}

void SpreadSheetCSVReaderCustomParser::Warn() {
  if (warned_) return;
  warned_ = true;
  if (filer_)
    filer_->DoError(u"Data beyond the sheet's last row or column was dropped",
                    SpreadSheetMessageType::ssmtWarning);
}

void SpreadSheetCSVReaderCustomParser::BeginRow() {
  BeginValue();
  ++rowIndex_;
  columnIndex_ = -1;
  view_->SpreadSheet()->SetState(SpreadSheetState::sssReadingCells, true);
}

void SpreadSheetCSVReaderCustomParser::EndRow() {
  EndValue();
  view_->SpreadSheet()->SetState(SpreadSheetState::sssReadingCells, false);
  row_ = nullptr;
}

void SpreadSheetCSVReaderCustomParser::ProcessValue(StringView text, bool quoted) {
  ++columnIndex_;
  if (text.empty()) return;
  if (rowIndex_ > kMaxRowIndex || columnIndex_ > kMaxColumnIndex) {
    Warn();
    return;
  }
  if (!row_) row_ = view_->Rows().CreateRow(rowIndex_);
  SpreadSheetCell* cell = row_->CreateCell(columnIndex_);
  if (auto* reader = dynamic_cast<SpreadSheetCustomReader*>(filer_);
      reader && ++cellCount_ > reader->MaxCells)
    throw SpreadSheetReaderError(core::Format(SpreadSheetText(u"sqeSpreadSheetTooManyCells"),
                                              {core::IntToStr(reader->MaxCells)}));
  if (KeepSourceNumberFormat && cell->StyleHandle() && cell->StyleHandle()->DataFormat() &&
      cell->StyleHandle()->DataFormat()->IsText())
    quoted = true;
  core::Variant value;
  if (!quoted && TryTextToCellValue(text, value, *formatSettings_))
    cell->SetAsVariant(value);
  else
    cell->SetAsString(text);
}

namespace {

// The reader's parser with its progress: the characters of each finished line.
class CsvProgressParser final : public SpreadSheetCSVReaderCustomParser {
 public:
  CsvProgressParser(const char16_t* chars, size_t count, SpreadSheetTableView* view,
                    SpreadSheetCustomReader* reader)
      : SpreadSheetCSVReaderCustomParser(chars, count, view, reader),
        reader_(reader),
        total_(count) {
    reader_->ProgressHelper().BeginStage(100);
  }
  ~CsvProgressParser() override { reader_->ProgressHelper().EndStage(); }

 protected:
  void EndRow() override {
    SpreadSheetCSVReaderCustomParser::EndRow();
    const size_t used = total_ - Left();
    const int32_t wanted = total_ ? static_cast<int32_t>(used * 100 / total_) : 100;
    for (; percent_ < wanted; ++percent_) reader_->ProgressHelper().NextStep();
  }

 private:
  SpreadSheetCustomReader* reader_;
  size_t total_;
  int32_t percent_ = 0;
};

}  // namespace

SpreadSheetCSVReader::SpreadSheetCSVReader(CustomSpreadSheet* book, core::Stream& stream)
    : SpreadSheetCustomReader(book, stream, 1) {}

void SpreadSheetCSVReader::ReadData() {
  core::Stream& stream = Stream();
  const int64_t n = stream.Size() - stream.Position();
  if (n <= 0) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(n));
  bytes.resize(static_cast<size_t>(stream.Read(bytes.data(), n)));
  std::span<const uint8_t> data(bytes);
  const Encoding* encoding = CSVFormatSettings().Encoding;
  if (data.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
    encoding = &Encoding::UTF8();
    data = data.subspan(3);
  } else if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
    encoding = &Encoding::Unicode();
    data = data.subspan(2);
  } else if (data.size() >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
    encoding = &Encoding::BigEndianUnicode();
    data = data.subspan(2);
  }
  if (!encoding) encoding = &Encoding::Default();
  const String text = encoding->GetString(data);
  bytes = {};
  SpreadSheetTableView* view = AddTableView(u"");
  CsvProgressParser parser(text.data(), text.size(), view, this);
  parser.Parse();
}

// ---- The writer -----------------------------------------------------------------------------

SpreadSheetCSVWriter::SpreadSheetCSVWriter(CustomSpreadSheet* book, core::Stream& stream)
    : SpreadSheetCustomTextFormatWriter(book, stream) {
  Settings.Assign(CSVFormatSettings());
  AlignColumns = Settings.Export().AlignColumns;
  InitializeWithActiveSheet();
}

const Encoding& SpreadSheetCSVWriter::GetEncoding() const {
  return Settings.Encoding ? *Settings.Encoding : Encoding::Default();
}

void SpreadSheetCSVWriter::WriteCell(int32_t /*row*/, int32_t column, SpreadSheetCell* cell,
                                     int32_t /*sourceColumn*/, int32_t /*sourceRow*/) {
  if (column > 0) WriteString(StringView(&Settings.ValueSeparator, 1));
  if (!cell) return;
  // One buffer for every cell's text.
  GetCellText(*cell, cellText_);
  WriteString(cellText_);
}

void SpreadSheetCSVWriter::GetCellText(SpreadSheetCell& cell, String& text) {
  const SpreadSheetCSVFormatExportSettings& exportSettings = Settings.Export();
  const char16_t q = Settings.Quote;
  String stored;
  SpreadSheetCellDataType type = SpreadSheetCellDataType::cdtBlank;
  // The shown text is read where the cell keeps it, or made into the writer's one result.
  const String& value = exportSettings.UseDisplayValues ? cell.FormatDisplayValue(shown_, type).Text
                                                        : (stored = cell.GetAsString());
  bool special = false;
  size_t quotes = 0;
  for (char16_t c : value) {
    if (c == q) ++quotes;
    if (c == u'\r' || c == u'\n' || c == Settings.ValueSeparator) special = true;
  }
  text.clear();
  text.reserve(value.size() + quotes + 2);
  if (quotes == 0) {
    text.append(value);
  } else {
    for (char16_t c : value) {
      text += c;
      if (c == q) text += q;
    }
  }
  if (!exportSettings.UseDisplayValues) type = cell.DataType();
  if ((exportSettings.QuoteStringValues && type == SpreadSheetCellDataType::cdtString) || special) {
    text.insert(text.begin(), q);
    text.push_back(q);
  }
}

// ---- The format -----------------------------------------------------------------------------

const SpreadSheetCSVFormat& SpreadSheetCSVFormat::Instance() {
  static const SpreadSheetCSVFormat format;
  return format;
}

std::unique_ptr<SpreadSheetFormatSettings> SpreadSheetCSVFormat::CreateFormatSettings() const {
  return std::make_unique<SpreadSheetFormatSettings>();
}

std::unique_ptr<SpreadSheetCustomReader> SpreadSheetCSVFormat::CreateReader(
    CustomSpreadSheet* book, core::Stream& stream) const {
  return std::make_unique<SpreadSheetCSVReader>(book, stream);
}

std::unique_ptr<SpreadSheetCustomWriter> SpreadSheetCSVFormat::CreateWriter(
    CustomSpreadSheet* book, core::Stream& stream) const {
  return std::make_unique<SpreadSheetCSVWriter>(book, stream);
}

}  // namespace qv::sheet
