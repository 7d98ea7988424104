// Comma-separated values read and written.
#include "spreadsheet/formats/text/csv_format.h"

#include <algorithm>
#include <span>
#include <vector>

#include "core/stream.h"
#include "platform/text/encoding.h"
#include "platform/threading/parallel_visit.h"
#include "platform/threading/task_dispatcher.h"
#include "platform/threading/task_group.h"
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

// Field by field, so a member added to the class must be added here as well: Reset and the
// constructors of the parser and the writer all take their values through this method.
void SpreadSheetCSVFormatSettings::Assign(const SpreadSheetCSVFormatSettings& source) {
  Encoding = source.Encoding;
  export_.Assign(source.export_);
  Quote = source.Quote;
  ValueSeparator = source.ValueSeparator;
}

// Assigns from a freshly built object, so the constructor and the member initializers stay the one
// place where the defaults are stated.
void SpreadSheetCSVFormatSettings::Reset() {
  Assign(SpreadSheetCSVFormatSettings());
}

// A function-local static, built on the first call, so other static objects can use the settings
// while they are being initialized.
SpreadSheetCSVFormatSettings& CSVFormatSettings() {
  static SpreadSheetCSVFormatSettings settings;
  return settings;
}

// ---- The parser -----------------------------------------------------------------------------

SpreadSheetCSVCustomParser::SpreadSheetCSVCustomParser(const char16_t* chars, size_t count)
    : chars_(chars), count_(count), valueCursor_(chars) {
  // A private copy, so a caller may set another separator or quote on this parser between
  // construction and Parse without touching the shared settings.
  Settings.Assign(CSVFormatSettings());
}

// Call it once the separator or line end has been consumed: EndValue takes everything from this
// position up to the current one as the field.
void SpreadSheetCSVCustomParser::BeginValue() {
  valueCursor_ = chars_;
  valueContainsQuote_ = false;
}

// One forward pass that hands out views between two positions. EndValue and EndRow run before the
// character that ended the field is consumed, because EndValue looks at it to decide about
// trimming. An empty text gives no rows at all.
void SpreadSheetCSVCustomParser::Parse() {
  if (count_ == 0) return;
  const char16_t q = Settings.Quote, s = Settings.ValueSeparator;
  BeginRow();
  while (count_ > 0) {
    const char16_t c = *chars_;
    // Tested before the separator and the line ends, and at any position in a field, not just its
    // start: in ab"c,d"e the comma belongs to the field.
    if (c == q) {
      SkipQuotedText();
    } else if (c == s) {
      EndValue();
      ++chars_, --count_;
      // Blanks after a separator are dropped so that in a, "b" the second field starts at its
      // quote and counts as quoted. The last test matters when the separator is itself a tab: two
      // tabs in a row must still enclose an empty field. The first field of a line keeps its
      // leading blanks.
      while (count_ > 0 && (*chars_ == u'\t' || *chars_ == u' ') && *chars_ != s)
        ++chars_, --count_;
      BeginValue();
    } else if (c == u'\n') {
      EndRow();
      ++chars_, --count_;
      BeginRow();
    } else if (c == u'\r') {
      EndRow();
      // CR LF is one line end, a lone CR is one too. Without the extra step the LF would start a
      // second, empty row.
      if (count_ > 1 && chars_[1] == u'\n') ++chars_, --count_;
      ++chars_, --count_;
      BeginRow();
    } else {
      ++chars_, --count_;
    }
  }
  // Ends the last line when the text stops without a line break. After a final line break this
  // closes one more row holding a single empty field.
  EndRow();
}

