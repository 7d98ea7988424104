// The XLS (BIFF8) workbook writer: a compound file holding the "Workbook" stream of BIFF8
// records, built in memory, and the summary information when the workbook has properties.
// The globals substream comes first, then one substream per sheet; a password (or, for a
// protected workbook without one, the default password of MS-OFFCRYPTO) encrypts the
// stream with RC4.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "spreadsheet/formats/xls/xls_formula_writer.h"
#include "spreadsheet/formats/xls/xls_record_writer.h"
#include "spreadsheet/model/formats_repository.h"

namespace qv::sheet {

class SpreadSheetCell;
class SpreadSheetContainer;
class SpreadSheetCellStyleHandle;
class SpreadSheetExcelColumnWidthHelper;
class SpreadSheetExternalLink;
class SpreadSheetFormulaToken;
class SpreadSheetCustomView;
class SpreadSheetFontHandle;
class SpreadSheetFormatHandle;
class SpreadSheetSharedString;
class SpreadSheetTableView;
class XLSStandardEncryptor;

class SpreadSheetXLSWriter : public SpreadSheetCustomWriter, public IXLSFormulaWriterOwner {
 public:
  // The password MS-OFFCRYPTO gives write-protected workbooks.
  static constexpr char16_t kDefaultPassword[] = u"VelvetSweatshop";

  SpreadSheetXLSWriter(CustomSpreadSheet* spreadSheet, core::Stream& stream);
  ~SpreadSheetXLSWriter() override;
  // SpreadSheetError when no sheet is visible, before anything is written.
  void WriteData() override;

  // The BIFF colour index of a colour: `equalRgb` (or a default colour) gives
  // `defaultIndex`, no colour `noneIndex` (when 0 or more); otherwise the palette entry of
  // the colour or the nearest one.
  static constexpr int64_t kNoMatch = -1;
  uint16_t GetColorIndex(uint32_t color, int64_t equalRgb, int32_t noneIndex, int32_t defaultIndex);
  // The XF a cell style is written as (15 for the default style).
  uint16_t XFIndex(SpreadSheetCellStyleHandle* style) const;
  // A font's number in records (BIFF8 has no font 4).
  uint16_t FontNumber(SpreadSheetFontHandle* font) const;

  int32_t ExternSheetIndex(LinkedObject* sheet) override;
  void AddInFunction(const core::String& name, uint16_t& externSheet, uint16_t& nameIndex) override;
  uint16_t UserFunctionName(const core::String& name) override;
  int32_t ExternalSheetIndex(const SpreadSheet3DReferenceCustomExternalLink& link) override;

 private:
  using Method = void (SpreadSheetXLSWriter::*)();
  struct RecordWriterInfo {
    uint16_t ID;  // 0: the method writes its own records
    Method Run;
  };
  void RegisterRecordWriters();
  void ExecuteRecordWriter(const RecordWriterInfo& info);
  void PrepareData();
  // The drawing objects' ids, drawing numbers and pictures.
  void PrepareDrawings();
  void CreateWorkbookEncryptor();
  void EncryptWorkbookStream();
  std::vector<uint8_t> SummaryInformation() const;

  // The formatting records.
  void PreparePalette();
  // Changes the palette's entries that no cell format uses to the colours the formats use
  // that it lacks.
  void FitPaletteToColours();
  void WriteFontTable();
  void WriteFont(SpreadSheetFontHandle* font);
  void WriteDataFormatTable();
  void WriteStyles();
  void WriteXF(SpreadSheetCellStyleHandle* style, bool cellXF, int32_t templateFormat);
  void WriteExtendedXF(uint16_t index, SpreadSheetCellStyleHandle* style);
  void WriteBuiltInStyles();
  void WritePalette();

  // The globals substream.
  void WriteBOF();
  void WriteFilePass();
  void WriteTabID();
  void WriteProtect();
  void WritePassword();
  void WriteDateMode();
  void WriteWindow1();
  void WriteBoundSheets();
  void WriteSupBooks();
  void WriteAddInBook();
  void WriteExternSheet();
  void WriteNames();
  void WriteRecalcID();
  void WriteSST();
  void WriteExtSST();
  void WriteEOF();
  void WriteDrawingGroup();
  void WriteSheets();
  // One NAME record; `builtIn` for the print names.
  void WriteName(SpreadSheetDefinedName& name, bool builtIn);
  // A sheet's substream.
  void WriteSheetBOF();
  void WriteIndex();
  void WriteSheetProtect();
  void WriteSheetPassword();
  void WriteCalcMode();
  void WriteCalcCount();
  void WriteRefMode();
  void WriteIteration();
  void WriteDelta();
  void WriteAutoFilterInfo();
  void WriteStandardWidth();
  void WriteDefaultRowHeight();
  void WriteSetup();
  void WriteHorizontalPageBreaks();
  void WriteVerticalPageBreaks();
  void WriteHeader();
  void WriteFooter();
  void WritePrintHeaders();
  void WritePrintGridLines();
  void WriteLeftMargin();
  void WriteTopMargin();
  void WriteRightMargin();
  void WriteBottomMargin();
  void WriteHCenter();
  void WriteVCenter();
  void WriteFeatHeadr();
  // The sheet's expression and cell-is rules, each a CONDFMT and its CF.
  void WriteConditionalFormattings();
  // The font, border and pattern blocks in which a rule's style differs from the default
  // cell style; the differential format's flags.
  uint32_t WriteDifferentialFormat(const SpreadSheetCellStyleHandle& style);
  void WriteGuts();
  void WriteWsBool();
  void WriteDimensions();
  void WriteWindow2();
  void WriteScl();
  void WriteColumns();
  void WriteRows();
  void WriteCells();
  void WritePane();
  void WriteSelection();
  void WriteMergedCells();
  // HLINK per valid hyperlink and HLINKTOOLTIP for a screen tip.
  void WriteHyperlinks();
  // Per drawing object: MSODRAWING, OBJ and, for text, the client text box and TXO; then
  // the sheet's drawing sizes patched into its first MSODRAWING.
  void WriteDrawingObjects();
  void WriteTextObject(SpreadSheetContainer& container);
  // NOTE per comment with a cell and an object.
  void WriteNotes();
  // A blank run of two or more cells from `cell` as MULBLANK; the cell after it, or
  // `cell` itself when it starts no run.
  SpreadSheetCell* WriteBlankCells(SpreadSheetCell* cell);
  void WriteCell(SpreadSheetCell* cell);
  // The column width in the format's units (1/256 of the widest digit).
  uint16_t ColumnWidthUnits(int32_t pixels);
  // A cell's indent in pixels as the file's count of indent steps.
  uint16_t IndentUnits(int32_t pixels);
  SpreadSheetExcelColumnWidthHelper& WidthHelper();

