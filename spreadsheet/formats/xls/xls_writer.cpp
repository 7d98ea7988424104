// The BIFF8 workbook writer: the writer object, the order of the records, the workbook
// globals, the encryption pass and the summary information.
#include "spreadsheet/formats/xls/xls_writer.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "platform/storage/compound_file.h"
#include "platform/storage/property_set.h"
#include "platform/text/case_mapping.h"
#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/formats/xls/xls_drawing.h"
#include "spreadsheet/formats/xls/xls_encryption.h"
#include "spreadsheet/formats/xls/xls_records.h"
#include "spreadsheet/formulas/function_token.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/defined_name_helper.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/column_width_helper.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

// Adds the names of the functions newer than the format that a token chain calls, and of
// the functions this engine does not know (a user's, a macro's; not macro commands).
void XlsCollectAddIns(const SpreadSheetFormulaToken* t, std::vector<core::String>& names,
                      std::vector<core::String>& userFunctions) {
  // Keeps the first-use order and drops repeats. The order matters because later lookups turn a
  // position in these lists into a one-based name index, so the lists must not be sorted or pruned
  // once records refer to them.
  const auto add = [](std::vector<core::String>& list, const core::String& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
  };
  // The loop follows the siblings and recurses into the children, so calls nested in arguments are
  // found too. An outer function's name enters the list before those of its arguments. A null
  // chain ends at once, so callers need not test for an empty formula.
  for (; t; t = t->Next()) {
    if (auto* f = dynamic_cast<const SpreadSheetFormulaFunctionToken*>(t)) {
      if (const SpreadSheetFunctionInfo* info = f->Information();
          info && info->Token == kNoBiffFunctionToken)
        add(names, xls::StoredFunctionName(*info));
    } else if (auto* u = dynamic_cast<const SpreadSheetFormulaUnknownFunctionToken*>(t)) {
      // A name that has either a command number or a built-in function number is skipped; the rest
      // are later written as hidden names by WriteNames.
      if (xls::CommandNumberOf(u->Name()) < 0 && xls::BuiltInFunctionNumberOf(u->Name()) < 0)
        add(userFunctions, u->Name());
    }
    XlsCollectAddIns(t->FirstChild(), names, userFunctions);
  }
}

}  // namespace

// The encryptor is chosen once, here, from the workbook's state. Changing the password or the
// protection after construction doesn't alter what this writer produces.
SpreadSheetXLSWriter::SpreadSheetXLSWriter(CustomSpreadSheet* spreadSheet, core::Stream& stream)
    : SpreadSheetCustomWriter(spreadSheet, stream, 1) {
  CreateWorkbookEncryptor();
  RegisterRecordWriters();
}

SpreadSheetXLSWriter::~SpreadSheetXLSWriter() = default;

// The workbook's own password wins. A workbook that is protected but has no password is encrypted
// with the default one. Otherwise encryptor_ stays null, which makes WriteFilePass drop its record
// and WriteData skip the encryption pass.
void SpreadSheetXLSWriter::CreateWorkbookEncryptor() {
  CustomSpreadSheet& book = *SpreadSheet();
  if (!book.Password.empty())
    encryptor_ = std::make_unique<XLSStandardEncryptor>(book.Password);
  else if (book.OptionsProtection().Protected())
    encryptor_ = std::make_unique<XLSStandardEncryptor>(kDefaultPassword);
}

void SpreadSheetXLSWriter::RegisterRecordWriters() {
  using W = SpreadSheetXLSWriter;
  // The globals in their order.
  PreparePalette();
  // An ID of 0 marks a writer that opens its own records, or none. The order carries dependencies:
  // WriteBoundSheets notes the offset fields that WriteSheets patches, WriteSupBooks fixes the
  // book numbers that WriteExternSheet uses, and WriteSST gathers the buckets that WriteExtSST
  // lists. WriteSheets comes after the globals' EOF because the sheets are substreams of their
  // own.
  commonWriters_ = {{xls::kBOF, &W::WriteBOF},
                    {xls::kFilePass, &W::WriteFilePass},
                    {xls::kTabID, &W::WriteTabID},
                    {xls::kProtect, &W::WriteProtect},
                    {xls::kPassword, &W::WritePassword},
                    {xls::kDate1904, &W::WriteDateMode},
                    {xls::kWindow1, &W::WriteWindow1},
                    {0, &W::WriteFontTable},
                    {0, &W::WriteDataFormatTable},
                    {0, &W::WriteStyles},
                    {0, &W::WriteBuiltInStyles},
                    {xls::kPalette, &W::WritePalette},
                    {0, &W::WriteBoundSheets},
                    {0, &W::WriteSupBooks},
                    {xls::kExternSheet, &W::WriteExternSheet},
                    {0, &W::WriteNames},
                    {xls::kRecalcID, &W::WriteRecalcID},
                    {xls::kSST, &W::WriteSST},
                    {xls::kExtSST, &W::WriteExtSST},
                    {xls::kMsoDrawingGroup, &W::WriteDrawingGroup},
                    {xls::kEOF, &W::WriteEOF},
                    {0, &W::WriteSheets}};
  // A worksheet's records.
  viewWriters_ = {{xls::kBOF, &W::WriteSheetBOF},
                  {xls::kIndex, &W::WriteIndex},
                  {xls::kProtect, &W::WriteSheetProtect},
                  {xls::kPassword, &W::WriteSheetPassword},
                  {xls::kCalcMode, &W::WriteCalcMode},
                  {xls::kCalcCount, &W::WriteCalcCount},
                  {xls::kRefMode, &W::WriteRefMode},
                  {xls::kIteration, &W::WriteIteration},
                  {xls::kDelta, &W::WriteDelta},
                  {xls::kStandardWidth, &W::WriteStandardWidth},
                  {xls::kDefaultRowHeight, &W::WriteDefaultRowHeight},
                  {xls::kSetup, &W::WriteSetup},
                  {xls::kHorizontalPageBreaks, &W::WriteHorizontalPageBreaks},
                  {xls::kVerticalPageBreaks, &W::WriteVerticalPageBreaks},
                  {xls::kHeader, &W::WriteHeader},
                  {xls::kPrintHeaders, &W::WritePrintHeaders},
                  {xls::kPrintGridLines, &W::WritePrintGridLines},
                  {xls::kGuts, &W::WriteGuts},
                  {xls::kFooter, &W::WriteFooter},
                  {xls::kLeftMargin, &W::WriteLeftMargin},
                  {xls::kTopMargin, &W::WriteTopMargin},
                  {xls::kRightMargin, &W::WriteRightMargin},
                  {xls::kBottomMargin, &W::WriteBottomMargin},
                  {xls::kHCenter, &W::WriteHCenter},
                  {xls::kVCenter, &W::WriteVCenter},
                  {xls::kWsBool, &W::WriteWsBool},
                  {xls::kAutoFilterInfo, &W::WriteAutoFilterInfo},
                  {xls::kDimensions, &W::WriteDimensions},
                  {xls::kWindow2, &W::WriteWindow2},
                  {xls::kScl, &W::WriteScl},
                  {0, &W::WriteColumns},
                  {0, &W::WriteRows},
                  {0, &W::WriteCells},
                  {0, &W::WriteDrawingObjects},
                  {0, &W::WriteNotes},
                  {xls::kPane, &W::WritePane},
                  {xls::kSelection, &W::WriteSelection},
                  {0, &W::WriteHyperlinks},
                  {0, &W::WriteMergedCells},
                  {0, &W::WriteConditionalFormattings},
                  {xls::kFeatHdr, &W::WriteFeatHeadr},
                  {xls::kEOF, &W::WriteEOF}};
}

