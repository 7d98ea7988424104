// The report's option objects: their published properties, defaults, Clear and Assign,
// the password check and the saved-connection lookup.
#include "reports/model/options/report_options.h"

#include "core/date_time.h"
#include "core/ini_file.h"
#include "platform/components/field_setter.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/storage/component_storage.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/model/template/report.h"

namespace qv::report {

namespace pc = platform::components;

// ---- engine options ----

namespace {

// Maps the silent modes to the names used for the published property. A name stands for a mode by
// its position, so this list must keep the order of foundation::SilentMode; the table's Default(0)
// then means simMessageBoxes.
const pc::EnumInfo& SilentModeInfo() {
  // Built on the first call and kept for the life of the process, so the class table can hold a
  // reference to it.
  static const pc::EnumInfo info{u"TrpSilentMode",
                                 {u"simMessageBoxes", u"simSilent", u"simReThrow"}};
  return info;
}

}  // namespace

// The Default values repeat the member initialisers in the header, such as 10 for MaxMemSize;
// change both together. SilentMode has no field of its own: it is a yes/no view of NewSilentMode,
// so setting it to false also replaces simReThrow with message boxes. EnableThreadSafe,
// UseGlobalDataSetList, DestroyForms and ZeroPrecisionValue are left unpublished.
const pc::ClassInfo& EngineOptions::StaticClassInfo() {
  using E = EngineOptions;
  static const pc::ClassInfo info(
      u"TrpEngineOptions", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<E>()
          .Boolean(u"ConvertNulls", &E::ConvertNulls, pc::FieldSetter<&E::ConvertNulls>)
          .Default(1)
          .Boolean(u"DoublePass", &E::DoublePass, pc::FieldSetter<&E::DoublePass>)
          .Default(0)
          .Integer(u"MaxMemSize", &E::MaxMemSize, pc::FieldSetter<&E::MaxMemSize>)
          .Default(10)
          .Boolean(u"PrintIfEmpty", &E::PrintIfEmpty, pc::FieldSetter<&E::PrintIfEmpty>)
          .Default(1)
          .Integer(u"ContentScaleMaxIterations", &E::ContentScaleMaxIterations,
                   pc::FieldSetter<&E::ContentScaleMaxIterations>)
          .Default(10)
          .Enumeration(u"NewSilentMode", SilentModeInfo(), &E::NewSilentMode,
                       pc::FieldSetter<&E::NewSilentMode>)
          .Default(0)
          .Boolean(u"SilentMode", &E::SilentMode, &E::SetSilentMode)
          .Default(0)
          .String(u"TempDir", &E::TempDir, pc::FieldSetter<&E::TempDir>)
          .Boolean(u"UseFileCache", &E::UseFileCache, pc::FieldSetter<&E::UseFileCache>)
          .Default(0)
          .Boolean(u"IgnoreDevByZero", &E::IgnoreDevByZero, pc::FieldSetter<&E::IgnoreDevByZero>)
          .Default(0)
          .Boolean(u"IgnoreExprError", &E::IgnoreExprError, pc::FieldSetter<&E::IgnoreExprError>)
          .Default(0)
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new EngineOptions(); });
  return info;
}

// Resets only how values and expressions are treated and the pass count. Memory size,
// PrintIfEmpty, the silent mode, TempDir, the file cache, the scale iterations and the thread
// settings keep their current values.
void EngineOptions::Clear() {
  ConvertNulls = true;
  IgnoreDevByZero = false;
  IgnoreExprError = false;
  DoublePass = false;
  ZeroPrecisionValue = 1E-17L;
}

// Copies the published fields and ZeroPrecisionValue. The three settings that only
// AssignThreadProps carries (EnableThreadSafe, UseGlobalDataSetList, DestroyForms) stay as the
// target had them. A new field must be added here by hand.
void EngineOptions::Assign(const pc::Persistent& source) {
  const auto* o = dynamic_cast<const EngineOptions*>(&source);
  // The cast gives null for a source of another class, which is ignored without an error, as is
  // assigning an object to itself.
  if (!o || o == this) return;
  ConvertNulls = o->ConvertNulls;
  DoublePass = o->DoublePass;
  MaxMemSize = o->MaxMemSize;
  PrintIfEmpty = o->PrintIfEmpty;
  NewSilentMode = o->NewSilentMode;
  TempDir = o->TempDir;
  UseFileCache = o->UseFileCache;
  IgnoreDevByZero = o->IgnoreDevByZero;
  IgnoreExprError = o->IgnoreExprError;
  ZeroPrecisionValue = o->ZeroPrecisionValue;
  ContentScaleMaxIterations = o->ContentScaleMaxIterations;
}

