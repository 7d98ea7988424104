// The dialogs bindings: the enumerations and sets of the dialogs' options, one component
// per common dialog with its settings as published properties, and the three interactive
// functions.
#include "reports/script/library/dialogs_classes.h"

#include <memory>

#include "platform/components/component.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/ui/services/common_dialogs.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/script/library/binding_tables.h"
#include "reports/script/script.h"

namespace qv::script::library {

namespace pc = platform::components;
namespace ui = platform::ui;

namespace dialogs_classes {

// The option types: names in order; a set's names are bits 1, 2, 4 ... by position.
struct OptionType {
  const char16_t* Type;
  const char16_t* Names;
  bool Set;
};
// As registered: some lists without a blank after the comma, one with two blanks.
const OptionType kOptionTypes[] = {
    {u"TOpenOptions",
     u"ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, "
     u"ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, "
     u"ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, "
     u"ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, "
     u"ofEnableSizing",
     true},
    {u"TFileEditStyle", u"fsEdit, fsComboBox", false},
    {u"TColorDialogOptions", u"cdFullOpen, cdPreventFullOpen, cdShowHelp,cdSolidColor, cdAnyColor",
     true},
    {u"TFontDialogOptions",
     u"fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel, "
     u"fdNoOEMFonts, fdNoSimulations, fdNoSizeSel, fdNoStyleSel,  fdNoVectorFonts, fdShowHelp, "
     u"fdWysiwyg, fdLimitSize, fdScalableOnly, fdApplyButton",
     true},
    {u"TFontDialogDevice", u"fdScreen, fdPrinter, fdBoth", false},
    {u"TPrintRange", u"prAllPages, prSelection, prPageNums", false},
    {u"TPrintDialogOptions",
     u"poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile", true},
    {u"TMsgDlgType", u"mtWarning, mtError, mtInformation, mtConfirmation, mtCustom", false},
    {u"TMsgDlgButtons",
     u"mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll,mbNoToAll, mbYesToAll, "
     u"mbHelp",
     true},
};

// The names of an option type, for the published property that holds it.
pc::EnumInfo MakeEnumInfo(const char16_t* type) {
  pc::EnumInfo info{type, {}};
  for (const OptionType& t : kOptionTypes) {
    if (core::String(t.Type) != type) continue;
    core::StringView names(t.Names);
    size_t start = 0;
    while (start <= names.size()) {
      size_t comma = names.find(u',', start);
      if (comma == core::StringView::npos) comma = names.size();
      info.Names.push_back(core::Trim(names.substr(start, comma - start)));
      start = comma + 1;
    }
  }
  return info;
}
const pc::EnumInfo& OpenOptions() {
  static const pc::EnumInfo info = MakeEnumInfo(u"TOpenOptions");
  return info;
}
const pc::EnumInfo& ColorOptions() {
  static const pc::EnumInfo info = MakeEnumInfo(u"TColorDialogOptions");
  return info;
}
const pc::EnumInfo& FontOptions() {
  static const pc::EnumInfo info = MakeEnumInfo(u"TFontDialogOptions");
  return info;
}
const pc::EnumInfo& PrintRanges() {
  static const pc::EnumInfo info = MakeEnumInfo(u"TPrintRange");
  return info;
}
const pc::EnumInfo& PrintOptions() {
  static const pc::EnumInfo info = MakeEnumInfo(u"TPrintDialogOptions");
  return info;
}

class CommonDialogObject : public pc::Component {
 public:
  using Component::Component;
  core::String ClassName() const override { return u"TCommonDialog"; }
  virtual bool Execute() = 0;
};

// Open and save dialogs: file name, filter, filter index, folder, extension, title, options.
class FileDialogObject : public CommonDialogObject {
 public:
  FileDialogObject(pc::Component* owner, bool save) : CommonDialogObject(owner), save_(save) {}
  core::String ClassName() const override { return save_ ? u"TSaveDialog" : u"TOpenDialog"; }
  static const pc::ClassInfo& OpenInfo();
  static const pc::ClassInfo& SaveInfo();
  const pc::ClassInfo& GetClassInfo() const override { return save_ ? SaveInfo() : OpenInfo(); }
  bool Execute() override {
    if (save_) {
      ui::SaveDialogRequest r;
      r.Title = Title;
      r.Filter = Filter;
      r.FilterIndex = FilterIndex;
      r.DefaultExt = DefaultExt.empty() || DefaultExt[0] == u'.' ? DefaultExt : u"." + DefaultExt;
      r.InitialDir = InitialDir;
      r.FileName = FileName;
      int index = FilterIndex;
      core::String chosen;
      if (!ui::ExecuteSaveDialog(r, chosen, &index)) return false;
      FileName = chosen;
      FilterIndex = index;
      return true;
    }
    ui::OpenDialogRequest r;
    r.Title = Title;
    r.Filter = Filter;
    r.FilterIndex = FilterIndex;
    r.InitialDir = InitialDir;
    core::String chosen;
    if (!ui::ExecuteOpenDialog(r, chosen)) return false;
    FileName = chosen;
    return true;
  }
  core::String FileName, Filter, InitialDir, DefaultExt, Title;
  int32_t FilterIndex = 1;
  uint32_t Options = 4;  // ofHideReadOnly