// Moves past a quoted stretch so that Parse does not see the separators and line breaks inside it.
// The quotes stay in the field; EndValue removes them later.
void SpreadSheetCSVCustomParser::SkipQuotedText() {
  const char16_t q = Settings.Quote;
  ++chars_, --count_;  // the opening quote
  // Two quotes at once are noted as a pair, and the scan returns to Parse. For """a""" the third
  // quote then opens the stretch, the pair after a is stepped over and the last quote closes it;
  // EndValue turns the whole into "a" with one quote on either side.
  if (count_ > 0 && *chars_ == q) {
    valueContainsQuote_ = true;
    ++chars_, --count_;
    return;
  }
  // Without a closing quote this runs to the end of the text, so the remaining lines become part
  // of the same field.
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

// Expects the current position on the character that ended the field, or at the end of the text.
// Cuts the outer quotes or the trailing blanks first and then halves the doubled quotes, so that
// an outer quote is not taken for half of a pair.
void SpreadSheetCSVCustomParser::EndValue() {
  const char16_t q = Settings.Quote;
  StringView field(valueCursor_, static_cast<size_t>(chars_ - valueCursor_));
  if (field.empty()) {
    ProcessValue(field, false);
    return;
  }
  const bool quoted = field.front() == q && field.back() == q;
  if (quoted) {
    // A field of one lone quote matches both front and back; the size test keeps size - 2 from
    // wrapping around and gives an empty text instead.
    field = field.size() >= 2 ? field.substr(1, field.size() - 2) : StringView();
  } else if (count_ > 0 && *chars_ == Settings.ValueSeparator) {
    // Trailing blanks go only where a separator follows: "a ,b " gives "a" and, as the last field
    // of its line, "b " with its blank.
    while (!field.empty() && (field.back() == u'\t' || field.back() == u' '))
      field.remove_suffix(1);
  }
  // The usual case passes a view of the source text without copying it.
  if (!valueContainsQuote_) {
    ProcessValue(field, quoted);
    return;
  }
  String text;
  text.reserve(field.size());
  // Copies one quote of each pair and steps over the other: a""b becomes a"b. The bound test
  // covers a quote in last place.
  for (size_t i = 0; i < field.size(); ++i) {
    text += field[i];
    if (field[i] == q && i + 1 < field.size() && field[i + 1] == q) ++i;
  }
  // The view points into a local string, so an override of ProcessValue must copy what it wants to
  // keep.
  ProcessValue(text, quoted);
}

// ---- The reader -----------------------------------------------------------------------------

SpreadSheetCSVReaderCustomParser::SpreadSheetCSVReaderCustomParser(const char16_t* chars,
                                                                   size_t count,
                                                                   SpreadSheetTableView* view,
                                                                   SpreadSheetCustomFiler* filer)
    : SpreadSheetCSVCustomParser(chars, count), view_(view), filer_(filer) {
  // Made once for the whole parse, since each unquoted field is converted with these settings.
  auto settings = std::make_unique<SpreadSheetControlFormatSettings>(view->SpreadSheet());
  settings->UpdateSettings();
  formatSettings_ = std::move(settings);
}

// ProcessValue can throw in the middle of a line, and then EndRow does not run; clearing the state
// here keeps the workbook from staying in its reading state. The view has to outlive the parser
// for this.
SpreadSheetCSVReaderCustomParser::~SpreadSheetCSVReaderCustomParser() {
  view_->SpreadSheet()->SetState(SpreadSheetState::sssReadingCells, false);
}

// One warning per parse, however many fields are dropped. The filer may be null, and then the
// fields are dropped without a message.
void SpreadSheetCSVReaderCustomParser::Warn() {
  if (warned_) return;
  warned_ = true;
  if (filer_)
    filer_->DoError(u"Data beyond the sheet's last row or column was dropped",
                    SpreadSheetMessageType::ssmtWarning);
}

// Both indexes are raised before use, hence the start at -1. The row index grows for blank lines
// too, so content below a blank line keeps its line's position.
void SpreadSheetCSVReaderCustomParser::BeginRow() {
  BeginValue();
  ++rowIndex_;
  columnIndex_ = -1;
  view_->SpreadSheet()->SetState(SpreadSheetState::sssReadingCells, true);
}

// The last field must be stored first, while the reading state is still set and row_ still belongs
// to this line. Clearing row_ makes the next line create its own row.
void SpreadSheetCSVReaderCustomParser::EndRow() {
  EndValue();
  view_->SpreadSheet()->SetState(SpreadSheetState::sssReadingCells, false);
  row_ = nullptr;
}

// The column is counted before the test for empty text, so empty fields hold their place: a,,b
// fills columns 0 and 2.
void SpreadSheetCSVReaderCustomParser::ProcessValue(StringView text, bool quoted) {
  ++columnIndex_;
  if (text.empty()) return;
  // Tested after the empty case, so surplus separators or blank lines past the limits give no
  // warning.
  if (rowIndex_ > kMaxRowIndex || columnIndex_ > kMaxColumnIndex) {
    Warn();
    return;
  }
  // Created by the first field with content; a line of separators alone leaves no row behind.
  if (!row_) row_ = view_->Rows().CreateRow(rowIndex_);
  SpreadSheetCell* cell = row_->CreateCell(columnIndex_);
  // The cast gives null for a missing filer and for one that is not a reader, and then no limit
  // applies. With MaxCells at 3 the fourth non-empty field throws, after its cell has been
  // created.
  if (auto* reader = dynamic_cast<SpreadSheetCustomReader*>(filer_);
      reader && ++cellCount_ > reader->MaxCells)
    throw SpreadSheetReaderError(core::Format(SpreadSheetText(u"sqeSpreadSheetTooManyCells"),
                                              {core::IntToStr(reader->MaxCells)}));
  // The existing format decides before any conversion: 007 put into a cell with the text format
  // stays 007 and does not become the number 7.
  if (KeepSourceNumberFormat && cell->StyleHandle() && cell->StyleHandle()->DataFormat() &&
      cell->StyleHandle()->DataFormat()->IsText())
    quoted = true;
  core::Variant value;
  // A quoted "12" is stored as text without trying a conversion, an unquoted 12 is tried as a
  // value first. What cannot be converted is stored as text.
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
    // Opened here and closed in the destructor, so the stage also ends when Parse throws.
    reader_->ProgressHelper().BeginStage(100);
  }
  ~CsvProgressParser() override { reader_->ProgressHelper().EndStage(); }

 protected:
  void EndRow() override {
    SpreadSheetCSVReaderCustomParser::EndRow();
    const size_t used = total_ - Left();
    // Progress by characters consumed: with 200 in total and 150 left, 50 are used and 25 steps
    // are due. The line break just met is not counted yet, because Parse moves past it after
    // EndRow.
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
  // Reads from the stream's current position, not from its start; with nothing left no sheet is
  // added.
  const int64_t n = stream.Size() - stream.Position();
  if (n <= 0) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(n));
  // The stream may deliver fewer bytes than asked for; the rest of the buffer must not be decoded
  // as text.
  bytes.resize(static_cast<size_t>(stream.Read(bytes.data(), n)));
  std::span<const uint8_t> data(bytes);
  const Encoding* encoding = CSVFormatSettings().Encoding;
  // A byte order mark overrides the encoding from the settings and is cut off, or it would become
  // part of the first field. For example, FF FE 41 00 selects Unicode and leaves 41 00, the letter
  // A.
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
  // The span above points into this vector, so data must not be read after this line.
  bytes = {};
  SpreadSheetTableView* view = AddTableView(u"");
  // The parser keeps raw pointers into text, which therefore must live until the parser is gone.
  // Leaving the scope ends the progress stage and the reading state.
  CsvProgressParser parser(text.data(), text.size(), view, this);
  parser.Parse();
}

