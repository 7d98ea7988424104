// The XLSX export: the prepared pages laid on the export matrix and written as a
// SpreadsheetML workbook (all pages on one sheet, sheets of a fixed number of rows, or
// one sheet per page) with shared cell formats, merged ranges, pictures, page setup and
// row breaks.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "reports/export/common/export_pictures.h"
#include "reports/export/common/filter_bases.h"
#include "reports/export/ooxml/ooxml_writers.h"
#include "spreadsheet/formats/package/xlsx_export_parts.h"

namespace qv::report {

class IEMatrix;
class IEMObject;
class IEMStyle;
struct FormattedTextRun;
class OOXMLPackage;

class XLSXExport : public BaseImageSettingsExportFilter {
 public:
  explicit XLSXExport(platform::components::Component* owner = nullptr);
  ~XLSXExport() override;
  String ClassName() const override { return u"TrpXLSXExport"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetExportType(ExportType kind) const override;
  String GetDescription() const override;
  ExportWatermarkMode GetWatermarkMode() override;
  void ExportWatermarksList(Watermarks& list) override;

  bool Start() override;
  void ExportObject(platform::components::Component* component) override;
  void FinishPage(ReportPage* page, int32_t index) override;
  void Finish() override;
  void ClearResources() override;

  bool SingleSheet = true;
  // Matrix rows per sheet when above 0 and SingleSheet is off; a negative value counts
  // as 0 (one sheet per page).
  int32_t ChunkSize = 0;
  bool EmptyLines = true;
  bool ExportPageBreaks = true;
  bool Wysiwyg = true;
  report::PictureType PictureType = report::PictureType::gpPNG;

  // Column letters of a 0-based column ("A", "Z", "AA", ...).
  static std::string ColumnLetters(int32_t column);
  // The number a numeric cell text stands for, written in the shortest general form with
  // "."; empty when the text is no number.
  static std::string NumberValue(const String& text, const String& decimalSeparator,
                                 const String& thousandSeparator);
  // The format code of a numeric or date display format string.
  static String NumberFormatCode(const String& formatStr);
  static String DateFormatCode(const String& formatStr);

 private:
  struct TextWatermark {
    String Text;
    int32_t Rotation = 0;
    int32_t FontSize = 0;
    uint32_t Color = 0;
  };
  struct Bounds {
    int32_t Left = 1000000, Top = 1000000, Right = -1, Bottom = -1;
  };
  // A picture of the sheet: its picture cache index, first column and sheet row (from 0)
  // and the columns and rows it spans.
  struct PlacedPicture {
    int32_t ImageIndex;
    int32_t X, Y, DX, DY;
    String Id;
  };

  void SetupStyles();
  // The number formats of the matrix styles from `first` on.
  void AddNumberFormats(int32_t first);
  int32_t ColorIndex(uint32_t color);
  // Where the sheets of one grid are in reading its blocks of rows: the block read last
  // has rows for the next sheet, the grid of a matrix that is not streamed was read.
  struct BlockCursor {
    bool Pending = false;
    bool WholeGridRead = false;
  };
  // The last sheet of a grid takes every block left.
  void WriteSheet(const Map& map, BlockCursor& blocks, bool lastSheet);
  // The cell formats of the matrix styles that `cellFormats` does not hold yet.
  void WriteCellFormats(std::vector<int32_t>& cellFormats);
  void WriteCell(std::string& out, IEMObject& object, int32_t objectIndex, int32_t column,
                 int32_t sheetRow, int32_t cellFormat);
  int32_t SharedString(const String& text, bool htmlTags, int32_t fontSize);
  // A rich text item of the runs: each run's text with the font, size, styles, colour and
  // sub- or superscript it has.
  int32_t RunsSharedString(const std::vector<FormattedTextRun>& runs);
  // SharedString of an object's text without HTML tags, from its lines (made by
  // PrepareRowStrings when it was).
  int32_t PlainSharedString(const IEMObject& object);
  // The items of the row's cells that take PlainSharedString, made and hashed before the
  // cells are written, their slots in the table prefetched together.
  void PrepareRowStrings(IEMatrix& m, int32_t row);
  bool WriteDrawing(const Map& map, std::vector<PlacedPicture>& pictures);
  void FinishPackage();
  String PageWord() const;
  void Release();

  std::unique_ptr<IEMatrix> matrix_;
  std::unique_ptr<OOXMLPackage> package_;
  core::Stream* contentTypes_ = nullptr;
  core::Stream* workbook_ = nullptr;
  core::Stream* styles_ = nullptr;
  core::Stream* sharedStrings_ = nullptr;
  core::Stream* workbookRels_ = nullptr;
  sheet::XlsxExportStyles styleSheet_;
  // The shared strings. A plain text's item is held without the wrapper all of them
  // share, after a mark FinishPackage writes as the wrapper.
  Utf8ItemList strings_;
  std::string stringItem_;
  struct RowItem {
    const IEMObject* Object;
    size_t Begin, Size;
    uint64_t Hash;
  };
  std::vector<RowItem> rowItems_;  // PrepareRowStrings' items, in rowBytes_
  std::string rowBytes_;
  size_t nextRowItem_ = 0;
  String cellText_;
  std::unordered_set<String> mediaExtensions_;
  std::unordered_set<String> sheetNames_;
  std::vector<Bounds> bounds_;
  int64_t stringsCount_ = 0;
  int32_t previousNumFmtsCount_ = 0;
  Map lastPage_;
  std::vector<TextWatermark> watermarks_;
};

// The localized texts of the XLSX export.
void RegisterXLSXExportMessages();

}  // namespace qv::report
