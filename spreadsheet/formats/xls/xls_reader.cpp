// The XLS workbook reader: framing, substreams, the workbook's records, shared strings,
// cell values, decryption and the summary information.
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/values/value_utils.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/stream.h"
#include "platform/crypto/office_crypto_container.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/property_set.h"
#include "platform/text/code_pages.h"
#include "spreadsheet/formats/xls/xls_encryption.h"
#include "spreadsheet/formats/xls/xls_reader_conditional.h"
#include "spreadsheet/formats/xls/xls_reader_drawings.h"
#include "spreadsheet/formats/xls/xls_records.h"
#include "spreadsheet/formats/xls/xls_writer.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/hash_table.h"
#include "spreadsheet/values/number_format_elements.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace {

constexpr char16_t kXlsReaderUnsupportedFormat[] = u"Unsupported Stream Format";
constexpr char16_t kXlsReaderUnsupportedVersion[] = u"Unsupported Stream Version";
constexpr char16_t kXlsReaderUnsupportedEncryption[] = u"Unsupported Encryption Algorithm";
constexpr char16_t kXlsReaderWrongPassword[] = u"The password you supplied is not correct.";
// The code page of BIFF8's compressed strings: the low bytes of UTF-16.
constexpr int32_t kXlsUtf16CodePage = 1200;

// 100-nanosecond units since 1601 as days since 30 December 1899.
double XlsFileTimeToDateTime(uint64_t fileTime) {
  // A day has 864,000,000,000 units of 100 nanoseconds, and 109205 days lie between 1 January 1601
  // and 30 December 1899. For example, 125911584000000000 is 145731 days, which gives 36526, the
  // serial of 1 January 2000.
  return double(fileTime) / 864000000000.0 - 109205.0;
}

}  // namespace

// Takes the workbook stream and the summary bytes out of the compound file and sets up the record
// reader, palette, theme and handler table. No record is read yet: that is ReadData's work. Errors
// of the container surface as SpreadSheetReaderError, so callers have one type to handle for a
// file that is not a workbook.
SpreadSheetXLSReader::SpreadSheetXLSReader(CustomSpreadSheet* spreadSheet, core::Stream& stream)
    : SpreadSheetCustomReader(spreadSheet, stream, 1),
      decoder_(std::make_unique<platform::text::CodePageDecoder>()) {
  // A damaged compound file is the reader's error.
  int32_t workbook = platform::storage::CompoundFileReader::kNoEntry;
  // The compound file is held only while the streams the reader uses are taken out of it.
  // A file in memory (as a load from disk gives it) is read where it is, its Workbook stream
  // too: the reader lives no longer than its stream.
  std::unique_ptr<platform::storage::CompoundFileReader> document;
  // Stays false for streams other than a MemoryStream; their workbook stream is then copied out by
  // ReadStream.
  bool inPlace = false;
  try {
    if (auto* memory = dynamic_cast<core::MemoryStream*>(&stream)) {
      inPlace = true;
      const std::span<const uint8_t> bytes(memory->Data());
      // The compound file starts at the stream's current position. The clamp is needed because a
      // subspan offset beyond the size is undefined behaviour; a position past the end gives an
      // empty span instead.
      const int64_t at = std::clamp<int64_t>(memory->Position(), 0, int64_t(bytes.size()));
      document = platform::storage::CompoundFileReader::OpenInPlace(bytes.subspan(size_t(at)));
      // Reading through the span does not move the stream, so its position is moved to the end by
      // hand.
      memory->Seek(0, core::SeekOrigin::End);
    } else {
      document = platform::storage::CompoundFileReader::Open(stream);
    }
    workbook = document->FindChild(document->Root(), u"Workbook");
    // Excel 5.0/95 named its stream "Book", as some writers of Excel 97-2003 workbooks do:
    // the BOF's version tells them apart.
    if (workbook == platform::storage::CompoundFileReader::kNoEntry)
      workbook = document->FindChild(document->Root(), u"Book");
    // A storage can bear the same name as a stream. In that case, or when neither name is found,
    // record_ stays null and the check after the try block raises the error.
    if (workbook != platform::storage::CompoundFileReader::kNoEntry &&
        document->Entry(workbook).Type == platform::storage::CompoundFileEntryType::Stream) {
      std::vector<std::span<const uint8_t>> runs;
      // StreamInPlace may hand the stream over as several runs of the file's bytes. Where it
      // returns false, the stream is copied as for any other source.
      if (inPlace && document->StreamInPlace(workbook, runs))
        record_ = std::make_unique<XLSRecordReader>(std::move(runs));
      else
        record_ = std::make_unique<XLSRecordReader>(document->ReadStream(workbook));
    }
  } catch (const core::Exception& e) {
    throw SpreadSheetReaderError(e.Message());
  }
  if (!record_) throw SpreadSheetReaderError(kXlsReaderUnsupportedFormat);
  try {
    // Read now because the compound file goes away with this constructor, but parsed after the
    // records, when the code page for its 8-bit texts is known.
    const int32_t id = document->FindChild(document->Root(), u"\u0005SummaryInformation");
    if (id != platform::storage::CompoundFileReader::kNoEntry)
      summaryInformation_ = document->ReadStream(id);
  } catch (const core::Exception&) {
    summaryInformation_.clear();  // damaged properties leave the workbook's as they are
  }
  reader_ = std::make_unique<XLSReader>(*record_);
  // The callback goes through this object and looks codePage_ up at the time of the call, so
  // strings read after a code-page record use the new page.
  reader_->DecodeBytes = [this](const uint8_t* bytes, size_t count) {
    return DecodeBytes(bytes, count);
  };
  const Color* defaults = DefaultPalette();
  palette_.assign(defaults, defaults + kDefaultPaletteSize);
  // The default theme: window, window text, then #EEECE1 to #800080 (engine order BGR).
  themeColors_ = {0xFF000005, 0xFF000008, 0xE1ECEE, 0x7D491F, 0xBD814F, 0x4D50C0,
                  0x59BB9B,   0xA26480,   0xC6AC4B, 0x4696F7, 0xFF0000, 0x800080};
  RegisterRecordReaders();
}

