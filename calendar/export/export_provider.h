// Table-export providers: a hidden workbook of the spreadsheet engine filled cell by cell
// and written by one of its file writers (CSV, HTML, TXT, XLS, XLSX, XML), the registry
// that finds a provider by its export type, and the cell style records providers share.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "calendar/time/scheduler_exception.h"
#include "core/variant.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::text {
class Encoding;
}
namespace qv::platform::graphics {
class Image;
}
namespace qv::sheet {
class SpreadSheetCustomFormat;
class SpreadSheetAreaList;
class SpreadSheetCell;
class SpreadSheetCellStyleHandle;
class SpreadSheetCustomConditionalFormattingRule;
class SpreadSheetSharedImageHandle;
}  // namespace qv::sheet

namespace qv::cal {

// An export type unknown to the registry, or a provider that cannot write.
class ExportDataException : public core::Exception {
 public:
  using core::Exception::Exception;
};

// The export types of the six providers.
inline constexpr int32_t kExportToXLS = 1;
inline constexpr int32_t kExportToHTML = 2;
inline constexpr int32_t kExportToXML = 3;
inline constexpr int32_t kExportToTXT = 4;
inline constexpr int32_t kExportToXLSX = 8;
inline constexpr int32_t kExportToCSV = 9;

// Colours: 0x00BBGGRR; clDefault leaves the default.
inline constexpr uint32_t kExportColorDefault = 0x20000000;

enum class AlignText : uint8_t { catLeft, catCenter, catRight };
enum class AlignTextVert : uint8_t { atvDefault, atvTop, atvCenter, atvBottom };
enum class BrushStyle : uint8_t { cbsClear, cbsSolid };

struct CacheCellBorder {
  bool IsDefault = false;  // absent
  int32_t Width = 1;
  int32_t Color = 0;
  bool operator==(const CacheCellBorder&) const = default;
};

// A cell style as a provider registers it.
struct CacheCellStyle {
  qv::cal::AlignText AlignText = qv::cal::AlignText::catLeft;
  qv::cal::AlignTextVert AlignTextVert = qv::cal::AlignTextVert::atvDefault;
  CacheCellBorder Borders[4];  // left, top, right, bottom
  int32_t BrushBkColor = 0;
  int32_t BrushFgColor = 0;
  qv::cal::BrushStyle BrushStyle = qv::cal::BrushStyle::cbsClear;
  uint8_t FontCharset = 0;
  int32_t FontColor = 0;
  String FontName;
  int32_t FontSize = 8;
  uint8_t FontStyle = 0;  // bold 1, italic 2, underline 4, strike-out 8
  sheet::SpreadSheetCellStyleHandle* Reference = nullptr;
  bool SingleLine = false;
  // Equal in everything but the registered handle.
  bool SameAs(const CacheCellStyle& other) const;
};

// Tahoma 8, centred, thin button-shadow borders, the window colour as background.
const CacheCellStyle& DefaultExportStyle();

// Optional interfaces a caller's handler offers: progress (0 to 100 over the whole export)
// and a look at the workbook just before it is written.
class IExportProgress {
 public:
  virtual ~IExportProgress() = default;
  virtual void OnExportProgress(int32_t percent) = 0;
};
class IExportBeforeSave {
 public:
  virtual ~IExportBeforeSave() = default;
  virtual void OnBeforeSave(sheet::CustomSpreadSheet& workbook) = 0;
};
// Any object; the export asks it for the interfaces above.
class IExportHandler {
 public:
  virtual ~IExportHandler() = default;
};

// Progress over stages: each stage has its steps; the percentage spreads evenly over the
// declared stages.
class ExportProgressHelper {
 public:
  ExportProgressHelper(IExportHandler* handler, int32_t stageCount);
  void BeginStage(int32_t steps);
  void NextStep();
  void SetStep(int32_t step);
  void EndStage();
  int32_t Percent() const { return percent_; }

 private:
  void Report();
  IExportProgress* progress_ = nullptr;
  int32_t stageCount_;
  int32_t stage_ = -1;
  int32_t steps_ = 0;
  int32_t step_ = 0;
  int32_t percent_ = -1;
};

// The hidden workbook: no owner, no view; while generating, one update is open so nothing
// is recalculated or laid out until the export is written.
class SpreadSheetBasedExporter : public sheet::CustomSpreadSheet {
 public:
  SpreadSheetBasedExporter();
  void BeginGenerate();
  void EndGenerate();
  bool IsGenerating() const { return generateCount_ > 0; }