// ---- The writer -----------------------------------------------------------------------------

SpreadSheetCSVWriter::SpreadSheetCSVWriter(CustomSpreadSheet* book, core::Stream& stream)
    : SpreadSheetCustomTextFormatWriter(book, stream) {
  // Has to come first, as the next line reads from the copied settings. AlignColumns is taken over
  // once; changing Settings afterwards does not change it.
  Settings.Assign(CSVFormatSettings());
  AlignColumns = Settings.Export().AlignColumns;
  InitializeWithActiveSheet();
}

const Encoding& SpreadSheetCSVWriter::GetEncoding() const {
  return Settings.Encoding ? *Settings.Encoding : Encoding::Default();
}

void SpreadSheetCSVWriter::WriteCell(int32_t /*row*/, int32_t column, SpreadSheetCell* cell,
                                     int32_t /*sourceColumn*/, int32_t /*sourceRow*/) {
  // The separator goes before a field, not after it, so a line has none at its end unless the last
  // fields are empty.
  if (column > 0) WriteString(StringView(&Settings.ValueSeparator, 1));
  if (!cell) return;
  // One buffer for every cell's text.
  GetCellText(*cell, cellText_);
  WriteString(cellText_);
}

void SpreadSheetCSVWriter::GetCellText(SpreadSheetCell& cell, String& text) {
  MakeCellText(Settings, cell, shown_, text);
}