// Gives back the reference ReadSST took for each plain string. Slots of rich strings may still be
// null, hence the test.
SpreadSheetXLSReader::~SpreadSheetXLSReader() {
  for (SpreadSheetSharedString* s : strings_)
    if (s) s->Release();
  for (HashTableItem* item : kept_) item->Release();
}

// Builds a direct lookup from record id to member function. A new record type needs a handler and
// one row in this table; ids without a row keep a null handler and are skipped by ReadRecords.
void SpreadSheetXLSReader::RegisterRecordReaders() {
  using R = SpreadSheetXLSReader;
  // BOF and EOF must keep their rows: ReadRecords calls their handlers without testing the id
  // against the table.
  const std::pair<uint16_t, Handler> table[] = {
      {xls::kBOF, &R::ReadBOF},
      {xls::kEOF, &R::ReadEOF},
      {xls::kBoundSheet, &R::ReadBoundSheet},
      // Both code-page records say how 8-bit strings are encoded.
      {xls::kCodePage, &R::ReadCodePage},
      {xls::kCodePageAlias, &R::ReadCodePage},
      {xls::kDate1904, &R::ReadDate1904},
      {xls::kCalcCount, &R::ReadCalcCount},
      {xls::kCalcMode, &R::ReadCalcMode},
      {xls::kIteration, &R::ReadIteration},
      {xls::kDelta, &R::ReadDelta},
      {xls::kWindow1, &R::ReadWindow1},
      {xls::kSST, &R::ReadSST},
      {xls::kFilePass, &R::ReadFilePass},
      {xls::kProtect, &R::ReadProtect},
      {xls::kPassword, &R::ReadPassword},
      {xls::kBlank, &R::ReadBlank},
      {xls::kMulBlank, &R::ReadMulBlank},
      {xls::kNumber, &R::ReadNumber},
      {xls::kRK, &R::ReadRK},
      {xls::kMulRk, &R::ReadMulRK},
      {xls::kLabel, &R::ReadLabel},
      {xls::kRString, &R::ReadLabel},
      {xls::kLabelSST, &R::ReadLabelSST},
      {xls::kBoolErr, &R::ReadBoolErr},
      {xls::kFormula, &R::ReadFormula},
      {xls::kArray, &R::ReadArray},
      {xls::kShrFmla, &R::ReadShrFmla},
      {xls::kString, &R::ReadString},
      {xls::kName, &R::ReadName},
      {xls::kNameCmt, &R::ReadNameCmt},
      {xls::kSupBook, &R::ReadSupBook},
      {xls::kXct, &R::ReadXct},
      {xls::kCrn, &R::ReadCrn},
      {xls::kSxView, &R::ReadSxView},
      {xls::kExternName, &R::ReadExternName},
      {xls::kExternSheet, &R::ReadExternSheet},
      {xls::kMergeCells, &R::ReadMergeCells},
      {xls::kFont, &R::ReadFont},
      {xls::kFormat, &R::ReadFormat},
      {xls::kXF, &R::ReadXF},
      {xls::kPalette, &R::ReadPalette},
      {xls::kXFExt, &R::ReadXFExt},
      {xls::kTheme, &R::ReadTheme},
      {xls::kRow, &R::ReadRow},
      {xls::kColInfo, &R::ReadColInfo},
      {xls::kDefColWidth, &R::ReadDefColWidth},
      {xls::kStandardWidth, &R::ReadStandardWidth},
      {xls::kDefaultRowHeight, &R::ReadDefaultRowHeight},
      {xls::kWindow2, &R::ReadWindow2},
      {xls::kPane, &R::ReadPane},
      {xls::kSelection, &R::ReadSelection},
      {xls::kScl, &R::ReadScl},
      {xls::kSetup, &R::ReadSetup},
      {xls::kHeader, &R::ReadHeaderFooter},
      {xls::kFooter, &R::ReadHeaderFooter},
      {xls::kLeftMargin, &R::ReadMargin},
      {xls::kRightMargin, &R::ReadMargin},
      {xls::kTopMargin, &R::ReadMargin},
      {xls::kBottomMargin, &R::ReadMargin},
      {xls::kHCenter, &R::ReadPrintOption},
      {xls::kVCenter, &R::ReadPrintOption},
      {xls::kPrintHeaders, &R::ReadPrintOption},
      {xls::kPrintGridLines, &R::ReadPrintOption},
      {xls::kWsBool, &R::ReadWsBool},
      {xls::kHorizontalPageBreaks, &R::ReadPageBreaks},
      {xls::kVerticalPageBreaks, &R::ReadPageBreaks},
      {xls::kFeatHdr, &R::ReadFeatHdr},
      {xls::kHLink, &R::ReadHyperlink},
      {xls::kHLinkTooltip, &R::ReadHyperlinkTooltip},
      // Drawing objects, comments and conditional formats.
      {xls::kMsoDrawingGroup, &R::ReadMsoDrawingGroup},
      {xls::kMsoDrawing, &R::ReadMsoDrawing},
      {xls::kObj, &R::ReadObj},
      {xls::kTxO, &R::ReadTxO},
      {xls::kNote, &R::ReadNote},
      {xls::kCondFmt, &R::ReadCondFmt},
      {xls::kCF, &R::ReadCF},
      {xls::kCFEx, &R::ReadCFEx},
  };
  uint16_t highest = 0;
  for (const auto& [id, handler] : table) highest = std::max(highest, id);
  // Sized by the highest id in the table, so a larger id from the file must be checked against
  // size() before it is used as an index.
  readers_.assign(size_t(highest) + 1, nullptr);
  for (const auto& [id, handler] : table) readers_[id] = handler;
}

