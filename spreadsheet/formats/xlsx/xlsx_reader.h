// Reading an XLSX package into the workbook: parts found through relationships and content
// types, the theme, the styles, the shared strings, the workbook part with every worksheet,
// the core properties; hyperlinks and formulas (shared and array ones) resolved once all
// sheets exist.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/storage/read_ahead.h"
#include "spreadsheet/formats/xlsx/xlsx_drawingml.h"
#include "spreadsheet/formats/xlsx/xlsx_package.h"
#include "spreadsheet/model/formats_repository.h"
#include "spreadsheet/model/formula_text_records.h"

namespace qv::platform::storage {
class ZipArchiveReader;
}

namespace qv::sheet {

class SpreadSheetBordersHandle;
class SpreadSheetBrushHandle;
class SpreadSheetCellStyleHandle;
class SpreadSheetExcelColumnWidthHelper;
class SpreadSheetFontHandle;
class SpreadSheetFormatHandle;
class SpreadSheetHyperlink;
class SpreadSheetSharedImageHandle;
class SpreadSheetSharedString;
class SpreadSheetTableView;

// A formula read as text, with its shared-formula group (-1 for none).
class XLSXFormulaAsTextInfo final : public SpreadSheetFormulaAsTextInfo {
 public:
  int32_t SharedIndex = -1;
  int32_t SheetIndex = -1;
};

class XLSXFormulaAsTextInfoList final : public SpreadSheetFormulaAsTextInfoList {
 public:
  using SpreadSheetFormulaAsTextInfoList::SpreadSheetFormulaAsTextInfoList;
  // `text`: the formula's text ("=" first; empty: none), with its key as made beside the
  // reading. A plain formula is kept without a record of its own (AppendPlain).
  void AddFormula(SpreadSheetCell* cell, int32_t sheetIndex, StringView text,
                  SpreadSheetLikeFormulaKey&& key, const Area& reference, int32_t sharedIndex,
                  bool isArray);
  // Appends the formula text as AddFormula takes it: "=" first unless it begins with one.
  static void AppendFormulaText(String& to, StringView text);
  // The same from the file's UTF-8.
  static void AppendFormulaText(String& to, std::string_view utf8);
  // Plain and array formulas first, then the copies of each shared group's master.
  void ResolveReferences() override;
  XLSXFormulaAsTextInfo* GetSharedFormula(int32_t sheetIndex, int32_t sharedIndex) const;
  // Told of a formula the workbook cannot keep (one inside another cell's array area).
  std::function<void(StringView message)> OnDroppedFormula;
  std::unique_ptr<SpreadSheetFormulaAsTextInfo> CreateItem() override;
  // The workbook's parser, which also reads LibreOffice's "~" as the union of references.
  std::unique_ptr<SpreadSheetFormulaParser> CreateParser() override;

 private:
  std::unordered_map<int64_t, XLSXFormulaAsTextInfo*> sharedFormulas_;
};

class SpreadSheetXLSXReader final : public SpreadSheetCustomReader {
 public:
  SpreadSheetXLSXReader(CustomSpreadSheet* book, core::Stream& stream);
  ~SpreadSheetXLSXReader() override;
  void ReadData() override;
  // Whether the stream is a package whose officeDocument relationship names a workbook.
  bool CheckPackage();
  // The reader reads a stream it owns (a decrypted package).
  void TakeStream(std::unique_ptr<core::Stream> stream) { ownedStream_ = std::move(stream); }
  // From this part size on, a worksheet's XML is walked on a worker while this thread stores
  // its cells; the walk hands its records over in batches of this many.
  int64_t CellWorkerFrom = platform::storage::ZipEntrySource::kReadAheadFrom;
  size_t CellBatchRecords = 2048;
  // Rows of the common shapes are read straight from the part's bytes; off, every row goes
  // through the XML reader (the two read alike).
  bool CellRowsAhead = true;

  // ---- Used by the parts ----------------------------------------------------------------
  bool FileExists(StringView partName) const;
  // The entry's bytes; a missing one reports the missing-file error (none when ignored).
  std::vector<uint8_t> ReadFile(StringView partName);
  XLSXRelationships GetFileRelationships(StringView partName);
  bool FindWorkbookFileName(const XLSXRelationships& packageRels, String& partName);
  // The package's main part is a Strict Open XML workbook.
  bool IsStrictWorkbook(const XLSXRelationships& packageRels);
  String GetContentType(StringView partName);
  SpreadSheetExcelColumnWidthHelper& ColumnWidthHelper();
  XLSXReaderThemeData& ThemeData() { return theme_; }
  // A model colour of a SpreadsheetML colour element at the walker (rgb, theme and tint,
  // indexed, auto), clNone when it names none.
  Color ReadColor(XlsxPartWalker& walker);
  // Raises the load's cell limit error when one more cell passes it.
  void CountCell();
  // A rich text ("r", "rPr", "t") or plain one ("t") at the walker, interned in the workbook.
  SpreadSheetSharedString* ReadRichText(XlsxPartWalker& walker);
  // Reports malformed XML the walk met (the part and line).
  void CheckWalk(XlsxPartWalker& walker);
  // The shared image a picture part gave before, or none; pictures of one part share it.
  SpreadSheetSharedImageHandle* FindImagePart(StringView partName) const;
  void RememberImagePart(StringView partName, SpreadSheetSharedImageHandle* image);
  // The link takes the value once every sheet exists (references may name later sheets).
  void AddHyperlinkValue(SpreadSheetHyperlink* link, StringView value);

 private:
  struct Impl;
  std::unique_ptr<core::Stream> ownedStream_;
  std::unique_ptr<Impl> impl_;
  XLSXReaderThemeData theme_;
  std::unordered_map<String, SpreadSheetSharedImageHandle*> imageParts_;
};

}  // namespace qv::sheet
