// The base of the slice and cube file exports: the options every format shares, the
// calling order of an export, the process-wide registry of filters, and the helpers the
// formats use (the cube's columns and rows, titles, the style of a measure cell, progress).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/strings.h"
#include "olap/cube/component.h"
#include "olap/cube/record_views.h"
#include "olap/slice/theme_styles.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::ui {
struct SaveDialogRequest;
}  // namespace qv::platform::ui

namespace qv::olap {

class CommonField;
class Cube;
class Slice;
struct MeasureCell;

enum class ExportTitle : uint8_t { rtReportHeader, rtWorksheet, rtDataHeader };

enum class ModalResult : int32_t { mrNone = 0, mrOk = 1, mrCancel = 2 };

class CustomExportFilter;
class ExportOptions;
struct ExportOptionsPage;

using ExportTitleEvent =
    std::function<void(CustomExportFilter& sender, ExportTitle title, String& value)>;
using ExportGetCubeRowCountEvent = std::function<void(CustomExportFilter& sender, int32_t& value)>;
using ExportGetCubeRowIndexEvent =
    std::function<void(CustomExportFilter& sender, int32_t row, int32_t& record)>;
using ExportGetCubeColumnsEvent =
    std::function<void(CustomExportFilter& sender, CubeDataColumns& columns)>;
using PrepareSaveDialogEvent =
    std::function<void(CustomExportFilter& sender, platform::ui::SaveDialogRequest& dialog)>;

class CustomExportFilter : public Component {
 public:
  explicit CustomExportFilter(platform::components::Component* owner = nullptr);
  ~CustomExportFilter() override;
  core::String ClassName() const override { return u"TolCustomExportFilter"; }

  // Made outside the registry (for one export of a host of its own).
  struct NoRegister {};
  explicit CustomExportFilter(NoRegister);

  // ---- source and styles
  Slice* GetSlice() const { return slice_; }
  // Also sets the cube to the slice's (none for none).
  void SetSlice(Slice* slice);
  olap::Cube* GetCube() const { return cube_; }
  // Clears the column list.
  void SetCube(olap::Cube* cube);
  const CustomThemeStyles& Styles() const { return styles_; }
  CustomThemeStyles& Styles() { return styles_; }
  void SetStyles(const CustomThemeStyles& styles) { styles_.Assign(styles); }

  // ---- options
  bool ShowDialog = true;
  String FileName;
  String DefaultPath;
  bool ShowProgress = true;
  bool OverwritePrompt = false;
  // When set, the export writes here: no file is opened and no dialog shown.
  core::Stream* Stream = nullptr;
  String DefaultExt;
  String FilterDesc;
  double CreationTime = 0;
  NotifyEvent OnBeginExport;
  ExportTitleEvent OnGetTitle;
  ExportGetCubeRowCountEvent OnGetCubeRowCount;
  ExportGetCubeRowIndexEvent OnGetCubeRowIndex;
  ExportGetCubeColumnsEvent OnGetCubeColumns;
  PrepareSaveDialogEvent OnPrepareSaveDialog;

  // ---- the format's part
  virtual String GetExportType() const { return {}; }
  virtual String GetDescription() const { return {}; }
  virtual ModalResult ShowModal() { return ModalResult::mrOk; }
  virtual bool Start() { return true; }
  virtual void Run() {}
  // Runs also after a failed Run; `completed` tells which.
  virtual void Finish(bool completed) { (void)completed; }
  // The data cells' style (index 5), or the totals' (11) for a total or grand total.
  virtual void GetMeasureCellStyle(const MeasureCell& cell, CustomThemeStyle& style) const;

  // ---- the export
  // False when the dialog was cancelled; true otherwise (also when Start declined). An
  // exception from Run travels on after the progress stop and Finish.
  bool PerformExport();
  void RunExport();
  void DoProgress(int32_t position);

  // The save dialog's file name, filter, extension and folder from the options, then
  // OnPrepareSaveDialog.
  void PrepareSaveDialog(platform::ui::SaveDialogRequest& dialog);