// Wraps a table entry in its record. A writer that has nothing to say calls record_.Cancel() and
// returns, and EndWrite still runs afterwards, so writers with a non-zero ID must not begin or end
// that record themselves.
void SpreadSheetXLSWriter::ExecuteRecordWriter(const RecordWriterInfo& info) {
  if (info.ID == 0) return (this->*info.Run)();
  record_.BeginWrite(info.ID);
  try {
    (this->*info.Run)();
  } catch (...) {
    // The record is closed on failure too, so BeginWrite and EndWrite stay paired before the
    // exception goes on to the caller.
    record_.EndWrite(workbookData_);
    throw;
  }
  record_.EndWrite(workbookData_);
}

// Gathers whatever the records must number before the first one is written: external books, add-in
// names, user functions, styles and drawings. The globals precede the cells in the stream, so
// nothing met first in a cell could still be added to them.
void SpreadSheetXLSWriter::PrepareData() {
  // The functions newer than the format become add-in names, which the globals list
  // before any formula uses them.
  CustomSpreadSheet& book = *SpreadSheet();
  SpreadSheetDefinedNames& names = book.DefinedNames();
  // The other workbooks' cached sheets come first in their books, as they were read.
  for (int32_t i = 0; i < book.ExternalLinks().Count(); ++i) {
    const SpreadSheetExternalLink* link = book.ExternalLinks().GetItem(i);
    // A link without cached sheets gets no book here. If a formula refers to it,
    // ExternalSheetPosition appends a book for it during the walks below.
    if (link->CachedSheets().empty()) continue;
    XlsExternalBook external{link, {}};
    for (const auto& sheet : link->CachedSheets()) external.Sheets.push_back(sheet->Name());
    externalBooks_.push_back(std::move(external));
  }
  for (int32_t i = 0; i < names.Count(); ++i)
    if (SpreadSheetDefinedNameFormula* f = names.GetName(i)->Formula()) {
      XlsCollectAddIns(f->Tokens(), addInNames_, userFunctions_);
      CollectExternalSheets(f->Tokens());
    }
  // The styles are taken in the order of first use on the same walk.
  std::unordered_set<SpreadSheetCellStyleHandle*> seen;
  SpreadSheetCellStyleHandle* last = nullptr;
  // Neighbouring cells often share a style, so comparing with the last one spares most hash
  // lookups in such runs. The set decides whether a style is new, and the vector keeps the order.
  // Null handles are ignored.
  const auto use = [&](SpreadSheetCellStyleHandle* style) {
    if (style == last || !style) return;
    last = style;
    if (seen.insert(style).second) stylesInUse_.push_back(style);
  };
  for (int32_t i = 0; i < book.SheetCount(); ++i)
    if (auto* table = dynamic_cast<SpreadSheetTableView*>(book.Sheets(i))) {
      for (SpreadSheetTableColumn* c = table->Columns().First(); c; c = c->Next())
        use(c->StyleHandle());
      for (SpreadSheetTableRow* r = table->Rows().First(); r; r = r->Next()) use(r->StyleHandle());
      table->ForEachCell([&](SpreadSheetCell* cell) {
        use(cell->StyleHandle());
        // Indexes are zero-based, so row 65535 and column 255 are the last that fit. A cell at row
        // 65536 and column 300 counts once, not twice. Its style and formula are still collected,
        // and WriteData reports the total in its warning.
        if (cell->RowIndex() > 65535 || cell->ColumnIndex() > 255) ++droppedCells_;
        if (cell->IsFormula())
          if (SpreadSheetFormula* f = cell->GetAsFormula()) {
            XlsCollectAddIns(f->Tokens(), addInNames_, userFunctions_);
            CollectExternalSheets(f->Tokens());
          }
      });
    }
  // The styles that no column, row or cell refers to follow in the order of storing, so the whole
  // style table ends up in the list with the used ones in front.
  for (HashTableItem* item : book.CellStyles().ItemsInStoringOrder()) {
    auto* style = static_cast<SpreadSheetCellStyleHandle*>(item);
    if (seen.insert(style).second) stylesInUse_.push_back(style);
  }
  PrepareDrawings();
}