// Overlaps with Assign in the silent mode and the file cache, so a caller that needs a complete
// copy calls both, in either order.
void EngineOptions::AssignThreadProps(const EngineOptions& source) {
  NewSilentMode = source.NewSilentMode;
  UseFileCache = source.UseFileCache;
  DestroyForms = source.DestroyForms;
  EnableThreadSafe = source.EnableThreadSafe;
  UseGlobalDataSetList = source.UseGlobalDataSetList;
}

// ---- preview options ----

namespace {

// The twenty names follow PreviewButton one for one, since a set member is named by its position:
// pbCopy is 15 in both lists. Insert a new button at the same place in both.
const pc::EnumInfo& PreviewButtonsInfo() {
  static const pc::EnumInfo info{
      u"TrpPreviewButtons",
      {u"pbPrint",     u"pbLoad",        u"pbSave",      u"pbExport",       u"pbZoom",
       u"pbFind",      u"pbOutline",     u"pbPageSetup", u"pbTools",        u"pbEdit",
       u"pbNavigator", u"pbExportQuick", u"pbNoClose",   u"pbNoFullScreen", u"pbNoEmail",
       u"pbCopy",      u"pbSelection",   u"pbPaste",     u"pbWatermarks",   u"pbInplaceEdit"}};
  return info;
}

// Same order as ZoomMode in the header; the published Default(0) is zmDefault.
const pc::EnumInfo& ZoomModeInfo() {
  static const pc::EnumInfo info{u"TrpZoomMode",
                                 {u"zmDefault", u"zmWholePage", u"zmPageWidth", u"zmManyPages"}};
  return info;
}

}  // namespace

// Fifteen of the twenty buttons. pbNoClose, pbNoFullScreen, pbNoEmail, pbPaste and pbInplaceEdit
// have to be switched on explicitly. It is static because the initialiser of the Buttons field
// calls it while the object is still being built.
PreviewButtons PreviewOptions::DefaultButtons() {
  using B = PreviewButton;
  return {B::pbPrint,     B::pbLoad,        B::pbSave,      B::pbExport,    B::pbZoom,
          B::pbFind,      B::pbOutline,     B::pbPageSetup, B::pbTools,     B::pbEdit,
          B::pbNavigator, B::pbExportQuick, B::pbCopy,      B::pbSelection, B::pbWatermarks};
}

// Buttons and Zoom carry no declared default, unlike the other properties here, whose defaults
// repeat the header's initialisers. RTLPreview is not published, so it passes between objects only
// through Assign.
const pc::ClassInfo& PreviewOptions::StaticClassInfo() {
  using P = PreviewOptions;
  static const pc::ClassInfo info(
      u"TrpPreviewOptions", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<P>()
          .Boolean(u"AllowEdit", &P::AllowEdit, pc::FieldSetter<&P::AllowEdit>)
          .Default(1)
          .Boolean(u"AllowPreviewEdit", &P::AllowPreviewEdit, pc::FieldSetter<&P::AllowPreviewEdit>)
          .Default(1)
          .Set(u"Buttons", PreviewButtonsInfo(), &P::Buttons, pc::FieldSetter<&P::Buttons>)
          .Boolean(u"DoubleBuffered", &P::DoubleBuffered, pc::FieldSetter<&P::DoubleBuffered>)
          .Default(1)
          .Boolean(u"Maximized", &P::Maximized, pc::FieldSetter<&P::Maximized>)
          .Default(1)
          .Boolean(u"MDIChild", &P::MDIChild, pc::FieldSetter<&P::MDIChild>)
          .Default(0)
          .Boolean(u"Modal", &P::Modal, pc::FieldSetter<&P::Modal>)
          .Default(1)
          .Boolean(u"OutlineExpand", &P::OutlineExpand, pc::FieldSetter<&P::OutlineExpand>)
          .Default(1)
          .Boolean(u"OutlineVisible", &P::OutlineVisible, pc::FieldSetter<&P::OutlineVisible>)
          .Default(0)
          .Integer(u"OutlineWidth", &P::OutlineWidth, pc::FieldSetter<&P::OutlineWidth>)
          .Default(120)
          .Integer(u"PagesInCache", &P::PagesInCache, pc::FieldSetter<&P::PagesInCache>)
          .Default(50)
          .Boolean(u"ThumbnailVisible", &P::ThumbnailVisible, pc::FieldSetter<&P::ThumbnailVisible>)
          .Default(0)
          .Boolean(u"ShowCaptions", &P::ShowCaptions, pc::FieldSetter<&P::ShowCaptions>)
          .Default(0)
          .Float(u"Zoom", &P::Zoom, pc::FieldSetter<&P::Zoom>)
          .Enumeration(u"ZoomMode", ZoomModeInfo(), &P::ZoomMode, pc::FieldSetter<&P::ZoomMode>)
          .Default(0)
          .Boolean(u"PictureCacheInFile", &P::PictureCacheInFile,
                   pc::FieldSetter<&P::PictureCacheInFile>)
          .Default(0)
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new PreviewOptions(); });
  return info;
}