  std::vector<uint8_t> workbookData_;
  XLSRecordWriter record_;
  XLSWriter writer_{record_};
  std::vector<RecordWriterInfo> commonWriters_, viewWriters_;
  std::unique_ptr<XLSStandardEncryptor> encryptor_;
  // The stream offset of each BOUNDSHEET's offset field, by sheet.
  std::unordered_map<SpreadSheetCustomView*, size_t> boundSheets_;
  std::unordered_map<SpreadSheetSharedString*, uint32_t> sharedStrings_;
  // Per bucket of shared strings: the stream position of its first string and that
  // string's offset in its record (from the record's header).
  std::vector<std::pair<uint32_t, uint16_t>> extSSTBuckets_;
  uint16_t stringsPerBucket_ = 8;
  // The functions newer than the format, as add-in names (EXTERNNAME order).
  std::vector<core::String> addInNames_;
  // The functions this engine does not know, each named by a NAME record after the
  // defined names.
  std::vector<core::String> userFunctions_;
  // The other workbooks formulas read (SUPBOOK records after this workbook's and the
  // add-ins'), with their sheets: the cached ones first; and the EXTERNSHEET entries of the
  // sheets formulas name, after this workbook's sheets and the add-ins' entry.
  struct XlsExternalBook {
    const SpreadSheetExternalLink* Link;
    std::vector<core::String> Sheets;
  };
  std::vector<XlsExternalBook> externalBooks_;
  std::vector<std::pair<int32_t, int32_t>> externalSheets_;  // book, sheet
  void CollectExternalSheets(const SpreadSheetFormulaToken* t);
  int32_t ExternalSheetPosition(const SpreadSheet3DReferenceCustomExternalLink& link, bool add);
  SpreadSheetTableView* currentSheet_ = nullptr;

  // The palette (RGB) and the colours found in it.
  std::vector<uint32_t> palette_;
  std::unordered_map<uint32_t, int32_t> colors_;
  std::unordered_map<SpreadSheetFontHandle*, uint16_t> fonts_;
  std::unordered_map<SpreadSheetFormatHandle*, uint16_t> formats_;
  std::unordered_map<SpreadSheetCellStyleHandle*, uint16_t> styles_;
  std::vector<SpreadSheetCellStyleHandle*> allStyles_;
  // The cell styles in the order the sheets first use them (columns, rows, then cells, sheet
  // by sheet), the ones no sheet uses after them in the order they were made: the XF,
  // FONT and FORMAT tables follow it, so that a workbook saves the same bytes whatever the
  // history of its styles.
  std::vector<SpreadSheetCellStyleHandle*> stylesInUse_;
  uint16_t fontID_ = 0;
  uint16_t formatIndex_ = 164;
  uint32_t styleID_ = 0;
  uint32_t xfChecksum_ = 0;
  uint32_t checkedXFs_ = 0;
  std::unique_ptr<SpreadSheetExcelColumnWidthHelper> columnWidthHelper_;
  // What lies beyond the format's rows and columns, left out and reported.
  int64_t droppedCells_ = 0;
  int64_t droppedMergedAreas_ = 0;
  core::Rect dimensions_;

  // The drawing objects taken (hidden ones but comments are left out): the object id of
  // each; the drawing number of each shape, text box, comment and shared image; the
  // containers with a picture in the blip store (and their 1-based place there); the
  // shapes, text boxes and comments.
  friend class SpreadSheetMSODrawingWriter;
  std::unordered_map<const SpreadSheetContainer*, int32_t> objectIds_;
  std::unordered_map<const void*, int32_t> drawings_;
  std::vector<SpreadSheetContainer*> pictures_;
  std::unordered_map<const SpreadSheetContainer*, int32_t> blipIds_;
  std::vector<SpreadSheetContainer*> shapes_;
};

}  // namespace qv::sheet
