// The XLS (BIFF8) workbook reader: the "Workbook" stream of a compound file walked record
// by record through a dispatch table by id, substreams by BOF with embedded ones skipped to
// their EOF, the sheets named by BOUNDSHEET, shared strings, cell values, merged areas,
// workbook options, RC4 decryption with its passwords and the summary information.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/variant.h"
#include "spreadsheet/formats/xls/xls_formula_reader.h"
#include "spreadsheet/formats/xls/xls_record_reader.h"
#include "spreadsheet/formulas/formula_tokens.h"
#include "spreadsheet/model/formats_repository.h"

namespace qv::platform::storage {
class CompoundFileReader;
}

namespace qv::platform::text {
class CodePageDecoder;
}

namespace qv::sheet {

class HashTableItem;
class SpreadSheetCustomView;
class SpreadSheetDefinedName;
class SpreadSheetExternalLink;
class SpreadSheetExternalSheetCache;
class SpreadSheetCell;
class SpreadSheetCellStyleHandle;
struct SpreadSheetStoredArrayResult;
class SpreadSheetConditionalFormattingRuleExpression;
class SpreadSheetContainer;
class SpreadSheetCustomView;
class SpreadSheetExcelColumnWidthHelper;
class SpreadSheetFontHandle;
class SpreadSheetFormatHandle;
class SpreadSheetHyperlink;
class SpreadSheetMSODrawingReader;
class SpreadSheetSharedString;
class SpreadSheetTableRow;
class SpreadSheetTableView;
class SpreadSheetXLSConditionalFormattingRules;
class XLSCustomEncryptor;
struct XlsDifferentialFormat;

// As the model declares it: the factory of a container kind.
using SpreadSheetContainerClass = SpreadSheetContainer* (*)(SpreadSheetCustomView* sheet);

struct XlsCellBatch;

class SpreadSheetXLSReader : public SpreadSheetCustomReader, private IXLSFormulaReaderOwner {
 public:
  // SpreadSheetReaderError "Unsupported Stream Format" without a "Workbook" stream.
  SpreadSheetXLSReader(CustomSpreadSheet* spreadSheet, core::Stream& stream);
  ~SpreadSheetXLSReader() override;
  void ReadData() override;

  // The password that opened the file (empty for one not encrypted).
  const core::String& Password() const { return password_; }
  // From this Workbook stream size on, the records are framed and the cell records decoded
  // on a worker while this thread stores them; the worker hands them over in batches of
  // about this many.
  int64_t CellWorkerFrom = 1 << 20;
  size_t CellBatchRecords = 2048;

 private:
  // The drawing reader reads the sheet, palette, pictures and hyperlinks of the load.
  friend class SpreadSheetMSODrawingReader;
  using Handler = void (SpreadSheetXLSReader::*)();
  void RegisterRecordReaders();
  // The stream's records read and dispatched one by one on this thread.
  void ReadRecords();
  // The same with the framing and the cell records' decoding on a worker, when the stream is
  // large enough and a thread is to be had; whether it did.
  bool ReadRecordsAhead();
  // On the worker: the loaded record as batch entries (a cell record decoded when its
  // handler would read it without fail, else its bytes for the handler).
  void DecodeRecord(const XLSRecordReader& record, XlsCellBatch& batch) const;
  // On this thread: a batch's entries stored and dispatched as ReadRecords would.
  void StoreRecords(const XlsCellBatch& batch);
  // A cell of the current sheet with the style of the XF at `xf`, counted against the
  // load's limit; none beyond the format's columns.
  SpreadSheetCell* CreateCell(uint32_t row, uint32_t column, int32_t xf = -1);
  // The style of an XF (XF 0's beyond the list); none before the common data.
  SpreadSheetCellStyleHandle* StyleAt(uint32_t xf) const;
  // A BIFF colour index as a colour: the palette entry of index - 8, else the default.
  uint32_t GetColor(uint32_t index) const;
  // Fonts and cell formats become interned handles, once, when the first sheet starts.
  void PrepareCommonData();
  SpreadSheetExcelColumnWidthHelper& ColumnWidthHelper();
  // Keeps one reference to an interned handle for the reader's life.
  template <class T>
  T* Keep(T* handle);
  core::String DecodeBytes(const uint8_t* bytes, size_t count);
  void ReadSummaryInformation();