// Runs the whole load. The workbook is in the reading state from here to the end, and the state is
// cleared on both the normal and the failing way out.
void SpreadSheetXLSReader::ReadData() {
  CustomSpreadSheet& book = *SpreadSheet();
  book.SetState(SpreadSheetState::sssReadingCells, true);
  // Decided once for the load: CreateCell makes cells through the sheet when the history can take
  // commands, and straight in the rows otherwise.
  undoCells_ = book.History().CanAddCommand();
  try {
    // The record-by-record loop is the fallback, run when ReadRecordsAhead returns false.
    if (!ReadRecordsAhead()) ReadRecords();
    EndSheetObjects();  // a sheet the stream cut short
    // Comes after the records because its 8-bit texts are decoded with the code page they set.
    ReadSummaryInformation();
    SetHyperlinkTargets();
    // WINDOW1 just left the index behind; it is applied here, when the sheets have been added. The
    // file may name a tab that does not exist, so the range is checked.
    if (activeTabIndex_ >= 0 && activeTabIndex_ < book.SheetCount())
      book.SetActiveSheetIndex(activeTabIndex_);
    // Set at the end because ReadFilePass still tries the workbook's previous password as a
    // candidate.
    book.Password = password_;
  } catch (...) {
    // The state has to be cleared before the exception travels on, or the workbook would remain in
    // its reading state.
    book.SetState(SpreadSheetState::sssReadingCells, false);
    throw;
  }
  book.SetState(SpreadSheetState::sssReadingCells, false);
}

// Walks the stream once. PrepareRecord makes the id known, and the record is then either
// initialised and given to its handler or skipped.
void SpreadSheetXLSReader::ReadRecords() {
  int32_t percent = -1;
  while (record_->HasRecord()) {
    record_->PrepareRecord();
    const uint16_t id = record_->ID();
    // BOF and EOF keep the nesting even where records are skipped.
    const bool nesting = id == xls::kBOF || id == xls::kEOF;
    // A record reaches its handler inside an open substream that is not being skipped. Records
    // before the first BOF or after the last EOF have depth 0 and are passed over.
    const bool dispatch = !skipping_ && depth_ >= 1 && id < readers_.size() && readers_[id];
    if (nesting || dispatch) {
      record_->Initialize();
      reader_->Reset();
      // The row CreateCell remembers is dropped for each record handled, so in this loop it serves
      // records of several cells, such as MULRK, and no handler meets a row pointer from an
      // earlier record.
      cellRow_ = nullptr;
      (this->*readers_[id])();
    } else {
      record_->SkipRecord();
    }
    // The product is taken in 64 bits, since a position beyond about 21 million bytes times 100
    // overflows 32 bits. An empty stream counts as done, which avoids a division by zero.
    const int32_t now =
        record_->StreamSize() == 0
            ? 100
            : int32_t(int64_t(record_->StreamPosition()) * 100 / int64_t(record_->StreamSize()));
    // Progress is reported when the whole percent changes. The starting value of -1 makes the
    // first record report even at 0.
    if (now != percent) DoProgress(percent = now);
  }
}

// Makes the cell at a position of the current sheet, with the style of the given XF; a negative xf
// means no style. Returns null without a current sheet or beyond the format's last row or column,
// so callers must test the result.
SpreadSheetCell* SpreadSheetXLSReader::CreateCell(uint32_t row, uint32_t column, int32_t xf) {
  if (!currentSheet_ || column > uint32_t(xls::kLastColumn) || row > uint32_t(xls::kLastRow))
    return nullptr;
  // Counted before the cell is made, and by call rather than by position: a cell stored twice
  // counts twice towards MaxCells.
  if (++cellCount_ > MaxCells)
    DoError(SpreadSheetText(u"sqeSpreadSheetTooManyCells"), {core::IntToStr(MaxCells)},
            SpreadSheetMessageType::ssmtError);
  SpreadSheetCellStyleHandle* style = xf >= 0 ? StyleAt(uint32_t(xf)) : nullptr;
  if (undoCells_) {
    SpreadSheetCell* cell = currentSheet_->CreateCell(int32_t(row), int32_t(column));
    if (style) cell->SetStyleHandle(style);
    return cell;
  }
  // Cells come row by row: the row of the last one takes the next ones in it.
  if (cellRow_ == nullptr || cellRowIndex_ != row || cellRowSheet_ != currentSheet_) {
    cellRow_ = currentSheet_->Rows().CreateRow(int32_t(row));
    cellRowIndex_ = row;
    // The sheet is part of the key, since the same row number on another sheet is a different row.
    cellRowSheet_ = currentSheet_;
  }
  return cellRow_->CreateCell(int32_t(column), style);
}