 private:
  static std::vector<pc::PropertyInfo> Properties();
  bool save_;
};

std::vector<pc::PropertyInfo> FileDialogObject::Properties() {
  using F = FileDialogObject;
  auto text = [](core::String F::*field) {
    return std::make_pair([field](const F& d) { return d.*field; },
                          [field](F& d, const core::String& v) { d.*field = v; });
  };
  auto table = pc::PropertyTable<F>();
  for (auto [name, field] :
       {std::pair{u"DefaultExt", &F::DefaultExt}, std::pair{u"FileName", &F::FileName},
        std::pair{u"Filter", &F::Filter}, std::pair{u"InitialDir", &F::InitialDir},
        std::pair{u"Title", &F::Title}}) {
    auto [get, set] = text(field);
    table.String(name, get, set);
  }
  return table
      .Integer(
          u"FilterIndex", [](const F& d) { return d.FilterIndex; },
          [](F& d, int32_t v) { d.FilterIndex = v; })
      .Set(
          u"Options", OpenOptions(), [](const F& d) { return d.Options; },
          [](F& d, uint32_t v) { d.Options = v; })
      .Take();
}

const pc::ClassInfo& FileDialogObject::OpenInfo() {
  static const pc::ClassInfo info(
      u"TOpenDialog", &pc::Component::StaticClassInfo(), Properties(),
      [](pc::Component* owner) -> pc::Persistent* { return new FileDialogObject(owner, false); });
  return info;
}
const pc::ClassInfo& FileDialogObject::SaveInfo() {
  static const pc::ClassInfo info(
      u"TSaveDialog", &pc::Component::StaticClassInfo(), Properties(),
      [](pc::Component* owner) -> pc::Persistent* { return new FileDialogObject(owner, true); });
  return info;
}

class ColorDialogObject : public CommonDialogObject {
 public:
  using CommonDialogObject::CommonDialogObject;
  core::String ClassName() const override { return u"TColorDialog"; }
  static const pc::ClassInfo& StaticClassInfo() {
    static const pc::ClassInfo info(
        u"TColorDialog", &pc::Component::StaticClassInfo(),
        pc::PropertyTable<ColorDialogObject>()
            .Integer(
                u"Color", [](const ColorDialogObject& d) { return static_cast<int32_t>(d.Color); },
                [](ColorDialogObject& d, int32_t v) { d.Color = static_cast<uint32_t>(v); })
            .Set(
                u"Options", ColorOptions(), [](const ColorDialogObject& d) { return d.Options; },
                [](ColorDialogObject& d, uint32_t v) { d.Options = v; })
            .Take(),
        [](pc::Component* owner) -> pc::Persistent* { return new ColorDialogObject(owner); });
    return info;
  }
  const pc::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  bool Execute() override {
    ui::ColorDialogRequest r;
    r.Color = Color;
    r.FullOpen = (Options & 1) != 0;
    if (!ui::ExecuteColorDialog(r)) return false;
    Color = r.Color;
    return true;
  }
  uint32_t Color = 0;
  uint32_t Options = 0;
};

class FontDialogObject : public CommonDialogObject {
 public:
  explicit FontDialogObject(pc::Component* owner)
      : CommonDialogObject(owner), font_(std::make_unique<platform::fonts::Font>()) {}
  core::String ClassName() const override { return u"TFontDialog"; }
  static const pc::ClassInfo& StaticClassInfo() {
    static const pc::ClassInfo info(
        u"TFontDialog", &pc::Component::StaticClassInfo(),
        [] {
          auto props = pc::PropertyTable<FontDialogObject>()
                           .Object(u"Font", [](FontDialogObject& d) { return d.font_.get(); })
                           .Set(
                               u"Options", FontOptions(),
                               [](const FontDialogObject& d) { return d.Options; },
                               [](FontDialogObject& d, uint32_t v) { d.Options = v; })
                           .Take();
          props[0].ValueClassOf = &platform::fonts::Font::StaticClassInfo;
          return props;
        }(),
        [](pc::Component* owner) -> pc::Persistent* { return new FontDialogObject(owner); });
    return info;
  }
  const pc::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  bool Execute() override {
    using FS = platform::fonts::FontStyle;
    ui::FontDialogRequest r;
    r.Name = font_->Name();
    r.Size = font_->Size();
    r.Bold = font_->Style().Has(FS::Bold);
    r.Italic = font_->Style().Has(FS::Italic);
    r.Underline = font_->Style().Has(FS::Underline);
    r.StrikeOut = font_->Style().Has(FS::StrikeOut);
    r.Color = font_->Color();
    if (!ui::ExecuteFontDialog(r)) return false;
    platform::fonts::FontStyles styles;
    if (r.Bold) styles.Include(FS::Bold);
    if (r.Italic) styles.Include(FS::Italic);
    if (r.Underline) styles.Include(FS::Underline);
    if (r.StrikeOut) styles.Include(FS::StrikeOut);
    font_->SetName(r.Name);
    font_->SetSize(r.Size);
    font_->SetStyle(styles);
    font_->SetColor(r.Color);
    return true;
  }
  uint32_t Options = 4;  // fdEffects

