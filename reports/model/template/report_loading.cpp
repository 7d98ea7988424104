// The report's template files and streams: loading through the optional compression and
// encryption layers with the host's options kept and the password checked, saving,
// loads and saves through transports, parent templates and inheriting from a template.
#include <algorithm>
#include <map>
#include <mutex>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/foundation/path_utils.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/styles.h"
#include "reports/model/template/delayed_commands.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/model/template/template_crypt.h"
#include "reports/model/template/variables.h"
#include "reports/script/script.h"

namespace qv::report {

namespace {

// Deeper chains of parent templates are refused as if they were cycles.
constexpr size_t kMaxParentDepth = 32;
// Any value works as long as writing and reading use the same one.
constexpr int32_t kDefaultStoredPasswordShift = 7;
// The range runs from the space to the last code unit before the surrogates. Control characters
// and surrogates are left alone, so shifted text remains well-formed UTF-16.
constexpr char32_t kConcealFirst = 0x20, kConcealLast = 0xD7FF;

// Process-wide settings shared by all reports; the mutex guards both the hook and the shift.
struct LoadingSettings {
  std::mutex Mutex;
  TemplateLoadHook Hook;
  int32_t PasswordShift = kDefaultStoredPasswordShift;
};

LoadingSettings& ReportLoadingSettings() {
  static LoadingSettings settings;
  return settings;
}

// The parent templates being loaded on this thread, outermost first, so that a parent
// which is already on the way is refused instead of being loaded without end.
std::vector<String>& ParentTemplateChain() {
  // Kept per thread, so two threads loading the same parent do not take each other's load for a
  // cycle.
  thread_local std::vector<String> chain;
  return chain;
}

// An absolute, collapsed form of a path, to compare files of a chain.
String ParentChainKey(const String& path) {
  // An unsaved report has no path, and its key must stay empty instead of turning into the current
  // directory.
  if (path.empty()) return path;
  String full = path;
  if (full.front() != u'/')
    full = core::IncludeTrailingPathDelimiter(core::CurrentDirectory()) + full;
  return foundation::NormalizePath(full);
}

// Rotates each character within the concealed range, so the negative shift undoes the positive one
// exactly. With shift 7, "A" (offset 33) becomes "H" (offset 40); the length never changes.
String ShiftPasswordText(StringView text, int32_t shift) {
  const int32_t span = static_cast<int32_t>(kConcealLast - kConcealFirst + 1);
  shift %= span;
  // The remainder keeps the sign of the shift, so a negative one is moved into the range first.
  // With a span of 55264, -7 becomes 55257, and offset 40 goes to 55297 % 55264 = 33.
  if (shift < 0) shift += span;
  String out(text);
  for (char16_t& c : out)
    if (c >= kConcealFirst && c <= kConcealLast)
      c = static_cast<char16_t>(kConcealFirst + (c - kConcealFirst + shift) % span);
  return out;
}

// The line comment of each script language, to comment out a former script.
String ScriptLineComment(StringView language) {
  if (core::AsciiEqualsIgnoreCase(language, u"RurazAzazoz")) return u"'";
  return u"//";
}

// Keeps the report's engine and preview options (and a few of its own settings) over a
// load; the options a template may set keep their loaded values.
class LoadKeptOptions {
 public:
  // Takes the snapshot. It has to be built before the template is read, and Restore has to be
  // called explicitly afterwards, as no destructor does it.
  explicit LoadKeptOptions(Report& report)
      : report_(report),
        iniFile_(report.IniFile()),
        oldStyleProgress_(report.OldStyleProgress()),
        showProgress_(report.ShowProgress()),
        storeInDFM_(report.StoreInDFM()) {
    engine_.Assign(report.GetEngineOptions());
    engine_.AssignThreadProps(report.GetEngineOptions());
    preview_.Assign(report.GetPreviewOptions());
  }