// Turns the 8-bit strings of records and summary properties into UTF-16, by the code page in force
// at the time of the call.
core::String SpreadSheetXLSReader::DecodeBytes(const uint8_t* bytes, size_t count) {
  core::String out;
  if (codePage_ == kXlsUtf16CodePage) {
    out.reserve(count);
    // Each byte is the low half of a UTF-16 unit whose high half is zero: 0xE9 becomes U+00E9. No
    // decoder is needed for this.
    for (size_t i = 0; i < count; ++i) out.push_back(char16_t(bytes[i]));
    return out;
  }
  decoder_->Decode(codePage_, {bytes, count}, out);
  return out;
}

// ---- Substreams --------------------------------------------------------------------------

void SpreadSheetXLSReader::ReadBOF() {
  // The version is checked for every BOF, embedded ones too. 0x0500 and the range 0x0200 to 0x04FF
  // get messages naming the old Excel format; other values except 0x0600 are unsupported, so
  // 0x0400 takes the Excel 4 message and 0x0550 the general one.
  const uint16_t version = reader_->WordAt(0);
  if (version == 0x0500 || (version < 0x0600 && version >= 0x0200))
    throw SpreadSheetReaderError(
        SpreadSheetFileMessage(SpreadSheet(), version == 0x0500 ? u"sqeSpreadSheetExcel95Workbook"
                                                                : u"sqeSpreadSheetExcel4Workbook"));
  if (version != 0x0600) throw SpreadSheetReaderError(kXlsReaderUnsupportedVersion);
  const uint16_t type = reader_->WordAt(2);
  // BOUNDSHEET gives the stream offset of its sheet's BOF record, so the start of this record is
  // the key that ties the substream to its sheet.
  const uint32_t offset = uint32_t(record_->StartPosition());
  const auto sheet = sheetOffsets_.find(offset);
  const bool named = sheet != sheetOffsets_.end() || otherOffsets_.contains(offset);
  // A substream BOUNDSHEET names always starts at the top, whatever came before it.
  if (named) depth_ = 0;
  // Depth counts open substreams. A worksheet is at 1 and a chart inside it at 2; the chart's EOF
  // brings the depth back to 1 and the worksheet's records go on.
  ++depth_;
  // Charts, embedded or on a sheet of their own, are not read.
  if (type == xls::kChartSubstream)
    SpreadSheet()->DroppedContent.Add(core::DroppedContentKind::Chart);
  if (depth_ > 1) {
    // Embedded in the substream open (a chart in a worksheet): skipped to its EOF.
    if (!skipping_) {
      // Remembered for the outermost skipped substream alone. A BOF nested deeper leaves skipFrom_
      // as it is, so the inner EOF cannot end the skipping early.
      skipping_ = true;
      skipFrom_ = depth_;
    }
    return;
  }
  // Closes the previous sheet here as well as in ReadEOF, for a substream that reached its
  // successor without an EOF.
  EndSheetObjects();
  currentSheet_ = nullptr;
  skipping_ = false;
  // The first globals substream is read with no current sheet, which is how ReadProtect and
  // ReadPassword tell the workbook from a sheet. A further one that BOUNDSHEET does not name is
  // skipped below.
  if (!globalsSeen_ && type == xls::kGlobalsSubstream) {
    globalsSeen_ = true;
    return;
  }
  if (sheet != sheetOffsets_.end()) {
    // The cast gives null for a sheet that is not a table view, and its substream is then skipped
    // below.
    currentSheet_ = dynamic_cast<SpreadSheetTableView*>(SpreadSheet()->Sheets(sheet->second));
  } else if (named) {
    // A chart sheet or module keeps its place as a hidden sheet.
    currentSheet_ = AddTableView(core::String());
    currentSheet_->SetVisible(false);
  }
  // Without a sheet to fill, the substream is skipped to its own EOF, which ReadEOF recognises by
  // this depth.
  if (!currentSheet_) {
    skipping_ = true;
    skipFrom_ = depth_;
    return;
  }
  frozen_ = false;
  // Left until the first sheet that is read, when the globals before it have supplied the records
  // shared by the sheets.
  if (!commonDataReady_) PrepareCommonData();
}

// Pivot tables are noted as dropped content when the record stands in a sheet that is being read.
void SpreadSheetXLSReader::ReadSxView() {
  if (currentSheet_) SpreadSheet()->DroppedContent.Add(core::DroppedContentKind::PivotTable);
}

void SpreadSheetXLSReader::ReadXct() {
  // Cleared first, so that after an XCT that cannot be matched to a sheet the following CRN
  // records are ignored instead of landing in the previous sheet.
  cachedSheet_ = nullptr;
  if (supBooks_.empty()) return;
  // An XCT belongs to the latest SUPBOOK read, so the order of the records links the two.
  SupBook& book = supBooks_.back();
  if (book.Type != SupBook::Kind::External) return;
  // The CRN records that follow hold the values of this sheet of the other workbook (which
  // saves write back).
  const uint16_t sheet = reader_->WordAt(2);
  if (book.Link && sheet < book.Sheets.size())
    cachedSheet_ = &book.Link->AddCachedSheet(book.Sheets[sheet]);
}