 private:
  std::unique_ptr<platform::fonts::Font> font_;
};

// The print dialog, and the printer set-up dialog (which has no settings of its own).
class PrintDialogObject : public CommonDialogObject {
 public:
  PrintDialogObject(pc::Component* owner, bool setup) : CommonDialogObject(owner), setup_(setup) {}
  core::String ClassName() const override {
    return setup_ ? u"TPrinterSetupDialog" : u"TPrintDialog";
  }
  static const pc::ClassInfo& PrintInfo() {
    using P = PrintDialogObject;
    static const pc::ClassInfo info(
        u"TPrintDialog", &pc::Component::StaticClassInfo(),
        pc::PropertyTable<P>()
            .Integer(
                u"Copies", [](const P& d) { return d.Copies; },
                [](P& d, int32_t v) { d.Copies = v; })
            .Integer(
                u"FromPage", [](const P& d) { return d.FromPage; },
                [](P& d, int32_t v) { d.FromPage = v; })
            .Integer(
                u"MaxPage", [](const P& d) { return d.MaxPage; },
                [](P& d, int32_t v) { d.MaxPage = v; })
            .Integer(
                u"MinPage", [](const P& d) { return d.MinPage; },
                [](P& d, int32_t v) { d.MinPage = v; })
            .Set(
                u"Options", PrintOptions(), [](const P& d) { return d.Options; },
                [](P& d, uint32_t v) { d.Options = v; })
            .Enumeration(
                u"PrintRange", PrintRanges(), [](const P& d) { return d.Range; },
                [](P& d, int32_t v) { d.Range = v >= 0 && v <= 2 ? v : 0; })
            .Integer(
                u"ToPage", [](const P& d) { return d.ToPage; },
                [](P& d, int32_t v) { d.ToPage = v; })
            .Take(),
        [](pc::Component* owner) -> pc::Persistent* {
          return new PrintDialogObject(owner, false);
        });
    return info;
  }
  static const pc::ClassInfo& SetupInfo() {
    static const pc::ClassInfo info(
        u"TPrinterSetupDialog", &pc::Component::StaticClassInfo(), {},
        [](pc::Component* owner) -> pc::Persistent* { return new PrintDialogObject(owner, true); });
    return info;
  }
  const pc::ClassInfo& GetClassInfo() const override { return setup_ ? SetupInfo() : PrintInfo(); }
  bool Execute() override {
    ui::PrintDialogRequest r;
    r.Range = static_cast<ui::PrintRange>(Range);
    r.FromPage = FromPage;
    r.ToPage = ToPage;
    r.MinPage = MinPage;
    r.MaxPage = MaxPage;
    r.Copies = Copies;
    r.AllowPageNums = (Options & 2) != 0;
    r.AllowSelection = (Options & 4) != 0;
    if (setup_) return ui::ExecutePrinterSetupDialog(r);
    if (!ui::ExecutePrintDialog(r)) return false;
    Range = static_cast<int32_t>(r.Range);
    FromPage = r.FromPage;
    ToPage = r.ToPage;
    Copies = r.Copies;
    return true;
  }
  int32_t Copies = 1, FromPage = 0, ToPage = 0, MinPage = 0, MaxPage = 0, Range = 0;
  uint32_t Options = 0;