namespace {

// How a cell's text is written: its quotes doubled, and the whole in quotes when it is a text
// the settings quote or holds a line break or the separator.
struct CsvTextShape {
  // Lets the callers reserve the exact length and take the shorter path when no quote has to be
  // doubled.
  size_t Quotes = 0;
  bool Enclosed = false;
};

// Quotes alone do not cause enclosing: with QuoteStringValues off, a"b is written as a""b, which
// EndValue reads back as a"b.
CsvTextShape ShapeOfCsvText(const SpreadSheetCSVFormatSettings& settings, StringView value,
                            SpreadSheetCellDataType type) {
  CsvTextShape shape;
  bool special = false;
  for (char16_t c : value) {
    if (c == settings.Quote) ++shape.Quotes;
    if (c == u'\r' || c == u'\n' || c == settings.ValueSeparator) special = true;
  }
  // Texts are quoted by type, not by content: the text 12 goes out in quotes and is read back as
  // text, while the number 12 goes out bare.
  shape.Enclosed =
      (settings.Export().QuoteStringValues && type == SpreadSheetCellDataType::cdtString) ||
      special;
  return shape;
}

// The value with each quote doubled, appended to `out`.
void AppendQuotesDoubled(String& out, StringView value, char16_t quote) {
  for (char16_t c : value) {
    out += c;
    if (c == quote) out += c;
  }
}

}  // namespace

void SpreadSheetCSVWriter::MakeCellText(const SpreadSheetCSVFormatSettings& settings,
                                        SpreadSheetCell& cell, SpreadSheetNumberFormatResult& shown,
                                        String& text) {
  const SpreadSheetCSVFormatExportSettings& exportSettings = settings.Export();
  const char16_t q = settings.Quote;
  // Keeps the stored value alive for the whole method, since value below is a reference that may
  // point at it.
  String stored;
  SpreadSheetCellDataType type = SpreadSheetCellDataType::cdtBlank;
  // The shown text is read where the cell keeps it, or made into the caller's one result.
  const String& value = exportSettings.UseDisplayValues ? cell.FormatDisplayValue(shown, type).Text
                                                        : (stored = cell.GetAsString());
  // FormatDisplayValue has filled in the type for shown values; stored values need the cell's own.
  if (!exportSettings.UseDisplayValues) type = cell.DataType();
  const CsvTextShape shape = ShapeOfCsvText(settings, value, type);
  text.clear();
  // Room for the doubled quotes and the two outer ones: a"b needs 3 + 1 + 2 = 6 characters,
  // "a""b".
  text.reserve(value.size() + shape.Quotes + 2);
  if (shape.Enclosed) text.push_back(q);
  if (shape.Quotes == 0)
    text.append(value);
  else
    AppendQuotesDoubled(text, value, q);
  if (shape.Enclosed) text.push_back(q);
}

// ---- Rows made on worker threads ----------------------------------------------------------

namespace {

// A block's share of the work: enough cells that handing it over costs little beside them.
constexpr size_t kCsvBlockCells = 4096;
// A second limit for sparse sheets, where rows with few or no cells would otherwise pile up in one
// block long before the cell limit is reached.
constexpr size_t kCsvBlockRows = 1024;

}  // namespace