  void ReadBOF();
  void ReadEOF();
  void ReadBoundSheet();
  void ReadCodePage();
  void ReadDate1904();
  void ReadCalcCount();
  void ReadCalcMode();
  void ReadIteration();
  void ReadDelta();
  void ReadWindow1();
  void ReadSST();
  void ReadFilePass();
  void ReadProtect();
  void ReadPassword();
  // Cell records' fields as read, stored (both ways of reading go through these).
  void StoreBlank(uint32_t row, uint32_t column, uint16_t xf);
  void StoreNumber(uint32_t row, uint32_t column, uint16_t xf, double value);
  void StoreLabelSST(uint32_t row, uint32_t column, uint16_t xf, uint32_t index);
  bool QuotePrefix(uint16_t xf) const;
  void StoreRow(uint16_t index, uint16_t options, uint16_t height, uint16_t xf);
  // Whether a FORMULA record is read at all (a sheet is current); readies the sheet's
  // shared formulas.
  bool BeginFormula();
  void ReadBlank();
  void ReadMulBlank();
  void ReadNumber();
  void ReadRK();
  void ReadMulRK();
  void ReadLabel();
  void ReadLabelSST();
  void ReadBoolErr();
  // Formulas (xls_reader_formulas.cpp): cells, array and shared formulas, cached texts.
  void ReadFormula();
  void ReadArray();
  void ReadShrFmla();
  void ReadString();
  // A shared formula's tokens read for one of its cells.
  // The result a FORMULA record stores (a text comes in the STRING record after it).
  struct XlsStoredResult {
    bool Has = false;
    bool TextFollows = false;
    core::Variant Value;
    SpreadSheetFormulaErrorCode Error = SpreadSheetFormulaErrorCode::ecNone;
  };
  XlsStoredResult FormulaRecordResult() const;
  // The same from the record's result bytes (6 to 13) as a little-endian number.
  static XlsStoredResult StoredResult(uint64_t bytes);
  // A FORMULA cell of a shared or array formula whose first cell is at firstRow, firstColumn.
  void StoreFormulaMember(SpreadSheetCell* cell, uint16_t row, uint16_t column, uint16_t firstRow,
                          uint16_t firstColumn, const XlsStoredResult& stored);
  // The cell's formula takes the result; a text to come is awaited for it.
  void KeepStoredResult(SpreadSheetCell* cell, const XlsStoredResult& result);
  // A shared formula: its count and tokens with their trailing data, and the tokens read for
  // one of its cells, which the cells where they mean the same take as copies.
  struct XlsSharedFormula {
    std::vector<uint8_t> Data;
    SpreadSheetFormulaToken* Tokens = nullptr;
    // Tokens' copy size, measured once for all the cells given a copy.
    SpreadSheetFormulaToken::CopyMeasure Measure;
    XLSFormulaPlacement Placement;
    bool Read = false;
    XlsSharedFormula() = default;
    XlsSharedFormula(const XlsSharedFormula&) = delete;
    XlsSharedFormula& operator=(const XlsSharedFormula&) = delete;
    ~XlsSharedFormula();
    void Reset();
  };
  // The shared formula given to the cell at row and column (`cell` when the caller has it).
  void ApplySharedFormula(uint32_t row, uint32_t column, XlsSharedFormula& formula,
                          const XlsStoredResult& result, SpreadSheetCell* cell = nullptr);
  // Names, other workbooks and their names (xls_reader_names.cpp).
  void ReadName();
  void ReadNameCmt();
  void ReadSupBook();
  void ReadExternName();
  void ReadExternSheet();
  // The names' formulas, once every name and sheet exists.
  void RestoreNames();
  // The sheet of a BOUNDSHEET position; null for none (or a chart sheet).
  SpreadSheetCustomView* BoundSheet(uint32_t position) const;
  // IXLSFormulaReaderOwner
  CustomSpreadSheet& FormulaBook() override;
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> SheetLink(uint16_t index) override;
  XLSFormulaName Name(uint16_t index) override;
  XLSFormulaName ExternalName(uint16_t sheetIndex, uint16_t index) override;
  core::String DecodeFormulaBytes(const uint8_t* bytes, size_t count) override;
  void ReadMergeCells();
  void ReadFont();
  void ReadFormat();
  void ReadXF();
  void ReadPalette();
  void ReadXFExt();
  void ReadTheme();
  // A theme colour with its tint (-32,767 to 32,767); false for an index outside the theme.
  bool ThemeColor(uint32_t index, int16_t tint, uint32_t& color) const;
  void ReadRow();
  void ReadColInfo();
  void ReadDefColWidth();
  void ReadStandardWidth();
  void ReadDefaultRowHeight();
  void ReadWindow2();
  void ReadPane();
  void ReadSelection();
  void ReadScl();
  void ReadSetup();
  void ReadHeaderFooter();
  void ReadMargin();
  void ReadPrintOption();
  void ReadWsBool();
  void ReadPageBreaks();
  void ReadFeatHdr();
  void ReadHyperlink();
  void ReadHyperlinkTooltip();
  // The targets HLINK records gave, once every sheet exists.
  void SetHyperlinkTargets();

