// The base of every export of prepared pages: the settings all exports share, the
// output file name, the default transport, the calls through which the prepared pages
// hand over pages and objects, and a helper that reads and writes an export's settings
// by name (older setting names accepted).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/exception.h"
#include "platform/components/component.h"
#include "platform/components/enum_set.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::components {
class StringList;
}

namespace qv::report {

using core::String;
using core::StringView;
class Component;
class CustomExportFilter;
class CustomIOTransport;
class CustomPreviewPages;
class Report;
class ReportPage;
class View;
class Watermarks;

enum class ExportType : uint8_t {
  fretExportType,
  fretExportName,
  fretExportAlias,
  fretExportConfigName
};
// How an export takes watermarks: not at all, as objects, or as the page's list.
enum class ExportWatermarkMode : uint8_t { ewmSkip, ewmAsObjects, ewmAsList };
enum class ExportDialogOption : uint8_t { doShowExportSettings, doShowSaveDialog };
using ExportDialogOptions = platform::components::EnumSet<ExportDialogOption>;

// Reads and writes an export's published settings by name.
class CustomRTTIExportHelper {
 public:
  explicit CustomRTTIExportHelper(CustomExportFilter& filter) : filter_(filter) {}
  virtual ~CustomRTTIExportHelper() = default;
  // The setting as text; empty when the export has no such setting.
  virtual String ReadProp(const String& name);
  // Writes "string" as text, "number" as an integer and "bool" as true exactly for
  // "yes"; other names and types are ignored.
  virtual void WriteProp(const String& name, const String& type, const String& value);

  // True when the ordinal setting of that name is 1.
  bool GetPropBool(const String& name);
  String GetPropStr(const String& name);
  // Name and type in lower case (the value too unless it is a text), older names
  // translated, then WriteProp.
  void SetProp(const String& name, const String& type, const String& value);
  CustomExportFilter& ExportFilter() const { return filter_; }

 private:
  CustomExportFilter& filter_;
};

class CustomExportFilter : public platform::components::Component {
 public:
  // Enters the program-wide list of export filters.
  explicit CustomExportFilter(platform::components::Component* owner = nullptr);
  ~CustomExportFilter() override;
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // ---- what exports override ----
  virtual void Finish() {}
  // Called after Finish.
  virtual void AfterFinish() {}
  // Before Start: a slave export without a name writes into the temporary folder; a
  // bare name goes below DefaultPath.
  virtual void PrepareFileName();
  virtual bool Start() { return true; }
  virtual bool NeedPictureHashMap() { return false; }
  virtual std::unique_ptr<CustomRTTIExportHelper> CreateRTTIHelper();
  virtual bool IsDeviceCommandsSupported() const { return false; }
  // The dot-matrix export: its run is printing, so the report's print events go around it.
  virtual bool IsDotMatrixExport() const { return false; }
  virtual void ClearResources() {}
  virtual String GetExportType(ExportType kind) const {
    (void)kind;
    return String();
  }
  virtual String GetDescription() const { return String(); }
  virtual ExportWatermarkMode GetWatermarkMode() { return ExportWatermarkMode::ewmSkip; }
  // The settings dialog; 1 (OK) when it is confirmed.
  virtual int ShowModal() { return 1; }
  // The save-dialog transport when asked for and registered (not for a slave export or
  // an output stream), else the default transport class; unregistered.
  virtual std::unique_ptr<CustomIOTransport> CreateDefaultIOTransport();
  virtual void ExportObject(Component* component) = 0;
  virtual void ExportWatermarksList(Watermarks& list) { (void)list; }
  virtual void FinishPage(ReportPage* page, int32_t index) { (void)page, (void)index; }
  virtual void StartPage(ReportPage* page, int32_t index) { (void)page, (void)index; }
  virtual void BeginClip(View* view) { (void)view; }
  virtual void EndClip() {}
  virtual bool IsProcessInternal() { return true; }

  // ---- run ----
  // The picture hash map when asked for, the file name prepared, then Start.
  bool DoStart();
  // Frees the picture hash map, then Finish and, unless the export failed, AfterFinish.
  void DoFinish();
  // After a failure: frees the picture hash map without finishing.
  void DoAbort();
  // A failure of the export's own work (its output could not be written): the message
  // goes to the report's error list and its silent mode (a message box, nothing, or the
  // failure raised again), and the run ends failed, leaving any old file as it was.
  void ReportFailure(const String& message);
  // Something of the report did not fit the output and was left out: the message goes to
  // the report's error list and is shown as the silent mode says, but never raised again,
  // so the export still ends as it would have (with what did fit).
  void ReportLeftOut(const String& message);
  bool Failed() const { return failed_; }
  void ClearFailed() { failed_ = false; }
  // The settings helper, made on first request.
  CustomRTTIExportHelper& GetRTTIHelper();
  // Picture hashes and their indexes, for one run of an export that asks for them.
  std::unordered_map<std::string, int32_t>* PictureHashMap() const { return pictureHashMap_.get(); }