 private:
  int32_t generateCount_ = 0;
};

// Its sheet: packing and row-height work wait while the workbook is generating.
class SpreadSheetBasedExporterTableView : public sheet::SpreadSheetTableView {
 public:
  explicit SpreadSheetBasedExporterTableView(sheet::CustomSpreadSheet* owner)
      : SpreadSheetTableView(owner) {}
  void Pack() override;
  void UpdateRowHeights() override;

 private:
  bool Generating() const;
};

class CustomExportProvider;

// A provider class: its type, its name and how to make one over a stream.
struct ExportProviderClass {
  int32_t (*ExportType)();
  String (*ExportName)();
  std::unique_ptr<CustomExportProvider> (*Create)(core::Stream& stream);
};

class CustomExportProvider {
 public:
  explicit CustomExportProvider(core::Stream& stream) : stream_(&stream) {}
  virtual ~CustomExportProvider() = default;
  CustomExportProvider(const CustomExportProvider&) = delete;
  CustomExportProvider& operator=(const CustomExportProvider&) = delete;
  static int32_t ExportType() { return -1; }
  static String ExportName() { return String(); }

 protected:
  core::Stream& Stream() const { return *stream_; }

 private:
  core::Stream* stream_;
};

// Cell areas: Left and Right are columns, Top and Bottom rows, all inclusive.
using ExportArea = sheet::Area;

// What a layout does with the provider's workbook (columns and rows 0-based).
class IExportProvider {
 public:
  virtual ~IExportProvider() = default;
  virtual void AddFormattingRule(const sheet::SpreadSheetCustomConditionalFormattingRule& rule,
                                 const sheet::SpreadSheetAreaList& areas) = 0;
  virtual void AddRowOutline(int32_t first, int32_t last) = 0;
  // Images of an image list (any object) by index and size, shared once drawn.
  virtual void KeepSharedImage(const void* imageList, int32_t index, int32_t size,
                               sheet::SpreadSheetSharedImageHandle* handle) = 0;
  virtual void FitColumnsAndRows() = 0;
  virtual void WriteOut(ExportProgressHelper* progress, IExportHandler* handler) = 0;
  virtual void FreezeAt(int32_t column, int32_t row) = 0;
  virtual String CellFormatCode(int32_t column, int32_t row) = 0;
  virtual const CacheCellStyle& CellStyleRecordAt(int32_t index) const = 0;
  virtual int32_t AddCellStyleRecord(const CacheCellStyle& style) = 0;
  // A picture over a merged and styled area: fitted to it (two-cell anchor), else centred
  // in it (one-cell anchor, at least one pixel in).
  virtual void PutAreaPicture(const ExportArea& area, int32_t index,
                              const platform::graphics::Image& image, bool fit) = 0;
  virtual void PutAreaPng(const ExportArea& area, int32_t index, const std::vector<uint8_t>& png,
                          bool fit) = 0;
  virtual void PutCellPicture(int32_t column, int32_t row, int32_t index,
                              const platform::graphics::Image& image, bool fit) = 0;
  virtual void StyleCell(int32_t column, int32_t row, int32_t index) = 0;
  virtual void MergeAndStyleArea(const ExportArea& area, int32_t index) = 0;
  virtual void MergeCellArea(int32_t column, int32_t row, int32_t width, int32_t height) = 0;
  // Kind: 0 guessed, 1 number, 2 date-time, 3 rich text.
  virtual void PutCellValue(int32_t column, int32_t row, int32_t kind, StringView displayFormat,
                            const core::Variant& value) = 0;
  virtual void PutCellFormula(int32_t column, int32_t row, char16_t separator,
                              StringView displayFormat, StringView text, bool formula) = 0;
  virtual void PutCellText(int32_t column, int32_t row, StringView text) = 0;
  virtual void SizeColumn(int32_t index, int32_t width) = 0;
  virtual void UseAsDefaultStyle(const CacheCellStyle& style) = 0;
  virtual void ToggleGridLines(bool show) = 0;
  virtual void DeclareTableSize(int32_t columns, int32_t rows) = 0;
  virtual void SizeRow(int32_t index, int32_t height) = 0;
  virtual sheet::SpreadSheetSharedImageHandle* FindSharedImage(const void* imageList, int32_t index,
                                                               int32_t size) = 0;
  virtual bool ExportsPictures() const = 0;
  virtual bool KeepsFormatting() const = 0;
};

class INameExportProvider {
 public:
  virtual ~INameExportProvider() = default;
  virtual void SetSheetCaption(StringView name) = 0;
  virtual void AddNamedRange(StringView name, const ExportArea& area) = 0;
};

class IExportProviderEncoding {
 public:
  virtual ~IExportProviderEncoding() = default;
  virtual void SetTextEncoding(const platform::text::Encoding* encoding) = 0;
};

class IExportWithSeparators {
 public:
  virtual ~IExportWithSeparators() = default;
  virtual void TakeSeparator(StringView text) = 0;
};

// The provider over the hidden workbook; each file type only names its writer and adjusts
// the save.
class ExportProvider : public CustomExportProvider,
                       public IExportProvider,
                       public INameExportProvider {
 public:
  explicit ExportProvider(core::Stream& stream);
  ~ExportProvider() override;

  void AddFormattingRule(const sheet::SpreadSheetCustomConditionalFormattingRule& rule,
                         const sheet::SpreadSheetAreaList& areas) override;
  void AddRowOutline(int32_t first, int32_t last) override;
  void KeepSharedImage(const void* imageList, int32_t index, int32_t size,
                       sheet::SpreadSheetSharedImageHandle* handle) override;
  void FitColumnsAndRows() override;
  void WriteOut(ExportProgressHelper* progress, IExportHandler* handler) override;
  void FreezeAt(int32_t column, int32_t row) override;
  String CellFormatCode(int32_t column, int32_t row) override;
  const CacheCellStyle& CellStyleRecordAt(int32_t index) const override;
  int32_t AddCellStyleRecord(const CacheCellStyle& style) override;
  void PutAreaPicture(const ExportArea& area, int32_t index, const platform::graphics::Image& image,
                      bool fit) override;
  void PutAreaPng(const ExportArea& area, int32_t index, const std::vector<uint8_t>& png,
                  bool fit) override;
  void PutCellPicture(int32_t column, int32_t row, int32_t index,
                      const platform::graphics::Image& image, bool fit) override;
  void StyleCell(int32_t column, int32_t row, int32_t index) override;
  void MergeAndStyleArea(const ExportArea& area, int32_t index) override;
  void MergeCellArea(int32_t column, int32_t row, int32_t width, int32_t height) override;
  void PutCellValue(int32_t column, int32_t row, int32_t kind, StringView displayFormat,
                    const core::Variant& value) override;
  void PutCellFormula(int32_t column, int32_t row, char16_t separator, StringView displayFormat,
                      StringView text, bool formula) override;
  void PutCellText(int32_t column, int32_t row, StringView text) override;
  void SizeColumn(int32_t index, int32_t width) override;
  void UseAsDefaultStyle(const CacheCellStyle& style) override;
  void ToggleGridLines(bool show) override;
  void DeclareTableSize(int32_t, int32_t) override {}
  void SizeRow(int32_t index, int32_t height) override;
  sheet::SpreadSheetSharedImageHandle* FindSharedImage(const void* imageList, int32_t index,
                                                       int32_t size) override;
  bool ExportsPictures() const override { return true; }
  bool KeepsFormatting() const override { return true; }

  void SetSheetCaption(StringView name) override;
  void AddNamedRange(StringView name, const ExportArea& area) override;

  int32_t StyleCount() const { return static_cast<int32_t>(styles_.size()); }
  SpreadSheetBasedExporter& SpreadSheet() { return *spreadSheet_; }
  sheet::SpreadSheetTableView& TableView() { return *tableView_; }

 protected:
  virtual const sheet::SpreadSheetCustomFormat& GetFormat() const = 0;
  virtual bool CellAutoHeight() const { return false; }
  // Saves the workbook with the provider's writer.
  virtual void Save();
  sheet::SpreadSheetDataAlignVert DefaultAlignVert() const { return defaultAlignVert_; }
  void SetDefaultAlignVert(sheet::SpreadSheetDataAlignVert v) { defaultAlignVert_ = v; }

 private:
  sheet::SpreadSheetCellStyleHandle* BuildStyle(const CacheCellStyle& style);
  void SetCellFormat(sheet::SpreadSheetCell& cell, const String& code);
  const String& DefaultDateTimeFormat(double value);
  String defaultDateTimeFormats_[3];
  bool defaultDateTimeFormatsReady_[3] = {false, false, false};
  struct FormattedStyle {
    sheet::SpreadSheetCellStyleHandle* Base;
    sheet::SpreadSheetCellStyleHandle* Shared;
  };
  // Held (one reference each) until the provider goes.
  std::map<std::pair<const void*, String>, FormattedStyle> formattedStyles_;
  std::map<std::tuple<const void*, int32_t, int32_t>, sheet::SpreadSheetSharedImageHandle*>
      sharedImages_;
  std::unique_ptr<SpreadSheetBasedExporter> spreadSheet_;
  sheet::SpreadSheetTableView* tableView_ = nullptr;
  std::vector<CacheCellStyle> styles_;
  sheet::SpreadSheetDataAlignVert defaultAlignVert_;
  ExportProgressHelper* progressHelper_ = nullptr;
};

class ExportToXLSProvider final : public ExportProvider {
 public:
  using ExportProvider::ExportProvider;
  static int32_t ExportType() { return kExportToXLS; }
  static String ExportName();
  static const ExportProviderClass& Class();