  // Drawing objects, text boxes and comments (xls_reader_drawings.cpp).
  void ReadMsoDrawingGroup();
  void ReadMsoDrawing();
  void ReadObj();
  void ReadTxO();
  void ReadNote();
  // At a sheet's end: its object ids and CONDFMT groups are forgotten, comments that no
  // NOTE gave a cell are dropped.
  void EndSheetObjects();
  // A container of another kind in the place of `old`, with its properties, which goes.
  SpreadSheetContainer* ReplaceContainer(SpreadSheetContainer* old, SpreadSheetContainerClass kind);
  // Frees a container with its hyperlink, whose target then is not set.
  void FreeContainer(SpreadSheetContainer* container);
  // The font of a BIFF font number, once the common data exists (none before).
  SpreadSheetFontHandle* FontByNumber(uint16_t number) const;
  // Conditional formats (xls_reader_conditional.cpp).
  // Pivot tables are not read; external workbooks' cached values are read for formulas.
  // Both are counted as dropped.
  void ReadSxView();
  void ReadXct();
  void ReadCrn();
  void ReadCondFmt();
  void ReadCF();
  void ReadCFEx();
  // A differential format at the position: its parts, and the XF-extension properties
  // that follow it in a CFEX; the style they make.
  void ReadDifferentialFormat(XlsDifferentialFormat& format);
  void ReadDifferentialFormatExtension(XlsDifferentialFormat& format);
  SpreadSheetCellStyleHandle* DifferentialStyle(const XlsDifferentialFormat& format);
  // A rule's formula from its tokens, relative to the rule's top-left cell.
  void ReadConditionalFormula(SpreadSheetConditionalFormattingRuleExpression& rule, int32_t slot,
                              std::span<const uint8_t> tokens);
  // Keeps one reference to an interned handle for the reader's life.
  void KeepItem(HashTableItem* item);

  // The summary information stream's bytes, taken with the workbook stream so that the file
  // itself is not held while its records are read (empty when it has none or it is damaged).
  std::vector<uint8_t> summaryInformation_;
  std::unique_ptr<XLSRecordReader> record_;
  // The progress StoreRecords gave last (-1 before the first).
  int32_t aheadPercent_ = -1;
  std::unique_ptr<XLSReader> reader_;
  std::vector<Handler> readers_;
  std::unique_ptr<platform::text::CodePageDecoder> decoder_;
  int32_t codePage_ = 1252;
  std::unique_ptr<XLSCustomEncryptor> encryptor_;
  core::String password_;

  // The substreams BOUNDSHEET names: worksheets by offset (their sheet index), and the
  // others (chart sheets, modules), which add a hidden sheet when their substream comes.
  std::unordered_map<uint32_t, int32_t> sheetOffsets_;
  std::unordered_set<uint32_t> otherOffsets_;
  // Substreams open (BOF without EOF yet); the depth from which records are skipped (an
  // embedded substream, one nobody named, or after an EOF).
  int32_t depth_ = 0;
  int32_t skipFrom_ = 0;
  bool skipping_ = false;
  bool globalsSeen_ = false;
  SpreadSheetTableView* currentSheet_ = nullptr;
  int32_t activeTabIndex_ = 0;
  // The shared strings, one reference each; a string with formatting runs waits for the
  // fonts (its place empty until the common data) with its runs (first character, BIFF
  // font number).
  std::vector<SpreadSheetSharedString*> strings_;
  struct RichString {
    size_t Index;
    core::String Text;
    std::vector<std::pair<uint16_t, uint16_t>> Runs;
  };
  std::vector<RichString> richStrings_;
  int64_t cellCount_ = 0;
  // Whether the cells made are recorded for undo (made through the sheet); else the row of
  // the last cell made, kept for the next cells until a record of another kind is read
  // (which may change the rows).
  bool undoCells_ = false;
  SpreadSheetTableRow* cellRow_ = nullptr;
  uint32_t cellRowIndex_ = 0;
  SpreadSheetTableView* cellRowSheet_ = nullptr;