  void Restore() {
    EngineOptions& e = report_.GetEngineOptions();
    // The values just read are copied aside first, because the next Assign overwrites them with
    // the host's. If the host had DoublePass off and the template turned it on, it ends up on,
    // while options not listed below return to the host's values.
    EngineOptions loaded;
    loaded.Assign(e);
    e.Assign(engine_);
    e.AssignThreadProps(engine_);
    e.ConvertNulls = loaded.ConvertNulls;
    e.IgnoreDevByZero = loaded.IgnoreDevByZero;
    e.IgnoreExprError = loaded.IgnoreExprError;
    e.DoublePass = loaded.DoublePass;
    e.PrintIfEmpty = loaded.PrintIfEmpty;
    PreviewOptions& p = report_.GetPreviewOptions();
    // Works the other way round from the engine options: it starts from the host's values, takes
    // over the five the template may set, and assigns the result once.
    PreviewOptions kept;
    kept.Assign(preview_);
    kept.OutlineVisible = p.OutlineVisible;
    kept.OutlineWidth = p.OutlineWidth;
    kept.OutlineExpand = p.OutlineExpand;
    kept.PagesInCache = p.PagesInCache;
    kept.ThumbnailVisible = p.ThumbnailVisible;
    p.Assign(kept);
    report_.SetIniFile(iniFile_);
    report_.SetOldStyleProgress(oldStyleProgress_);
    report_.SetShowProgress(showProgress_);
    report_.SetStoreInDFM(storeInDFM_);
  }