// The values repeat the header's initialisers. Buttons, zoom, window behaviour and the edit
// permissions are left as they are.
void PreviewOptions::Clear() {
  OutlineExpand = true;
  OutlineVisible = false;
  OutlineWidth = 120;
  PagesInCache = 50;
  ThumbnailVisible = false;
}

// Copies the whole object, so unpublished RTLPreview comes along and a field added later is
// covered without a change here, unlike the field-by-field Assign of the other option classes.
void PreviewOptions::Assign(const pc::Persistent& source) {
  const auto* o = dynamic_cast<const PreviewOptions*>(&source);
  if (o && o != this) *this = *o;
}

// ---- print options ----

namespace {

// Same order as PrintMode in the header, so Default(0) is pmDefault.
const pc::EnumInfo& PrintModeInfo() {
  static const pc::EnumInfo info{u"TrpPrintMode",
                                 {u"pmDefault", u"pmSplit", u"pmJoin", u"pmScale"}};
  return info;
}

// Same order as PrintPages in the header, so Default(0) is ppAll.
const pc::EnumInfo& PrintPagesInfo() {
  static const pc::EnumInfo info{u"TrpPrintPages", {u"ppAll", u"ppOdd", u"ppEven"}};
  return info;
}

}  // namespace

// The member initialisers leave Printer empty; Clear gives it the resource text for the default
// printer, which the table's StoredWhen test expects.
PrintOptions::PrintOptions() {
  Clear();
}

// Printer is stored only when it differs from the resource text "prDefault", so a template that
// uses the default printer does not carry that text to a system where it may read differently.
// SwapPageSize is published but not stored. PagesOnSheet, SplicingLine, Duplex and PrnOutFileName
// are not published.
const pc::ClassInfo& PrintOptions::StaticClassInfo() {
  using P = PrintOptions;
  static const pc::ClassInfo info(
      u"TrpPrintOptions", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<P>()
          .Integer(u"Copies", &P::Copies, pc::FieldSetter<&P::Copies>)
          .Default(1)
          .Boolean(u"Collate", &P::Collate, pc::FieldSetter<&P::Collate>)
          .Default(1)
          .String(u"PageNumbers", &P::PageNumbers, pc::FieldSetter<&P::PageNumbers>)
          .String(u"Printer", &P::Printer, pc::FieldSetter<&P::Printer>)
          .StoredWhen(
              [](const P& p) { return p.Printer != foundation::ResourceString(u"prDefault"); })
          .Enumeration(u"PrintMode", PrintModeInfo(), &P::PrintMode, pc::FieldSetter<&P::PrintMode>)
          .Default(0)
          .Integer(u"PrintOnSheet", &P::PrintOnSheet, pc::FieldSetter<&P::PrintOnSheet>)
          .Enumeration(u"PrintPages", PrintPagesInfo(), &P::PrintPages,
                       pc::FieldSetter<&P::PrintPages>)
          .Default(0)
          .Boolean(u"Reverse", &P::Reverse, pc::FieldSetter<&P::Reverse>)
          .Default(0)
          .Boolean(u"ShowDialog", &P::ShowDialog, pc::FieldSetter<&P::ShowDialog>)
          .Default(1)
          .Boolean(u"SwapPageSize", &P::SwapPageSize, pc::FieldSetter<&P::SwapPageSize>)
          .NotStored()
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new PrintOptions(); });
  return info;
}