// Passes through fixed stages: Reset and AddBlockRow on the writing thread, FormatBlock on one
// thread, then WriteRows sends out its bytes and gaps. Blocks share no buffers, which lets several
// be formatted at once.
struct SpreadSheetCSVWriter::RowBlock {
  struct Row {
    int32_t Index;
    int32_t EmptyBefore;     // lines of missing rows written before it
    SpreadSheetCell* First;  // its first cell in the area, or null
  };
  std::vector<Row> Rows;
  size_t Cells = 0;
  bool OnWorkers = true;
  std::vector<uint8_t> Bytes;  // the block's text as UTF-8, `Used` bytes of it
  size_t Used = 0;
  // Runs of missing rows are not made into the block's text: a run can be as long as the
  // sheet, so its lines are written while the block goes out, each before the byte at `At`.
  struct Gap {
    size_t At;
    int32_t Lines;
  };
  std::vector<Gap> Gaps;

  // Bytes keeps its size, so later waves reuse the memory; Used alone says how much of it is
  // valid.
  void Reset() {
    Rows.clear();
    Cells = 0;
    OnWorkers = true;
    Used = 0;
    Gaps.clear();
  }
  void Append(StringView text) {
    // A UTF-16 unit needs at most 3 bytes in UTF-8, and a surrogate pair needs 4 for two units, so
    // three per unit is always enough.
    const size_t needed = Used + text.size() * 3;
    if (Bytes.size() < needed) Bytes.resize(std::max(needed, Bytes.size() * 2));
    Used += EncodeUtf8Text(text, Bytes.data() + Used);
  }
  // One code unit (a separator, a quote): an ASCII one written straight.
  void Append(char16_t unit) {
    if (unit >= 0x80) return Append(StringView(&unit, 1));
    if (Bytes.size() < Used + 1) Bytes.resize(std::max(Used + 1, Bytes.size() * 2));
    Bytes[Used++] = static_cast<uint8_t>(unit);
  }
  // A text that needs no quotes (a number's): false, nothing written, when it holds a
  // character that is not ASCII, the separator or the quote.
  bool AppendPlain(StringView text, char16_t separator, char16_t quote) {
    const size_t needed = Used + text.size();
    if (Bytes.size() < needed) Bytes.resize(std::max(needed, Bytes.size() * 2));
    // Writes beyond Used without moving it. When a character is refused, the bytes already placed
    // there don't count and are overwritten by the next append.
    uint8_t* out = Bytes.data() + Used;
    for (char16_t c : text) {
      // A number such as 1,5 with a comma as separator is refused here; FormatBlock then takes its
      // longer way and encloses it in quotes.
      if (c >= 0x80 || c == separator || c == quote) return false;
      *out++ = static_cast<uint8_t>(c);
    }
    Used = needed;
    return true;
  }
  // A text in quotes, its own quotes doubled, encoded in the same pass.
  void AppendQuoted(StringView text, char16_t quote) {
    Append(quote);
    // The worst case is a text made of quotes: each is written twice at up to 3 bytes. The extra
    // byte is for the closing quote.
    const size_t needed = Used + text.size() * 6 + 1;
    if (Bytes.size() < needed) Bytes.resize(std::max(needed, Bytes.size() * 2));
    size_t from = 0;
    // Each piece ends with a quote and the next one begins with that same quote, which doubles it:
    // a"b is encoded as the pieces a" and "b.
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != quote) continue;
      Used += EncodeUtf8Text(text.substr(from, i + 1 - from), Bytes.data() + Used);
      from = i;  // the quote again, starting the next piece
    }
    Used += EncodeUtf8Text(text.substr(from), Bytes.data() + Used);
    Append(quote);
  }
};

SpreadSheetCSVWriter::~SpreadSheetCSVWriter() = default;

// FormatBlock has no branch for stored values or hidden cells and produces UTF-8 only, so other
// cases must go to the base class. Encodings are shared objects and are compared by address.
bool SpreadSheetCSVWriter::CanFormatRowsOnWorkers() const {
  const Encoding& encoding = TextEncoding();
  return FormatRowsOnWorkers && TableView() && !SkipHiddenCells && !ReduceMemoryUse &&
         Settings.Export().UseDisplayValues &&
         (&encoding == &Encoding::Default() || &encoding == &Encoding::UTF8()) &&
         platform::threading::MultithreadingAllowed();
}