// Numbers images, shapes and objects in one walk over the sheets, in container order. The counters
// run on from sheet to sheet, so a number is unique in the workbook and not just in its sheet.
// Sheets that are not table views are passed over.
void SpreadSheetXLSWriter::PrepareDrawings() {
  CustomSpreadSheet& book = *SpreadSheet();
  // The shared images are numbered first, the shapes after them.
  book.SharedImages().ForEach(
      [this](HashTableItem* item) { drawings_[item] = int32_t(drawings_.size()) + 1; });
  int32_t n = 0;
  for (int32_t i = 0; i < book.SheetCount(); ++i) {
    if (!dynamic_cast<SpreadSheetTableView*>(book.Sheets(i))) continue;
    SpreadSheetContainers& containers = book.Sheets(i)->Containers();
    for (int32_t k = 0; k < containers.Count(); ++k) {
      SpreadSheetContainer* c = containers.Items(k);
      const bool comment = dynamic_cast<SpreadSheetCommentContainer*>(c) != nullptr;
      // A hidden container is left out, except for a comment, which is kept even when it isn't
      // shown.
      if (!c->Visible() && !comment) continue;
      const core::String kind = c->ClassName();
      const bool drawn = comment || kind == u"TqeSpreadSheetShapeContainer" ||
                         kind == u"TqeSpreadSheetTextBoxContainer";
      // A picture is needed in two cases: a picture container whose picture isn't empty, or a
      // shape whose brush has a non-empty texture. A textured shape is therefore entered in both
      // pictures_ and shapes_.
      bool needsBlip = false;
      if (auto* picture = dynamic_cast<SpreadSheetPictureContainer*>(c))
        needsBlip = !picture->Picture().Empty();
      if (auto* shape = dynamic_cast<SpreadSheetShapeContainer*>(c))
        if (const auto& texture = shape->Shape().Brush().Texture; texture && !texture->Empty())
          needsBlip = true;
      // A container that is neither drawn nor has a picture gets no object number and leaves no
      // gap in the numbering.
      if (!needsBlip && !drawn) continue;
      if (needsBlip) {
        pictures_.push_back(c);
        // The size is read after the push, so picture numbers start at 1.
        blipIds_[c] = int32_t(pictures_.size());
      }
      if (drawn) {
        shapes_.push_back(c);
        // The right side of an assignment is evaluated first, so the size is read before the key
        // is inserted. With three shared images numbered 1 to 3, the first shape gets 4.
        drawings_[c] = int32_t(drawings_.size()) + 1;
      }
      // The object's own number is the last of those it takes. A picture, a plain shape and
      // another picture in turn get 2, 3 and 5.
      n += needsBlip ? 2 : 1;  // an object with a picture takes two numbers
      objectIds_[c] = n;
    }
  }
}

// Builds the whole workbook stream in memory, then encrypts it if needed, and only at the end
// saves a compound file to the target. An error thrown while the records are made therefore leaves
// the target stream untouched by this method.
void SpreadSheetXLSWriter::WriteData() {
  CustomSpreadSheet& book = *SpreadSheet();
  if (book.VisibleSheetCount() == 0)
    throw SpreadSheetError(SpreadSheetText(u"sqeSpreadSheetNoVisibleSheets"));
  SpreadSheetInvariantFormatSettingsScope invariant(&book);
  // The stage has one step for each table entry, taken in the loop below, and one for each sheet,
  // taken inside WriteSheets. The 22 entries and three sheets give 25 steps. A step added in one
  // place has to be counted here as well.
  ProgressHelper().BeginStage(int64_t(commonWriters_.size()) + book.SheetCount());
  PrepareData();
  FitPaletteToColours();
  // PrepareData must have run by now, because whether addInNames_ is empty decides the numbers of
  // the external books and of the EXTERNSHEET entries after it.
  for (const RecordWriterInfo& info : commonWriters_) {
    ExecuteRecordWriter(info);
    ProgressHelper().NextStep();
  }
  // One warning for what the format cannot hold; a filer that does not pass warnings
  // over stops here, before anything is written.
  if (droppedCells_ > 0 || droppedMergedAreas_ > 0)
    DoError(SpreadSheetText(u"sqeSpreadSheetXLSLimitsExceeded"),
            {core::IntToStr(droppedCells_), core::IntToStr(droppedMergedAreas_)},
            SpreadSheetMessageType::ssmtWarning);
  // Encryption waits until the records are complete: the sheet offsets in the BOUNDSHEET records
  // have been patched by then, and each byte's place in the stream, which the encryptor is given,
  // no longer moves.
  if (encryptor_) EncryptWorkbookStream();
  platform::storage::CompoundFileWriter document;
  // The buffer is moved into the compound file, so workbookData_ must not be used for offsets or
  // records after this.
  document.AddStream(document.Root(), u"Workbook", std::move(workbookData_));
  if (book.OptionsMetadata().HasData())
    document.AddStream(document.Root(), u"\u0005SummaryInformation", SummaryInformation());
  document.Save(Stream());
  ProgressHelper().EndStage();
}

// ---- The globals -------------------------------------------------------------------------

void SpreadSheetXLSWriter::WriteBOF() {
  writer_.WriteWord(0x0600);
  writer_.WriteWord(0x0005);
  writer_.WriteWord(0x3267);
  writer_.WriteWord(0x80C9);
  writer_.WriteInteger(0x00000001);
  writer_.WriteInteger(0x00000606);
}

// The body is that of the workbook's BOF, except that the word at byte offset 2 is overwritten:
// 0x0005 becomes 0x0010, which tells a worksheet's substream from the globals.
void SpreadSheetXLSWriter::WriteSheetBOF() {
  WriteBOF();
  writer_.SetWord(2, 0x0010);
}