// Stores one row of cached values for the sheet ReadXct chose. A value is a type byte and eight
// bytes of data, except a text, which takes as many bytes as its characters need.
void SpreadSheetXLSReader::ReadCrn() {
  if (!cachedSheet_) return;
  // The record names the last column before the first.
  const uint8_t last = reader_->ByteAt(0), first = reader_->ByteAt(1);
  const uint16_t row = reader_->WordAt(2);
  reader_->Seek(4);
  // The counter is wider than the byte it is compared with: with a last column of 255, an 8-bit
  // counter would wrap to 0 and never pass it. The loop also ends when the record runs out of
  // bytes.
  for (uint32_t column = first; column <= last && reader_->Remaining() >= 1; ++column) {
    const uint8_t type = reader_->ReadByte();
    switch (type) {
      case 0x01:  // a number
        cachedSheet_->SetValue(row, int32_t(column), core::Variant(reader_->ReadDouble()));
        break;
      case 0x02: {  // a text
        const uint16_t count = reader_->ReadWord();
        const uint8_t options = reader_->ReadByte();
        cachedSheet_->SetValue(row, int32_t(column),
                               core::Variant(reader_->ReadString(options, count)));
        break;
      }
      case 0x04:  // a Boolean
        cachedSheet_->SetValue(row, int32_t(column), core::Variant(reader_->ReadByte() != 0));
        // The Boolean fills one of the eight data bytes; the other seven are passed over to reach
        // the next type byte.
        reader_->Skip(7);
        break;
      case 0x10:  // an error
        cachedSheet_->SetError(row, int32_t(column), xls::ErrorFromCode(reader_->ReadByte()));
        reader_->Skip(7);
        break;
      default:  // nothing cached
        // The eight bytes still have to be consumed, or the next value's type would be read from
        // the middle of this one.
        reader_->Skip(8);
        break;
    }
  }
}

void SpreadSheetXLSReader::ReadEOF() {
  // A stray EOF with no substream open is ignored, which keeps the depth from going below zero.
  if (depth_ == 0) return;
  // Skipping ends at the EOF of the substream that started it. This must be tested before the
  // depth is lowered.
  if (skipping_ && depth_ == skipFrom_) skipping_ = false;
  if (depth_ == 1) {
    EndSheetObjects();
    currentSheet_ = nullptr;
  }
  --depth_;
}

// Adds the sheet before its content is read and records its offset for ReadBOF. Each call appends
// one entry to boundSheets_, so a position in that list is the position of the BOUNDSHEET record.
void SpreadSheetXLSReader::ReadBoundSheet() {
  const uint32_t offset = reader_->IntegerAt(0);
  const uint8_t visibility = reader_->ByteAt(4);
  const uint8_t type = reader_->ByteAt(5);
  const bool chart = type == xls::kChartSheetType;
  // Worksheets (0) and macro sheets (1) pass. A Visual Basic module has type 6, and 6 & 3 is 2, so
  // no sheet is added here; -1 holds its position, and ReadBOF adds a hidden sheet if its
  // substream turns up.
  if ((type & 3) > 1 && !chart) {
    otherOffsets_.insert(offset);
    boundSheets_.push_back(-1);
    return;
  }
  reader_->Seek(6);
  core::String caption = reader_->ReadShortString();
  SpreadSheetCustomView* sheet = nullptr;
  // A chart sheet keeps its place, empty (its substream, the chart, is skipped).
  const auto add = [&](const core::String& name) -> SpreadSheetCustomView* {
    if (chart) return AddChartSheet(name);
    return AddTableView(name);
  };
  try {
    // The sheet may refuse a caption from the file, so an error here leads to a second attempt; an
    // error in that one is not caught.
    sheet = add(caption);
  } catch (const SpreadSheetError&) {
    sheet = add(core::String());  // a name taken or not allowed: a default one
  }
  // 1 is hidden and 2 very hidden; both become plain invisible, and other values leave the sheet
  // visible.
  sheet->SetVisible(visibility != 1 && visibility != 2);
  sheetOffsets_[offset] = sheet->Index();
  boundSheets_.push_back(sheet->Index());
}

// ---- The workbook's records -----------------------------------------------------------------

void SpreadSheetXLSReader::ReadCodePage() {
  int32_t page = reader_->WordAt(0);
  if (page == 0x8000) page = 10000;  // Mac Roman
  // Page 367 is ASCII, whose characters Windows-1252 has at the same codes; 0x8001 is taken as
  // 1252 too.
  if (page == 0x8001 || page == 367) page = 1252;
  // Page 1200 does not go to the decoder, as DecodeBytes widens those bytes itself, and the code
  // page of the format settings is left as it was.
  if (page == kXlsUtf16CodePage) {
    codePage_ = page;
    return;
  }
  try {
    // Require comes before the assignments: when it throws, both codePage_ and the format settings
    // keep their old values.
    decoder_->Require(page);
    codePage_ = page;
    // CHAR and CODE count in the code page the workbook was made with.
    SpreadSheet()->FormatSettings().CodePage = page;
  } catch (const core::Exception&) {
    // A code page nobody knows: the strings stay Windows-1252.
  }
}

void SpreadSheetXLSReader::ReadDate1904() {
  // Values other than 1 select the 1900 system.
  SpreadSheet()->OptionsView().SetDateTimeSystem(reader_->WordAt(0) == 1
                                                     ? SpreadSheetDateTimeSystem::dts1904
                                                     : SpreadSheetDateTimeSystem::dts1900);
}