void SpreadSheetCSVWriter::AddBlockRow(RowBlock& block, SpreadSheetTableRow* row,
                                       int32_t emptyBefore) {
  const Area& area = TableViewArea();
  RowBlock::Row entry{row->Index(), emptyBefore, nullptr};
  // A row without cells still gets its entry, with First left null, and so still gives a line.
  if (row->Cells())
    entry.First = static_cast<SpreadSheetCell*>(row->Cells()->FindNearest(area.Left, true));
  for (auto* cell = entry.First; cell && cell->ColumnIndex() <= area.Right;
       cell = static_cast<SpreadSheetCell*>(cell->NextItem())) {
    ++block.Cells;
    // What the workers read of a cell is made here first, so that they only read: a
    // formula's result, and a kept shown value brought up to date.
    if (SpreadSheetFormula* formula = cell->GetAsFormula()) {
      if (cell->ActualShowFormula()) {
        // One such cell keeps the whole block off the workers, its other cells included.
        block.OnWorkers = false;  // printed from its tokens, on this thread
      } else {
        formula->ActualValue();
        formula->ActualErrorCode();
      }
    }
    if (cell->HasDisplayValue()) cell->DisplayValue();
  }
  block.Rows.push_back(entry);
}

// May run on several threads at a time, for different blocks. It must change nothing but its own
// block, which is why it keeps local buffers instead of using cellText_ and shown_.
void SpreadSheetCSVWriter::FormatBlock(RowBlock& block) const {
  const Area& area = TableViewArea();
  const char16_t separator = Settings.ValueSeparator;
  const char16_t quote = Settings.Quote;
  SpreadSheetNumberFormatResult shown;
  String doubled;
  String number;
  StringView text;
  // A text in the General format is written in quotes here, whatever it holds.
  const bool quoteTexts = Settings.Export().QuoteStringValues;
  for (const RowBlock::Row& row : block.Rows) {
    // Noted before the row adds any bytes, so the missing lines come out ahead of it.
    if (row.EmptyBefore > 0) block.Gaps.push_back({block.Used, row.EmptyBefore});
    // The first column whose separator has not been written yet. With an area starting at 0 and
    // cells in columns 0 and 3, the second cell brings three separators: a,,,d.
    int32_t next = area.Left;
    for (auto* cell = row.First; cell && cell->ColumnIndex() <= area.Right;
         cell = static_cast<SpreadSheetCell*>(cell->NextItem())) {
      for (; next <= cell->ColumnIndex(); ++next)
        if (next > area.Left) block.Append(separator);
      // MakeCellText's text (the workers write shown values only), encoded where it goes;
      // General numbers and texts, most cells, without the shown value's result.
      number.clear();
      // If AppendPlain refuses the number, nothing has been added and the cell goes on to the
      // steps below.
      if (cell->AppendShownGeneralNumber(number) && block.AppendPlain(number, separator, quote))
        continue;
      if (quoteTexts && cell->ShownGeneralText(text)) {
        block.AppendQuoted(text, quote);
        continue;
      }
      SpreadSheetCellDataType type = SpreadSheetCellDataType::cdtBlank;
      const String& value = cell->FormatDisplayValue(shown, type).Text;
      const CsvTextShape shape = ShapeOfCsvText(Settings, value, type);
      if (shape.Enclosed) block.Append(quote);
      if (shape.Quotes == 0) {
        block.Append(value);
      } else {
        doubled.clear();
        AppendQuotesDoubled(doubled, value, quote);
        block.Append(doubled);
      }
      if (shape.Enclosed) block.Append(quote);
    }
    // Fills up to the area's last column: with columns 0 to 4 and the last cell in 2, two more
    // separators follow.
    if (AlignColumns)
      for (; next <= area.Right; ++next)
        if (next > area.Left) block.Append(separator);
    block.Append(u'\r');
    block.Append(u'\n');
  }
}