// Sits straight after the BOF, since a reader needs it to set up decryption for what follows. The
// encryption pass leaves it in plain form for the same reason. The encryptor supplies everything
// after the two leading words.
void SpreadSheetXLSWriter::WriteFilePass() {
  if (!encryptor_) return record_.Cancel();
  writer_.WriteWord(1);  // RC4
  writer_.WriteWord(1);  // major version
  std::vector<uint8_t> rest;
  encryptor_->Save(rest);
  writer_.WriteBlock(rest.data(), rest.size());
}

// Identifiers are one-based and follow the sheet order, so three sheets give 1, 2 and 3.
void SpreadSheetXLSWriter::WriteTabID() {
  for (int32_t i = 0; i < SpreadSheet()->SheetCount(); ++i) writer_.WriteWord(uint16_t(i + 1));
}

void SpreadSheetXLSWriter::WriteProtect() {
  writer_.WriteWord(SpreadSheet()->OptionsProtection().Protected() ? 1 : 0);
}

// Only the standard protection has a key word that fits this record. With another kind of
// protection, or none, the cast gives null and the record is dropped.
void SpreadSheetXLSWriter::WritePassword() {
  auto* standard = dynamic_cast<SpreadSheetStandardProtectionInfo*>(
      SpreadSheet()->OptionsProtection().ProtectionInfo().get());
  if (!standard) return record_.Cancel();
  writer_.WriteWord(standard->KeyWord());
}

void SpreadSheetXLSWriter::WriteDateMode() {
  writer_.WriteWord(SpreadSheet()->OptionsView().ActualDateTimeSystem() ==
                            SpreadSheetDateTimeSystem::dts1904
                        ? 1
                        : 0);
}

void SpreadSheetXLSWriter::WriteWindow1() {
  const SpreadSheetOptionsView& view = SpreadSheet()->OptionsView();
  writer_.WriteWord(0);
  writer_.WriteWord(0);
  writer_.WriteWord(16000);
  writer_.WriteWord(12000);
  uint16_t flags = 0x0020;  // the sheet tabs
  if (view.HorizontalScrollBar()) flags |= 0x0008;
  if (view.VerticalScrollBar()) flags |= 0x0010;
  writer_.WriteWord(flags);
  // With no active sheet a negative index would wrap to a large 16-bit number, so it is raised to
  // 0, the first sheet.
  writer_.WriteWord(uint16_t(std::max(0, SpreadSheet()->ActiveSheetIndex())));
  writer_.WriteWord(0);
  writer_.WriteWord(1);
  writer_.WriteWord(600);
}

// Each sheet is listed, including those that are not table views, because WriteSheets gives these
// a substream too.
void SpreadSheetXLSWriter::WriteBoundSheets() {
  CustomSpreadSheet& book = *SpreadSheet();
  for (int32_t i = 0; i < book.SheetCount(); ++i) {
    SpreadSheetCustomView* sheet = book.Sheets(i);
    record_.BeginWrite(xls::kBoundSheet);
    writer_.WriteInteger(0);  // the sheet's BOF, patched when its substream starts
    writer_.WriteByte(sheet->Visible() ? 0 : 1);
    writer_.WriteByte(0);  // a worksheet
    writer_.XLS_WriteSimpleString(sheet->GetCaption(), 1);
    // The body is still in the record's buffer, so its first byte will land after the 4-byte
    // header. If the stream holds 1000 bytes now, the offset field is at 1004. This has to be
    // computed before EndWrite, which makes the stream grow.
    boundSheets_[sheet] = workbookData_.size() + 4;
    record_.EndWrite(workbookData_);
  }
}

namespace {

// A path as a BIFF8 virtual path: "\x01", then a drive as "\x01" and its letter, a share
// as "\x01@", separators as "\x03", "..\" as "\x04"; a URL as "\x05", a character holding
// its length, itself (as long as the path's 16-bit count allows, so that the length says
// what follows).
core::String XlsEncodeVirtualPath(const core::String& path) {
  const auto isUrl = path.find(u"://") != core::String::npos;
  core::String out(1, u'\x01');
  if (isUrl) {
    out += u'\x05';
    // Three characters go in front of the address, so at most 65532 of its own are kept and the
    // total stays within 65535. The stored length is capped in the same way as the text.
    out += char16_t(std::min<size_t>(path.size(), 0xFFFF - 3));
    return out + path.substr(0, 0xFFFF - 3);
  }
  size_t i = 0;
  // A drive path such as C:\data\..\x.xls becomes \x01 \x01 C data \x03 \x04 x.xls. The separator
  // after the colon is skipped because the drive mark already implies it.
  if (path.size() >= 2 && path[1] == u':') {
    out += u'\x01';
    out += path[0];
    i = 2;
    if (i < path.size() && (path[i] == u'\\' || path[i] == u'/')) ++i;
  } else if (path.starts_with(u"\\\\")) {
    // The share \\srv\dir\a.xls becomes \x01 \x01@ srv \x03 dir \x03 a.xls. A path with neither
    // drive nor share keeps just the leading \x01.
    out += u"\x01@";
    i = 2;
  }
  for (; i < path.size(); ++i) {
    if (path.compare(i, 3, u"..\\") == 0 || path.compare(i, 3, u"../") == 0) {
      out += u'\x04';
      // Two steps here and one from the loop pass over all three characters, including the
      // separator, which therefore gives no \x03 of its own.
      i += 2;
    } else if (path[i] == u'\\' || path[i] == u'/') {
      out += u'\x03';
    } else {
      out += path[i];
    }
  }
  return out;
}

}  // namespace