 private:
  Report& report_;
  EngineOptions engine_;
  PreviewOptions preview_;
  String iniFile_;
  bool oldStyleProgress_, showProgress_, storeInDFM_;
};

// A name for a copied object that neither report uses yet: its base name and the first
// free number.
String FreeInheritName(Component& object, Report& a, Report& b) {
  // Both reports are searched because the copy still holds objects that have not been moved yet.
  // With base name "Memo", Memo1 in one report and Memo2 in the other, the result is Memo3.
  const String base = object.BaseName();
  for (int32_t n = 1;; ++n) {
    String candidate = base + core::IntToStr(n);
    if (!a.FindObject(candidate) && !b.FindObject(candidate)) return candidate;
  }
}

}  // namespace

void SetTemplateLoadHook(TemplateLoadHook hook) {
  // An empty hook removes the current one. A load that has already copied the old hook goes on
  // using it.
  std::lock_guard lock(ReportLoadingSettings().Mutex);
  ReportLoadingSettings().Hook = std::move(hook);
}

int32_t StoredPasswordShift() {
  std::lock_guard lock(ReportLoadingSettings().Mutex);
  return ReportLoadingSettings().PasswordShift;
}

void SetStoredPasswordShift(int32_t shift) {
  std::lock_guard lock(ReportLoadingSettings().Mutex);
  ReportLoadingSettings().PasswordShift = shift;
}

String ConcealStoredPassword(StringView password) {
  return ShiftPasswordText(password, StoredPasswordShift());
}

String RevealStoredPassword(StringView stored) {
  return ShiftPasswordText(stored, -StoredPasswordShift());
}

void Report::ShowErrorReport() {
  String text;
  {
    // The text is gathered under the lock but reported after its release, so other threads can
    // still add errors while a message is open.
    std::lock_guard lock(errorsMutex_);
    if (errors_->Count() == 0) return;
    text = foundation::ResourceString(u"clErrors") + u"\r\n";
    for (int32_t i = 0; i < errors_->Count(); ++i) {
      if (i > 0) text += u"\r\n";
      text += errors_->Strings(i);
    }
  }
  foundation::ReportError(text, engineOptions_->NewSilentMode);
}

// Exceptions derived from std::exception or core::Exception do not leave this method: they become
// entries in the error list, the report is emptied and the result is false. Showing the errors is
// left to the caller.
bool Report::ReadTemplateStream(core::Stream& stream, bool decrypted) {
  TemplateLoadHook hook;
  {
    // The hook is copied so that it runs without the lock. A hook that loads another report or
    // replaces itself would otherwise lock the same mutex again.
    std::lock_guard lock(ReportLoadingSettings().Mutex);
    hook = ReportLoadingSettings().Hook;
  }
  try {
    // A hook that returns true has read the template itself; false hands the stream on to the
    // normal reader.
    if (!hook || !hook(*this, stream)) Component::LoadFromStream(stream);
    return true;
  } catch (const foundation::InvalidXMLException& e) {
    // Decrypting with a wrong password gives garbage that fails as XML, so after decryption a
    // parse error is reported as an invalid password.
    AddError(decrypted ? foundation::ResourceString(u"rpInvalidPassword") : e.Message());
  } catch (const core::Exception& e) {
    AddError(e.Message());
  } catch (const std::exception& e) {
    AddError(core::U16(e.what()));
  }
  // Never a half-read report.
  Clear();
  return false;
}

void Report::LoadFromStream(core::Stream& stream) {
  // A load would replace objects the running action is using, so it is queued and nothing has been
  // loaded when this returns.
  if (IsReportActionRunning()) {
    commandManager_->AddCommand(std::make_unique<LoadFromStreamCommand>(*this, stream));
    return;
  }
  errors_->Clear();
  // Reset first, so that the early returns below leave it false. ProcessIOTransport takes its
  // result from this flag.
  streamLoaded_ = false;
  // Points at the innermost layer reached so far. Compression is undone before encryption, the
  // reverse of SaveToStream, and a layer that returns false leaves the input as it is, so plain
  // templates pass through.
  core::Stream* input = &stream;
  std::unique_ptr<CustomCompressor> compressor;
  if (CompressorFactory make = CompressorClass()) {
    try {
      compressor = make();
      compressor->SetReport(this);
      compressor->SetIsTemplateFile(true);
      compressor->CreateStream();
      if (compressor->Decompress(*input)) input = &compressor->Stream();
    } catch (const std::exception&) {
      AddError(foundation::ResourceString(u"clDecompressError"));
      ShowErrorReport();
      return;
    }
  }
  reportOptions_->Password = reportOptions_->HiddenPassword;
  std::unique_ptr<CustomCrypter> crypter;
  bool decrypted = false;
  if (CrypterFactory make = CrypterClass()) {
    try {
      crypter = make();
      crypter->CreateStream();
      // A thread-safe load never asks.
      crypter->AskForPassword = !engineOptions_->EnableThreadSafe;
      if (crypter->Decrypt(*input, core::U8(reportOptions_->Password))) {
        input = &crypter->Stream();
        decrypted = true;
      }
    } catch (const std::exception&) {
      AddError(foundation::ResourceString(u"clDecryptError"));
      ShowErrorReport();
      return;
    }
  }
  // Set before the read, and Restore keeps the value found after it, so true holds unless the read
  // changes it.
  engineOptions_->PrintIfEmpty = true;
  LoadKeptOptions kept(*this);
  // The password last entered or saved stays accepted across the read.
  const String prevPassword = reportOptions_->PrevPassword;
  bool loaded = ReadTemplateStream(*input, decrypted);
  reportOptions_->PrevPassword = prevPassword;
  // The input may be one of the layers' own streams, so they have to live until the read is over.
  crypter.reset();
  compressor.reset();
  CheckDataPage();
  RebindDataSets();
  kept.Restore();
  // Without encryption SaveToStream stores the password shifted, so it is shifted back here. A
  // decrypted template holds it in plain form, and shifting that would spoil it.
  if (!decrypted) reportOptions_->Password = RevealStoredPassword(reportOptions_->Password);
  // The password check below is skipped for a reload, for a thread-safe load and after decryption,
  // which has already used a password.
  if (reportOptions_->InfoLock) {
    Clear();
  } else if (!(reloading_ || engineOptions_->EnableThreadSafe || decrypted ||
               reportOptions_->CheckPassword())) {
    // The check has shown its errors.
    Clear();
    // Leaves before streamLoaded_ is set, so a refused password counts as a failed load.
    return;
  }
  streamLoaded_ = loaded;
  ShowErrorReport();
}

void Report::SaveToStream(core::Stream& stream, bool saveChildren, bool saveDefaultValues,
                          bool noAncestorLookup) {
  // The template is written to the innermost layer and then passed outwards. With both layers it
  // goes to the crypter's stream, is encrypted into the compressor's stream, and is compressed
  // into the given one; with neither it is written straight to the given stream.
  core::Stream* target = &stream;
  std::unique_ptr<CustomCompressor> compressor;
  if (reportOptions_->Compressed)
    if (CompressorFactory make = CompressorClass()) {
      compressor = make();
      compressor->SetReport(this);
      compressor->SetIsTemplateFile(true);
      compressor->CreateStream();
      target = &compressor->Stream();
    }
  const String password = reportOptions_->Password;
  std::unique_ptr<CustomCrypter> crypter;
  if (!password.empty())
    if (CrypterFactory make = CrypterClass()) {
      crypter = make();
      crypter->CreateStream();
      target = &crypter->Stream();
    }
  reportOptions_->PrevPassword = password;
  // With no crypter registered, or an empty password, the template itself is readable, so the
  // password goes into it only in shifted form.
  if (!crypter) reportOptions_->Password = ConcealStoredPassword(password);
  // Puts the plain password back on leaving, even when writing throws; otherwise the report in
  // memory would keep the shifted text as its password.
  struct PasswordRestore {
    ReportOptions& Options;
    const String& Plain;
    ~PasswordRestore() { Options.Password = Plain; }
  } restore{*reportOptions_, password};
  Component::SaveToStream(*target, saveChildren, saveDefaultValues, noAncestorLookup);
  if (crypter) {
    // Encryption has to come before Compress, because it fills the stream that the compressor then
    // reads.
    crypter->Crypt(compressor ? compressor->Stream() : stream, core::U8(password));
    crypter.reset();
  }
  if (compressor) compressor->Compress(stream);
}

bool Report::LoadFromFile(const String& fileName, bool exceptionIfNotFound) {
  if (IsReportActionRunning()) {
    commandManager_->AddCommand(
        std::make_unique<LoadFromFileCommand>(*this, fileName, exceptionIfNotFound));
    return false;
  }
  // Carried over Clear, so that the password last accepted still counts for the file about to be
  // read.
  const String prevPassword = reportOptions_->PrevPassword;
  Clear();
  reportOptions_->PrevPassword = prevPassword;
  if (fileName != fileName_) fileName_.clear();
  const bool exists = core::FileExists(fileName);
  // The report has already been emptied here, so false for a missing file does not mean that the
  // former content is still there.
  if (!exists && !exceptionIfNotFound) return false;
  std::unique_ptr<IOTransportFile> transport = IOTransportFile::CreateNoRegister();
  fileName_ = fileName;
  // True only when the content loaded, not merely because the file exists.
  return ProcessIOTransport(transport.get(), fileName, FilterAccess::faRead) && exists;
}

void Report::SaveToFile(const String& fileName) {
  const String folder = core::ExtractFilePath(fileName);
  // The slashes are unified in a local copy. parentReport_ itself changes only when the parent
  // path is absolute and the target has a folder, and it keeps the relative form after the save.
  String parent = parentReport_;
  std::replace(parent.begin(), parent.end(), u'\\', u'/');
  if (!parent.empty() && parent.front() == u'/' && !folder.empty())
    parentReport_ = foundation::ExtractRelativePath(folder, parent);
  std::unique_ptr<IOTransportFile> transport = IOTransportFile::CreateNoRegister();
  transport->SetBasePath(folder);
  transport->SetFileName(fileName);
  SaveToFilter(*transport, fileName);
}

// Unlike LoadFromFile, this does not empty the report first or check that a file exists. False can
// also mean that the load was only queued.
bool Report::LoadFromFilter(CustomIOTransport& transport, const String& fileName) {
  if (IsReportActionRunning()) {
    commandManager_->AddCommand(std::make_unique<LoadFromCommand>(*this, fileName, transport));
    return false;
  }
  return ProcessIOTransport(&transport, fileName, FilterAccess::faRead);
}

bool Report::SaveToFilter(CustomIOTransport& transport, const String& fileName) {
  return ProcessIOTransport(&transport, fileName, FilterAccess::faWrite);
}

bool Report::ProcessIOTransport(CustomIOTransport* transport, const String& fileName,
                                FilterAccess access) {
  if (!transport) return false;
  transport->SetFilterAccess(access);
  // The report's own file name, without its folder, serves only when neither the caller nor the
  // transport supplies one.
  if (fileName.empty() && transport->FileName().empty())
    transport->SetFileName(core::ExtractFileName(fileName_));
  transport->SetReport(this);
  // Closes and detaches the transport on each way out, including a failed open and an exception,
  // so it does not keep a pointer to this report.
  struct TransportClose {
    CustomIOTransport& Transport;
    ~TransportClose() {
      Transport.CloseFilter();
      Transport.SetReport(nullptr);
    }
  } close{*transport};
  if (!transport->OpenFilter()) return false;
  core::Stream* stream = transport->GetStream(fileName);
  if (!stream) return false;
  // Opening may have settled the name. It has to be taken over before the content is handled,
  // because relative parent paths are resolved against fileName_.
  if (!transport->FileName().empty()) fileName_ = transport->FileName();
  bool result = true;
  if (access == FilterAccess::faWrite) RelativizeParentReportPath();
  // True means that the transport has handled the content itself, and the result then stays true.
  // Otherwise the report reads or writes the stream.
  if (!transport->DoFilterProcessStream(*stream, this)) {
    if (access == FilterAccess::faWrite) {
      SaveToStream(*stream, true, false);
    } else {
      LoadFromStream(*stream);
      result = streamLoaded_;
    }
  }
  transport->FreeStream(stream, fileName);
  return result;
}

void Report::RelativizeParentReportPath() {
  // With OnLoadTemplate the host gives the path its meaning, so it must not be rewritten. Without
  // a loaded parent object the parent's real file is unknown.
  if (OnLoadTemplate || parentReport_.empty() || !parentReportObject_) return;
  String parent = parentReport_;
  std::replace(parent.begin(), parent.end(), u'\\', u'/');
  if (parent.front() == u'/') return;
  // LoadParentReport also looks in the application folder, so a path that is found there works
  // from wherever the report is saved.
  if (core::FileExists(GetApplicationFolder() + parent)) return;
  const String& parentFile = parentReportObject_->FileName();
  const String folder = core::ExtractFilePath(ParentChainKey(fileName_));
  if (parentFile.empty() || folder.empty()) return;
  // Measured from the new folder to the file the parent came from. A report moved from /r/a to
  // /r/b with parent p.t would look for /r/b/p.t, so the path becomes ../a/p.t.
  parentReport_ = foundation::ExtractRelativePath(folder, ParentChainKey(parentFile));
}

// ---- parent templates ----

void Report::SetParentReport(const String& path) {
  if (path.empty()) {
    // Remembered before both are cleared, so the ancestor flags are touched only when there was a
    // parent to detach from. The objects themselves stay in the report.
    const bool had = !parentReport_.empty() || parentReportObject_;
    parentReport_.clear();
    SetParentReportObject(nullptr);
    if (had) SetAncestorFlags(false);
    return;
  }
  parentReport_ = path;
  // The old parent must go before the load, since LoadParentReport takes whatever parent object it
  // finds afterwards as the new parent's own parent.
  SetParentReportObject(nullptr);
  LoadParentReport(path);
}

void Report::SetAncestorFlags(bool on) {
  SetAncestor(on);
  for (Component* c : AllObjects()) c->SetAncestor(on);
}

// Loads the parent template into this very report, so that its objects become the inherited ones
// here, then keeps a separate copy of that state as the parent object. The path must not be empty,
// as its first character is read.
void Report::LoadParentReport(const String& path) {
  const String ownFile = fileName_;
  if (OnLoadTemplate) {
    OnLoadTemplate(*this, path);
  } else {
    String relative = path;
    std::replace(relative.begin(), relative.end(), u'\\', u'/');
    String resolved = relative;
    // A relative path is tried from the folder of this report's file first and from the
    // application folder second.
    if (relative.front() != u'/') {
      resolved = core::ExtractFilePath(ParentChainKey(ownFile)) + relative;
      if (!core::FileExists(resolved)) resolved = GetApplicationFolder() + relative;
    }
    resolved = ParentChainKey(resolved);
    std::vector<String>& chain = ParentTemplateChain();
    const String ownKey = ParentChainKey(ownFile);
    // If A names B as parent and B names A, the chain holds A while B is being read, so the second
    // request for A is refused. The first test catches a report that names itself, which is not in
    // the chain yet.
    if (resolved == ownKey || std::find(chain.begin(), chain.end(), resolved) != chain.end() ||
        chain.size() >= kMaxParentDepth) {
      AddError(core::Format(foundation::ResourceString(u"clParentCycle"), {path}));
      return;
    }
    if (!core::FileExists(resolved)) {
      AddError(core::Format(foundation::ResourceString(u"clParentNotFound"), {path}));
      return;
    }
    // Errors of the outer load gathered so far survive the parent's own load.
    std::vector<String> earlier;
    for (int32_t i = 0; i < errors_->Count(); ++i) earlier.push_back(errors_->Strings(i));
    // The nested load changes the loading state, but the outer read is still under way when it
    // ends, so the state is put back.
    const bool loading = IsLoading();
    // An unsaved report has no key of its own, so the parent's path takes its place and the chain
    // still grows by one for the depth limit.
    chain.push_back(ownKey.empty() ? resolved : ownKey);
    struct ChainPop {
      std::vector<String>& Chain;
      ~ChainPop() { Chain.pop_back(); }
    } pop{chain};
    // This empties the report before reading, so a parent has to be set before the report's own
    // content is there. InheritFromTemplate works from a copy for the same reason.
    LoadFromFile(resolved);
    SetIsLoading(loading);
    for (const String& e : earlier) AddError(e);
  }
  auto parent = std::make_unique<Report>();
  parent->GetEngineOptions().AssignThreadProps(*engineOptions_);
  parent->SetFileName(fileName_);
  parent->OnLoadTemplate = OnLoadTemplate;
  parent->GetScript().OnGetUnit = script_->OnGetUnit;
  {
    // Path and parent object are taken out while the report is copied, so that the copy does not
    // pick them up. What the nested load left as parent object is really the grandparent and is
    // handed to the new parent, giving the chain report, parent, grandparent.
    String stored = std::move(parentReport_);
    parentReport_.clear();
    std::unique_ptr<Report> grandParent = std::move(parentReportObject_);
    parent->AssignAll(this, true);
    parent->SetParentReportObject(std::move(grandParent));
    parentReport_ = std::move(stored);
  }
  SetParentReportObject(std::move(parent));
  // The nested load may have left the parent's own parent path and file name here; both return to
  // this report's values.
  parentReport_ = path;
  fileName_ = ownFile;
  // At this point the report holds only what came from the parent, so marking everything as
  // inherited is right. Items added later stay unmarked.
  for (int32_t i = 0; i < variables_->Count(); ++i) variables_->Items(i)->SetIsInherited(true);
  for (int32_t i = 0; i < styles_->Count(); ++i) styles_->Items(i)->SetIsInherited(true);
  SetAncestorFlags(true);
}

// ---- inheriting ----

bool Report::InheritFromTemplate(const String& templateName, InheriteMode mode) {
  const String ownFile = fileName_;
  const String templateKey = ParentChainKey(templateName);
  // A report cannot inherit from its own file, and an empty name is refused as well. Nothing has
  // been changed yet.
  if (templateKey.empty() || templateKey == ParentChainKey(ownFile)) return false;
  // SetParentReport replaces the content of this report, so the copy is the only place its
  // objects, variables, styles and script survive. It also serves to undo the change on Cancel.
  Report copy;
  copy.AssignAll(this, true);
  const String folder = core::ExtractFilePath(ParentChainKey(ownFile));
  // A report without a folder has nothing to be relative to, so the full path is stored.
  SetParentReport(folder.empty() ? templateKey
                                 : foundation::ExtractRelativePath(folder, templateKey));
  fileName_ = ownFile;

  std::vector<Component*> sources = copy.AllObjects();
  bool clash = false;
  for (Component* c : sources)
    if (!dynamic_cast<Page*>(c) && !c->Name().empty() && FindObject(c->Name())) clash = true;
  if (clash && mode == InheriteMode::imDefault) {
    const String captions[] = {foundation::ResourceString(u"clDeleteDuplicates"),
                               foundation::ResourceString(u"clRenameDuplicates")};
    // Yes stands for the first caption, deleting, and No for the second, renaming. This is asked
    // only in the default mode and only when names clash.
    const int answer = platform::ui::MessageDlg(
        foundation::ResourceString(u"clInheritError"), platform::ui::MsgDlgType::Confirmation,
        {platform::ui::MsgDlgBtn::Yes, platform::ui::MsgDlgBtn::No,
         platform::ui::MsgDlgBtn::Cancel},
        captions);
    if (answer == platform::ui::ButtonModalResult(platform::ui::MsgDlgBtn::Yes)) {
      mode = InheriteMode::imDelete;
    } else if (answer == platform::ui::ButtonModalResult(platform::ui::MsgDlgBtn::No)) {
      mode = InheriteMode::imRename;
    } else {
      // By now the template has taken the place of the report's content, so cancelling copies the
      // former state back.
      AssignAll(&copy, true);
      fileName_ = ownFile;
      return false;
    }
  }
  const bool deleting = mode == InheriteMode::imDelete;
  platform::components::StringList formerScript;
  // Taken from the copy, because scriptText_ already holds the template's script.
  formerScript.Assign(copy.ScriptText());

  // Renamed objects take their new names in the copy first, so references to them are
  // written with the new names.
  for (Component* c : sources)
    if (!dynamic_cast<Page*>(c) && !deleting && !c->Name().empty() && FindObject(c->Name()))
      c->SetName(FreeInheritName(*c, *this, copy));
  std::map<Component*, Component*> placed;  // copy object -> report object
  std::vector<std::pair<Component*, Component*>> made;
  for (Component* c : sources) {
    // Top-level objects hang on the copy itself and move to this report. The others need their
    // parent placed earlier in the list; a parent that was skipped has a null entry, and its
    // children are skipped with it.
    Component* parent = c->Parent() == &copy ? this : placed[c->Parent()];
    if (!parent) continue;
    Component* existing = c->Name().empty() ? nullptr : FindObject(c->Name());
    if (existing) {
      // A page of the same name, or a duplicate being dropped: its children go there.
      placed[c] = existing;
      continue;
    }
    const platform::components::ClassInfo& info = c->GetClassInfo();
    auto* object = dynamic_cast<Component*>(info.Create(parent));
    if (!object) continue;
    // The qualified call runs the base class version even when the object's class overrides
    // Assign.
    object->Component::Assign(*c);
    object->SetName(c->Name());
    if (auto* d = dynamic_cast<report::DataSet*>(object)) dataSets_->Add(d);
    placed[c] = object;
    // Only newly made objects are noted for the reference pass; merged pages and kept duplicates
    // retain the template's references.
    made.emplace_back(c, object);
  }
  // References resolve by name once every object exists.
  for (auto [source, object] : made)
    for (const platform::components::PropertyInfo* p : source->GetClassInfo().Properties()) {
      if (p->Kind != platform::components::PropertyKind::Component || !p->GetComponent ||
          !p->SetComponent)
        continue;
      auto* target = dynamic_cast<Component*>(p->GetComponent(*source));
      if (!target || target->Name().empty()) continue;
      // The source refers to objects of the copy, which ends with this method, so the counterpart
      // is looked up here by name, first among the objects and then among the datasets. It is set
      // only when its class fits the property.
      Component* found = FindObject(target->Name());
      if (!found) found = FindDataSet(nullptr, target->Name());
      if (found && (!p->GetValueClass() || found->GetClassInfo().InheritsFrom(*p->GetValueClass())))
        p->SetComponent(*object, found);
    }

  for (int32_t i = 0; i < copy.DataSets().Count(); ++i) {
    const DataSetItem& item = *copy.DataSets().Items(i);
    // Datasets already listed, such as those added with the objects above, are not added twice.
    // One with no object in this report is listed by name alone.
    if (dataSets_->Find(item.DataSetName())) continue;
    report::DataSet* own = item.DataSet()
                               ? dynamic_cast<report::DataSet*>(FindObject(item.DataSet()->Name()))
                               : nullptr;
    if (own)
      dataSets_->Add(own);
    else
      dataSets_->Add(item.DataSetName());
  }
  // Variables and styles of the report join the template's; a name the template has is
  // dropped or takes "_renamed".
  auto addItems = [deleting](auto& target, const auto& source, auto find) {
    for (int32_t i = 0; i < source.Count(); ++i) {
      const auto& item = *source.Items(i);
      String name = item.Name();
      if (find(target, name)) {
        // Only the deleting mode drops the report's item. The default mode without an object clash
        // counts as renaming, so "Total" in both becomes "Total_renamed" without a question.
        if (deleting) continue;
        name += u"_renamed";
      }
      auto* added = target.Add();
      added->Assign(item);
      added->SetName(name);
      // Assign may have copied the mark, but these items belong to the report and not to the
      // template.
      added->SetIsInherited(false);
    }
  };
  addItems(*variables_, copy.GetVariables(),
           [](const Variables& v, const String& name) { return v.FindVariable(name) != nullptr; });
  addItems(*styles_, copy.GetStyles(),
           [](const Styles& s, const String& name) { return s.Find(name) != nullptr; });

  // The former script follows the template's, each line commented out (block comments
  // do not nest, so a closing mark inside the old script would revive code).
  const String comment = ScriptLineComment(scriptLanguage_);
  scriptText_->Add(comment + u"**********Script from parent report**********");
  for (int32_t i = 0; i < formerScript.Count(); ++i)
    scriptText_->Add(comment + formerScript.Strings(i));
  // Comes last, when the objects and the dataset list are complete.
  RebindDataSets();
  return true;
}

}  // namespace qv::report