// The calculation records also go to the file's calculation properties, as the file has them.
void SpreadSheetXLSReader::ReadCalcCount() {
  SpreadSheet()->OptionsBehavior().SetIterativeCalculationMaxCount(reader_->WordAt(0));
  // A count of 0 is raised to 1 in the file's properties, while the workbook's option above takes
  // the value as it stands.
  SpreadSheet()->FileCalculation.IterateCount = std::max<int32_t>(1, reader_->WordAt(0));
}

void SpreadSheetXLSReader::ReadCalcMode() {
  // 0 is manual; 1 automatic, and 2 (0xFFFF in older files) automatic except tables.
  const uint16_t mode = reader_->WordAt(0);
  // This switch knows on and off, so mode 2 counts as automatic; that tables are left out is kept
  // in CalcMode below.
  SpreadSheet()->OptionsBehavior().AutomaticCalculation = mode != 0;
  using Mode = SpreadSheetFileCalculation::Mode;
  SpreadSheet()->FileCalculation.CalcMode = mode == 0   ? Mode::Manual
                                            : mode == 1 ? Mode::Automatic
                                                        : Mode::AutomaticExceptTables;
}

void SpreadSheetXLSReader::ReadIteration() {
  SpreadSheet()->OptionsBehavior().IterativeCalculation = reader_->WordAt(0) == 1;
  SpreadSheet()->FileCalculation.Iterate = reader_->WordAt(0) == 1;
}

void SpreadSheetXLSReader::ReadDelta() {
  const double delta = reader_->DoubleAt(0);
  // NaN, infinity, zero and negative values are ignored, and the delta already set stays.
  if (std::isfinite(delta) && delta > 0) SpreadSheet()->FileCalculation.IterateDelta = delta;
}

void SpreadSheetXLSReader::ReadWindow1() {
  // The option flags follow four words for the window's position and size. The active tab is just
  // remembered, as its sheet may not exist yet; ReadData applies it.
  const uint16_t options = reader_->WordAt(8);
  SpreadSheetOptionsView& view = SpreadSheet()->OptionsView();
  view.SetHorizontalScrollBar(options & 0x0008);
  view.SetVerticalScrollBar(options & 0x0010);
  activeTabIndex_ = reader_->WordAt(10);
}

// Reads the shared strings in file order. LABELSST cells refer to them by position, so each entry
// must fill exactly one slot of strings_, rich texts included.
void SpreadSheetXLSReader::ReadSST() {
  const uint32_t unique = reader_->IntegerAt(4);
  reader_->Seek(8);
  // Each entry takes 3 bytes at least: a count larger than the record holds (some writers
  // count every cell's text) reads the strings there are.
  strings_.reserve(std::min<size_t>(unique, reader_->Remaining() / 3));
  SpreadSheetSharedStringTable& table = StringTable();
  // The declared count is an upper bound; the loop also stops when fewer than the 3 bytes of a
  // string's head are left.
  for (uint32_t i = 0; i < unique && reader_->Remaining() >= 3; ++i) {
    const uint16_t count = reader_->ReadWord();
    const uint8_t options = reader_->ReadByte();
    uint16_t runs = 0;
    uint32_t phonetic = 0;
    if (count > 0) {
      if (options & 0x08) runs = reader_->ReadWord();
      if (options & 0x04) phonetic = reader_->ReadInteger();
    }
    // The counts of runs and phonetic bytes stand before the characters, while the runs and the
    // phonetic data themselves follow them, which fixes the order of these reads.
    core::String text = reader_->ReadString(options, count);
    // A run is two words, a first character and a font, so 3 runs ask for 12 bytes. This is
    // checked before room is reserved for them.
    reader_->Need(size_t(runs) * 4);
    std::vector<std::pair<uint16_t, uint16_t>> formatting;
    formatting.reserve(runs);
    for (uint16_t r = 0; r < runs; ++r) {
      const uint16_t first = reader_->ReadWord();
      formatting.push_back({first, reader_->ReadWord()});
    }
    // The phonetic data is not used, but must be passed over so that the next string starts at the
    // right byte.
    reader_->Skip(phonetic);
    if (!formatting.empty()) {
      // Rich strings are set aside with the slot they belong to: with 4 entries read so far, the
      // text is kept under index 4 and slot 4 gets the null pushed below. StoreLabelSST treats a
      // null slot as corruption, so the slot must be filled before a cell refers to it.
      richStrings_.push_back({strings_.size(), std::move(text), std::move(formatting)});
      strings_.push_back(nullptr);
      continue;
    }
    SpreadSheetSharedString* s = table.Add(text);
    // One reference is held per slot, matched by the one Release per slot in the destructor.
    s->AddRef();
    strings_.push_back(s);
  }
}

