// The four option objects a report owns and writes with its template: how the engine
// runs, how the preview behaves, how the report prints, and the template's descriptive
// data with its password.
#pragma once

#include <memory>

#include "platform/components/enum_set.h"
#include "platform/components/persistent.h"
#include "reports/foundation/report_utils.h"

namespace qv::platform::components {
class StringList;
}

namespace qv::report {

using core::String;
using core::StringView;
class Report;

// How the engine runs. `Clear` restores the options a new report starts with;
// `Assign` copies the published ones, `AssignThreadProps` those of threads and lifetime.
class EngineOptions : public platform::components::Persistent {
 public:
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String ClassName() const override { return u"TrpEngineOptions"; }

  void Clear();
  void Assign(const platform::components::Persistent& source) override;
  void AssignThreadProps(const EngineOptions& source);

  bool ConvertNulls = true;
  bool DoublePass = false;
  int32_t MaxMemSize = 10;  // MB
  bool PrintIfEmpty = true;
  int32_t ContentScaleMaxIterations = 10;
  foundation::SilentMode NewSilentMode = foundation::SilentMode::MessageBoxes;
  String TempDir;
  bool UseFileCache = false;
  bool IgnoreDevByZero = false;
  bool IgnoreExprError = false;
  // Template reads run under the report library's global lock.
  bool EnableThreadSafe = false;
  // Datasets are found in the process-wide list instead of the report's own.
  bool UseGlobalDataSetList = true;
  bool DestroyForms = true;
  // The tolerance of the test of equality with zero.
  long double ZeroPrecisionValue = 1E-17L;

  // True exactly when NewSilentMode is Silent; setting false gives MessageBoxes.
  bool SilentMode() const { return NewSilentMode == foundation::SilentMode::Silent; }
  void SetSilentMode(bool on) {
    NewSilentMode = on ? foundation::SilentMode::Silent : foundation::SilentMode::MessageBoxes;
  }
};

enum class PreviewButton : uint8_t {
  pbPrint,
  pbLoad,
  pbSave,
  pbExport,
  pbZoom,
  pbFind,
  pbOutline,
  pbPageSetup,
  pbTools,
  pbEdit,
  pbNavigator,
  pbExportQuick,
  pbNoClose,
  pbNoFullScreen,
  pbNoEmail,
  pbCopy,
  pbSelection,
  pbPaste,
  pbWatermarks,
  pbInplaceEdit
};
using PreviewButtons = platform::components::EnumSet<PreviewButton>;
enum class ZoomMode : uint8_t { zmDefault, zmWholePage, zmPageWidth, zmManyPages };

class PreviewOptions : public platform::components::Persistent {
 public:
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String ClassName() const override { return u"TrpPreviewOptions"; }

  static PreviewButtons DefaultButtons();
  // The outline and thumbnail settings and the page cache.
  void Clear();
  void Assign(const platform::components::Persistent& source) override;

  bool AllowEdit = true;
  bool AllowPreviewEdit = true;
  PreviewButtons Buttons = DefaultButtons();
  bool DoubleBuffered = true;
  bool Maximized = true;
  bool MDIChild = false;
  bool Modal = true;
  bool OutlineExpand = true;
  bool OutlineVisible = false;
  int32_t OutlineWidth = 120;  // pixels
  int32_t PagesInCache = 50;
  bool ThumbnailVisible = false;
  bool ShowCaptions = false;
  long double Zoom = 1;
  report::ZoomMode ZoomMode = report::ZoomMode::zmDefault;
  bool PictureCacheInFile = false;
  bool RTLPreview = false;
};

enum class PrintMode : uint8_t { pmDefault, pmSplit, pmJoin, pmScale };
enum class PrintPages : uint8_t { ppAll, ppOdd, ppEven };

class PrintOptions : public platform::components::Persistent {
 public:
  PrintOptions();
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String ClassName() const override { return u"TrpPrintOptions"; }

  void Clear();
  void Assign(const platform::components::Persistent& source) override;

  int32_t Copies = 1;
  bool Collate = true;
  String PageNumbers;
  // The resource text "prDefault" names the system's default printer.
  String Printer;
  report::PrintMode PrintMode = report::PrintMode::pmDefault;
  int32_t PrintOnSheet = 0;
  report::PrintPages PrintPages = report::PrintPages::ppAll;
  bool Reverse = false;
  bool ShowDialog = true;
  bool SwapPageSize = false;
  int32_t PagesOnSheet = 0;
  int32_t SplicingLine = 3;
  int32_t Duplex = 0;
  // Printing writes the printer's document (PDF) to this file instead (not stored).
  String PrnOutFileName;
};

// The template's descriptive data and password. Knows its report (errors, silent mode,
// the saved-connection handler).
class ReportOptions : public platform::components::Persistent {
 public:
  explicit ReportOptions(Report* report = nullptr);
  ~ReportOptions() override;
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String ClassName() const override { return u"TrpReportOptions"; }

  // Unless the information lock is set: author, compression, dates, description and
  // version; always: connection, init string, name and the passwords.
  void Clear();
  // The published values (the connection name without its lookup), not the passwords
  // entered.
  void Assign(const platform::components::Persistent& source) override;

  // True when there is no password or it was entered before (or is the hidden one);
  // otherwise asks for it. A wrong or cancelled answer adds "Invalid password" to the
  // report's errors and reports them as the engine's silent mode says.
  bool CheckPassword();

  const String& ConnectionName() const { return connectionName_; }
  // Stores the name; when it is not empty and the report has an OnSetConnection
  // handler, hands it every saved connection string of that name.
  void SetConnectionName(const String& name);
  platform::components::StringList& Description() const { return *description_; }
  void SetDescription(const platform::components::StringList& lines);

  Report* GetReport() const { return report_; }

  String Author;
  bool Compressed = false;
  double CreateDate = 0;
  double LastChange = 0;
  String InitString;
  String Name;
  String Password;
  String VersionBuild, VersionMajor, VersionMinor, VersionRelease;
  // The password last entered correctly, and one that counts as entered.
  String PrevPassword;
  String HiddenPassword;
  // When set, Clear keeps the descriptive fields.
  bool InfoLock = false;

 private:
  Report* report_;
  String connectionName_;
  std::unique_ptr<platform::components::StringList> description_;
};

// The settings key below which the saved connections lie (a registry-style path
// "\Software\...\Connections"), and a way to change it.
const String& ConnectionsKey();
void SetConnectionsKey(String key);
// The per-user INI file and section a registry-style key path stands for: the last
// segment of the path is the section, the rest names the file.
struct RegistryIniLocation {
  String FileName;
  String Section;
};
RegistryIniLocation RegistryKeyLocation(StringView keyPath);

}  // namespace qv::report
