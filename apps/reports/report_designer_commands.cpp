// The report designer's commands by the names of its menu (File, Edit, Report, View and
// Help), their small dialogs (data, variables, styles, report options, page settings,
// designer options, find and replace) and the designer's registration with the report.
#include <algorithm>
#include <map>

#include "apps/reports/report_designer_adapter.h"
#include "core/strings.h"
#include "platform/components/string_list.h"
#include "platform/printing/paper.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/dialogs/dialog_controls.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/styles.h"
#include "reports/model/template/report.h"
#include "reports/model/template/variables.h"
#include "reports/model/tree/object_registry.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/picture_view.h"
#include "reports/model/views/shapes.h"
#include "reports/objects/list_control_view.h"

namespace qv::apps::reports {

namespace ui = platform::ui;
namespace rp = qv::report;
namespace pc = platform::components;
using core::String;

namespace {

// ASCII lowering swaps characters one for one, so the result is as long as the input and an offset
// found in it also holds in the original string. CountReplace depends on that.
String LowerIf(const String& s, bool caseSensitive) {
  return caseSensitive ? s : core::AsciiLower(s);
}

// Replaces each match in place and returns how many there were. It searches a lowered copy but
// edits both strings alike, so the text around a match keeps its own case.
int CountReplace(String& text, const String& what, const String& with, bool caseSensitive) {
  // An empty key would be found at every position without the search ever moving on, so nothing is
  // replaced and the count is 0.
  if (what.empty()) return 0;
  int n = 0;
  String lower = LowerIf(text, caseSensitive);
  const String key = LowerIf(what, caseSensitive);
  size_t at = 0;
  while ((at = lower.find(key, at)) != String::npos) {
    text.replace(at, what.size(), with);
    // The copy gets the same edit, lowered, or the offsets of later matches would drift away from
    // the text.
    lower.replace(at, what.size(), LowerIf(with, caseSensitive));
    // Going on after the inserted text keeps a replacement that contains the key from being
    // matched again. Replacing "foo" by "a foo" in "Foo foo" resumes at 5, finds the second match
    // at 6 and ends with "a foo a foo" and a count of 2.
    at += with.size();
    ++n;
  }
  return n;
}

// One entry of the page settings' paper list. Number is what the page's PaperSize is compared with
// and set to.
struct PaperChoiceRow {
  const char16_t* Name;
  int32_t Number;
};
// The order is that of the choice box, whose index picks the row again after OK. "Custom" has to
// stay last, because PageSettingsDialog falls back to the last row, and its 256 is tested there by
// value.
constexpr PaperChoiceRow kPaperRows[] = {{u"A4", 9},        {u"A3", 8},      {u"A5", 11},
                                         {u"Letter", 1},    {u"Legal", 5},   {u"B5", 13},
                                         {u"Executive", 7}, {u"Custom", 256}};

String DialogNumber(long double v) {
  return core::FloatToStr(static_cast<double>(v));
}

// Reads a typed number, ignoring blanks around it. Text that is not a number gives `def`, so
// callers pass the present value to leave a setting as it was.
long double NumberOf(const String& s, long double def) {
  double v = 0;
  return core::TryStrToFloat(core::Trim(s), v) ? v : def;
}

}  // namespace

// The key is the exact menu text, dots included, so a renamed menu item loses its icon until its
// key here is renamed too. The pointers are to string literals and stay valid for the whole run.
const char16_t* CommandIcon(const String& command) {
  static const std::map<String, const char16_t*> icons = {
      {u"New...", u"document-new"},
      {u"Open...", u"document-open"},
      {u"Save", u"document-save"},
      {u"Save as...", u"document-save-as"},
      {u"Preview", u"document-print-preview"},
      {u"Page settings...", u"document-page-setup"},
      {u"Undo", u"edit-undo"},
      {u"Redo", u"edit-redo"},
      {u"Cut", u"edit-cut"},
      {u"Copy", u"edit-copy"},
      {u"Paste", u"edit-paste"},
      {u"Delete", u"edit-delete"},
      {u"Select All", u"edit-select-all"},
      {u"Find", u"edit-find"},
      {u"Replace", u"edit-find-replace"},
      {u"Help Contents...", u"help-contents"},
      {u"About RavaVodavi...", u"help-about"}};
  const auto it = icons.find(command);
  return it == icons.end() ? nullptr : it->second;
}

// ---- the menu ----

const std::vector<ReportDesignerAdapter::MenuGroup>& ReportDesignerAdapter::MenuGroups() {
  // A caption is both the text shown and the command that runs, so it must match a name known to
  // the view, a handler or the table in ExecuteCommand. "Options..." stands under both Report and
  // View; BuildMenus tells the two apart.
  static const std::vector<MenuGroup> groups = {
      {u"File",
       {u"New...", u"New Report", u"New Page", u"New Dialog", u"-", u"Open...", u"Save",
        u"Save as...", u"-", u"Preview", u"Page settings...", u"-", u"Exit"}},
      {u"Edit",
       {u"Undo",           u"Redo",        u"-",          u"Cut",     u"Copy",      u"Paste",
        u"Delete",         u"Delete Page", u"Select All", u"-",       u"Group",     u"Ungroup",
        u"Edit",           u"-",           u"Find",       u"Replace", u"Find Next", u"-",
        u"Bring to Front", u"Send to Back"}},
      {u"Report", {u"Data...", u"Variables...", u"Styles...", u"Options..."}},
      {u"View", {u"Toolbars", u"-", u"Rulers", u"Guides", u"Delete Guides", u"-", u"Options..."}},
      {u"Help", {u"Help Contents...", u"About RavaVodavi..."}},
  };
  return groups;
}

// Builds one popup per group, then the alignment menu and last the context menu. Choosing an item
// goes through ExecuteCommand, so handlers and disabled commands are honoured at the time of the
// click; the toolbar items switch their panel directly.
void ReportDesignerAdapter::BuildMenus() {
  static const char16_t* const kToolbars[] = {
      u"Standard",         u"Text",      u"Frame",      u"Alignment Palette",
      u"Object Inspector", u"Data Tree", u"Report Tree"};
  for (const MenuGroup& g : MenuGroups()) {
    auto menu = std::make_unique<ui::PopupMenu>();
    for (const String& item : g.Items) {
      if (item == u"-") {
        menu->AddSeparator();
      } else if (item == u"Toolbars") {
        auto sub = std::make_unique<ui::PopupMenu>();
        for (const char16_t* t : kToolbars)
          sub->AddItem(t, [this, name = String(t)] {
            // The panel's state is read when the item is chosen, not when the menu is built, so
            // the item toggles correctly after the panel was shown or hidden elsewhere.
            view_->SetPanelVisible(name, !view_->PanelVisible(name));
          });
        menu->AddSubMenu(item, *sub);
        // The parent menu was given the submenu by reference, so the adapter keeps it here. Moving
        // the unique_ptr does not move the menu itself.
        subMenus_.push_back(std::move(sub));
      } else {
        // View's "Options..." are the designer's; Report's the report's.
        const String command =
            g.Caption == u"View" && item == u"Options..." ? String(u"Designer Options...") : item;
        const int index = menu->AddItem(item, [this, command] { ExecuteCommand(command); });
        // The icon is looked up by the shown caption, not by the command, and an item without an
        // entry in CommandIcon gets none.
        if (const char16_t* icon = CommandIcon(item)) menu->SetItemIconName(index, icon);
      }
    }
    // Assigning here destroys a menu already held for the group, so a reference got from GroupMenu
    // does not outlive another build.
    menus_[g.Caption] = std::move(menu);
  }
  // The alignment palette's commands sit in the view's context menu with the Edit group.
  alignMenu_ = std::make_unique<ui::PopupMenu>();
  for (const char16_t* item :
       {u"Align Lefts", u"Align Rights", u"Align Tops", u"Align Bottoms",
        u"Align Horizontal Centers", u"Align Vertical Centers", u"Same Width", u"Same Height",
        u"Space Horizontally", u"Space Vertically", u"Center in Band", u"Align to Grid"})
    alignMenu_->AddItem(item, [this, name = String(item)] { ExecuteCommand(name); });
  // This has to come after alignMenu_ is made, since the context menu dereferences it to attach it
  // as a submenu.
  BuildContextMenu();
}

// Fills the view's context menu from scratch for the present selection. It can be run again
// whenever the selection changes, because it clears first and the alignment submenu is kept
// outside it.
void ReportDesignerAdapter::BuildContextMenu() {
  ui::PopupMenu& context = view_->ContextMenu();
  context.Clear();
  // The selected object's own commands come first.
  const std::vector<String> own = ObjectMenuItems();
  // The caption is captured by copy, as the list it comes from is gone by the time the item is
  // chosen. RunObjectMenuItem then finds the command again by that caption.
  for (const String& item : own) context.AddItem(item, [this, item] { RunObjectMenuItem(item); });
  if (!own.empty()) context.AddSeparator();
  for (const char16_t* item : {u"Cut", u"Copy", u"Paste", u"Delete", u"Select All",
                               u"Bring to Front", u"Send to Back", u"Group", u"Ungroup"})
    context.AddItem(item, [this, name = String(item)] { ExecuteCommand(name); });
  context.AddSubMenu(u"Alignment Palette", *alignMenu_);
}

// An unknown caption gets an empty menu that is stored under it, so the caller always has a menu
// to show and later calls return the same one.
ui::PopupMenu& ReportDesignerAdapter::GroupMenu(const String& caption) {
  auto& menu = menus_[caption];
  if (!menu) menu = std::make_unique<ui::PopupMenu>();
  return *menu;
}

// A later handler for the same name replaces the earlier one. Setting an empty function gives the
// command back to the designer, since ExecuteCommand skips empty handlers.
void ReportDesignerAdapter::SetCommandHandler(const String& name, std::function<void()> handler) {
  handlers_[name] = std::move(handler);
}

void ReportDesignerAdapter::SetCommandEnabled(const String& name, bool enabled) {
  // The map holds the opposite of the argument, so a command that was never mentioned counts as
  // enabled.
  disabled_[name] = !enabled;
  for (auto& [caption, menu] : menus_)
    for (int i = 0; i < menu->Count(); ++i)
      if (menu->ItemCaption(i) == name) menu->SetItemEnabled(i, enabled);
}

bool ReportDesignerAdapter::CommandEnabled(const String& name) const {
  const auto it = disabled_.find(name);
  return it == disabled_.end() || !it->second;
}

void ReportDesignerAdapter::SetCommandVisible(const String& name, bool visible) {
  // Stored inverted like the enabled state: a name without an entry is visible.
  hidden_[name] = !visible;
}

bool ReportDesignerAdapter::CommandVisible(const String& name) const {
  const auto it = hidden_.find(name);
  return it == hidden_.end() || !it->second;
}

// Tries, in order, the host's handler, the view's own commands and the table below; the first that
// knows the name ends the search. True means the command was found and run, not that it changed
// something: a dialog closed with Cancel also gives true.
bool ReportDesignerAdapter::ExecuteCommand(const String& name) {
  // The check comes before the handlers, so disabling a command also blocks one that the host has
  // taken over.
  if (!CommandEnabled(name)) return false;
  if (const auto h = handlers_.find(name); h != handlers_.end() && h->second) {
    h->second();
    return true;
  }
  if (view_->ExecuteCommand(name)) return true;
  // The table is built once and shared by all adapters, so its entries take the adapter as an
  // argument. Capturing `this` would tie every later designer to the first one.
  static const std::map<String, std::function<void(ReportDesignerAdapter&)>> commands = {
      {u"New...", [](ReportDesignerAdapter& a) { a.NewReport(); }},
      {u"New Report", [](ReportDesignerAdapter& a) { a.NewReport(); }},
      {u"New Page", [](ReportDesignerAdapter& a) { a.NewPage(false); }},
      {u"New Dialog", [](ReportDesignerAdapter& a) { a.NewPage(true); }},
      {u"Open...",
       [](ReportDesignerAdapter& a) {
         ui::OpenDialogRequest r;
         r.Filter = u"Report files (*.zrt)|*.zrt";
         String name;
         if (ui::ExecuteOpenDialog(r, name)) a.LoadFile(name);
       }},
      {u"Save",
       [](ReportDesignerAdapter& a) {
         if (!a.GetReport().FileName().empty()) {
           a.GetReport().SaveToFile(a.GetReport().FileName());
           a.SetModified(false);
         }
       }},
      {u"Save as...",
       [](ReportDesignerAdapter& a) {
         ui::SaveDialogRequest r;
         r.DefaultExt = u".zrt";
         r.Filter = u"Report files (*.zrt)|*.zrt";
         r.FileName = u"Report";
         String name;
         if (!ui::ExecuteSaveDialog(r, name)) return;
         a.GetReport().SaveToFile(name);
         // The report takes over the chosen name once it is written, so the next Save goes to this
         // file.
         a.GetReport().SetFileName(name);
         a.SetModified(false);
       }},
      {u"Preview",
       [](ReportDesignerAdapter& a) {
         // The pages are shown only when the report could be prepared.
         if (a.GetReport().PrepareReport()) a.GetReport().ShowPreparedReport();
       }},
      {u"Page settings...", [](ReportDesignerAdapter& a) { a.PageSettingsDialog(); }},
      {u"Exit",
       [](ReportDesignerAdapter& a) {
         // There is a window only when the designer has one of its own; hosted in a panel, Exit
         // leaves closing to the host.
         if (a.window_) a.window_->Close();
       }},
      {u"Delete Page", [](ReportDesignerAdapter& a) { a.DeletePage(); }},
      {u"Find", [](ReportDesignerAdapter& a) { a.FindDialog(false); }},
      {u"Replace", [](ReportDesignerAdapter& a) { a.FindDialog(true); }},
      {u"Find Next", [](ReportDesignerAdapter& a) { a.FindText(a.findText_, false); }},
      {u"Data...", [](ReportDesignerAdapter& a) { a.DataDialog(); }},
      {u"Variables...", [](ReportDesignerAdapter& a) { a.VariablesDialog(); }},
      {u"Styles...", [](ReportDesignerAdapter& a) { a.StylesDialog(); }},
      {u"Options...", [](ReportDesignerAdapter& a) { a.OptionsDialog(); }},
      {u"Designer Options...", [](ReportDesignerAdapter& a) { a.DesignerOptionsDialog(); }},
      {u"Help Contents...",
       [](ReportDesignerAdapter&) {
         ui::ShowMessage(
             u"Place objects from the palette, drag them to move, drag the "
             u"handles to resize; double-click a text to edit it.");
       }},
      {u"About RavaVodavi...",
       [](ReportDesignerAdapter&) { ui::ShowMessage(u"RavaVodavi report designer"); }},
  };
  const auto it = commands.find(name);
  if (it == commands.end()) return false;
  it->second(*this);
  return true;
}

// ---- pages ----

void ReportDesignerAdapter::NewPage(bool dialog) {
  // Creating the page and making it active form one undo step. The page is handed to the report as
  // its owner, which is why no pointer to it is kept or deleted here.
  ReportChange([&] {
    rp::Page* page = nullptr;
    if (dialog) {
      auto* d = new rp::DialogPage(&report_);
      d->SetWidth(400);
      d->SetHeight(300);
      page = d;
    } else {
      auto* p = new rp::ReportPage(&report_);
      p->SetDefaults();
      page = p;
    }
    page->CreateUniqueName();
    // The new page already counts among the pages and is the last one: with two pages before,
    // Pages() now holds three and the index becomes 2.
    activePage_ = static_cast<int>(Pages().size()) - 1;
    SetPage(page);
  });
  view_->ReloadObjects(true);
}

// Deletes the active page as one undo step. A dialog page may always go, even when just one report
// page is left.
void ReportDesignerAdapter::DeletePage() {
  rp::Page* page = CurrentPage();
  // The last report page stays.
  int reportPages = 0;
  for (rp::Page* p : Pages()) reportPages += dynamic_cast<rp::ReportPage*>(p) != nullptr;
  if (!page || (dynamic_cast<rp::ReportPage*>(page) && reportPages <= 1)) return;
  ReportChange([&] {
    // The selection and comps_ hold plain pointers to the page's objects, so both are emptied
    // before the page is deleted.
    ApplySelection({});
    comps_.clear();
    delete page;
    // Page 2 gives way to page 1. Deleting page 0 keeps index 0, which is then the page that
    // followed it.
    activePage_ = std::max(0, activePage_ - 1);
    SetPage(CurrentPage());
  });
  view_->ReloadObjects(true);
}

// Starts over with one default page. It does not go through ReportChange, and ReloadReport begins
// the undo steps anew, so the former template cannot be brought back by Undo.
void ReportDesignerAdapter::NewReport() {
  // Clear destroys the objects that the selection and comps_ point to, so these are let go first.
  ApplySelection({});
  comps_.clear();
  report_.Clear();
  report_.SetFileName(String());
  auto* page = new rp::ReportPage(&report_);
  page->SetDefaults();
  page->CreateUniqueName();
  ReloadReport();
  // The qualified call runs the base class's version and passes by the adapter's own override.
  CustomDesigner::SetModified(false);
}

// ---- find and replace ----

bool ReportDesignerAdapter::FindText(const String& text, bool caseSensitive) {
  // Find Next passes findText_ itself as `text`; assigning a string to itself leaves it unchanged,
  // so that is fine. The text is kept even when the search fails, and the Find dialog offers it
  // next time.
  findText_ = text;
  lastFound_.clear();
  if (text.empty()) return false;
  const String key = LowerIf(text, caseSensitive);
  // Only text objects are searched, gathered in the report's order. findObject_ is an index into
  // this list, with one place more, n, for the script.
  std::vector<rp::Component*> all;
  for (rp::Component* c : report_.AllObjects())
    if (dynamic_cast<rp::CustomMemoView*>(c)) all.push_back(c);
  const int n = static_cast<int>(all.size());
  // From the object after the last hit, round to it; the script comes last.
  for (int step = 1; step <= n + 1; ++step) {
    // With three texts and the last hit at 1, the order is 2, 3 (the script), 0, 1, so the last
    // hit itself is tried again at the end. The initial -1 starts at 0. The remainder keeps the
    // index in range even if objects were deleted since the last search.
    const int i = (findObject_ + step) % (n + 1);
    if (i == n) {
      if (LowerIf(report_.ScriptText().Text(), caseSensitive).find(key) != String::npos) {
        findObject_ = i;
        lastFound_ = u"Code";
        return true;
      }
      continue;
    }
    // The static cast is sound because the list was filled only with objects that passed the
    // dynamic cast.
    auto* memo = static_cast<rp::CustomMemoView*>(all[size_t(i)]);
    if (LowerIf(memo->GetText(), caseSensitive).find(key) == String::npos) continue;
    findObject_ = i;
    lastFound_ = memo->Name();
    SetSelection(memo, String(), 0, 0);
    return true;
  }
  return false;
}

// Works through all text objects and then the script inside a single ReportChange, so one Undo
// takes back the whole replacement.
int ReportDesignerAdapter::ReplaceText(const String& text, const String& with, bool caseSensitive) {
  int count = 0;
  ReportChange([&] {
    for (rp::Component* c : report_.AllObjects())
      if (auto* memo = dynamic_cast<rp::CustomMemoView*>(c)) {
        String t = memo->GetText();
        const int n = CountReplace(t, text, with, caseSensitive);
        // Objects without a match are not written to at all.
        if (n) {
          memo->SetText(t);
          count += n;
        }
      }
    String script = report_.ScriptText().Text();
    if (const int n = CountReplace(script, text, with, caseSensitive)) {
      report_.ScriptText().SetText(script);
      count += n;
    }
  });
  // The view keeps its own text of the script, so it is given the changed one.
  view_->SetCodeText(report_.ScriptText().Text());
  return count;
}

void ReportDesignerAdapter::FindDialog(bool replace) {
  DesignerDialogForm form(replace ? u"Replace" : u"Find");
  form.AddEdit(u"Text to find:", findText_);
  if (replace) form.AddEdit(u"Replace with:", String());
  form.AddCheck(u"Case sensitive", false);
  if (ShowDialog(form) != ui::ModalResult::OK) return;
  // Fields are read back by the very caption they were added with, so the two spellings must stay
  // equal. A checked box reads as "1".
  const bool cs = form.Value(u"Case sensitive") == u"1";
  if (replace) {
    const int n = ReplaceText(form.Value(u"Text to find:"), form.Value(u"Replace with:"), cs);
    ui::ShowMessage(core::Format(u"%d replacements.", {core::IntToStr(n)}));
  } else if (!FindText(form.Value(u"Text to find:"), cs)) {
    ui::ShowMessage(u"Text not found.");
  }
}

// ---- the report's dialogs ----

void ReportDesignerAdapter::DataDialog() {
  // The datasets the host enables (or the process-wide list), each checked when the
  // report uses it.
  pc::StringList active;
  report_.GetActiveDataSetList(active);
  // Datasets the report uses but the active list lacks are added to it, so that they too appear
  // and can be unchecked. The search is by object, so a dataset already listed does not appear
  // twice.
  for (int32_t i = 0; i < report_.DataSets().Count(); ++i) {
    rp::DataSet* ds = report_.DataSets().Items(i)->DataSet();
    if (ds && active.IndexOfObject(ds) < 0) active.AddObject(ds->UserName(), ds);
  }
  DesignerDialogForm form(u"Report Data");
  for (int32_t i = 0; i < active.Count(); ++i) {
    auto* ds = static_cast<rp::DataSet*>(active.Objects(i));
    form.AddCheck(active.Strings(i), ds && report_.DataSets().Find(ds));
  }
  if (ShowDialog(form) != ui::ModalResult::OK) return;
  ReportChange([&] {
    for (int32_t i = 0; i < active.Count(); ++i) {
      auto* ds = static_cast<rp::DataSet*>(active.Objects(i));
      if (!ds) continue;
      const bool on = form.Value(active.Strings(i)) == u"1";
      rp::ReportDataSets& used = report_.DataSets();
      rp::DataSetItem* item = used.Find(ds);
      if (on && !item) used.Add(ds);
      // Delete takes an index, so the item is looked up by position. Counting down keeps the
      // remaining indexes valid after a deletion.
      if (!on && item)
        for (int32_t k = used.Count() - 1; k >= 0; --k)
          if (used.Items(k) == item) used.Delete(k);
    }
  });
  view_->RefreshPanels();
}

// Edits all variables as text, one "name=value" a line. On OK the list is rebuilt from the lines,
// so their order becomes the order of the variables; Cancel leaves the list alone.
void ReportDesignerAdapter::VariablesDialog() {
  rp::Variables& vars = report_.GetVariables();
  String text;
  for (int32_t i = 0; i < vars.Count(); ++i) {
    rp::Variable* v = vars.Items(i);
    text += v->Name() + u"=" + core::VariantToText(v->Value()) + u"\n";
  }
  DesignerDialogForm form(u"Variables");
  form.AddLines(u"One variable a line (a blank first heads a category): name=expression", text);
  if (ShowDialog(form) != ui::ModalResult::OK) return;
  pc::StringList lines;
  // FieldOf gives null for an unknown caption, so this literal must stay identical to the one
  // passed to AddLines.
  lines.SetText(
      form.FieldOf(u"One variable a line (a blank first heads a category): name=expression")
          ->Lines->Text());
  ReportChange([&] {
    vars.Clear();
    for (int32_t i = 0; i < lines.Count(); ++i) {
      // The line is not trimmed when it is used, because a leading blank marks a category and has
      // to reach the name.
      const String line = lines.Strings(i);
      if (core::Trim(line).empty()) continue;
      // Only the first "=" divides the line: "a=b=c" gives the name "a" and the value "b=c". A
      // line without one, such as " Totals", becomes a name with an empty value.
      const size_t eq = line.find(u'=');
      rp::Variable* v = vars.Add();
      v->SetName(eq == String::npos ? line : line.substr(0, eq));
      v->SetValue(core::Variant(eq == String::npos ? String() : line.substr(eq + 1)));
    }
  });
  view_->RefreshPanels();
}

// The dialog handles names only. A style whose name stays in the list keeps its settings, while a
// new name starts as a newly added style.
void ReportDesignerAdapter::StylesDialog() {
  rp::Styles& styles = report_.GetStyles();
  String text;
  for (int32_t i = 0; i < styles.Count(); ++i) text += styles.Items(i)->Name() + u"\n";
  DesignerDialogForm form(u"Styles");
  form.AddLines(u"Style names, one a line:", text);
  if (ShowDialog(form) != ui::ModalResult::OK) return;
  pc::StringList lines;
  lines.SetText(form.Value(u"Style names, one a line:"));
  ReportChange([&] {
    // Styles no longer listed go; new names become styles.
    for (int32_t i = styles.Count() - 1; i >= 0; --i)
      if (lines.IndexOf(styles.Items(i)->Name()) < 0) styles.Delete(i);
    for (int32_t i = 0; i < lines.Count(); ++i) {
      const String name = core::Trim(lines.Strings(i));
      // The lookup also sees styles added earlier in this loop, so a name listed twice makes one
      // style. Blank lines are skipped.
      if (!name.empty() && !styles.Find(name)) styles.Add()->SetName(name);
    }
  });
}

void ReportDesignerAdapter::OptionsDialog() {
  rp::ReportOptions& o = report_.GetReportOptions();
  DesignerDialogForm form(u"Report Options");
  form.AddEdit(u"Name:", o.Name);
  form.AddEdit(u"Author:", o.Author);
  form.AddLines(u"Description:", o.Description().Text());
  form.AddCheck(u"Compressed", o.Compressed);
  if (ShowDialog(form) != ui::ModalResult::OK) return;
  ReportChange([&] {
    o.Name = form.Value(u"Name:");
    o.Author = form.Value(u"Author:");
    o.Description().SetText(form.Value(u"Description:"));
    o.Compressed = form.Value(u"Compressed") == u"1";
  });
}

void ReportDesignerAdapter::PageSettingsDialog() {
  auto* page = dynamic_cast<rp::ReportPage*>(CurrentPage());
  if (!page) return;
  std::vector<String> papers;
  // Preselects the last row, "Custom", which stands when the page's paper number is in no row. A
  // page with number 9 gets index 0, A4.
  int paperIndex = static_cast<int>(std::size(kPaperRows)) - 1;
  for (size_t i = 0; i < std::size(kPaperRows); ++i) {
    papers.push_back(kPaperRows[i].Name);
    if (kPaperRows[i].Number == page->PaperSize()) paperIndex = static_cast<int>(i);
  }
  DesignerDialogForm form(u"Page Settings");
  form.AddChoice(u"Paper:", papers, paperIndex);
  form.AddEdit(u"Width (mm):", DialogNumber(page->PaperWidth()));
  form.AddEdit(u"Height (mm):", DialogNumber(page->PaperHeight()));
  form.AddChoice(u"Orientation:", {u"Portrait", u"Landscape"},
                 page->Orientation() == rp::PrinterOrientation::poLandscape ? 1 : 0);
  form.AddEdit(u"Left margin (mm):", DialogNumber(page->LeftMargin()));
  form.AddEdit(u"Top margin (mm):", DialogNumber(page->TopMargin()));
  form.AddEdit(u"Right margin (mm):", DialogNumber(page->RightMargin()));
  form.AddEdit(u"Bottom margin (mm):", DialogNumber(page->BottomMargin()));
  form.AddEdit(u"Columns:", core::IntToStr(page->Columns()));
  if (ShowDialog(form) != ui::ModalResult::OK) return;
  // A choice reads back as the index of its item; if it is not a number, the row selected at the
  // start is used.
  const int chosen = core::StrToIntDef(form.Value(u"Paper:"), paperIndex);
  String error;
  view_->Change([&] {
    const auto orientation = form.Value(u"Orientation:") == u"1"
                                 ? rp::PrinterOrientation::poLandscape
                                 : rp::PrinterOrientation::poPortrait;
    // The orientation is set before the size, so a typed width and height have the last word. It
    // is left alone when unchanged.
    if (orientation != page->Orientation()) page->SetOrientation(orientation);
    if (chosen >= 0 && size_t(chosen) < std::size(kPaperRows) &&
        kPaperRows[size_t(chosen)].Number != 256) {
      // For a listed paper the number alone sets the size, and whatever stands in the width and
      // height fields is ignored.
      page->SetPaperSize(kPaperRows[size_t(chosen)].Number);
    } else {
      // For custom paper, a field that is not a number keeps the page's present measure.
      page->SetPaperWidth(NumberOf(form.Value(u"Width (mm):"), page->PaperWidth()));
      page->SetPaperHeight(NumberOf(form.Value(u"Height (mm):"), page->PaperHeight()));
    }
    page->SetLeftMargin(NumberOf(form.Value(u"Left margin (mm):"), page->LeftMargin()));
    page->SetTopMargin(NumberOf(form.Value(u"Top margin (mm):"), page->TopMargin()));
    page->SetRightMargin(NumberOf(form.Value(u"Right margin (mm):"), page->RightMargin()));
    page->SetBottomMargin(NumberOf(form.Value(u"Bottom margin (mm):"), page->BottomMargin()));
    try {
      page->SetColumns(core::StrToIntDef(form.Value(u"Columns:"), page->Columns()));
    } catch (const std::exception& e) {
      // The page may refuse the column count by throwing. Catching it inside the change lets the
      // change finish with the other settings applied; the message waits until afterwards.
      error = core::U16(e.what());
    }
  });
  if (!error.empty()) ui::ShowMessage(error);
}

void ReportDesignerAdapter::DesignerOptionsDialog() {
  DesignerDialogForm form(u"Designer Options");
  form.AddEdit(u"Grid size:", core::FloatToStr(GridSize));
  form.AddCheck(u"Align to grid", SnapToGrid);
  form.AddCheck(u"Highlight expressions", highlightExpressions_);
  if (ShowDialog(form) != ui::ModalResult::OK) return;
  const long double grid = NumberOf(form.Value(u"Grid size:"), GridSize);
  // A size outside 1 to 100 is dropped without a message and the old grid stays: typing 0.5 with a
  // grid of 8 leaves 8.
  if (grid >= 1 && grid <= 100) GridSize = static_cast<double>(grid);
  SnapToGrid = form.Value(u"Align to grid") == u"1";
  highlightExpressions_ = form.Value(u"Highlight expressions") == u"1";
  // Redraws with the new settings but keeps the selection.
  view_->ReloadObjects(false);
}

// ---- registration ----

void RegisterReportDesigner() {
  // The static's initializer runs on the first call only, so calling this function again does not
  // put the palette entries there twice.
  static const bool once = [] {
    rp::RegisterReportCategory({.Caption = u"Standard", .ImageIndex = -1, .ResourceKey = {}});
    rp::RegisterReportCategory({.Caption = u"Bands", .ImageIndex = -1, .ResourceKey = {}});
    const pc::ClassInfo* standard[] = {&rp::MemoView::StaticClassInfo(),
                                       &rp::PictureView::StaticClassInfo(),
                                       &rp::ShapeView::StaticClassInfo()};
    for (const pc::ClassInfo* info : standard)
      rp::RegisterReportObject({.Info = info, .Category = u"Standard"});
    rp::RegisterReportObject(
        {.Info = &rp::LineView::StaticClassInfo(), .Category = u"Standard", .Caption = u"Line"});
    // The same class is registered a second time; the caption and Flags tell this palette entry
    // from the plain line.
    rp::RegisterReportObject({.Info = &rp::LineView::StaticClassInfo(),
                              .Category = u"Standard",
                              .Caption = u"Diagonal line",
                              .Flags = 1});
    const pc::ClassInfo* bands[] = {
        &rp::ReportTitle::StaticClassInfo(), &rp::PageHeader::StaticClassInfo(),
        &rp::Header::StaticClassInfo(),      &rp::MasterData::StaticClassInfo(),
        &rp::DetailData::StaticClassInfo(),  &rp::GroupHeader::StaticClassInfo(),
        &rp::GroupFooter::StaticClassInfo(), &rp::Footer::StaticClassInfo(),
        &rp::PageFooter::StaticClassInfo(),  &rp::ReportSummary::StaticClassInfo(),
        &rp::ChildBand::StaticClassInfo()};
    for (const pc::ClassInfo* info : bands)
      rp::RegisterReportObject({.Info = info, .Category = u"Bands"});
    // Both properties are hidden for list controls; the items are edited as lines by the editor
    // registered next.
    rp::RegisterHiddenProperties(rp::CustomListControlView::StaticClassInfo(),
                                 {u"ItemIndex", u"ItemsText"});
    // A list or combo box's items edited as lines.
    RegisterDesignerObjectEditor(rp::CustomListControlView::StaticClassInfo(),
                                 [](ReportDesignerAdapter&, rp::Component& c) {
                                   auto* list = dynamic_cast<rp::CustomListControlView*>(&c);
                                   if (!list) return false;
                                   DesignerDialogForm form(u"Items");
                                   form.AddLines(u"Items", list->ItemsText());
                                   if (ShowDialog(form) != ui::ModalResult::OK) return false;
                                   const String text = form.Value(u"Items");
                                   // OK without an edit answers false, so the designer is not told
                                   // of a change that did not happen.
                                   if (text == list->ItemsText()) return false;
                                   list->SetItemsText(text);
                                   return true;
                                 });
    // A page control adds tab sheets and steps through them, wrapping at either end.
    auto onPages = [](void (*step)(rp::PageControl&)) {
      // Wraps a step on a page control in the signature the menu items need, doing nothing for
      // other objects. The step is a plain function pointer copied into the closure, so it may
      // outlive this function but cannot capture anything.
      return [step](ReportDesignerAdapter&, rp::Component& c) {
        if (auto* pages = dynamic_cast<rp::PageControl*>(&c)) step(*pages);
      };
    };
    RegisterDesignerObjectMenu(
        rp::PageControl::StaticClassInfo(),
        {{u"Add...", onPages([](rp::PageControl& p) { p.AddPage(); })},
         {u"Next Page", onPages([](rp::PageControl& p) { p.SelectNextPage(true); })},
         {u"Prior Page", onPages([](rp::PageControl& p) { p.SelectNextPage(false); })}});
    return true;
  }();
  (void)once;
  // This runs on every call, unlike the registrations above, so the latest call decides the
  // factory. The adapter keeps a reference to the report, which therefore has to outlive it.
  rp::SetDesignerFactory([](pc::Component* owner, rp::Report& report, bool preview) {
    return std::make_unique<ReportDesignerAdapter>(owner, report, preview);
  });
}

}  // namespace qv::apps::reports