void SpreadSheetXLSReader::ReadFilePass() {
  if (reader_->WordAt(0) == 0)
    throw SpreadSheetReaderError(
        SpreadSheetFileMessage(SpreadSheet(), u"sqeSpreadSheetXorObfuscated"));
  if (reader_->WordAt(0) != 1) throw SpreadSheetReaderError(kXlsReaderUnsupportedEncryption);
  std::unique_ptr<XLSCustomEncryptor> encryptor =
      XLSEncryptors::CreateEncryptor(reader_->WordAt(2));
  std::span<const uint8_t> data(record_->Data());
  // The encryption type and the word that chose the encryptor take the first four bytes; the
  // encryptor loads the rest. The minimum keeps a shorter record from going out of range.
  data = data.subspan(std::min<size_t>(4, data.size()));
  encryptor->Load(data);
  CustomSpreadSheet& book = *SpreadSheet();
  // Passwords are tried in order: the writer's default, so that a file encrypted with it opens
  // without a question, then the one set on the workbook, then one asked for. The question is put
  // once; declining it aborts the load and a wrong answer is an error.
  core::String password = SpreadSheetXLSWriter::kDefaultPassword;
  if (!encryptor->CheckPassword(password)) {
    password = book.Password;
    if (password.empty() || !encryptor->CheckPassword(password)) {
      password.clear();
      if (!book.RequestPassword(password)) throw core::AbortException(u"Operation aborted");
      if (!encryptor->CheckPassword(password))
        throw platform::crypto::OLECryptoContainerError(kXlsReaderWrongPassword);
    }
  }
  password_ = password;
  encryptor_ = std::move(encryptor);
  // The record reader is given a plain pointer, so encryptor_ has to live as long as records are
  // read.
  record_->SetDecryptor(encryptor_.get());
}

// The same record protects a sheet or the workbook, depending on whether a sheet's substream is
// open.
void SpreadSheetXLSReader::ReadProtect() {
  const bool on = reader_->WordAt(0) == 1;
  if (currentSheet_) {
    currentSheet_->OptionsProtection().SetProtected(on);
    return;
  }
  SpreadSheetWorkbookProtectionOptions& protection = SpreadSheet()->OptionsProtection();
  protection.SetProtected(on);
  // With workbook protection on, changes to the structure are disallowed.
  protection.SetAllowChangeStructure(!on);
}

void SpreadSheetXLSReader::ReadPassword() {
  auto info = std::make_shared<SpreadSheetStandardProtectionInfo>();
  // The record holds a 16-bit verifier, not the password's text, so the word is stored as it is.
  info->SetKeyWord(reader_->WordAt(0));
  if (currentSheet_)
    currentSheet_->OptionsProtection().SetProtectionInfo(info);
  else
    SpreadSheet()->OptionsProtection().SetProtectionInfo(info);
}

// ---- Cells ---------------------------------------------------------------------------------

void SpreadSheetXLSReader::StoreBlank(uint32_t row, uint32_t column, uint16_t xf) {
  // A blank still needs its cell, because the XF gives it a style.
  if (SpreadSheetCell* cell = CreateCell(row, column, xf)) cell->Clear();
}

void SpreadSheetXLSReader::StoreNumber(uint32_t row, uint32_t column, uint16_t xf, double value) {
  if (SpreadSheetCell* cell = CreateCell(row, column, xf)) cell->SetAsFloat(value);
}

void SpreadSheetXLSReader::StoreLabelSST(uint32_t row, uint32_t column, uint16_t xf,
                                         uint32_t index) {
  // Checked before the cell is made, so a bad index leaves no empty cell behind. A rich string
  // whose slot has not been filled fails here too.
  if (index >= strings_.size() || !strings_[index]) XlsCorrupted();
  if (SpreadSheetCell* cell = CreateCell(row, column, xf)) {
    SpreadSheetSharedString* text = strings_[index];
    // Rich text keeps its runs as they are.
    if (text->GetKind() == 0 && TextNeedsMarker(text->Value(), QuotePrefix(xf)))
      cell->SetAsString(TextWithMarker(text->Value()));
    else
      cell->SetAsSharedString(text);
  }
}

bool SpreadSheetXLSReader::QuotePrefix(uint16_t xf) const {
  // A cell XF (not a style XF) whose texts were typed with a leading apostrophe.
  return xf < xfs_.size() && (xfs_[xf].Flags & 0x000C) == 0x0008;
}

void SpreadSheetXLSReader::ReadBlank() {
  // The cell records share this front: row at 0, column at 2 and XF at 4. A value, where there is
  // one, begins at 6.
  StoreBlank(reader_->WordAt(0), reader_->WordAt(2), reader_->WordAt(4));
}

void SpreadSheetXLSReader::ReadMulBlank() {
  const uint16_t row = reader_->WordAt(0), first = reader_->WordAt(2);
  const size_t size = reader_->Size();
  if (size < 6) XlsCorrupted();
  // The last column is the record's final word, after the XF words. Three cells from column 2 to 4
  // make 12 bytes: 12 / 2 - 3 is 3 XF words, and 4 - 2 + 1 is 3 columns. A last column before the
  // first gives no cells.
  const uint16_t last = reader_->WordAt(size - 2);
  // No more cells than the record has XF words.
  const size_t count = std::min<size_t>(size / 2 - 3, last >= first ? last - first + 1 : 0);
  for (size_t k = 0; k < count; ++k)
    StoreBlank(row, uint32_t(first + k), reader_->WordAt(4 + 2 * k));
}

void SpreadSheetXLSReader::ReadNumber() {
  const double v = reader_->DoubleAt(6);
  StoreNumber(reader_->WordAt(0), reader_->WordAt(2), reader_->WordAt(4), v);
}

void SpreadSheetXLSReader::ReadRK() {
  // An RK value is a number packed into four bytes; RKValueAt gives it back as a double.
  const double v = reader_->RKValueAt(6);
  StoreNumber(reader_->WordAt(0), reader_->WordAt(2), reader_->WordAt(4), v);
}