// Also serves as the constructor's body, so a new object and a cleared one agree. PrnOutFileName
// is not touched and survives a Clear.
void PrintOptions::Clear() {
  Copies = 1;
  Collate = true;
  PageNumbers.clear();
  // Must be the same resource as in the StoredWhen test of the class table, otherwise an unchanged
  // printer would count as a chosen one.
  Printer = foundation::ResourceString(u"prDefault");
  // The namespace is spelled out because inside the class the field PrintMode hides the enum of
  // the same name; PrintPages below needs it for the same reason.
  PrintMode = report::PrintMode::pmDefault;
  PrintOnSheet = 0;
  PrintPages = report::PrintPages::ppAll;
  Reverse = false;
  ShowDialog = true;
  SwapPageSize = false;
  PagesOnSheet = 0;
  SplicingLine = 3;
  Duplex = 0;
}

// Carries SplicingLine although it is not published. SwapPageSize, PagesOnSheet, Duplex and
// PrnOutFileName keep the target's values.
void PrintOptions::Assign(const pc::Persistent& source) {
  const auto* o = dynamic_cast<const PrintOptions*>(&source);
  if (!o || o == this) return;
  Copies = o->Copies;
  Collate = o->Collate;
  PageNumbers = o->PageNumbers;
  Printer = o->Printer;
  PrintMode = o->PrintMode;
  PrintOnSheet = o->PrintOnSheet;
  PrintPages = o->PrintPages;
  Reverse = o->Reverse;
  ShowDialog = o->ShowDialog;
  SplicingLine = o->SplicingLine;
}

// ---- report options ----

ReportOptions::ReportOptions(Report* report)
    : report_(report), description_(std::make_unique<pc::StringList>()) {
  // One reading of the clock serves both dates, so a new template shows exactly equal creation and
  // change times.
  CreateDate = LastChange = core::DateTimeNow();
}

// Defined here because the header only forward-declares StringList, and the unique_ptr needs the
// complete type to delete it.
ReportOptions::~ReportOptions() = default;

// ConnectionName is set through SetConnectionName, so setting the property also runs the
// saved-connection lookup. Description has only a getter: a reader fills the existing list in
// place. The factory builds the object without a report, so such an instance does no lookup and
// reports no password errors.
const pc::ClassInfo& ReportOptions::StaticClassInfo() {
  using R = ReportOptions;
  static const pc::ClassInfo info(
      u"TrpReportOptions", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<R>()
          .String(u"Author", &R::Author, pc::FieldSetter<&R::Author>)
          .Boolean(u"Compressed", &R::Compressed, pc::FieldSetter<&R::Compressed>)
          .Default(0)
          .String(u"ConnectionName", &R::ConnectionName, &R::SetConnectionName)
          .Float(u"CreateDate", &R::CreateDate, pc::FieldSetter<&R::CreateDate>,
                 pc::FloatType::Date)
          .Object(u"Description", [](R& r) -> pc::Persistent* { return &r.Description(); })
          .String(u"InitString", &R::InitString, pc::FieldSetter<&R::InitString>)
          .Float(u"LastChange", &R::LastChange, pc::FieldSetter<&R::LastChange>,
                 pc::FloatType::Date)
          .String(u"Name", &R::Name, pc::FieldSetter<&R::Name>)
          .String(u"Password", &R::Password, pc::FieldSetter<&R::Password>)
          .String(u"VersionBuild", &R::VersionBuild, pc::FieldSetter<&R::VersionBuild>)
          .String(u"VersionMajor", &R::VersionMajor, pc::FieldSetter<&R::VersionMajor>)
          .String(u"VersionMinor", &R::VersionMinor, pc::FieldSetter<&R::VersionMinor>)
          .String(u"VersionRelease", &R::VersionRelease, pc::FieldSetter<&R::VersionRelease>)
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new ReportOptions(); });
  return info;
}

// InfoLock protects the descriptive block only. HiddenPassword and InfoLock itself are never reset
// here.
void ReportOptions::Clear() {
  if (!InfoLock) {
    Author.clear();
    Compressed = false;
    CreateDate = LastChange = core::DateTimeNow();
    description_->Clear();
    VersionBuild.clear();
    VersionMajor.clear();
    VersionMinor.clear();
    VersionRelease.clear();
  }
  connectionName_.clear();
  InitString.clear();
  Name.clear();
  Password.clear();
  // With the remembered answer gone, a template loaded next asks for its password even if it is
  // the same as the last one.
  PrevPassword.clear();
}