 private:
  bool setup_;
};

// ---- routines --------------------------------------------------------------------------

Variant Execute(const CallArgs& a) {
  return Variant(Self<CommonDialogObject>(a.Self).Execute());
}

// The type is an 8-bit ordinal and the buttons a 16-bit mask, bit n for the n-th name of
// TMsgDlgButtons (the platform's buttons are in that order).
Variant MessageDlgCall(const CallArgs& a) {
  const int32_t type = a.Int(1) & 0xFF;
  const uint32_t mask = static_cast<uint32_t>(a.Int64(2)) & 0xFFFF;
  ui::MsgDlgButtons buttons;
  for (int32_t i = 0; i <= static_cast<int32_t>(ui::MsgDlgBtn::Help); ++i)
    if (mask & (1u << i)) buttons.Add(static_cast<ui::MsgDlgBtn>(i));
  const auto kind = type <= static_cast<int32_t>(ui::MsgDlgType::Custom)
                        ? static_cast<ui::MsgDlgType>(type)
                        : ui::MsgDlgType::Custom;
  return Variant(ui::MessageDlg(a.Text(0), kind, buttons));
}
Variant InputBoxCall(const CallArgs& a) {
  core::String text = a.Text(2);
  if (!ui::InputQuery(a.Text(0), a.Text(1), text)) return Variant(a.Text(2));
  return Variant(text);
}
Variant InputQueryCall(const CallArgs& a) {
  core::String text = a.Text(2);
  const bool ok = ui::InputQuery(a.Text(0), a.Text(1), text);
  if (ok) a.Method.SetVParam(2, Variant(text));
  return Variant(ok);
}

const MethodRow kCommonDialogMethods[] = {{u"function Execute: Boolean", Execute}};

const ClassRow kDialogClasses[] = {
    {u"TCommonDialog", u"TComponent", nullptr, kCommonDialogMethods},
    {u"TOpenDialog", u"TCommonDialog", &FileDialogObject::OpenInfo},
    {u"TSaveDialog", u"TCommonDialog", &FileDialogObject::SaveInfo},
    {u"TColorDialog", u"TCommonDialog", &ColorDialogObject::StaticClassInfo},
    {u"TFontDialog", u"TCommonDialog", &FontDialogObject::StaticClassInfo},
    {u"TPrintDialog", u"TCommonDialog", &PrintDialogObject::PrintInfo},
    {u"TPrinterSetupDialog", u"TCommonDialog", &PrintDialogObject::SetupInfo},
};

struct FunctionRow {
  const char16_t* Syntax;
  MethodCall Call;
};
const FunctionRow kDialogFunctions[] = {
    {u"function MessageDlg(Msg: string; DlgType: TMsgDlgType; Buttons: TMsgDlgButtons; "
     u"HelpCtx: Longint): Integer",
     MessageDlgCall},
    {u"function InputBox(ACaption, APrompt, ADefault: string): string", InputBoxCall},
    {u"function InputQuery(ACaption, APrompt: string; var Value: string): Boolean", InputQueryCall},
};

class DialogsModule : public RTTIModule {
 public:
  explicit DialogsModule(Script& script) : RTTIModule(script) {
    for (const OptionType& t : kOptionTypes) {
      if (t.Set)
        script.AddEnumSet(t.Type, t.Names);
      else
        script.AddEnum(t.Type, t.Names);
    }
    AddClassRows(script, kDialogClasses);
    Script* s = &script;
    for (const FunctionRow& f : kDialogFunctions) {
      MethodCall call = f.Call;
      script.AddMethod(f.Syntax,
                       CallMethodNewEvent([s, call](HostObject* instance, const String& className,
                                                    const String& name, MethodHelper& caller) {
                         return call(CallArgs{*s, instance, className, caller, name});
                       }),
                       u"ctOther");
    }
  }
};

}  // namespace dialogs_classes

void RegisterDialogsClasses() {
  static const char key = 0;
  AddRTTIModule(&key,
                [](Script& s) { return std::make_unique<dialogs_classes::DialogsModule>(s); });
}

}  // namespace qv::script::library