  // Formulas: the shared formulas of the current sheet by their first cell (row << 8 |
  // column); the cells that point at one not read yet; the cell whose
  // unreadable formula takes the text of the STRING record after it.
  SpreadSheetTableView* formulaSheet_ = nullptr;
  std::unordered_map<uint32_t, XlsSharedFormula> sharedFormulas_;
  struct XlsSharedMember {
    uint16_t Row, Column;
    XlsStoredResult Result;
  };
  std::unordered_map<uint32_t, std::vector<XlsSharedMember>> sharedMembers_;
  SpreadSheetCell* cachedTextCell_ = nullptr;
  // The array formulas of the current sheet by their first cell, with the results their
  // cells' FORMULA records store (the formula's stored result, filled as they come); the
  // place of the one whose text the STRING record after it gives.
  struct XlsArrayFormula {
    Area Bounds;
    std::shared_ptr<SpreadSheetStoredArrayResult> Cells;
  };
  std::unordered_map<uint32_t, XlsArrayFormula> arrayFormulas_;
  core::Variant* cachedTextSlot_ = nullptr;
  // The sheet the formula being read belongs to (null for names' formulas).
  SpreadSheetCustomView* formulaScope_ = nullptr;
  // Names: one entry per NAME record (a name or a function), their formulas until every
  // name exists; the BOUNDSHEET positions' sheet indexes (-1 for chart sheets and
  // modules); the books SUPBOOK records list with their EXTERNNAMEs; EXTERNSHEET's entries.
  struct NameEntry {
    core::String Text;
    SpreadSheetDefinedName* Defined = nullptr;
    SpreadSheetFunctionInfo* Function = nullptr;
  };
  std::vector<NameEntry> names_;
  std::vector<std::pair<SpreadSheetDefinedName*, std::vector<uint8_t>>> nameFormulas_;
  std::vector<int32_t> boundSheets_;
  struct SupBook {
    enum class Kind : uint8_t { Self, AddIn, External } Type = Kind::Self;
    SpreadSheetExternalLink* Link = nullptr;
    std::vector<core::String> Sheets;
    std::vector<NameEntry> Names;
    // Its cached values were counted among what the reader drops.
  };
  std::vector<SupBook> supBooks_;
  // The other workbook's sheet whose cached values the CRN records after an XCT hold.
  SpreadSheetExternalSheetCache* cachedSheet_ = nullptr;
  struct ExternSheet {
    uint16_t Book, First, Last;
  };
  std::vector<ExternSheet> externSheets_;

  // FONT and XF records as read, until the common data turns them into handles.
  struct Font {
    uint8_t Style = 0;
    uint16_t Script = 0;
    int32_t Size = 11;
    uint8_t Charset = 1;
    uint16_t Color = 0x7FFF;
    core::String Name;
    SpreadSheetFontHandle* Handle = nullptr;
  };
  struct XF {
    uint16_t Font = 0, Format = 0, Flags = 1, Alignments = 0x20, Indents = 0;
    uint16_t BordersStyle = 0, LeftRightBorders = 0, FillColors = 0;
    uint32_t TopBottomBordersAndFill = 0;
    // XFEXT's exact values by property type (colours, the indent); -1 where none came.
    std::array<int64_t, 16> Extended;
    XF() { Extended.fill(-1); }
  };
  std::vector<Font> fonts_;
  std::vector<XF> xfs_;
  std::vector<SpreadSheetCellStyleHandle*> styles_;
  std::unordered_map<uint16_t, SpreadSheetFormatHandle*> numberFormats_;
  std::vector<uint32_t> palette_;
  // The theme's colours (lt1, dk1, lt2, dk2, accents, links): the default theme's until a
  // THEME record gives others.
  std::vector<uint32_t> themeColors_;
  std::vector<HashTableItem*> kept_;
  bool commonDataReady_ = false;
  bool frozen_ = false;
  std::unique_ptr<SpreadSheetExcelColumnWidthHelper> columnWidthHelper_;
  std::vector<std::pair<SpreadSheetHyperlink*, core::String>> hyperlinks_;

  // The Office drawing records' reader; the current sheet's drawing objects by OBJ id.
  std::unique_ptr<SpreadSheetMSODrawingReader> drawingReader_;
  std::unordered_map<uint16_t, SpreadSheetContainer*> containers_;
  // The container of the last OBJ, which a TXO after it fills (none after an OBJ ignored).
  SpreadSheetContainer* lastObject_ = nullptr;
  // The CONDFMT groups of the current sheet with their areas and rules.
  std::unique_ptr<SpreadSheetXLSConditionalFormattingRules> conditionalRules_;
};

}  // namespace qv::sheet