// Rows with a record are formatted in blocks; the missing ones between them are counted and
// written as repeated lines. Missing rows below the last record are not written.
void SpreadSheetCSVWriter::WriteRows() {
  if (!CanFormatRowsOnWorkers()) {
    SpreadSheetCustomTextFormatWriter::WriteRows();
    return;
  }
  const Area& area = TableViewArea();
  SpreadSheetCustomFilerProgressHelper& progress = ProgressHelper();
  progress.BeginStage(100);
  int32_t percent = 0;
  const auto reach = [&](int32_t index) {
    // Progress follows the row index in 64 bits, so that the product cannot overflow: with Bottom
    // at 199, row 50 gives 50 * 100 / 200 = 25 steps.
    const int64_t span = int64_t{area.Bottom} + 1;
    const int32_t wanted =
        static_cast<int32_t>(std::min<int64_t>(100, int64_t{index} * 100 / span));
    for (; percent < wanted; ++percent) progress.NextStep();
  };
  // Blocks go out in waves: made ready here, made into text on the workers (and this
  // thread, which waits by taking blocks no worker took), then written in order here.
  // Nothing else runs while the workers read the cells, not even the progress report.
  const size_t perWave =
      2 * (size_t(platform::threading::TaskDispatcher::Instance().ThreadCount()) + 1);
  std::vector<RowBlock> wave(perWave);
  // A missing row: the separators of an aligned row, then the line end.
  String emptyLine;
  if (AlignColumns)
    for (int32_t column = area.Left + 1; column <= area.Right; ++column)
      emptyLine += Settings.ValueSeparator;
  emptyLine += u"\r\n";
  try {
    auto* row = static_cast<SpreadSheetTableRow*>(TableView()->Rows().FindNearest(area.Top, true));
    // The first row index not yet accounted for. With records at 0 and 5 it is 1 after the first,
    // so the second has 5 - 1 = 4 missing lines before it.
    int32_t sourceIndex = area.Top;
    while (row && row->Index() <= area.Bottom) {
      size_t blocks = 0;
      for (; blocks < perWave && row && row->Index() <= area.Bottom; ++blocks) {
        RowBlock& block = wave[blocks];
        block.Reset();
        // The limits are tested before a row is added, so one very wide row may exceed the cell
        // limit. They also let at least one row into each block, which Rows.back() below relies
        // on.
        for (; row && row->Index() <= area.Bottom && block.Cells < kCsvBlockCells &&
               block.Rows.size() < kCsvBlockRows;
             row = row->Next()) {
          AddBlockRow(block, row, row->Index() - sourceIndex);
          sourceIndex = row->Index() + 1;
        }
      }
      {
        platform::threading::TaskGroup group;
        // The tasks hold references into wave, so the vector must not be resized before Wait
        // returns.
        for (size_t i = 0; i < blocks; ++i)
          if (wave[i].OnWorkers) group.Add([this, &block = wave[i]] { FormatBlock(block); });
        group.Run();
        group.Wait();
      }
      for (size_t i = 0; i < blocks; ++i) {
        RowBlock& block = wave[i];
        // Made after the group has finished, when no worker is reading cells any more.
        if (!block.OnWorkers) FormatBlock(block);
        reach(block.Rows.back().Index);
        // The bytes already sent. Each gap first sends the text up to its position, then its empty
        // lines; what follows the last gap goes out after the loop.
        size_t from = 0;
        for (const RowBlock::Gap& gap : block.Gaps) {
          if (gap.At > from)
            Stream().Write(block.Bytes.data() + from, static_cast<int64_t>(gap.At - from));
          WriteRepeated(emptyLine, gap.Lines);
          from = gap.At;
        }
        Stream().Write(block.Bytes.data() + from, static_cast<int64_t>(block.Used - from));
      }
    }
  } catch (...) {
    // The stage must be closed on failure as well; the exception then goes on to the caller.
    progress.EndStage();
    throw;
  }
  progress.EndStage();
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
  auto writer = std::make_unique<SpreadSheetCSVWriter>(book, stream);
  // FormatBlock calls neither WriteCell nor GetCellText, so a derived writer that overrides them
  // has to leave this flag off for its versions to be used.
  writer->FormatRowsOnWorkers = true;
  return writer;
}

}  // namespace qv::sheet