// The order sets the book numbers: this workbook is 0, the add-in book is 1 if there is one, and
// the external books follow. WriteExternSheet computes the same numbers, so the two must change
// together.
void SpreadSheetXLSWriter::WriteSupBooks() {
  record_.BeginWrite(xls::kSupBook);
  writer_.WriteWord(uint16_t(SpreadSheet()->SheetCount()));
  writer_.WriteWord(0x0401);  // this workbook
  record_.EndWrite(workbookData_);
  if (!addInNames_.empty()) WriteAddInBook();
  // The other workbooks: their paths and sheets, then the values cached of those sheets.
  for (const XlsExternalBook& external : externalBooks_) {
    const core::String path = XlsEncodeVirtualPath(external.Link->Target());
    record_.BeginWrite(xls::kSupBook);
    writer_.WriteWord(uint16_t(std::min<size_t>(external.Sheets.size(), 0xFFFF)));
    writer_.XLS_WriteSimpleString(path.substr(0, 0xFFFF), 2);
    for (const core::String& sheet : external.Sheets)
      writer_.XLS_WriteSimpleString(core::StringView(sheet).substr(0, 255), 2);
    record_.EndWrite(workbookData_);
    for (size_t index = 0; index < external.Sheets.size(); ++index) {
      SpreadSheetExternalSheetCache* cache = external.Link->CachedSheet(external.Sheets[index]);
      // A sheet known only from a formula may have no cache. It keeps its place in the book's
      // list, so the indexes of the others hold, but it gets no XCT or CRN records.
      if (!cache || cache->CellCount() == 0) continue;
      // One CRN record a cell, within the format's rows and columns.
      std::vector<std::pair<std::pair<int32_t, int32_t>, const ISpreadSheetCellData*>> cells;
      // The cells are gathered before anything is written because the XCT record in front of them
      // states how many CRN records follow. The vector keeps pointers into the cache, which must
      // stay unchanged until the loop below is done.
      cache->ForEachCell(
          WholeSheetArea(),
          [&](int32_t row, int32_t column, const ISpreadSheetCellData& cell) {
            if (row <= 65535 && column <= 255) cells.push_back({{row, column}, &cell});
          },
          true);
      record_.BeginWrite(xls::kXct);
      // The count is capped at 65535, and the loop below stops at the same limit, so the number
      // stated and the records written agree.
      writer_.WriteWord(uint16_t(std::min<size_t>(cells.size(), 0xFFFF)));
      writer_.WriteWord(uint16_t(index));
      record_.EndWrite(workbookData_);
      for (size_t k = 0; k < cells.size() && k < 0xFFFF; ++k) {
        const auto& [at, cell] = cells[k];
        record_.BeginWrite(xls::kCrn);
        // First and last column are equal because a record holds a single cell.
        writer_.WriteByte(uint8_t(at.second));
        writer_.WriteByte(uint8_t(at.second));
        writer_.WriteWord(uint16_t(at.first));
        const core::Variant value = cell->Value();
        // Errors and booleans use one byte of this buffer and leave the rest zero, so they fill
        // the same eight bytes as a number. A string is written with its own length instead. The
        // error is tested first and so takes precedence over the cell's value.
        uint8_t blank[8] = {};
        if (cell->ErrorCode() != SpreadSheetFormulaErrorCode::ecNone) {
          writer_.WriteByte(0x10);
          blank[0] = xls::ErrorCode(cell->ErrorCode());
          writer_.WriteBlock(blank, 8);
        } else if (value.Type() == core::VariantType::Boolean) {
          writer_.WriteByte(0x04);
          blank[0] = value.AsBoolean() ? 1 : 0;
          writer_.WriteBlock(blank, 8);
        } else if (value.Type() == core::VariantType::String) {
          writer_.WriteByte(0x02);
          writer_.XLS_WriteSimpleString(core::StringView(value.AsString()).substr(0, 255), 2);
        } else {
          double number = 0;
          value.TryAsDouble(number);
          writer_.WriteByte(0x01);
          writer_.WriteDouble(number);
        }
        record_.EndWrite(workbookData_);
      }
    }
  }
}

void SpreadSheetXLSWriter::WriteAddInBook() {
  // The add-in book of the functions newer than the format, and their names.
  record_.BeginWrite(xls::kSupBook);
  writer_.WriteWord(1);
  writer_.WriteWord(0x3A01);
  record_.EndWrite(workbookData_);
  // The names go out in list order, and AddInFunction hands out their one-based positions as
  // indexes.
  for (const core::String& name : addInNames_) {
    record_.BeginWrite(xls::kExternName);
    writer_.WriteWord(0);
    writer_.WriteInteger(0);
    writer_.XLS_WriteSimpleString(name, 1);
    writer_.WriteWord(2);  // a formula of #REF!, as the format's writers give add-ins
    writer_.WriteByte(0x1C);
    writer_.WriteByte(0x17);
    record_.EndWrite(workbookData_);
  }
}

void SpreadSheetXLSWriter::WriteExternSheet() {
  const int32_t sheets = SpreadSheet()->SheetCount();
  const bool addIns = !addInNames_.empty();
  if (sheets == 0 && !addIns && externalSheets_.empty()) {
    writer_.WriteWord(1);
    for (int i = 0; i < 3; ++i) writer_.WriteWord(0);
    return;
  }
  // The entries are this workbook's sheets, then one for the add-ins, then the external sheets.
  // With three sheets, add-ins and one external pair (0, 1) there are five, and the last, at index
  // 4, is (2, 1, 1). ExternalSheetIndex and AddInFunction rely on this layout.
  writer_.WriteWord(uint16_t(sheets + (addIns ? 1 : 0) + int32_t(externalSheets_.size())));
  for (int32_t i = 0; i < sheets; ++i) {
    writer_.WriteWord(0);
    writer_.WriteWord(uint16_t(i));
    writer_.WriteWord(uint16_t(i));
  }
  if (addIns) {
    writer_.WriteWord(1);
    writer_.WriteWord(0xFFFE);
    writer_.WriteWord(0xFFFE);
  }
  // The other workbooks' books come after this one's and the add-ins'.
  for (const auto& [externalBook, sheet] : externalSheets_) {
    writer_.WriteWord(uint16_t(1 + (addIns ? 1 : 0) + externalBook));
    writer_.WriteWord(uint16_t(sheet));
    writer_.WriteWord(uint16_t(sheet));
  }
}