  // ---- settings ----
  // True only when both dialog options are set; true sets both, false clears both.
  bool ShowDialog() const;
  void SetShowDialog(bool on);
  ExportDialogOptions ShowDialogOptions() const { return dialogOptions_; }
  void SetShowDialogOptions(ExportDialogOptions options) { dialogOptions_ = options; }
  const String& FileName() const { return fileName_; }
  // With a transport set, its base path becomes the name's folder and its file name
  // the name.
  void SetFileName(const String& name);
  CustomIOTransport* IOTransport() const { return ioTransport_; }
  void SetIOTransport(CustomIOTransport* transport) { ioTransport_ = transport; }
  // Made on first read; setting frees the previous one.
  CustomIOTransport& DefaultIOTransport();
  void SetDefaultIOTransport(std::unique_ptr<CustomIOTransport> transport);
  bool HasDefaultIOTransport() const { return defaultTransport_ != nullptr; }
  report::Report* Report() const { return report_; }
  void SetReport(report::Report* report) { report_ = report; }
  // "." and the export type unless set.
  String DefaultExt() const;
  void SetDefaultExt(const String& ext) {
    defaultExt_ = ext;
    defaultExtSet_ = true;
  }
  bool Registered() const { return registered_; }

  bool ExportNotPrintable = false;
  bool UseFileCache = true;
  String DefaultPath;
  bool ShowProgress = true;
  bool OverwritePrompt = false;
  double CreationTime = 0;
  bool DataOnly = false;
  bool CalculatePictureHash = true;
  bool CurPage = false;
  String PageNumbers;
  core::Stream* Stream = nullptr;
  bool SlaveExport = false;
  String FilterDesc;
  bool SuppressPageHeadersFooters = false;
  String ExportTitle;
  bool OpenAfterExport = false;
  bool Terminated = false;
  std::unique_ptr<platform::components::StringList> Files;
  std::function<void(CustomExportFilter& filter)> OnBeforeExport;
  std::function<void(CustomExportFilter& filter)> OnBeginExport;
  // The sheet name of a page (its name and number from 1) for the spreadsheet exports.
  std::function<String(const String& pageName, int32_t pageNumber)> OnGenerateSheetName;

 protected:
  struct NoRegister {};
  // Without owner and outside the program-wide list.
  explicit CustomExportFilter(NoRegister);

 private:
  bool registered_ = false;
  bool failed_ = false;
  ExportDialogOptions dialogOptions_{ExportDialogOption::doShowExportSettings,
                                     ExportDialogOption::doShowSaveDialog};
  String fileName_;
  String defaultExt_;
  bool defaultExtSet_ = false;
  CustomIOTransport* ioTransport_ = nullptr;
  std::unique_ptr<CustomIOTransport> defaultTransport_;
  std::unique_ptr<CustomRTTIExportHelper> rttiHelper_;
  std::unique_ptr<std::unordered_map<std::string, int32_t>> pictureHashMap_;
  report::Report* report_ = nullptr;
};

// Raised to cancel an export (the report or the filter was terminated); the run ends
// quietly with success.
class ExportTerminated : public core::Exception {
 public:
  ExportTerminated() : core::Exception(u"Export terminated") {}
};

// What a store adds to the export run: around the pages, and the export of one page (the
// page's objects handed over one by one when not given). ExportPage learns the page the
// walk takes next (-1 after the last), which it may prepare meanwhile.
struct ExportRunHooks {
  std::function<void()> BeforePages;
  std::function<void(int32_t index, int32_t next)> ExportPage;
  // Also after an error.
  std::function<void()> AfterPages;
};

// The export run as prepared pages drive it: the filter set up (creation time, report,
// no default transport, copy number 1, OnBeforeExport), the settings dialog when asked
// for, the transport initialized from the filter and opened, the page range (the current
// preview page with CurPage), DoStart, each page until terminated, DoFinish; the
// transport is closed and ClearResources called on every path. A cancellation
// (ExportTerminated) ends it quietly; another failure, raised or reported by the export
// (ReportFailure), makes the result false: the export is not finished, its transport
// discards what it wrote (old files stay) and nothing is opened. A raised failure goes to
// the report's error list and is shown. False also when the dialog, the transport or Start
// refused.
bool ExportPreparedPages(CustomPreviewPages& pages, CustomExportFilter& filter,
                         const ExportRunHooks& hooks = {});

// The export filters that exist (those made registered), in order of creation.
std::vector<CustomExportFilter*> ExportFilters();

// The export that prints dot-matrix reports (the dot-matrix export made last), or null;
// printing a dot-matrix report goes through it.
CustomExportFilter* DotMatrixPrintFilter();
void SetDotMatrixPrintFilter(CustomExportFilter* filter);

}  // namespace qv::report