 protected:
  const sheet::SpreadSheetCustomFormat& GetFormat() const override;
};

class ExportToHTMLProvider final : public ExportProvider {
 public:
  explicit ExportToHTMLProvider(core::Stream& stream);
  static int32_t ExportType() { return kExportToHTML; }
  static String ExportName();
  static const ExportProviderClass& Class();

 protected:
  const sheet::SpreadSheetCustomFormat& GetFormat() const override;
  bool CellAutoHeight() const override { return true; }
  void Save() override;
};

class ExportToXMLProvider final : public ExportProvider {
 public:
  explicit ExportToXMLProvider(core::Stream& stream);
  static int32_t ExportType() { return kExportToXML; }
  static String ExportName();
  static const ExportProviderClass& Class();

 protected:
  const sheet::SpreadSheetCustomFormat& GetFormat() const override;
};

class ExportToTXTProvider final : public ExportProvider,
                                  public IExportProviderEncoding,
                                  public IExportWithSeparators {
 public:
  explicit ExportToTXTProvider(core::Stream& stream);
  static int32_t ExportType() { return kExportToTXT; }
  static String ExportName();
  static const ExportProviderClass& Class();
  bool ExportsPictures() const override { return false; }
  bool KeepsFormatting() const override { return false; }
  void SetTextEncoding(const platform::text::Encoding* encoding) override;
  void TakeSeparator(StringView text) override;

 protected:
  const sheet::SpreadSheetCustomFormat& GetFormat() const override;
  void Save() override;

 private:
  const platform::text::Encoding* encoding_ = nullptr;
  String beginString_, endString_, separator_;
  int32_t separatorIndex_ = 0;
};

class ExportToXLSXProvider final : public ExportProvider {
 public:
  using ExportProvider::ExportProvider;
  static int32_t ExportType() { return kExportToXLSX; }
  static String ExportName();
  static const ExportProviderClass& Class();

