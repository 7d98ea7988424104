// The export filter base: the registry, the calling order, the shared helpers and the
// common start and finish of the file formats.
#include "olap/export/export_filter.h"

#include <cmath>

#include "core/atomic_file_stream.h"
#include "core/date_time.h"
#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/source_holder.h"
#include "olap/export/export_options.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/slice.h"
#include "platform/storage/xml_writer.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/shell_open.h"

namespace qv::olap {

// Drives one export through a fixed sequence and gives the file formats their shared parts. The
// two grid functions load a filter with its source, styles and row handlers, then PerformExport
// runs the dialog step and RunExport calls Start, Run and Finish. ExportOutput holds the target
// between Start and Finish: a file or the caller's stream. Slice, cube and column list hang
// together, since setting a slice replaces the cube and setting a cube empties the columns. The
// registry is a function-local static, built when first asked for.
ExportFilterCollection& ExportFilters() {
  static ExportFilterCollection registry;
  return registry;
}

// A null or already listed filter is ignored, so a filter appears at most once and keeps its first
// place.
void ExportFilterCollection::Register(CustomExportFilter* filter) {
  if (!filter) return;
  for (CustomExportFilter* f : items_)
    if (f == filter) return;
  items_.push_back(filter);
}

void ExportFilterCollection::Unregister(CustomExportFilter* filter) {
  std::erase(items_, filter);
}

CustomExportFilter::CustomExportFilter(platform::components::Component* owner) : Component(owner) {
  // The pointer enters the registry before the derived class is constructed, so nothing may call
  // the filter's virtual methods from there until construction is over.
  ExportFilters().Register(this);
}

CustomExportFilter::CustomExportFilter(NoRegister) : Component(nullptr), noRegister_(true) {}

CustomExportFilter::~CustomExportFilter() {
  // The registry holds bare pointers, so a registered filter has to leave it before its memory
  // goes.
  if (!noRegister_) ExportFilters().Unregister(this);
}

void CustomExportFilter::SetSlice(Slice* slice) {
  slice_ = slice;
  // A null slice clears the cube too, so a caller wanting a cube without a slice must call
  // SetSlice(nullptr) first and SetCube after it.
  SetCube(slice ? slice->GetCube() : nullptr);
}

void CustomExportFilter::SetCube(olap::Cube* cube) {
  cube_ = cube;
  // The columns refer to fields of the cube they were filled from and must not outlive the change
  // of cube.
  columns_.Clear();
}

void CustomExportFilter::GetMeasureCellStyle(const MeasureCell& cell,
                                             CustomThemeStyle& style) const {
  const bool total = cell.IsTotal || cell.IsGrandTotal;
  style.Assign(styles_.Style(total ? SliceGridStyle::DataCellsTotals : SliceGridStyle::DataCells));
}

// The time is stamped before the dialog opens. Calling RunExport directly skips both the stamp and
// the dialog.
bool CustomExportFilter::PerformExport() {
  CreationTime = core::DateTimeNow();
  if (ShowDialog && ShowModal() != ModalResult::mrOk) return false;
  RunExport();
  return true;
}

void CustomExportFilter::RunExport() {
  // The handler runs before Start, so it can still change FileName, Stream or the options that
  // Start reads. When Start declines, neither progress nor Finish follows.
  if (OnBeginExport) OnBeginExport(*this);
  if (!Start()) return;
  // Decided once, so that the progress start and stop stay paired even if ShowProgress changes
  // during Run.
  const bool progress = ShowProgress && cube_;
  if (progress) cube_->InternalOnProgressStart(ProgressType::olpExporting);
  try {
    Run();
  } catch (...) {
    if (progress) cube_->InternalOnProgressStop(ProgressType::olpExporting);
    Finish(false);
    throw;
  }
  if (progress) cube_->InternalOnProgressStop(ProgressType::olpExporting);
  // This call stands outside the try, so an exception thrown while finishing does not lead to a
  // second Finish(false).
  Finish(true);
}

void CustomExportFilter::PrepareSaveDialog(platform::ui::SaveDialogRequest& dialog) {
  dialog.FileName = FileName;
  dialog.Filter = FilterDesc;
  dialog.DefaultExt = DefaultExt;
  if (!DefaultPath.empty()) dialog.InitialDir = DefaultPath;
  // The handler comes last and can override each value set above.
  if (OnPrepareSaveDialog) OnPrepareSaveDialog(*this, dialog);
}

ModalResult CustomExportFilter::ShowOptionsDialog(
    core::StringView caption, const OptionsPage& load,
    const std::function<void(const ExportOptions& options)>& store) {
  if (Stream) return ModalResult::mrOk;
  platform::ui::SaveDialogRequest save;
  // The save request is filled before the options are shown, so what `store` changes in the filter
  // no longer reaches the save dialog.
  PrepareSaveDialog(save);
  ExportOptions options(caption);
  load(options, options.AddPage(u"Export"));
  if (!ShowExportOptions(options)) return ModalResult::mrCancel;
  // The options are stored before the save dialog runs: cancelling that dialog keeps them and
  // leaves only FileName unchanged.
  store(options);
  // The platform's save dialog always asks before replacing a file, so nothing is lost
  // unasked whatever OverwritePrompt says.
  String chosen;
  if (!platform::ui::ExecuteSaveDialog(save, chosen)) return ModalResult::mrCancel;
  FileName = chosen;
  return ModalResult::mrOk;
}

ModalResult CustomExportFilter::ShowOpenAndRepeatOptions(core::StringView caption,
                                                         bool& openAfterExport, bool& repeatValues,
                                                         const std::function<void()>& confirmed) {
  return ShowOptionsDialog(
      caption,
      [&](ExportOptions& d, ExportOptionsPage& page) {
        d.AddCheckBox(page, u"Open after export", openAfterExport);
        d.AddCheckBox(page, u"Repeat axes values", repeatValues).Enabled = GetSlice() != nullptr;
      },
      [&](const ExportOptions& d) {
        // The caption is the lookup key. It must match the text given to AddCheckBox exactly, or
        // the option reads as false.
        openAfterExport = d.Checked(u"Open after export");
        repeatValues = d.Checked(u"Repeat axes values");
        if (confirmed) confirmed();
      });
}

void CustomExportFilter::DoProgress(int32_t position) {
  if (ShowProgress && cube_) cube_->InternalOnProgress(ProgressType::olpExporting, position);
}

CubeDataColumns& CustomExportFilter::GetCubeColumns() {
  // A handler takes the place of the cube's own columns. With neither handler nor cube, the list
  // is returned as it stands.
  if (OnGetCubeColumns)
    OnGetCubeColumns(*this, columns_);
  else if (cube_)
    columns_.Update(cube_);
  return columns_;
}

int32_t CustomExportFilter::GetCubeRowCount() {
  // An absent or inactive cube counts as 0 rows. The handler receives this count as its starting
  // value and may replace it.
  int32_t count = cube_ && cube_->Active() ? cube_->SourceHolder().RecordsCount() : 0;
  if (OnGetCubeRowCount) OnGetCubeRowCount(*this, count);
  return count;
}

int32_t CustomExportFilter::GetCubeRowIndex(int32_t row) {
  int32_t record = row;
  if (OnGetCubeRowIndex) OnGetCubeRowIndex(*this, row, record);
  return record;
}

String CustomExportFilter::GetTitle(ExportTitle title) {
  const String caption = cube_ ? cube_->Caption() : String();
  String text;
  switch (title) {
    case ExportTitle::rtReportHeader:
      text = u"VadeVavo Export";
      break;
    case ExportTitle::rtWorksheet:
      text = caption.empty() ? String(u"Cube data") : caption;
      break;
    case ExportTitle::rtDataHeader:
      text = caption.empty() ? String(u"Report Data") : caption;
      break;
  }
  if (OnGetTitle) OnGetTitle(*this, title, text);
  return text;
}

// ---- the common start and finish

bool ExportOutput::Open(CustomExportFilter& filter) {
  Close();
  if (filter.FileName.empty() && !filter.Stream) return false;
  // Only a name without a slash is moved into DefaultPath: "a.html" with "/tmp/out" becomes
  // "/tmp/out/a.html". The result is written back to the filter, and as it now contains a slash,
  // the next export does not prefix it again.
  if (!filter.FileName.empty() && filter.FileName.find(u'/') == String::npos &&
      !filter.DefaultPath.empty()) {
    String folder = filter.DefaultPath;
    if (folder.back() != u'/') folder += u'/';
    filter.FileName = folder + filter.FileName;
  }
  if (filter.Stream) {
    stream_ = filter.Stream;
    return true;
  }
  file_ = std::make_unique<core::AtomicFileStream>(filter.FileName);
  stream_ = file_.get();
  return true;
}

void ExportOutput::Commit() {
  // For the caller's stream file_ is null, the cast yields null, and nothing happens.
  if (auto* file = dynamic_cast<core::AtomicFileStream*>(file_.get())) file->Commit();
}

void ExportOutput::Close() {
  file_.reset();  // an uncommitted file is dropped, the previous one kept
  stream_ = nullptr;
}

void ExportOutput::CloseAndOpen(bool openFile, const String& fileName) {
  // Read before Close, which resets file_ and would make OwnsFile false.
  const bool ownFile = OwnsFile();
  Close();
  if (openFile && ownFile) platform::ui::ShellOpen(fileName);
}

bool SliceGridExport(CustomExportFilter* filter, Slice& slice, const CustomThemeStyles& styles,
                     int32_t pixelsPerInch) {
  if (!filter) return false;
  filter->SetSlice(&slice);
  // The styles are assigned afresh on each call, so the scaling below starts from the caller's
  // sizes and does not build up over repeated exports.
  filter->SetStyles(styles);
  if (pixelsPerInch > 0 && pixelsPerInch != 96)
    for (int32_t i = 0; i < filter->Styles().Count(); ++i) {
      CustomThemeStyle& style = filter->Styles().Style(i);
      ThemeFont font = style.Font();
      if (font.Size <= 0) continue;
      // Size 10 at 144 dpi becomes 15, and size 11 at 120 dpi gives 13.75, rounded to 14.
      font.Size =
          static_cast<int32_t>(std::lround(static_cast<double>(font.Size) * pixelsPerInch / 96.0));
      style.SetFont(font);
    }
  return filter->PerformExport();
}

bool CubeGridExport(CustomExportFilter* filter, olap::Cube& cube, const CustomThemeStyles& styles,
                    const CubeGridRows& rows) {
  if (!filter) return false;
  filter->SetSlice(nullptr);
  filter->SetCube(&cube);
  filter->SetStyles(styles);
  // Handlers from an earlier export would otherwise stay in force wherever `rows` leaves a
  // function empty. The lambdas below hold copies of the functions, so `rows` itself need not
  // outlive this call.
  filter->OnGetCubeRowCount = nullptr;
  filter->OnGetCubeRowIndex = nullptr;
  filter->OnGetCubeColumns = nullptr;
  if (rows.RowCount)
    filter->OnGetCubeRowCount = [f = rows.RowCount](CustomExportFilter&, int32_t& count) {
      count = f();
    };
  if (rows.RowIndex)
    filter->OnGetCubeRowIndex = [f = rows.RowIndex](CustomExportFilter&, int32_t row,
                                                    int32_t& record) { record = f(row); };
  if (rows.Columns)
    filter->OnGetCubeColumns = [f = rows.Columns](CustomExportFilter&, CubeDataColumns& columns) {
      f(columns);
    };
  return filter->PerformExport();
}

String ExportColumnCaption(const CommonField& field) {
  return field.CubeFieldDisplayLabel().empty() ? field.CubeFieldName()
                                               : field.CubeFieldDisplayLabel();
}

String ExportNumberText(double value, char16_t decimalSeparator) {
  // Fifteen digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
  return core::FloatToStr(value, decimalSeparator, 15);
}

bool ExportValueIsNumber(const core::Variant& value, double& number) {
  // Dates are turned away here so that they are exported as their caption and not as a bare
  // number.
  if (!value.IsNumeric() || value.Type() == core::VariantType::Date) return false;
  return value.TryAsDouble(number);
}

std::string ExportMarkupText(const String& text) {
  // The platform's escaping of element text (tabs and line feeds as they stand, a carriage
  // return as a reference, so that a reader's line-end normalisation keeps it), with the
  // double quote as an entity too, as these exports have always written it.
  std::string out;
  out.reserve(text.size());
  const core::StringView all(text);
  size_t from = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] != u'"') continue;
    // Writes the run before the quote. For a"b the first run is "a", then comes the entity, and
    // the call after the loop adds "b".
    platform::storage::AppendXmlEscaped(out, all.substr(from, i - from));
    out += "&quot;";
    from = i + 1;
  }
  platform::storage::AppendXmlEscaped(out, all.substr(from));
  return out;
}

}  // namespace qv::olap