// Registers the external sheets a formula refers to and ignores the positions returned. It
// descends into arguments as XlsCollectAddIns does. A reference without a link is harmless, since
// the cast of a null pointer gives null.
void SpreadSheetXLSWriter::CollectExternalSheets(const SpreadSheetFormulaToken* t) {
  for (; t; t = t->Next()) {
    const auto take = [&](const SpreadSheet3DReferenceCustomLink* link) {
      if (const auto* external =
              dynamic_cast<const SpreadSheet3DReferenceCustomExternalLink*>(link))
        ExternalSheetPosition(*external, true);
    };
    if (const auto* reference = dynamic_cast<const SpreadSheetFormulaReferenceToken*>(t))
      take(reference->GetLink());
    // A 3D area has a second link for its other end, which can name a different sheet, so both are
    // registered.
    if (const auto* area = dynamic_cast<const SpreadSheetFormula3DAreaReferenceToken*>(t))
      take(area->Link2());
    CollectExternalSheets(t->FirstChild());
  }
}

// Finds the place of a book and sheet pair in externalSheets_. With add set, missing parts are
// appended on the way; without it nothing changes and a missing part gives -1. PrepareData adds,
// while the later lookups only search, which keeps the numbers stable once the table is written.
int32_t SpreadSheetXLSWriter::ExternalSheetPosition(
    const SpreadSheet3DReferenceCustomExternalLink& link, bool add) {
  const auto* target = dynamic_cast<const SpreadSheetExternalLink*>(link.ActualData());
  if (!target || link.Name().empty()) return -1;
  // Sheet names are compared without regard to case, so differently cased references to a sheet
  // share one entry, spelled as it was first seen.
  const auto same = [](core::StringView a, core::StringView b) {
    return platform::text::ToLower(a) == platform::text::ToLower(b);
  };
  size_t book = 0;
  while (book < externalBooks_.size() && externalBooks_[book].Link != target) ++book;
  if (book == externalBooks_.size()) {
    if (!add) return -1;
    externalBooks_.push_back({target, {}});
  }
  // The reference is taken after the possible push above, because growing externalBooks_ could
  // move its elements.
  std::vector<core::String>& sheets = externalBooks_[book].Sheets;
  size_t sheet = 0;
  while (sheet < sheets.size() && !same(sheets[sheet], link.Name())) ++sheet;
  if (sheet == sheets.size()) {
    if (!add) return -1;
    sheets.push_back(link.Name());
  }
  // A cached sheet may already be in its book's list without having a pair here. It gets one only
  // when a formula refers to it, so this search is separate from the two before it.
  const std::pair<int32_t, int32_t> entry{int32_t(book), int32_t(sheet)};
  auto it = std::find(externalSheets_.begin(), externalSheets_.end(), entry);
  if (it == externalSheets_.end()) {
    if (!add) return -1;
    it = externalSheets_.insert(externalSheets_.end(), entry);
  }
  return int32_t(it - externalSheets_.begin());
}

// Turns a position among the external pairs into an index in the EXTERNSHEET table by adding the
// entries in front. With three sheets and add-ins, position 0 gives 4. A pair that was not
// collected gives -1.
int32_t SpreadSheetXLSWriter::ExternalSheetIndex(
    const SpreadSheet3DReferenceCustomExternalLink& link) {
  const int32_t position = ExternalSheetPosition(link, false);
  if (position < 0) return -1;
  return SpreadSheet()->SheetCount() + (addInNames_.empty() ? 0 : 1) + position;
}

// A sheet's index in the workbook is also its EXTERNSHEET index, because that table begins with
// one entry for each sheet. An object that isn't a sheet of this workbook gives -1.
int32_t SpreadSheetXLSWriter::ExternSheetIndex(LinkedObject* sheet) {
  CustomSpreadSheet& book = *SpreadSheet();
  for (int32_t i = 0; i < book.SheetCount(); ++i)
    if (static_cast<LinkedObject*>(book.Sheets(i)) == sheet) return i;
  return -1;
}

// The add-in entry follows the sheets' entries, so its index equals the sheet count. With three
// sheets, the second add-in name gives 3 and 2.
void SpreadSheetXLSWriter::AddInFunction(const core::String& name, uint16_t& externSheet,
                                         uint16_t& nameIndex) {
  auto it = std::find(addInNames_.begin(), addInNames_.end(), name);
  if (it == addInNames_.end()) it = addInNames_.insert(addInNames_.end(), name);
  externSheet = uint16_t(SpreadSheet()->SheetCount());
  nameIndex = uint16_t(it - addInNames_.begin() + 1);
}

// Returns a one-based index into the NAME records, where the functions follow the defined names.
// With four defined names the first function gets 5. Zero means the name is not among the
// collected functions.
uint16_t SpreadSheetXLSWriter::UserFunctionName(const core::String& name) {
  const auto it = std::find(userFunctions_.begin(), userFunctions_.end(), name);
  if (it == userFunctions_.end()) return 0;
  return uint16_t(SpreadSheet()->DefinedNames().Count() + (it - userFunctions_.begin()) + 1);
}