void SpreadSheetXLSReader::ReadMulRK() {
  const uint16_t row = reader_->WordAt(0), first = reader_->WordAt(2);
  const size_t size = reader_->Size();
  // Each cell takes six bytes, an XF word and an RK value, between the four bytes in front and the
  // last column behind. A record of 24 bytes holds 3 cells, with XFs at 4, 10 and 16 and values at
  // 6, 12 and 18. The test for 6 bytes keeps the unsigned subtraction from wrapping.
  for (size_t k = 0; size >= 6 && k < (size - 6) / 6; ++k) {
    const double v = reader_->RKValueAt(6 * k + 6);
    StoreNumber(row, uint32_t(first + k), reader_->WordAt(6 * k + 4), v);
  }
}

void SpreadSheetXLSReader::ReadLabel() {
  // Also serves RSTRING, whose formatting runs after the text are not read, so such a cell gets
  // plain text.
  reader_->Seek(6);
  const core::String text = reader_->ReadLongString();
  const uint16_t xf = reader_->WordAt(4);
  if (SpreadSheetCell* cell = CreateCell(reader_->WordAt(0), reader_->WordAt(2), xf))
    cell->SetAsSharedString(
        AddSharedString(TextNeedsMarker(text, QuotePrefix(xf)) ? TextWithMarker(text) : text));
}

void SpreadSheetXLSReader::ReadLabelSST() {
  const uint32_t index = reader_->IntegerAt(6);
  StoreLabelSST(reader_->WordAt(0), reader_->WordAt(2), reader_->WordAt(4), index);
}

void SpreadSheetXLSReader::ReadBoolErr() {
  const uint8_t value = reader_->ByteAt(6);
  // Byte 7 says how to take byte 6: as an error code when it is not zero, else as a Boolean.
  const bool error = reader_->ByteAt(7) != 0;
  if (SpreadSheetCell* cell =
          CreateCell(reader_->WordAt(0), reader_->WordAt(2), reader_->WordAt(4))) {
    if (error)
      cell->SetAsError(xls::ErrorFromCode(value));
    else
      cell->SetAsBoolean(value != 0);
  }
}

void SpreadSheetXLSReader::ReadMergeCells() {
  if (!currentSheet_) return;
  const uint16_t count = reader_->ReadWord();
  for (uint16_t i = 0; i < count; ++i) {
    // The file gives both rows and then both columns, whereas Area below takes left, top, right,
    // bottom.
    const uint16_t top = reader_->ReadWord(), bottom = reader_->ReadWord();
    const uint16_t left = reader_->ReadWord(), right = reader_->ReadWord();
    // Columns beyond the format's last are brought back to it.
    const int32_t l = std::min<int32_t>(left, xls::kLastColumn);
    const int32_t r = std::min<int32_t>(right, xls::kLastColumn);
    // Tested after the columns are limited, since that can shrink a range to one cell. Reversed
    // ranges and single cells are not merges and are left out.
    if (top > bottom || l > r || (top == bottom && l == r)) continue;
    currentSheet_->MergedCells().Add(Area{l, top, r, bottom});
  }
}

// ---- Summary information -------------------------------------------------------------------

void SpreadSheetXLSReader::ReadSummaryInformation() {
  std::vector<platform::storage::PropertySetRead> sets;
  // The stream's bytes are needed only here: they are not kept for the reader's life.
  const std::vector<uint8_t> stream = std::exchange(summaryInformation_, {});
  if (stream.empty()) return;
  try {
    // The sets are parsed in full before the metadata is touched, so damaged bytes cannot leave it
    // half changed.
    sets = platform::storage::ReadPropertySets(stream);
  } catch (const core::Exception&) {
    return;  // damaged properties leave the workbook's as they are
  }
  using Meta = SpreadSheetOptionsMetadata;
  Meta& meta = SpreadSheet()->OptionsMetadata();
  for (const platform::storage::PropertySetRead& set : sets) {
    // The format identifier picks the summary set; properties of other sets may use the same
    // numbers for other things.
    if (set.FormatId != platform::storage::kSummaryInformationFormatId) continue;
    for (const platform::storage::PropertyRead& p : set.Properties) {
      // A wide text is taken as it is; the 8-bit form is decoded with the workbook's code page.
      const auto text = [&] {
        return p.Type == platform::storage::PropertySet::VT_LPWSTR
                   ? p.Text
                   : DecodeBytes(reinterpret_cast<const uint8_t*>(p.Ansi.data()), p.Ansi.size());
      };
      // A time of zero means no date and stays 0.0; converted, it would come out as -109205.
      const auto date = [&] { return p.FileTime ? XlsFileTimeToDateTime(p.FileTime) : 0.0; };
      // The numbers are the standard property identifiers of the summary information set. Those
      // without a case here are ignored.
      switch (p.Id) {
        case 2:
          meta.SetText(Meta::Title, text());
          break;
        case 3:
          meta.SetText(Meta::Subject, text());
          break;
        case 4:
          meta.SetText(Meta::CreatedBy, text());
          break;
        case 5:
          meta.SetText(Meta::Keywords, text());
          break;
        case 6:
          meta.SetText(Meta::Description, text());
          break;
        case 8:
          meta.SetText(Meta::LastModifiedBy, text());
          break;
        case 11:
          meta.SetDate(Meta::LastPrinted, date());
          break;
        case 12:
          meta.SetDate(Meta::Created, date());
          break;
        case 13:
          meta.SetDate(Meta::LastModified, date());
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace qv::sheet