  // ---- helpers
  CubeDataColumns& GetCubeColumns();
  int32_t GetCubeRowCount();
  int32_t GetCubeRowIndex(int32_t row);
  String GetTitle(ExportTitle title);
  // The scratch style the formats fill per cell.
  CustomThemeStyle& DrawStyle() { return drawStyle_; }
  bool Registered() const { return !noRegister_; }

 protected:
  // The formats' dialog step: OK at once when Stream is set. Otherwise the options
  // (export_options.h) with one page "Export", which `load` fills from the filter's
  // fields; on OK `store` takes them back and the save dialog chooses FileName. Cancel in
  // either gives mrCancel; cancelled options leave the fields as they were.
  using OptionsPage = std::function<void(ExportOptions& options, ExportOptionsPage& page)>;
  ModalResult ShowOptionsDialog(core::StringView caption, const OptionsPage& load,
                                const std::function<void(const ExportOptions& options)>& store);
  // ShowOptionsDialog of "Open after export" and, for a slice, "Repeat axes values";
  // `confirmed` runs when the options are taken.
  ModalResult ShowOpenAndRepeatOptions(core::StringView caption, bool& openAfterExport,
                                       bool& repeatValues,
                                       const std::function<void()>& confirmed = {});

 private:
  Slice* slice_ = nullptr;
  olap::Cube* cube_ = nullptr;
  CustomThemeStyles styles_;
  CubeDataColumns columns_;
  CustomThemeStyle drawStyle_;
  bool noRegister_ = false;
};

// The registry of filters, in the order they were made (filters are not owned).
class ExportFilterCollection {
 public:
  void Register(CustomExportFilter* filter);
  void Unregister(CustomExportFilter* filter);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  CustomExportFilter* GetExportFilterItem(int32_t index) const {
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)] : nullptr;
  }

 private:
  std::vector<CustomExportFilter*> items_;
};
ExportFilterCollection& ExportFilters();

// The common start of the file-writing formats: false without a file name and a stream;
// a bare file name goes into DefaultPath. The output is the caller's stream, or a new
// file written aside and put in place only when the export completes.
class ExportOutput {
 public:
  // Throws the file error when the file cannot be made.
  bool Open(CustomExportFilter& filter);
  core::Stream& Get() { return *stream_; }
  // Puts a written file in place (nothing for the caller's stream); without it the
  // previous file stays.
  void Commit();
  void Close();
  // Close; with `openFile`, a file the output made goes to the desktop's "open" after.
  void CloseAndOpen(bool openFile, const String& fileName);
  bool OwnsFile() const { return file_ != nullptr; }

 private:
  core::Stream* stream_ = nullptr;
  std::unique_ptr<core::Stream> file_;
};

// The slice grid's export: the filter takes the slice and a copy of the grid's styles with
// their fonts scaled from 96 dpi to the grid's resolution, then exports; false for no
// filter or a cancelled dialog.
bool SliceGridExport(CustomExportFilter* filter, Slice& slice, const CustomThemeStyles& styles,
                     int32_t pixelsPerInch);

// What the record grid of a cube tells an export: its row count, the cube record of each
// of its rows, and its visible columns.
struct CubeGridRows {
  std::function<int32_t()> RowCount;
  std::function<int32_t(int32_t row)> RowIndex;
  std::function<void(CubeDataColumns& columns)> Columns;
};
// The record grid's export: no slice, the cube, the styles, and the grid's rows and
// columns in place of the cube's own.
bool CubeGridExport(CustomExportFilter* filter, olap::Cube& cube, const CustomThemeStyles& styles,
                    const CubeGridRows& rows);

// A cube column's title: the field's display label, or its name without one.
String ExportColumnCaption(const CommonField& field);
// General form, up to 15 significant digits, no thousands separator.
String ExportNumberText(double value, char16_t decimalSeparator);
// Whether a value is a number the formats write as one (integer, floating, currency).
bool ExportValueIsNumber(const core::Variant& value, double& number);
// The text in UTF-8 with ampersand, less-than, greater-than and the double quote as
// entities, a carriage return as a reference and characters XML cannot hold replaced:
// element text and attribute values of the HTML, XLSX and ODS exports.
std::string ExportMarkupText(const String& text);

}  // namespace qv::olap