 protected:
  const sheet::SpreadSheetCustomFormat& GetFormat() const override;
};

class ExportToCSVProvider final : public ExportProvider,
                                  public IExportProviderEncoding,
                                  public IExportWithSeparators {
 public:
  using ExportProvider::ExportProvider;
  static int32_t ExportType() { return kExportToCSV; }
  static String ExportName();
  static const ExportProviderClass& Class();
  bool KeepsFormatting() const override { return false; }
  void SetTextEncoding(const platform::text::Encoding* encoding) override { encoding_ = encoding; }
  void TakeSeparator(StringView text) override;

 protected:
  const sheet::SpreadSheetCustomFormat& GetFormat() const override;
  void Save() override;

 private:
  const platform::text::Encoding* encoding_ = nullptr;
  char16_t separator_ = 0;
  int32_t separatorIndex_ = 0;
};

// The registry: the six providers are registered on first use, in the order CSV, HTML,
// TXT, XLS, XLSX, XML.
class Export {
 public:
  // Ignores null; false for a class, or a type, registered already.
  static bool RegisterProviderClass(const ExportProviderClass* cls);
  // A new provider of the first class registered for the type; "Unsupported export type: %d".
  static std::unique_ptr<CustomExportProvider> Provider(int32_t exportType, core::Stream& stream);
  static void SupportTypes(const std::function<void(int32_t)>& callback);
  static void SupportExportTypes(const std::function<void(int32_t, const String&)>& callback);
};

}  // namespace qv::cal
