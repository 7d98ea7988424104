// The export filter base: settings, file names, the default transport, the run hooks
// and the settings helper with its table of older setting names.
#include "reports/model/template/export_filter.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "core/date_time.h"
#include "core/file_utils.h"
#include "core/strings.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/text_functions.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"

namespace qv::report {

namespace {

// Runs exports of prepared pages and keeps what the filters share: a mutex-guarded list of
// registered filters, their published properties and a helper that reads and writes settings by
// name. ExportPreparedPages drives one run: it settles the dialog, the transport, the file name
// and the page range, then calls DoStart, the page loop and finally DoFinish or DoAbort. A failure
// reaches it as an exception or through the filter's failed flag, and either one makes it discard
// the transport's streams. Clean-up sits in small local structs whose destructors run on every way
// out, so their order of declaration matters.
struct ExportFilterRegistry {
  std::mutex Mutex;
  std::vector<CustomExportFilter*> Filters;
};

ExportFilterRegistry& ExportFilterList() {
  // Created on first use, so a filter constructed during static initialisation already finds the
  // registry ready.
  static ExportFilterRegistry registry;
  return registry;
}

// Older setting names and the settings they stand for now.
struct ExportLegacyName {
  const char16_t* Old;
  const char16_t* Current;
};
// The old names are in lower case because SetProp lowers a name before comparing it.
constexpr ExportLegacyName kExportLegacyNames[] = {
    {u"allinonefolder", u"picsinsamefolder"},
    {u"quality", u"jpegquality"},
    {u"pictures", u"exportpictures"},
    {u"splitrowscount", u"rowscount"},
    {u"styles", u"exportstyles"},
    {u"continuous", u"suppresspageheadersfooters"},
    {u"pagebreaks", u"exportpagebreaks"},
    {u"picsformat", u"picturetype"},
};

// The number of a picture format name for "picturetype".
String ExportPictureTypeNumber(StringView format) {
  // The position in the table is the number: `jpeg` gives "2".
  constexpr const char16_t* kFormats[] = {u"png", u"bmp", u"jpeg", u"gif", u"emf"};
  for (size_t i = 0; i < std::size(kFormats); ++i)
    if (format == kFormats[i]) return core::IntToStr(static_cast<int64_t>(i));
  // An unknown name gets the number just past the table's last entry.
  return u"5";
}

std::vector<platform::components::PropertyInfo> ExportFilterProperties() {
  using F = CustomExportFilter;
  platform::components::PropertyTable<F> t;
  t.Boolean(u"ShowDialog", &F::ShowDialog, &F::SetShowDialog)
      .Default(1)
      .String(u"FileName", &F::FileName, &F::SetFileName)
      .Boolean(
          u"ExportNotPrintable", [](const F& f) { return f.ExportNotPrintable; },
          [](F& f, bool v) { f.ExportNotPrintable = v; })
      .Default(0)
      .Boolean(
          u"UseFileCache", [](const F& f) { return f.UseFileCache; },
          [](F& f, bool v) { f.UseFileCache = v; })
      .Default(1)
      .String(
          u"DefaultPath", [](const F& f) { return f.DefaultPath; },
          [](F& f, const String& v) { f.DefaultPath = v; })
      .Boolean(
          u"ShowProgress", [](const F& f) { return f.ShowProgress; },
          [](F& f, bool v) { f.ShowProgress = v; })
      .Default(1)
      .Boolean(
          u"OverwritePrompt", [](const F& f) { return f.OverwritePrompt; },
          [](F& f, bool v) { f.OverwritePrompt = v; })
      .Default(0)
      .Float(
          u"CreationTime", [](const F& f) { return f.CreationTime; },
          [](F& f, double v) { f.CreationTime = v; }, platform::components::FloatType::Double)
      .Boolean(
          u"DataOnly", [](const F& f) { return f.DataOnly; }, [](F& f, bool v) { f.DataOnly = v; })
      .Default(0)
      .Method(u"OnBeforeExport")
      .Method(u"OnBeginExport");
  return t.Take();
}

}  // namespace

// Returns a copy made under the lock, so a caller can walk it while other filters register. The
// pointers are not owned and are valid only as long as their filters live.
std::vector<CustomExportFilter*> ExportFilters() {
  std::lock_guard lock(ExportFilterList().Mutex);
  return ExportFilterList().Filters;
}

namespace {
std::atomic<CustomExportFilter*>& DotMatrixPrintFilterSlot() {
  static std::atomic<CustomExportFilter*> filter{nullptr};
  return filter;
}
}  // namespace

CustomExportFilter* DotMatrixPrintFilter() {
  return DotMatrixPrintFilterSlot().load();
}

void SetDotMatrixPrintFilter(CustomExportFilter* filter) {
  DotMatrixPrintFilterSlot().store(filter);
}

const platform::components::ClassInfo& CustomExportFilter::StaticClassInfo() {
  static const platform::components::ClassInfo info(
      u"TrpCustomExportFilter", &platform::components::Component::StaticClassInfo(),
      ExportFilterProperties());
  return info;
}

CustomExportFilter::CustomExportFilter(platform::components::Component* owner)
    : platform::components::Component(owner), registered_(true) {
  std::lock_guard lock(ExportFilterList().Mutex);
  ExportFilterList().Filters.push_back(this);
}

// Leaves the filter out of the shared list; the destructor then skips the list as well.
CustomExportFilter::CustomExportFilter(NoRegister) : platform::components::Component(nullptr) {}

CustomExportFilter::~CustomExportFilter() {
  if (registered_) {
    std::lock_guard lock(ExportFilterList().Mutex);
    auto& list = ExportFilterList().Filters;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

// Without an extension set explicitly, it follows the export type: `txt` gives `.txt`.
String CustomExportFilter::DefaultExt() const {
  return defaultExtSet_ ? defaultExt_ : u"." + GetExportType(ExportType::fretExportType);
}

// True only when both dialogs are on. With just one of them set it reads false, and writing that
// false back through SetShowDialog turns the other one off too.
bool CustomExportFilter::ShowDialog() const {
  return dialogOptions_.Has(ExportDialogOption::doShowExportSettings) &&
         dialogOptions_.Has(ExportDialogOption::doShowSaveDialog);
}

void CustomExportFilter::SetShowDialog(bool on) {
  dialogOptions_ = on ? ExportDialogOptions{ExportDialogOption::doShowExportSettings,
                                            ExportDialogOption::doShowSaveDialog}
                      : ExportDialogOptions{};
}

void CustomExportFilter::SetFileName(const String& name) {
  fileName_ = name;
  // Passes the name on to an assigned transport only; the default transport is not touched here.
  if (ioTransport_) {
    ioTransport_->SetBasePath(core::ExtractFilePath(name));
    ioTransport_->SetFileName(name);
  }
}

// The save dialog's transport is used only when that dialog is wanted, the export is not a slave
// of another and no stream receives the output. If no dialog transport is registered, the plain
// default one is taken.
std::unique_ptr<CustomIOTransport> CustomExportFilter::CreateDefaultIOTransport() {
  if (dialogOptions_.Has(ExportDialogOption::doShowSaveDialog) && !SlaveExport && !Stream)
    if (IOTransportFactory dialog = DialogIOTransportClass()) return dialog();
  return DefaultIOTransportClass()();
}

CustomIOTransport& CustomExportFilter::DefaultIOTransport() {
  // The choice between dialog and plain transport is made once, on first use, and then kept. Later
  // changes to the dialog options have no effect until SetDefaultIOTransport(nullptr) drops it.
  if (!defaultTransport_) defaultTransport_ = CreateDefaultIOTransport();
  return *defaultTransport_;
}

void CustomExportFilter::SetDefaultIOTransport(std::unique_ptr<CustomIOTransport> transport) {
  defaultTransport_ = std::move(transport);
}

void CustomExportFilter::PrepareFileName() {
  // A slave export without a name gets one in the temporary folder. A report file `sales.rep` and
  // the extension `.pdf` give `sales.pdf` there; a report without a file name gets a generated
  // one.
  if (SlaveExport && fileName_.empty()) {
    const String reportFile = report_ ? report_->FileName() : String();
    if (!reportFile.empty())
      fileName_ =
          core::ChangeFileExt(core::IncludeTrailingPathDelimiter(foundation::GetTempPath()) +
                                  core::ExtractFileName(reportFile),
                              DefaultExt());
    else
      fileName_ =
          core::ChangeFileExt(foundation::GetTempFileName(foundation::GetTempPath()), DefaultExt());
    CustomIOTransport& transport = ioTransport_ ? *ioTransport_ : DefaultIOTransport();
    transport.SetBasePath(core::ExtractFilePath(fileName_));
  }
  // DefaultPath applies to a bare name only: `out.pdf` is placed in that folder, while a name that
  // already has a path stays as it is.
  if (!fileName_.empty() && core::ExtractFilePath(fileName_).empty() && !DefaultPath.empty())
    fileName_ = core::IncludeTrailingPathDelimiter(DefaultPath) + fileName_;
}

bool CustomExportFilter::DoStart() {
  // The map and the file name are set up before Start, so the filter's own start code can rely on
  // both.
  if (CalculatePictureHash && NeedPictureHashMap())
    pictureHashMap_ = std::make_unique<std::unordered_map<std::string, int32_t>>();
  PrepareFileName();
  return Start();
}

void CustomExportFilter::DoFinish() {
  pictureHashMap_.reset();
  Finish();
  // Skipped after ReportFailure, including a failure reported inside Finish.
  if (!failed_) AfterFinish();
}

void CustomExportFilter::DoAbort() {
  pictureHashMap_.reset();
}

void CustomExportFilter::ReportFailure(const String& message) {
  // Set before the report is tested, so the run counts as failed even when there is no report to
  // record the message.
  failed_ = true;
  if (!report_) return;
  report_->AddError(message);
  foundation::ReportError(message, report_->GetEngineOptions().NewSilentMode);
}

// Records that something was left out without marking the export as failed. In ReThrow mode the
// message is just added to the report's errors and ReportError is not called.
void CustomExportFilter::ReportLeftOut(const String& message) {
  if (!report_) return;
  report_->AddError(message);
  const foundation::SilentMode mode = report_->GetEngineOptions().NewSilentMode;
  if (mode != foundation::SilentMode::ReThrow) foundation::ReportError(message, mode);
}

std::unique_ptr<CustomRTTIExportHelper> CustomExportFilter::CreateRTTIHelper() {
  return std::make_unique<CustomRTTIExportHelper>(*this);
}

CustomRTTIExportHelper& CustomExportFilter::GetRTTIHelper() {
  if (!rttiHelper_) rttiHelper_ = CreateRTTIHelper();
  return *rttiHelper_;
}

// ---- settings helper ----

String CustomRTTIExportHelper::ReadProp(const String& name) {
  // Enumerations come back as their names, other ordinals as digits, and floats with a point
  // whatever the user's locale. An unknown property and an unsupported kind both give an empty
  // text, which cannot be told from an empty setting.
  const platform::components::PropertyInfo* p = filter_.GetClassInfo().FindProperty(name);
  if (!p) return String();
  if (p->IsOrdinal() && p->GetOrdinal) {
    const int64_t v = p->GetOrdinal(filter_);
    if (p->Enum && p->Kind == platform::components::PropertyKind::Enumeration)
      return p->Enum->NameOf(v);
    return core::IntToStr(v);
  }
  if (p->Kind == platform::components::PropertyKind::String && p->GetString)
    return p->GetString(filter_);
  if (p->Kind == platform::components::PropertyKind::Float && p->GetFloat)
    return core::FloatToStr(static_cast<double>(p->GetFloat(filter_)), u'.');
  return String();
}

// The caller's type name decides how the value is converted, and a missing property, setter or
// type is ignored silently. For `number` a text that does not parse becomes 0; for `bool` only
// `yes` gives 1, so `true` gives 0.
void CustomRTTIExportHelper::WriteProp(const String& name, const String& type,
                                       const String& value) {
  const platform::components::PropertyInfo* p = filter_.GetClassInfo().FindProperty(name);
  if (!p) return;
  if (type == u"string") {
    if (p->SetString) p->SetString(filter_, value);
  } else if (type == u"number") {
    if (p->SetOrdinal) p->SetOrdinal(filter_, core::StrToIntDef(value, 0));
  } else if (type == u"bool") {
    if (p->SetOrdinal) p->SetOrdinal(filter_, value == u"yes" ? 1 : 0);
  }
}

bool CustomRTTIExportHelper::GetPropBool(const String& name) {
  const platform::components::PropertyInfo* p = filter_.GetClassInfo().FindProperty(name);
  return p && p->IsOrdinal() && p->GetOrdinal && p->GetOrdinal(filter_) == 1;
}

String CustomRTTIExportHelper::GetPropStr(const String& name) {
  return ReadProp(platform::text::ToLowerBuffer(name));
}

void CustomRTTIExportHelper::SetProp(const String& name, const String& type, const String& value) {
  String n = platform::text::ToLowerBuffer(name);
  const String t = platform::text::ToLowerBuffer(type);
  // Texts keep their letter case (a path differs by it here); only the values compared
  // against names are taken in lower case.
  String v = t == u"string" ? value : platform::text::ToLowerBuffer(value);
  const bool textExport = filter_.GetExportType(ExportType::fretExportType) == u"txt";
  for (const ExportLegacyName& legacy : kExportLegacyNames) {
    if (n != legacy.Old) continue;
    // A text export keeps `pagebreaks` under its own name instead of having it mapped to
    // `exportpagebreaks`.
    if (n == u"pagebreaks" && textExport) break;
    // Must come before the rename, as it tests the old name. `picsformat` with `gif` is written as
    // `picturetype` with "3".
    if (n == u"picsformat") v = ExportPictureTypeNumber(v);
    n = legacy.Current;
    // One rename at most: the new name is not looked up in the table again.
    break;
  }
  WriteProp(n, t, v);
}

// Returns false when the settings dialog is cancelled, the transport does not open or the export
// fails. A run stopped by termination still returns true if its finish succeeds.
bool ExportPreparedPages(CustomPreviewPages& pages, CustomExportFilter& filter,
                         const ExportRunHooks& hooks) {
  report::Report* report = pages.Report();
  filter.CreationTime = core::DateTimeNow();
  filter.SetReport(report);
  // Drops the transport of an earlier run, so that a new one is chosen from the current dialog
  // options.
  filter.SetDefaultIOTransport(nullptr);
  pages.SetPrintCopyNo(1);
  struct CopyNumberBack {
    CustomPreviewPages& Pages;
    ~CopyNumberBack() { Pages.SetPrintCopyNo(0); }
  } copyNumberBack{pages};
  if (filter.OnBeforeExport) filter.OnBeforeExport(filter);
  if (filter.ShowDialogOptions().Has(ExportDialogOption::doShowExportSettings) &&
      filter.ShowModal() != 1) {
    // Done by hand, because the guard that clears the resources does not exist yet at this point.
    filter.ClearResources();
    return false;
  }
  CustomIOTransport& transport =
      filter.IOTransport() ? *filter.IOTransport() : filter.DefaultIOTransport();
  transport.InitFromExport(filter);
  // Closes the transport before the filter's resources are cleared, also when OpenFilter below
  // refuses.
  struct ExportClose {
    CustomIOTransport& Transport;
    CustomExportFilter& Filter;
    ~ExportClose() {
      Transport.CloseFilter();
      Filter.ClearResources();
    }
  } close{transport, filter};
  if (!transport.OpenFilter()) return false;
  // The transport may have settled on another name while opening; the filter must have it before
  // DoStart prepares the file name.
  if (!transport.FileName().empty()) filter.SetFileName(transport.FileName());
  // Page numbers in the text count from 1: preview page index 4 becomes "5". This replaces any
  // range set before.
  if (filter.CurPage) filter.PageNumbers = core::IntToStr(pages.CurPreviewPage + 1);
  if (report) report->SetTerminated(false);
  const int32_t count = pages.Count();
  std::vector<int32_t> range;
  if (core::Trim(filter.PageNumbers).empty()) {
    for (int32_t i = 0; i < count; ++i) range.push_back(i);
  } else {
    platform::components::StringList list;
    foundation::PageRangeToList(filter.PageNumbers, list, count);
    for (int32_t i = 0; i < list.Count(); ++i) {
      // Turns a page number into an index. With 10 pages, "3" gives 2; text that is not a number
      // gives -1 and "12" gives 11, and both are left out.
      const int32_t page = core::StrToIntDef(list.Strings(i), 0) - 1;
      if (page >= 0 && page < count) range.push_back(page);
    }
  }
  // A dot-matrix run prints: the report's print events come before it and after it, also
  // when it fails.
  struct PrintEvents {
    report::Report* R = nullptr;
    ~PrintEvents() {
      if (R && R->OnAfterPrintReport) R->OnAfterPrintReport(*R);
    }
  } printEvents;
  if (report && filter.IsDotMatrixExport()) {
    // Set before OnPrintReport is called, so the closing event follows even if that handler
    // throws. It fires while the transport is still open, as this guard is destroyed before
    // `close`.
    printEvents.R = report;
    if (report->OnPrintReport) report->OnPrintReport(*report);
  }
  if (filter.OnBeginExport) filter.OnBeginExport(filter);
  // Forgets a failure from an earlier run; without this the check after DoStart would stop a
  // repeated export at once.
  filter.ClearFailed();
  bool started = false;
  try {
    started = filter.DoStart();
  } catch (const core::Exception& e) {
    if (report) {
      report->AddError(e.Message());
      report->ShowErrorReport();
    }
  }
  // A start that returned false, threw or reported a failure ends the run here, with neither
  // DoFinish nor DoAbort called.
  if (!started || filter.Failed()) {
    transport.DiscardStreams();
    return false;
  }
  bool result = true;
  auto fail = [&](const String& message) {
    result = false;
    if (report) {
      report->AddError(message);
      report->ShowErrorReport();
    }
  };
  try {
    // Its destructor runs on leaving the try block, before any handler, so AfterPages comes ahead
    // of DoFinish and DoAbort. It is also called when BeforePages throws.
    struct After {
      const ExportRunHooks& Hooks;
      ~After() {
        if (Hooks.AfterPages) Hooks.AfterPages();
      }
    } after{hooks};
    if (hooks.BeforePages) hooks.BeforePages();
    for (size_t at = 0; at < range.size(); ++at) {
      const int32_t index = range[at];
      // Tested between pages. Breaking out leaves `result` true, so the pages exported so far are
      // still finished into a complete output.
      if (filter.Terminated || (report && report->Terminated())) break;
      if (hooks.ExportPage) {
        // The hook replaces the page loop below and also gets the next index, or -1 at the end: a
        // range of 0, 4, 6 gives the calls (0, 4), (4, 6) and (6, -1).
        hooks.ExportPage(index, at + 1 < range.size() ? range[at + 1] : -1);
        continue;
      }
      ReportPage* page = pages.GetPage(index);
      if (!page) continue;
      filter.StartPage(page, index);
      for (int32_t i = 0; i < page->ObjectCount(); ++i) filter.ExportObject(page->ObjectAt(i));
      filter.FinishPage(page, index);
    }
  } catch (const ExportTerminated&) {
    // Termination raised inside a page is not a failure: the flag is reset and the run goes on to
    // DoFinish.
    filter.Terminated = false;
  } catch (const core::Exception& e) {
    fail(e.Message());
  } catch (const std::exception& e) {
    fail(core::U16(e.what()));
  }
  // A filter can fail without throwing, through ReportFailure, so both signs are checked here and
  // once more after DoFinish, which may itself fail.
  if (result && !filter.Failed()) {
    try {
      filter.DoFinish();
    } catch (const core::Exception& e) {
      fail(e.Message());
    } catch (const std::exception& e) {
      fail(core::U16(e.what()));
    }
  } else {
    filter.DoAbort();
  }
  if (!result || filter.Failed()) {
    // What the export wrote is dropped: the files it would have replaced stay.
    transport.DiscardStreams();
    // The streams are discarded before this return, because `close` then closes the transport.
    return false;
  }
  return true;
}

}  // namespace qv::report