void SpreadSheetXLSWriter::WriteName(SpreadSheetDefinedName& name, bool builtIn) {
  record_.BeginWrite(xls::kName);
  // The autofilter's range is the built-in, hidden filter database name.
  const bool autoFilter = SpreadSheetAutoFilterHelper::IsAutoFilterName(name.Caption());
  const core::String caption = autoFilter ? core::String(1, u'\x0D') : name.Caption();
  builtIn = builtIn || autoFilter;
  // The length field is a single byte, so a longer caption is cut to 255 characters.
  const size_t length = std::min<size_t>(caption.size(), 255);
  writer_.WriteWord(uint16_t((builtIn ? 0x0020 : 0) | (autoFilter ? 0x0001 : 0)));
  writer_.WriteByte(0);
  writer_.WriteByte(uint8_t(length));
  // The formula comes after the name, and its size isn't known yet. A zero holds the place, and
  // the position is passed to the formula writer so that the size can be filled in.
  const size_t sizeField = writer_.Position();
  writer_.WriteWord(0);
  // Zero stands for a name that belongs to the whole workbook, so a sheet's index is raised by
  // one: the first sheet is 1.
  const int32_t scope = name.Scope() ? name.Scope()->Index() + 1 : 0;
  writer_.WriteWord(uint16_t(scope));
  writer_.WriteWord(uint16_t(scope));
  writer_.WriteInteger(0);
  writer_.WriteByte(1);
  for (size_t i = 0; i < length; ++i) writer_.WriteWord(caption[i]);
  XLSFormulaWriter formula(writer_, *this, true, int64_t(sizeField));
  formula.WriteNameFormula(name);
  formula.Finish();
  record_.EndWrite(workbookData_);
}

void SpreadSheetXLSWriter::WriteNames() {
  CustomSpreadSheet& book = *SpreadSheet();
  SpreadSheetDefinedNames& names = book.DefinedNames();
  // The count is taken before the temporary print names exist, and the comment loop at the end
  // uses it again, so it covers only the workbook's own names.
  const int32_t count = names.Count();
  for (int32_t i = 0; i < count; ++i) WriteName(*names.GetName(i), false);
  // The functions this engine does not know, as a workbook names its own macro functions:
  // hidden, a function, a macro of the workbook's code, without a formula.
  for (const core::String& function : userFunctions_) {
    record_.BeginWrite(xls::kName);
    const size_t length = std::min<size_t>(function.size(), 255);
    writer_.WriteWord(0x000E);
    writer_.WriteByte(0);
    writer_.WriteByte(uint8_t(length));
    writer_.WriteWord(0);
    writer_.WriteWord(0);
    writer_.WriteWord(0);
    writer_.WriteInteger(0);
    writer_.WriteByte(1);
    for (size_t i = 0; i < length; ++i) writer_.WriteWord(function[i]);
    record_.EndWrite(workbookData_);
  }
  // The print area and titles as built-in names, each a name of the moment: made at the
  // list's end (after the names above, as their index says) and freed unrecorded.
  for (int32_t i = 0; i < book.SheetCount(); ++i) {
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(i));
    if (!sheet) continue;
    SpreadSheetTableViewOptionsPrintSource& source = sheet->OptionsPrint().Source();
    const auto printName = [&](char16_t code, const core::String& reference) {
      // The history is locked so that making and freeing the temporary name leaves no undo step.
      // The name is destroyed at the end of the try block, before either unlock, whether WriteName
      // succeeds or throws.
      book.History().Lock();
      try {
        SpreadSheetDefinedName temporary(&names, core::String(1, code), sheet);
        temporary.SetReference(reference);
        WriteName(temporary, true);
      } catch (...) {
        book.History().UnlockKeeping();
        throw;
      }
      book.History().UnlockKeeping();
    };
    if (source.Area().Assigned())
      printName(u'\u0006',
                SpreadSheetDefinedNameHelper::BuildReference(sheet, source.Area().Rect()));
    // Repeated rows and repeated columns share a single name, so one of them being assigned is
    // enough to write it.
    if (source.RowsToRepeat().Assigned() || source.ColumnsToRepeat().Assigned())
      printName(u'\u0007', SpreadSheetPrintAreasHelper::BuildPrintTitlesReference(*sheet));
  }
  for (int32_t i = 0; i < count; ++i) {
    SpreadSheetDefinedName& name = *names.GetName(i);
    if (name.Comment().empty()) continue;
    record_.BeginWrite(xls::kNameCmt);
    writer_.WriteWord(xls::kNameCmt);
    writer_.WriteWord(0);
    writer_.WriteInteger(0);
    writer_.WriteInteger(0);
    const core::String caption = name.Caption().substr(0, 65535);
    // Both texts are cut to 65535 characters so that their sizes fit the 16-bit counts, which come
    // before the two texts.
    const core::String comment = name.Comment().substr(0, 65535);
    writer_.WriteWord(uint16_t(caption.size()));
    writer_.WriteWord(uint16_t(comment.size()));
    writer_.WriteByte(1);
    for (char16_t c : caption) writer_.WriteWord(c);
    writer_.WriteByte(1);
    for (char16_t c : comment) writer_.WriteWord(c);
    record_.EndWrite(workbookData_);
  }
}

void SpreadSheetXLSWriter::WriteRecalcID() {
  writer_.WriteWord(0x01C1);
  writer_.WriteWord(0);
  writer_.WriteInteger(0x00018D54);
}

void SpreadSheetXLSWriter::WriteSST() {
  SpreadSheetSharedStringTable& table = SpreadSheet()->StringTable();
  const size_t unique = table.GetUniqueCount();
  // With no strings the record is dropped and sharedStrings_ stays empty, which makes WriteExtSST
  // drop its record as well.
  if (unique == 0) return record_.Cancel();
  // Buckets of strings for readers' lookups: at most 128 of them.
  stringsPerBucket_ = uint16_t(std::max<size_t>(8, (unique + 127) / 128));
  writer_.WriteInteger(int32_t(std::max<int64_t>(table.Count(), int64_t(unique))));
  writer_.WriteInteger(int32_t(unique));
  table.ForEach([this](HashTableItem* item) {
    auto* s = static_cast<SpreadSheetSharedString*>(item);
    // The index is the string's place in the written table, so the numbers in sharedStrings_ hold
    // only while the strings are written in this same order.
    const uint32_t index = uint32_t(sharedStrings_.size());
    sharedStrings_[s] = index;
    // The bounds are checked before the position is noted. If the check moves on to a new record,
    // the bucket must point to where the string really begins.
    record_.CheckBounds(5);
    if (index % stringsPerBucket_ == 0) {
      // Where the string starts in the stream, and from its record's header.
      const uint32_t stream = uint32_t(workbookData_.size() + 4 + record_.BufferSize());
      extSSTBuckets_.push_back({stream, uint16_t(record_.OffsetInBand())});
    }
    std::vector<std::pair<uint16_t, uint16_t>> runs;
    if (auto* rich = dynamic_cast<SpreadSheetFormattedSharedString*>(s))
      for (int32_t r = 0; r < rich->Runs().Count(); ++r) {
        const SpreadSheetFormattedSharedStringRun* run = rich->Runs().GetItem(r);
        // Run positions are one-based in the model and zero-based in the file, so 5 becomes 4. The
        // lower bound keeps a start of 0 from wrapping round. A run without a font takes font 0.
        runs.push_back({uint16_t(std::max(0, run->StartIndex() - 1)),
                        run->FontHandle() ? FontNumber(run->FontHandle()) : uint16_t(0)});
      }
    // A cell's typed-text marker is no part of the text a file stores.
    writer_.XLS_WriteSharedString(runs.empty() ? TextWithoutMarker(s->Value()) : s->Value(), runs);
  });
}