// InfoLock is not consulted, so the descriptive fields are overwritten even when it is set.
// PrevPassword and HiddenPassword stay with the target: a copy of a protected template asks again
// unless the target already knows that password.
void ReportOptions::Assign(const pc::Persistent& source) {
  const auto* o = dynamic_cast<const ReportOptions*>(&source);
  if (!o || o == this) return;
  Author = o->Author;
  Compressed = o->Compressed;
  // Written straight to the field; SetConnectionName would call the report's OnSetConnection
  // handler as a side effect of copying.
  connectionName_ = o->connectionName_;
  CreateDate = o->CreateDate;
  // Copies the lines into the target's own list, so the two objects never share one.
  description_->Assign(*o->description_);
  InitString = o->InitString;
  LastChange = o->LastChange;
  Name = o->Name;
  Password = o->Password;
  VersionBuild = o->VersionBuild;
  VersionMajor = o->VersionMajor;
  VersionMinor = o->VersionMinor;
  VersionRelease = o->VersionRelease;
}

// Copies the lines; the caller keeps its list.
void ReportOptions::SetDescription(const pc::StringList& lines) {
  description_->Assign(lines);
}

bool ReportOptions::CheckPassword() {
  // The empty test comes first, so by the time the other two are tried a blank PrevPassword or
  // HiddenPassword cannot match.
  if (Password.empty() || Password == PrevPassword || Password == HiddenPassword) return true;
  String entered;
  // The answer is compared only if the dialog was confirmed, and must match exactly.
  if (platform::ui::PasswordQuery(foundation::ResourceString(u"rpPassword"),
                                  foundation::ResourceString(u"rpEnterPassword"), entered) &&
      entered == Password) {
    // Remembers the password itself, not just a flag, so later checks are silent until Password
    // changes to something else.
    PrevPassword = Password;
    return true;
  }
  // Without a report there is nowhere to put the message, and the caller learns of the failure
  // from the result alone.
  if (!report_) return false;
  report_->AddError(foundation::ResourceString(u"rpInvalidPassword"));
  report_->ShowErrorReport();
  return false;
}

// The name is stored before the checks, so it is kept even when there is no report or handler.
void ReportOptions::SetConnectionName(const String& name) {
  connectionName_ = name;
  if (name.empty() || !report_ || !report_->OnSetConnection) return;
  // The per-user settings stand for both registry roots of the original store, so each
  // key is read once: the connections key, then the same key with "FIB" appended.
  for (const String& key : {ConnectionsKey(), ConnectionsKey() + u"FIB"}) {
    // The two keys differ only in their last segment, so they lead to the same file but to two
    // sections, "Connections" and "ConnectionsFIB" with the default key. If both hold the name,
    // the handler is called twice, the plain key's value first.
    const RegistryIniLocation where = RegistryKeyLocation(key);
    const core::IniFile ini(where.FileName);
    // A missing entry reads as the empty default and is skipped below, so the handler never
    // receives an empty connection string.
    const String value = ini.ReadString(where.Section, name, u"");
    if (!value.empty()) report_->OnSetConnection(value);
  }
}

namespace {

// Holds the single process-wide key. Being local to the function, it is built on first use and is
// ready even for code that runs during static initialisation.
String& ConnectionsKeySetting() {
  static String key = u"\\Software\\QV Office\\Connections";
  return key;
}

}  // namespace

// Returns the live setting, so a reference kept by a caller shows a later SetConnectionsKey.
const String& ConnectionsKey() {
  return ConnectionsKeySetting();
}
// Affects lookups made from now on; connections already handed to a report are not looked up
// again.
void SetConnectionsKey(String key) {
  ConnectionsKeySetting() = std::move(key);
}

// For "\Software\Demo\Connections\" the trailing separator is dropped, the section becomes
// "Connections" and the file name is derived from "\Software\Demo". Both kinds of slash separate
// segments.
RegistryIniLocation RegistryKeyLocation(StringView keyPath) {
  // Trailing separators must go first, or the last segment would be empty and so would the
  // section.
  String path(keyPath);
  while (!path.empty() && (path.back() == u'\\' || path.back() == u'/')) path.pop_back();
  // With no separator left, the whole text is the section and the file name is derived from an
  // empty key.
  const size_t cut = path.find_last_of(u"\\/");
  RegistryIniLocation where;
  where.Section = cut == String::npos ? path : path.substr(cut + 1);
  where.FileName = platform::storage::ComponentStorage::FileNameOf(
      platform::storage::StorageKind::Registry,
      cut == String::npos ? String() : path.substr(0, cut));
  return where;
}

}  // namespace qv::report