void SpreadSheetXLSWriter::WriteExtSST() {
  if (sharedStrings_.empty()) return record_.Cancel();
  writer_.WriteWord(stringsPerBucket_);
  for (const auto& [stream, inRecord] : extSSTBuckets_) {
    // An entry is 4 + 2 + 2 = 8 bytes, and the check keeps it from being split between two
    // records.
    record_.CheckBounds(8);
    writer_.WriteInteger(int32_t(stream));
    writer_.WriteWord(inRecord);
    writer_.WriteWord(0);
  }
}

// The record has no body; ExecuteRecordWriter still writes its header, which closes the globals as
// well as each sheet.
void SpreadSheetXLSWriter::WriteEOF() {}

void SpreadSheetXLSWriter::WriteDrawingGroup() {
  SpreadSheetMSODrawingWriter drawing(*this);
  drawing.WriteDrawingGroups();
  drawing.Flush();
}

void SpreadSheetXLSWriter::WriteSheets() {
  CustomSpreadSheet& book = *SpreadSheet();
  for (int32_t i = 0; i < book.SheetCount(); ++i) {
    currentSheet_ = dynamic_cast<SpreadSheetTableView*>(book.Sheets(i));
    // Both members are set before the sheet's writers run, as those take no argument telling them
    // which sheet is being written.
    dimensions_ = currentSheet_ ? currentSheet_->Dimensions() : core::Rect{};
    const auto bound = boundSheets_.find(book.Sheets(i));
    if (bound != boundSheets_.end()) {
      // The stream's size at this point is where the sheet's BOF will start. It is stored low byte
      // first in the field noted by WriteBoundSheets, so 0x00012345 becomes 45 23 01 00.
      const uint32_t offset = uint32_t(workbookData_.size());
      for (int b = 0; b < 4; ++b) workbookData_[bound->second + b] = uint8_t(offset >> (8 * b));
    }
    // A sheet that is not a table view gets just a BOF and an EOF, so its BOUNDSHEET entry still
    // points to a complete, empty substream.
    for (const RecordWriterInfo& info : viewWriters_)
      if (currentSheet_ || info.ID == xls::kBOF || info.ID == xls::kEOF) ExecuteRecordWriter(info);
    ProgressHelper().NextStep();
  }
  currentSheet_ = nullptr;
}

// ---- Encryption and properties -----------------------------------------------------------

void SpreadSheetXLSWriter::EncryptWorkbookStream() {
  std::vector<uint8_t>& d = workbookData_;
  // Walks the finished stream record by record and leaves the 4-byte headers in plain form, as a
  // reader needs them to find its way. A record without a body still moves the position on by 4,
  // so the loop ends.
  for (size_t at = 0; at + 4 <= d.size();) {
    const uint16_t id = uint16_t(d[at] | (d[at + 1] << 8));
    const size_t size = size_t(d[at + 2] | (d[at + 3] << 8));
    const size_t data = at + 4;
    const size_t end = std::min(d.size(), data + size);
    if (id != xls::kBOF && id != xls::kFilePass) {
      // The first four bytes of a BOUNDSHEET hold the sheet's offset and stay readable. For such a
      // record at 100 with 20 bytes of data, bytes 108 to 123 are encrypted; for an ordinary one,
      // 104 to 123.
      const size_t first = id == xls::kBoundSheet ? std::min(end, data + 4) : data;
      // The encryptor is given the position in the stream, not a running count of encrypted bytes,
      // so the stretches left plain still count towards the position in the key stream.
      if (end > first) encryptor_->Encrypt(d.data() + first, int64_t(first), end - first);
    }
    at = end;
  }
}

std::vector<uint8_t> SpreadSheetXLSWriter::SummaryInformation() const {
  using Meta = SpreadSheetOptionsMetadata;
  const Meta& m = SpreadSheet()->OptionsMetadata();
  platform::storage::PropertySetStream stream;
  platform::storage::PropertySet& set = stream.Add(platform::storage::kSummaryInformationFormatId);
  set.AddInt16(1, 1252);
  const auto date = [&](uint32_t id, Meta::DateSlot slot) {
    // A date of zero or below counts as not set, and its property is left out.
    if (m.Date(slot) > 0) set.AddFileTime(id, platform::storage::DateTimeToFileTime(m.Date(slot)));
  };
  date(12, Meta::Created);
  set.AddUnicode(4, m.Text(Meta::CreatedBy));
  set.AddUnicode(6, m.Text(Meta::Description));
  set.AddUnicode(5, m.Text(Meta::Keywords));
  set.AddUnicode(8, m.Text(Meta::LastModifiedBy));
  date(11, Meta::LastPrinted);
  date(13, Meta::LastModified);
  set.AddUnicode(3, m.Text(Meta::Subject));
  set.AddUnicode(2, m.Text(Meta::Title), true);
  return stream.Bytes();
}

}  // namespace qv::sheet
