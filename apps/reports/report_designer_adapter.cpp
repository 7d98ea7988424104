// The report designer over a template: pages, bands and objects described to the designer
// view and drawn by themselves, the view's operations carried out on the template, the
// serialized forms undo restores, the clipboard's template text, the data tree's bound
// fields, the report tree, and the designer window or panel.
#include "apps/reports/report_designer_adapter.h"

#include <algorithm>
#include <cmath>

#include "core/stream.h"
#include "core/strings.h"
#include "core/variant.h"
#include "platform/components/string_list.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/color_names.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/template/variables.h"
#include "reports/model/template/xml_serializer.h"
#include "reports/model/tree/object_registry.h"
#include "reports/model/tree/objects_notify_list.h"
#include "reports/model/tree/report_component.h"
#include "reports/model/views/picture_view.h"
#include "reports/model/views/shapes.h"
#include "reports/model/views/view.h"
#include "reports/objects/zipcode_view.h"

namespace qv::apps::reports {

namespace ui = platform::ui;
namespace rp = qv::report;
namespace pc = platform::components;
using core::String;

namespace {

// Connects one report to one designer view, which knows objects only as integer ids. An id is an
// index into comps_, which Collect refills from the active page, so code that adds, deletes or
// reorders objects holds pointers and looks ids up again afterwards. The view's calls, such as
// Insert or SetProperty, change the report's objects directly. Undo works on the whole serialized
// report, written by Snapshot and read back by Restore. Selected objects are told when they lose
// the selection, so it has to be cleared before they are deleted or reloaded.
constexpr char16_t kReportScope = u'R';
// A data page has no paper size, so PageInfo shows it as a square with sides of this length.
constexpr double kDataPageSize = 1000;
// Turns the page's paper sizes and margins into the units of object bounds: a paper width of 210
// becomes about 793.7.
constexpr double kMmUnits = 3.77953;
// The inspector's row of a text object's lines.
constexpr char16_t kTextRow[] = u"Text";

// Text that is not a number counts as 0, so an unreadable guide in a template lands at the page's
// edge and does not stop PageInfo.
double FloatOf(core::StringView s) {
  double v = 0;
  return core::TryStrToFloat(s, v) ? v : 0;
}

bool IsWordChar(char16_t ch) {
  return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || ch == u'_' ||
         (ch >= u'0' && ch <= u'9');
}

String StreamText(const core::MemoryStream& stream) {
  const std::vector<uint8_t>& b = stream.Data();
  return core::U16(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

// The qualified call runs the base component's own writer even if the object's class overrides
// SaveToStream. Snapshot and TemplateText both depend on this form, and LoadText reads it through
// the matching base reader.
String SaveText(rp::Component& c) {
  core::MemoryStream stream;
  c.rp::Component::SaveToStream(stream, true, false, true);
  return StreamText(stream);
}

// The counterpart of SaveText: the text goes back to 8-bit form and through the base component's
// reader, again bypassing any override.
void LoadText(rp::Component& c, const String& text) {
  const std::string bytes = core::U8(text);
  core::MemoryStream stream(bytes.data(), bytes.size());
  c.rp::Component::LoadFromStream(stream);
}

// The class name of a component without its "Trp" prefix.
String ShortClassName(const rp::Component& c) {
  String name = c.ClassName();
  if (core::StartsWith(name, u"Trp")) name.erase(0, 3);
  return name;
}

// Makes a value fit between double quotes in an XML attribute. Line breaks become numeric
// references because an XML reader may turn raw ones into spaces. Each character is looked at
// once, so the ampersands that this adds are not escaped again.
String EscapeAttribute(const String& v) {
  String out;
  for (char16_t ch : v) {
    switch (ch) {
      case u'&':
        out += u"&amp;";
        break;
      case u'"':
        out += u"&quot;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      case u'\n':
        out += u"&#10;";
        break;
      case u'\r':
        out += u"&#13;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

// Undoes EscapeAttribute and also accepts apos and hexadecimal references. Text that only looks
// like a reference is kept as it stands, so a stray ampersand does not lose characters.
String UnescapeAttribute(core::StringView v) {
  String out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != u'&') {
      out += v[i];
      continue;
    }
    // Without a semicolon anywhere after it, the ampersand is an ordinary character and scanning
    // goes on with the next one.
    const size_t end = v.find(u';', i);
    if (end == core::StringView::npos) {
      out += v[i];
      continue;
    }
    const core::StringView ent = v.substr(i + 1, end - i - 1);
    if (ent == u"amp")
      out += u'&';
    else if (ent == u"quot")
      out += u'"';
    else if (ent == u"lt")
      out += u'<';
    else if (ent == u"gt")
      out += u'>';
    else if (ent == u"apos")
      out += u'\'';
    else if (!ent.empty() && ent[0] == u'#') {
      // The dollar sign is the hexadecimal prefix that the number parser expects. For &#x41; the
      // entity is #x41, the digits are 41, the parsed text is $41 and the result is 65, the letter
      // A.
      const bool hex = ent.size() > 1 && (ent[1] == u'x' || ent[1] == u'X');
      const String digits(ent.substr(hex ? 2 : 1));
      int32_t code = 0;
      if (core::TryStrToInt(hex ? u"$" + digits : digits, code) && code > 0 && code < 0x10000)
        out += static_cast<char16_t>(code);
    } else {
      // An unknown entity is copied whole, with its ampersand and semicolon.
      out += String(v.substr(i, end - i + 1));
    }
    // Leaves i on the semicolon; the loop's own increment then steps past it.
    i = end;
  }
  return out;
}

// The attributes of an attribute text (` Name="value"` ...), values unescaped.
std::map<String, String> ParseAttributes(core::StringView text) {
  // Relies on values being escaped: a raw double quote cannot occur inside one, so the next quote
  // closes it. For Left="10" Top="5" the map gets Left with 10 and Top with 5. Text that breaks
  // off in the middle of an attribute ends the loop, and what was read before it is kept.
  std::map<String, String> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == u' ') ++i;
    const size_t eq = text.find(u"=\"", i);
    if (eq == core::StringView::npos) break;
    const size_t close = text.find(u'"', eq + 2);
    if (close == core::StringView::npos) break;
    out[String(text.substr(i, eq - i))] = UnescapeAttribute(text.substr(eq + 2, close - eq - 2));
    i = close + 1;
  }
  return out;
}

// The colour names the inspector offers (the basic and extra ones, clNone and clDefault).
const std::vector<String>& ColorChoices() {
  // Built on first use and then shared, since every colour row of the inspector copies this list.
  static const std::vector<String> names = [] {
    std::vector<String> out;
    for (const platform::graphics::ColorIdent& c : platform::graphics::ColorIdents()) {
      // The table's order matters here: only the names that stand before clScrollBar are offered,
      // so a colour inserted ahead of it joins the choices.
      if (c.Name == u"clScrollBar") break;
      out.push_back(c.Name);
    }
    out.push_back(u"clNone");
    out.push_back(u"clDefault");
    return out;
  }();
  return names;
}

// Colours are published as plain integers, so the property's name is the only thing that tells
// them apart. An integer property whose name ends in Color gets colour names in the inspector and
// has names translated in SetProperty.
bool IsColorProperty(const pc::PropertyInfo& p) {
  return p.Kind == pc::PropertyKind::Integer &&
         (p.Name == u"Color" || core::EndsWith(p.Name, u"Color"));
}

// The value is cut to 32 bits before comparing, so a colour held as a negative number still
// matches: -16777211 compares as 0xFF000005. If two names share a value the first in the table is
// shown, and a colour without a name appears as its decimal number.
String ColorText(int64_t value) {
  for (const platform::graphics::ColorIdent& c : platform::graphics::ColorIdents())
    if (c.Value == static_cast<uint32_t>(value)) return c.Name;
  return core::IntToStr(value);
}

// The one presenter shared by SetDesignerDialogPresenter and ShowDialog. As a local static it is
// constructed on first use, so it can be set during the start of the program.
DesignerDialogPresenter& DialogPresenter() {
  static DesignerDialogPresenter presenter;
  return presenter;
}

// An empty presenter tests false and the form runs its own modal loop; otherwise the presenter's
// return value stands for the modal result.
int ShowDialog(DesignerDialogForm& form) {
  if (const DesignerDialogPresenter& p = DialogPresenter()) return p(form);
  return form.ShowModal();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The dialogs

DesignerDialogForm::DesignerDialogForm(const String& caption) : BtnOK(u"OK"), BtnCancel(u"Cancel") {
  // The form starts with its two buttons only. The Add methods append fields, and each one
  // enlarges the form and moves the buttons down.
  SetCaption(caption);
  SetBorderStyle(ui::FormBorderStyle::Dialog);
  BtnOK.OnClick = [this] { SetModalResult(ui::ModalResult::OK); };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
  SetSize(420, 120);
  ui::PlaceControl(BtnOK, *this, 230, 80, 80, 26);
  ui::PlaceControl(BtnCancel, *this, 320, 80, 80, 26);
  SetDefaultButton(&BtnOK);
}

DesignerDialogForm::~DesignerDialogForm() = default;

namespace {
// Positions are worked out from the kinds of the fields already there, 30 units for a single row
// and 150 for a block of lines. After an edit, a check and a block of lines the next row starts at
// 10 + 30 + 30 + 150 = 220.
int NextRowTop(const std::vector<std::unique_ptr<DesignerDialogForm::Field>>& fields) {
  int y = 10;
  for (const auto& f : fields) y += f->Kind == DesignerDialogForm::FieldKind::Lines ? 150 : 30;
  return y;
}
}  // namespace

// The row's top is taken before the field joins fields_, the form's size and the button positions
// after it, so that they leave room for the new row. With one edit the next row would start at 40,
// which gives a height of 120 and buttons at 50.
void DesignerDialogForm::AddEdit(const String& caption, const String& value) {
  auto f = std::make_unique<Field>();
  const int y = NextRowTop(fields_);
  f->Caption = caption;
  f->Kind = FieldKind::Edit;
  f->Label = std::make_unique<ui::Label>(caption);
  ui::PlaceControl(*f->Label, *this, 10, y + 4, 150);
  f->Edit = std::make_unique<ui::Edit>();
  f->Edit->SetText(value);
  ui::PlaceControl(*f->Edit, *this, 170, y, 230);
  fields_.push_back(std::move(f));
  SetSize(420, NextRowTop(fields_) + 80);
  ui::PlaceControl(BtnOK, *this, 230, NextRowTop(fields_) + 10, 80, 26);
  ui::PlaceControl(BtnCancel, *this, 320, NextRowTop(fields_) + 10, 80, 26);
}

// The check box shows the caption itself, so there is no separate label; the caption is stored as
// well because Value and SetValue find the field by it.
void DesignerDialogForm::AddCheck(const String& caption, bool on) {
  auto f = std::make_unique<Field>();
  const int y = NextRowTop(fields_);
  f->Caption = caption;
  f->Kind = FieldKind::Check;
  f->Check = std::make_unique<ui::CheckBox>(caption);
  f->Check->SetChecked(on);
  ui::PlaceControl(*f->Check, *this, 10, y, 390);
  fields_.push_back(std::move(f));
  SetSize(420, NextRowTop(fields_) + 80);
  ui::PlaceControl(BtnOK, *this, 230, NextRowTop(fields_) + 10, 80, 26);
  ui::PlaceControl(BtnCancel, *this, 320, NextRowTop(fields_) + 10, 80, 26);
}

// The index given here selects the first shown item, and Value later answers an index too, not the
// item's text.
void DesignerDialogForm::AddChoice(const String& caption, const std::vector<String>& items,
                                   int index) {
  auto f = std::make_unique<Field>();
  const int y = NextRowTop(fields_);
  f->Caption = caption;
  f->Kind = FieldKind::Choice;
  f->Label = std::make_unique<ui::Label>(caption);
  ui::PlaceControl(*f->Label, *this, 10, y + 4, 150);
  f->Choice = std::make_unique<ui::ComboBox>();
  for (const String& item : items) f->Choice->AddItem(item, item);
  f->Choice->SetItemIndex(index);
  ui::PlaceControl(*f->Choice, *this, 170, y, 230);
  fields_.push_back(std::move(f));
  SetSize(420, NextRowTop(fields_) + 80);
  ui::PlaceControl(BtnOK, *this, 230, NextRowTop(fields_) + 10, 80, 26);
  ui::PlaceControl(BtnCancel, *this, 320, NextRowTop(fields_) + 10, 80, 26);
}

// The label takes a line of its own above the memo. The memo begins 22 below the row's top and is
// 120 high, which uses 142 of the 150 units that NextRowTop reserves for this kind.
void DesignerDialogForm::AddLines(const String& caption, const String& text) {
  auto f = std::make_unique<Field>();
  const int y = NextRowTop(fields_);
  f->Caption = caption;
  f->Kind = FieldKind::Lines;
  f->Label = std::make_unique<ui::Label>(caption);
  ui::PlaceControl(*f->Label, *this, 10, y, 390);
  f->Lines = std::make_unique<ui::Memo>();
  f->Lines->SetText(text);
  ui::PlaceControl(*f->Lines, *this, 10, y + 22, 390, 120);
  fields_.push_back(std::move(f));
  SetSize(420, NextRowTop(fields_) + 80);
  ui::PlaceControl(BtnOK, *this, 230, NextRowTop(fields_) + 10, 80, 26);
  ui::PlaceControl(BtnCancel, *this, 320, NextRowTop(fields_) + 10, 80, 26);
}

// Captions are the keys of the fields and must match exactly. If two fields have the same caption
// only the first can be reached.
DesignerDialogForm::Field* DesignerDialogForm::FieldOf(const String& caption) {
  for (auto& f : fields_)
    if (f->Caption == caption) return f.get();
  return nullptr;
}

// Every kind of field answers as text: an edit or a memo its content, a check 1 or 0, a choice the
// index of its item. An unknown caption gives an empty string, just as an empty edit does, so a
// misspelt caption does not show as an error.
String DesignerDialogForm::Value(const String& caption) {
  Field* f = FieldOf(caption);
  if (!f) return String();
  switch (f->Kind) {
    case FieldKind::Edit:
      return f->Edit->Text();
    case FieldKind::Check:
      return f->Check->Checked() ? u"1" : u"0";
    case FieldKind::Choice:
      return core::IntToStr(f->Choice->ItemIndex());
    case FieldKind::Lines:
      return f->Lines->Text();
  }
  return String();
}

// Takes the same text forms that Value gives, so a value read from one field can be written back.
// An unknown caption is ignored.
void DesignerDialogForm::SetValue(const String& caption, const String& value) {
  Field* f = FieldOf(caption);
  if (!f) return;
  switch (f->Kind) {
    case FieldKind::Edit:
      f->Edit->SetText(value);
      break;
    case FieldKind::Check:
      // Only the exact text 1 checks the box; anything else, such as True, clears it.
      f->Check->SetChecked(value == u"1");
      break;
    case FieldKind::Choice:
      // Text that is not a number becomes index -1.
      f->Choice->SetItemIndex(core::StrToIntDef(value, -1));
      break;
    case FieldKind::Lines:
      f->Lines->SetText(value);
      break;
  }
}

// The old presenter is handed back so that a caller can install it again later. A moved-from
// function has no defined content, so the assignment that follows is needed even when the new
// presenter is empty.
DesignerDialogPresenter SetDesignerDialogPresenter(DesignerDialogPresenter presenter) {
  DesignerDialogPresenter old = std::move(DialogPresenter());
  DialogPresenter() = std::move(presenter);
  return old;
}

// ---------------------------------------------------------------------------------------
// The adapter

ReportDesignerAdapter::ReportDesignerAdapter(pc::Component* owner, rp::Report& report,
                                             bool isPreviewDesigner)
    : CustomDesigner(owner, &report, isPreviewDesigner),
      report_(report),
      view_(std::make_unique<ui::ReportDesignerView>()) {
  // The report keeps plain pointers to this adapter from here on, in both roles; the destructor
  // takes them back.
  report_.SetDesigner(this);
  report_.SetDesignerSelection(this);
  view_->OnHighlightCodeLine = [this](const String& line) { return HighlightCode(line); };
  view_->OnCodeChanged = [this](const String& text) {
    // Setting the view's code text from the report can come back through this callback. The
    // comparison stops that echo from marking an unchanged report as modified, and restoring_ does
    // the same while a snapshot is being loaded.
    if (restoring_ || report_.ScriptText().Text() == text) return;
    report_.ScriptText().SetText(text);
    CustomDesigner::SetModified(true);
  };
  BuildMenus();
  ReloadReport();
}

ReportDesignerAdapter::~ReportDesignerAdapter() {
  // The selection is cleared while its objects still exist, and the view loses its source before
  // it is destroyed, so it cannot call back into an adapter that is half gone.
  ApplySelection({});
  view_->SetSource(nullptr);
  // Each pointer is reset only if it still names this adapter, so a designer that registered
  // itself later stays in place.
  if (report_.DesignerSelection() == this) report_.SetDesignerSelection(nullptr);
  if (report_.Designer() == this) report_.SetDesigner(nullptr);
  // Destroyed here, ahead of the automatic destruction of the members, so the order in which the
  // members are declared does not matter for it.
  window_.reset();
}

// ---- pages and items ----

std::vector<rp::Page*> ReportDesignerAdapter::Pages() const {
  // Objects of the report that are not pages are left out, so an index into this list can differ
  // from the object's index in the report. activePage_ counts in this list.
  std::vector<rp::Page*> pages;
  for (int32_t i = 0; i < report_.ObjectCount(); ++i)
    if (auto* page = dynamic_cast<rp::Page*>(report_.ObjectAt(i))) pages.push_back(page);
  return pages;
}

// Null stands for the code tab. With three pages, indexes 0 to 2 are pages and 3 is the code;
// callers have to expect null.
rp::Page* ReportDesignerAdapter::CurrentPage() const {
  const std::vector<rp::Page*> pages = Pages();
  return activePage_ >= 0 && size_t(activePage_) < pages.size() ? pages[size_t(activePage_)]
                                                                : nullptr;
}

// The tabs follow the order of Pages, with the code last, so a tab's index can be used directly as
// activePage_.
std::vector<String> ReportDesignerAdapter::PageTabs() {
  std::vector<String> tabs;
  for (rp::Page* page : Pages())
    tabs.push_back(dynamic_cast<rp::DataPage*>(page) ? String(u"Data") : page->Name());
  tabs.push_back(u"Code");
  return tabs;
}

void ReportDesignerAdapter::SetActivePage(int index) {
  const int count = static_cast<int>(Pages().size());
  // The upper bound is the number of pages itself, not one less, because that index is the code
  // tab. Anything outside is pulled to the nearest end.
  activePage_ = std::clamp(index, 0, count);
  ApplySelection({});
  Collect();
  SetPage(CurrentPage());
}

// Rebuilds the table behind the ids. It has to run after objects were added, deleted or reordered,
// as an old id may then name another object or none. On the code tab the table stays empty.
void ReportDesignerAdapter::Collect() {
  comps_.clear();
  rp::Page* page = CurrentPage();
  if (!page) return;
  // Bands take the page's printable width, as the page lays them out; positions on a
  // report page count from its top-left margin.
  originX_ = originY_ = 0;
  if (auto* rpage = dynamic_cast<rp::ReportPage*>(page)) {
    // Done before the positions are used: laying out the children can move and resize the bands.
    page->AlignChildren(false, {});
    originX_ = double(rpage->LeftMargin()) * kMmUnits;
    originY_ = double(rpage->TopMargin()) * kMmUnits;
  }
  for (rp::Component* c : page->AllObjects()) {
    // The background picture of a report page is the page's own.
    if (c->Name() == u"_pagebackground") continue;
    comps_.push_back(c);
  }
  // The base class keeps its own list of the page's objects, which gets the same content.
  Objects().assign(comps_.begin(), comps_.end());
}

// An id of -1, or one beyond the table, gives null, so callers can pass on what the view sent and
// test the result.
rp::Component* ReportDesignerAdapter::ComponentOf(int32_t id) const {
  return id >= 0 && size_t(id) < comps_.size() ? comps_[size_t(id)] : nullptr;
}

// A linear search. The answer is -1 for objects of other pages, for the page itself and for those
// that Collect leaves out.
int32_t ReportDesignerAdapter::IdOf(const rp::Component* component) const {
  const auto it = std::find(comps_.begin(), comps_.end(), component);
  return it == comps_.end() ? -1 : static_cast<int32_t>(it - comps_.begin());
}

ui::DesignerPageInfo ReportDesignerAdapter::PageInfo() {
  ui::DesignerPageInfo info;
  info.GridX = info.GridY = GridSize;
  info.SnapToGrid = SnapToGrid;
  rp::Page* page = CurrentPage();
  if (!page) {
    // Without a page only the kind and the grid settings are filled in; the sizes keep their
    // defaults.
    info.Kind = ui::DesignerPageKind::Code;
    return info;
  }
  if (auto* rpage = dynamic_cast<rp::ReportPage*>(page)) {
    constexpr double kMm = kMmUnits;
    info.Width = double(rpage->PaperWidth()) * kMm;
    info.Height = double(rpage->PaperHeight()) * kMm;
    info.LeftMargin = double(rpage->LeftMargin()) * kMm;
    info.TopMargin = double(rpage->TopMargin()) * kMm;
    info.RightMargin = double(rpage->RightMargin()) * kMm;
    info.BottomMargin = double(rpage->BottomMargin()) * kMm;
  } else if (dynamic_cast<rp::DialogPage*>(page)) {
    info.Kind = ui::DesignerPageKind::Dialog;
    // A dialog page is sized by its own bounds, with at least 100 each way so that a tiny one
    // still leaves an area to work in.
    info.Width = std::max(100.0, double(page->Width()));
    info.Height = std::max(100.0, double(page->Height()));
  } else {
    info.Kind = ui::DesignerPageKind::Data;
    info.Width = info.Height = kDataPageSize;
    info.ShowGrid = false;
  }
  // Guides are kept in the page as lines of text, one number to a line, as SetGuides writes them.
  for (int32_t i = 0; i < page->HGuides().Count(); ++i)
    info.HGuides.push_back(FloatOf(page->HGuides().Strings(i)));
  for (int32_t i = 0; i < page->VGuides().Count(); ++i)
    info.VGuides.push_back(FloatOf(page->VGuides().Strings(i)));
  return info;
}

std::vector<ui::DesignerItem> ReportDesignerAdapter::Items() {
  // The page as it is now (a property may have moved or resized bands and margins).
  Collect();
  std::vector<ui::DesignerItem> items;
  items.reserve(comps_.size());
  for (size_t i = 0; i < comps_.size(); ++i) {
    rp::Component* c = comps_[i];
    ui::DesignerItem it;
    it.Id = static_cast<int32_t>(i);
    it.Name = c->Name();
    // The view measures from the paper's corner while objects measure from the margins. With a
    // left margin of 10 originX_ is about 37.8, so an object whose absolute left is 100 is
    // reported at 137.8.
    it.Bounds = {originX_ + double(c->AbsLeft()), originY_ + double(c->AbsTop()),
                 double(c->Width()), double(c->Height())};
    // Restrictions say what is forbidden, so each one is negated to give the view a permission.
    const rp::Restrictions r = c->GetRestrictions();
    it.CanMove = !r.Has(rp::Restriction::DontMove);
    it.CanSize = !r.Has(rp::Restriction::DontSize);
    it.CanDelete = !r.Has(rp::Restriction::DontDelete);
    it.GroupIndex = c->GroupIndex();
    if (auto* band = dynamic_cast<rp::Band*>(c)) {
      it.IsBand = true;
      it.Caption = ShortClassName(*band) + u": " + band->Name();
      // A band's caption ends with what drives it, in brackets: the condition of a group header or
      // the dataset's name of a data band. Other bands, and those with neither set, show only
      // class and name.
      String info;
      if (auto* group = dynamic_cast<rp::GroupHeader*>(band))
        info = group->Condition;
      else if (auto* data = dynamic_cast<rp::DataBand*>(band))
        info = data->DataSetName();
      if (!info.empty()) it.Caption += u" (" + info + u")";
    }
    it.DigitsOnly = dynamic_cast<rp::ZipCodeView*>(c) != nullptr;
    // A zip code counts as text that can be edited in place although it is no memo; SetText then
    // filters what is typed.
    it.EditsText = (dynamic_cast<rp::CustomMemoView*>(c) != nullptr || it.DigitsOnly) &&
                   !r.Has(rp::Restriction::DontEdit);
    items.push_back(std::move(it));
  }
  return items;
}

platform::imaging::Bitmap ReportDesignerAdapter::DrawPage(double scale) {
  const ui::DesignerPageInfo info = PageInfo();
  // Rounded up so that the last partly covered pixel stays on the bitmap: a width of 793.7 at
  // scale 1.5 is 1190.55 and gives 1191 pixels. The minimum of 1 avoids an empty canvas.
  const int w = std::max(1, static_cast<int>(std::ceil(info.Width * scale)));
  const int h = std::max(1, static_cast<int>(std::ceil(info.Height * scale)));
  platform::graphics::ImageCanvas canvas(w, h);
  canvas.Clear(0xFFFFFF);
  rp::Page* page = CurrentPage();
  // The code tab has nothing to paint and gets the white bitmap.
  if (!page) return canvas.ToBitmap();
  // Objects draw their design form (band strips, frames' corners, data icons) while
  // marked designed; the marks go back afterwards so that preparing is unchanged.
  std::vector<rp::Component*> marked;
  for (rp::Component* c : comps_)
    if (!c->IsDesigning()) {
      // Only objects that were not yet marked are changed and remembered. One that was already
      // designing, such as a dataset that Restore marked, must not lose its mark when the others
      // are put back.
      c->SetIsDesigning(true);
      marked.push_back(c);
    }
  try {
    page->Draw(canvas, scale, scale, 0, 0);
    // Objects their container paints (table cells, composite barcode parts) are left to it.
    for (rp::Component* c : comps_)
      if (auto* rc = dynamic_cast<rp::ReportComponent*>(c);
          rc && rc->Visible() && !rc->IsOwnerDraw())
        rc->Draw(canvas, scale, scale, originX_ * scale, originY_ * scale);
  } catch (const std::exception&) {
    // An object that cannot draw leaves the rest of the page drawn.
  }
  // Placed after the catch so that the marks are also taken back when drawing stopped with an
  // exception.
  for (rp::Component* c : marked) c->SetIsDesigning(false);
  return canvas.ToBitmap();
}

// ---- serialized forms ----

// The form of the whole report (reading it back clears the report first, so every page and
// object is made anew from it), after the active page's index.
String ReportDesignerAdapter::Snapshot() {
  // The text is the letter R, the page index, a line break and the template, so a snapshot taken
  // on page 2 starts with R2. Restore takes the first line break as the end of this head.
  return String(1, kReportScope) + core::IntToStr(activePage_) + u"\n" + SaveText(report_);
}

// There is only one kind of snapshot, the whole report, so the form of the earlier one makes no
// difference.
String ReportDesignerAdapter::SnapshotLike(const String& saved) {
  (void)saved;
  return Snapshot();
}

// Puts the report back to a snapshot. The selection and comps_ are emptied first, because loading
// replaces the objects they point to. Text that does not begin with the expected letter or has no
// line break is ignored, and nothing is changed.
void ReportDesignerAdapter::Restore(const String& saved) {
  const size_t nl = saved.find(u'\n');
  if (saved.empty() || saved[0] != kReportScope || nl == String::npos) return;
  ApplySelection({});
  comps_.clear();
  restoring_ = true;
  LoadText(report_, saved.substr(nl + 1));
  // The datasets are the designer's again, as when it opened.
  for (rp::Component* c : report_.AllObjects())
    if (dynamic_cast<rp::DataSet*>(c)) c->SetIsDesigning(true);
  restoring_ = false;
  // For R2 and a line break, nl is 2 and the single character at position 1 gives index 2. The
  // index is clamped after loading, since the pages counted must be those of the restored report;
  // the count itself is allowed as the code tab.
  activePage_ = std::clamp(core::StrToIntDef(saved.substr(1, nl - 1), 0), 0,
                           static_cast<int>(Pages().size()));
  Collect();
  SetPage(CurrentPage());
  // The view holds its own copy of the script, which has to follow the restored report.
  view_->SetCodeText(report_.ScriptText().Text());
}

String ReportDesignerAdapter::TemplateText() const {
  return SaveText(report_);
}

// The frame for changes that do not start in the view itself, such as menu items. The snapshot
// must be taken before the change runs, or undo would bring back the changed state. Afterwards the
// ids are rebuilt and the view reloads without resetting its selection.
void ReportDesignerAdapter::ReportChange(const std::function<void()>& change) {
  view_->PushUndo(Snapshot());
  change();
  Collect();
  view_->ReloadObjects(false);
  CustomDesigner::SetModified(true);
  // The adapter's own SetModified passes only clearing on to the view, so setting the mark takes a
  // separate call for each side.
  view_->SetModified(true);
}

// ---- placing and changing ----

namespace {

// The palette picture of a class: an icon of the installed themes where one fits the
// class's kind, else a square in its category's colour with the initials of its name.
struct PalettePicture {
  // Points at text literals, so the struct owns nothing here and can be copied freely.
  const char16_t* Icon;
  uint32_t Rgb;
  String Letters;
};

// Chooses a picture from the class and category names alone, so a newly registered class gets one
// without an entry here. The letters and the colour are always filled in, also when an icon was
// found, and Palette hands them over along with it.
PalettePicture PalettePictureOf(const String& className, const String& category) {
  const String name = className.substr(core::StartsWith(className, u"Trp") ? 3 : 0);
  static const std::pair<const char16_t*, const char16_t*> kIcons[] = {
      {u"Memo", u"insert-text"},           {u"Text", u"insert-text"},
      {u"Picture", u"insert-image"},       {u"Image", u"insert-image"},
      {u"Rich", u"x-office-document"},     {u"Cross", u"x-office-spreadsheet"},
      {u"Table", u"x-office-spreadsheet"}, {u"Chart", u"x-office-presentation"},
      {u"Shape", u"x-office-drawing"},     {u"Line", u"x-office-drawing"},
      {u"Gradient", u"x-office-drawing"},  {u"Map", u"x-office-drawing"},
      {u"OLE", u"insert-object"}};
  const char16_t* icon = u"";
  // The first part found in the name decides, so the order of the table counts: a name that holds
  // both Memo and Cross gets the text icon.
  for (const auto& [part, themed] : kIcons)
    if (name.find(part) != String::npos) {
      icon = themed;
      break;
    }
  // The capitals of the name (two at most), else its first two characters.
  String letters;
  // MemoView gives MV. A name with a single capital, such as Gradient, falls back to its first two
  // characters, Gr.
  for (char16_t ch : name)
    if (ch >= u'A' && ch <= u'Z' && letters.size() < 2) letters += ch;
  if (letters.size() < 2) letters = name.substr(0, 2);
  static const uint32_t kColors[] = {0x3A7BD5, 0x2E9E5B, 0xD08A1E, 0x9B59B6,
                                     0xC0392B, 0x16A0A0, 0x7F8C8D};
  // A simple hash of the category's name, so a category keeps its colour from run to run. A
  // category named A hashes to 65, and 65 modulo 7 picks the colour at index 2. Overflow wraps
  // around, which is defined for unsigned numbers. Different categories can share a colour.
  uint32_t hash = 0;
  for (char16_t ch : category) hash = hash * 31 + ch;
  const uint32_t rgb = category == u"Standard" ? kColors[0]
                       : category == u"Bands"  ? kColors[1]
                                               : kColors[hash % std::size(kColors)];
  return {icon, rgb, letters};
}

}  // namespace

std::vector<ui::DesignerPaletteItem> ReportDesignerAdapter::Palette() {
  // The list is made once and kept, because the indexes remembered in paletteImageOf_ point into
  // it.
  if (!paletteImages_) paletteImages_ = std::make_unique<ui::ImageList>();
  std::vector<ui::DesignerPaletteItem> out;
  for (const rp::ReportObjectClass& e : rp::ReportObjectClasses()) {
    if (e.Hidden || !e.Info) continue;
    ui::DesignerPaletteItem item;
    // The key joins class and flags with a bar, and Insert and DefaultSize split it there again.
    // The flags are part of it because one class can be offered several times with different
    // flags.
    item.Key = e.Info->Name() + u"|" + core::IntToStr(e.Flags);
    item.Caption = e.Caption.empty()
                       ? e.Info->Name().substr(core::StartsWith(e.Info->Name(), u"Trp") ? 3 : 0)
                       : e.Caption;
    item.Category = e.Category;
    // One picture per class, made the first time the class is offered.
    auto [at, added] = paletteImageOf_.try_emplace(e.Info->Name(), -1);
    if (added) {
      const PalettePicture p = PalettePictureOf(e.Info->Name(), e.Category);
      at->second = *p.Icon ? paletteImages_->AddIcon(p.Icon, p.Rgb, p.Letters)
                           : paletteImages_->AddGlyph(p.Rgb, p.Letters);
    }
    item.ImageIndex = at->second;
    out.push_back(std::move(item));
  }
  return out;
}

// Finds the container for a point given in the view's units. It starts with the page and takes
// each accepting object that covers the point, so the answer is null only on the code tab. The
// object being moved is passed as moving so that it is not offered itself.
rp::Component* ReportDesignerAdapter::ContainerAt(double viewX, double viewY,
                                                  const rp::Component* moving) const {
  const double x = viewX - originX_, y = viewY - originY_;
  rp::Page* page = CurrentPage();
  rp::Component* best = page;
  for (rp::Component* c : comps_) {
    if (c == moving || !c->IsAcceptControls()) continue;
    if (moving && c->Parent() && moving == c) continue;
    // Never into the moving object's own children.
    bool inside = false;
    // Walks up from the candidate to the page. With moving null nothing matches, as the walk ends
    // before it would compare a null pointer.
    for (const rp::Component* p = c; p; p = p->Parent())
      if (p == moving) inside = true;
    if (inside) continue;
    // Left and top edges belong to the object, right and bottom edges do not, so a point on the
    // border between two touching bands falls into just one of them.
    if (x >= double(c->AbsLeft()) && x < double(c->AbsLeft() + c->Width()) &&
        y >= double(c->AbsTop()) && y < double(c->AbsTop() + c->Height()))
      best = c;  // the deepest (later in the list) wins
  }
  return best;
}

// Sets bounds given in the view's units and moves the object to another container if its top-left
// corner now lies in one. Bands keep their parent, and so does an object that the new container
// refuses.
void ReportDesignerAdapter::PlaceInContainer(rp::Component& c, const ui::DesignerRect& b) {
  rp::Component* parent = c.Parent();
  if (!dynamic_cast<rp::Band*>(&c)) {
    rp::Component* target = ContainerAt(b.Left, b.Top, &c);
    if (target && target != parent && target->IsAcceptControl(&c)) {
      c.SetParent(target);
      parent = target;
    }
  }
  // Bounds are stored relative to the parent, so the page's origin and the parent's absolute
  // position come off. With originY_ at 37.8 and a band at 60, a top of 137.8 in the view becomes
  // 40 in the band.
  const double pl = originX_ + (parent ? double(parent->AbsLeft()) : 0);
  const double pt = originY_ + (parent ? double(parent->AbsTop()) : 0);
  c.SetBounds(b.Left - pl, b.Top - pt, b.Width, b.Height);
}

// Creates an object from a palette key and answers its id, or -1 if the class is unknown or cannot
// be created or there is no page. The flags are applied after creation, and the bounds come last,
// so they win over a size the flags may have set.
int32_t ReportDesignerAdapter::Insert(const String& key, const ui::DesignerRect& bounds) {
  const size_t bar = key.find(u'|');
  // Without a bar the whole key is the class name, and the flags are 0.
  const String className = key.substr(0, bar);
  const int32_t flags = bar == String::npos ? 0 : core::StrToIntDef(key.substr(bar + 1), 0);
  const pc::ClassInfo* info = rp::FindReportClass(className);
  rp::Page* page = CurrentPage();
  if (!info || !page || !info->CanCreate()) return -1;
  // Bands do not use the given bounds; InsertBand finds their place below the others.
  if (info->InheritsFrom(rp::Band::StaticClassInfo()))
    return InsertBand(className) ? IdOf(comps_.back()) : -1;
  rp::Component* parent = ContainerAt(bounds.Left, bounds.Top, nullptr);
  auto* c = dynamic_cast<rp::Component*>(info->Create(parent));
  if (!c) return -1;
  // Creation may already have attached the object to its parent, so it is attached here only if
  // that is still needed.
  if (c->Parent() != parent) c->SetParent(parent);
  c->CreateUniqueName();
  c->DesignCreateFlags(flags);
  if (auto* memo = dynamic_cast<rp::CustomMemoView*>(c)) memo->SetText(u"");
  PlaceInContainer(*c, bounds);
  // The new object has no id until the table is rebuilt.
  Collect();
  return IdOf(c);
}

// Width and height are written only when the answer is true. Bands always answer false, since
// their place and size do not come from the pointer.
bool ReportDesignerAdapter::DefaultSize(const String& key, double& width, double& height) {
  const size_t bar = key.find(u'|');
  const int32_t flags = bar == String::npos ? 0 : core::StrToIntDef(key.substr(bar + 1), 0);
  const pc::ClassInfo* info = rp::FindReportClass(key.substr(0, bar));
  if (!info || !info->CanCreate() || info->InheritsFrom(rp::Band::StaticClassInfo())) return false;
  // Measured on an object of the entry made for the purpose, outside the report.
  const std::unique_ptr<pc::Persistent> made(info->Create(nullptr));
  auto* probe = dynamic_cast<rp::Component*>(made.get());
  if (!probe) return false;
  probe->DesignCreateFlags(flags);
  long double w = 0, h = 0;
  if (!probe->DefaultDesignSize(w, h)) return false;
  width = double(w);
  height = double(h);
  return true;
}

// Adds a band to a report page and to no other kind of page. The caller gets only success or
// failure; the table is already rebuilt when it returns.
bool ReportDesignerAdapter::InsertBand(const String& className) {
  auto* page = dynamic_cast<rp::ReportPage*>(CurrentPage());
  const pc::ClassInfo* info = rp::FindReportClass(className);
  if (!page || !info || !info->InheritsFrom(rp::Band::StaticClassInfo())) return false;
  // The new band goes below the lowest band there is.
  double top = 20;
  // Only bands directly on the page count, because the top of a nested one is relative to its
  // parent. A band at 20 with a height of 60 puts the new one at 100, and the first band on a page
  // starts at 20.
  for (rp::Component* c : comps_)
    if (auto* band = dynamic_cast<rp::Band*>(c); band && band->Parent() == page)
      top = std::max(top, double(band->Top() + band->Height()) + 20);
  auto* band = dynamic_cast<rp::Band*>(info->Create(page));
  if (!band) return false;
  if (band->Parent() != page) band->SetParent(page);
  band->CreateUniqueName();
  band->SetTop(top);
  // A band created without a height would be hard to see or grab, so it gets at least 20.
  band->SetHeight(std::max<long double>(band->Height(), 20));
  Collect();
  return true;
}

// Can move the object into another container as well. The table of ids is not rebuilt here, so the
// view can place several objects one after another with the ids it holds.
void ReportDesignerAdapter::SetBounds(int32_t id, const ui::DesignerRect& bounds) {
  rp::Component* c = ComponentOf(id);
  if (!c) return;
  PlaceInContainer(*c, bounds);
}

// The ids are turned into pointers first. The selection is cleared before deleting, because
// ApplySelection calls each object that leaves the selection.
void ReportDesignerAdapter::Delete(const std::vector<int32_t>& ids) {
  std::vector<rp::Component*> doomed;
  for (int32_t id : ids)
    if (rp::Component* c = ComponentOf(id)) doomed.push_back(c);
  ApplySelection({});
  // A child of another doomed object goes with it.
  std::erase_if(doomed, [&](rp::Component* c) {
    for (const rp::Component* p = c->Parent(); p; p = p->Parent())
      if (std::find(doomed.begin(), doomed.end(), p) != doomed.end()) return true;
    return false;
  });
  // Only the topmost objects are left, so no pointer in the list has been freed by deleting one
  // before it.
  for (rp::Component* c : doomed) delete c;
  // Until this runs comps_ still holds the deleted pointers.
  Collect();
}

// Writes one line per object, and Paste splits the text at line breaks again. Objects that may not
// be copied are left out without a message, so the text can be empty.
String ReportDesignerAdapter::CopyText(const std::vector<int32_t>& ids) {
  rp::XMLSerializer serializer;
  serializer.SetOwner(&report_);
  String text;
  for (int32_t id : ids) {
    rp::Component* c = ComponentOf(id);
    if (!c || c->GetRestrictions().Has(rp::Restriction::DontCopy)) continue;
    // Positions on the clipboard are the page's, so pasting finds the band by them.
    const long double left = c->Left(), top = c->Top();
    // The object itself is moved for the moment of writing and put back afterwards: one at 10 in a
    // band at 100 is written with 110 and then returns to 10.
    c->SetLeft(c->AbsLeft());
    c->SetTop(c->AbsTop());
    text += serializer.WriteComponentStr(*c) + u"\n";
    c->SetLeft(left);
    c->SetTop(top);
  }
  return text;
}

// Makes objects from the lines that CopyText wrote and answers their ids. They are created on the
// page first, then shifted by dx and dy and handed to the container found at that place. Blank
// lines are skipped.
std::vector<int32_t> ReportDesignerAdapter::Paste(const String& text, double dx, double dy) {
  std::vector<rp::Component*> pasted;
  rp::Page* page = CurrentPage();
  if (!page) return {};
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == String::npos) end = text.size();
    String line = text.substr(start, end - start);
    start = end + 1;
    if (core::Trim(line).empty()) continue;
    // The copy gets a name of its own.
    const size_t name = line.find(u" Name=\"");
    // The search text with its leading blank is 7 characters long, so the value starts at name +
    // 7. The blank keeps longer attribute names that merely end in Name from matching. The whole
    // attribute is cut out, and CreateUniqueName gives a new name below.
    if (name != String::npos) {
      const size_t close = line.find(u'"', name + 7);
      if (close != String::npos) line.erase(name, close - name + 1);
    }
    rp::XMLSerializer serializer;
    serializer.SetOwner(&report_);
    rp::Component* c = nullptr;
    // A line that cannot be read is dropped and the others are still pasted, so foreign text on
    // the clipboard does no harm to the operation.
    try {
      c = serializer.ReadComponentStr(page, line);
    } catch (const std::exception&) {
      c = nullptr;
    }
    if (!c) continue;
    if (c->Parent() != page) c->SetParent(page);
    c->CreateUniqueName();
    c->OnPaste();
    // The copied positions are relative to the page's content, so the origin is added to reach the
    // view's units that PlaceInContainer expects.
    const ui::DesignerRect r{originX_ + double(c->Left()) + dx, originY_ + double(c->Top()) + dy,
                             double(c->Width()), double(c->Height())};
    if (dynamic_cast<rp::Band*>(c))
      c->SetTop(r.Top - originY_);
    else
      PlaceInContainer(*c, r);
    pasted.push_back(c);
  }
  Collect();
  // The ids can be looked up only now, after the table was rebuilt with all the new objects in it.
  std::vector<int32_t> ids;
  for (rp::Component* c : pasted) ids.push_back(IdOf(c));
  return ids;
}

// Each object goes to the end of its parent's list, where it is drawn last. They are moved in the
// given order and so keep it: from A B C D, bringing A and C forward gives B D A C. The stacking
// changes only within the same parent.
void ReportDesignerAdapter::BringToFront(const std::vector<int32_t>& ids) {
  std::vector<rp::Component*> list;
  for (int32_t id : ids)
    if (rp::Component* c = ComponentOf(id)) list.push_back(c);
  for (rp::Component* c : list) {
    rp::Component* parent = c->Parent();
    if (!parent) continue;
    rp::ObjectsNotifyList& objects = parent->Objects();
    objects.Move(objects.IndexOf(c), objects.Count() - 1);
  }
  Collect();
}

// Goes through the list backwards, since each object moved to the start pushes the earlier one
// behind it. Sending B and D of A B C D back gives D A B C and then B D A C, with B still ahead of
// D.
void ReportDesignerAdapter::SendToBack(const std::vector<int32_t>& ids) {
  std::vector<rp::Component*> list;
  for (int32_t id : ids)
    if (rp::Component* c = ComponentOf(id)) list.push_back(c);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    rp::Component* parent = (*it)->Parent();
    if (!parent) continue;
    rp::ObjectsNotifyList& objects = parent->Objects();
    objects.Move(objects.IndexOf(*it), 0);
  }
  Collect();
}

// The new number is one above the highest on the page, so it cannot join an existing group: with
// groups up to 3 it is 4. It is at least 1, because 0 means no group. Bands are passed over, and
// an object that was in another group changes to the new one.
void ReportDesignerAdapter::Group(const std::vector<int32_t>& ids) {
  int32_t next = 1;
  for (rp::Component* c : comps_) next = std::max(next, c->GroupIndex() + 1);
  for (int32_t id : ids)
    if (rp::Component* c = ComponentOf(id); c && !dynamic_cast<rp::Band*>(c))
      c->SetGroupIndex(next);
}

void ReportDesignerAdapter::Ungroup(const std::vector<int32_t>& ids) {
  for (int32_t id : ids)
    if (rp::Component* c = ComponentOf(id)) c->SetGroupIndex(0);
}

String ReportDesignerAdapter::Text(int32_t id) {
  if (auto* zip = dynamic_cast<rp::ZipCodeView*>(ComponentOf(id))) return zip->Text();
  auto* memo = dynamic_cast<rp::CustomMemoView*>(ComponentOf(id));
  if (!memo) return String();
  String text = memo->GetText();
  // The lines as the editor shows them: without the break after the last one.
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
  return text;
}

// Text for an object that is neither a zip code nor a memo is ignored. A zip code given 12-345
// receives 12345.
void ReportDesignerAdapter::SetText(int32_t id, const String& text) {
  if (auto* zip = dynamic_cast<rp::ZipCodeView*>(ComponentOf(id))) {
    // The zip code takes the digits of what was typed or pasted.
    String digits;
    for (char16_t ch : text)
      if (ch >= u'0' && ch <= u'9') digits += ch;
    zip->SetText(digits);
    return;
  }
  if (auto* memo = dynamic_cast<rp::CustomMemoView*>(ComponentOf(id))) memo->SetText(text);
}

// Turns a dropped tree node into a text object with the expression in square brackets. Data pages
// and the code tab refuse it with -1.
int32_t ReportDesignerAdapter::DropField(const String& expression, double x, double y) {
  rp::Component* parent = ContainerAt(x, y, nullptr);
  if (!parent || dynamic_cast<rp::DataPage*>(CurrentPage())) return -1;
  auto* memo = new rp::MemoView(parent);
  memo->CreateUniqueName();
  memo->SetText(u"[" + expression + u"]");
  rp::DataSet* dataSet = nullptr;
  String field;
  report_.GetDatasetAndField(expression, dataSet, field);
  // An expression that belongs to no dataset, for example a variable, stays plain text in the
  // object and gets no binding.
  if (dataSet) {
    memo->SetDataSet(dataSet);
    memo->SetDataField(field);
  }
  // Dropped fields start with a fixed size of 120 by 18, with the top-left corner at the pointer.
  PlaceInContainer(*memo, {x, y, 120, 18});
  Collect();
  return IdOf(memo);
}

namespace {

// One table for all adapters, keyed by the address of the class information. It is made on first
// use, so registration may happen at any time.
std::vector<std::pair<const pc::ClassInfo*, DesignerObjectEditor>>& ObjectEditors() {
  static std::vector<std::pair<const pc::ClassInfo*, DesignerObjectEditor>> editors;
  return editors;
}

// The editor of the nearest registered class at or above the object's.
const DesignerObjectEditor* EditorFor(const rp::Component& c) {
  // The class chain is the outer loop, so the nearest class wins whatever the order of
  // registration. The answer points into the table and is good only until the next registration or
  // removal.
  for (const pc::ClassInfo* info = &c.GetClassInfo(); info; info = info->Parent())
    for (const auto& [cls, editor] : ObjectEditors())
      if (cls == info) return &editor;
  return nullptr;
}

}  // namespace

// An earlier editor of the same class is removed first, so a class has at most one. Only the
// address of the class information is kept, so it must outlive the entry.
void RegisterDesignerObjectEditor(const pc::ClassInfo& info, DesignerObjectEditor editor) {
  UnregisterDesignerObjectEditor(info);
  ObjectEditors().push_back({&info, std::move(editor)});
}

void UnregisterDesignerObjectEditor(const pc::ClassInfo& info) {
  std::erase_if(ObjectEditors(), [&](const auto& e) { return e.first == &info; });
}

namespace {

// The same arrangement as the editors' table, with a list of menu items for each class.
std::vector<std::pair<const pc::ClassInfo*, std::vector<DesignerObjectMenuItem>>>& ObjectMenus() {
  static std::vector<std::pair<const pc::ClassInfo*, std::vector<DesignerObjectMenuItem>>> menus;
  return menus;
}

// Stops at the nearest class that has a menu. Items of classes further up are not added to it, so
// a derived class has to register them again if it wants them.
const std::vector<DesignerObjectMenuItem>* ObjectMenuFor(const rp::Component& c) {
  for (const pc::ClassInfo* info = &c.GetClassInfo(); info; info = info->Parent())
    for (const auto& [cls, items] : ObjectMenus())
      if (cls == info) return &items;
  return nullptr;
}

}  // namespace

namespace {}  // namespace

// Replaces the whole menu that the class had; items are not merged.
void RegisterDesignerObjectMenu(const pc::ClassInfo& info,
                                std::vector<DesignerObjectMenuItem> items) {
  UnregisterDesignerObjectMenu(info);
  ObjectMenus().push_back({&info, std::move(items)});
}

void UnregisterDesignerObjectMenu(const pc::ClassInfo& info) {
  std::erase_if(ObjectMenus(), [&](const auto& e) { return e.first == &info; });
}

// Menu items are offered for a single selected object only. The cast is there because
// SelectedObjects has no const form; the list is just read.
std::vector<String> ReportDesignerAdapter::ObjectMenuItems() const {
  auto& selected = const_cast<ReportDesignerAdapter*>(this)->SelectedObjects();
  if (selected.size() != 1) return {};
  const auto* c = dynamic_cast<const rp::Component*>(selected.front());
  const std::vector<DesignerObjectMenuItem>* items = c ? ObjectMenuFor(*c) : nullptr;
  std::vector<String> captions;
  if (items)
    for (const DesignerObjectMenuItem& item : *items) captions.push_back(item.Caption);
  return captions;
}

// The item is found by its caption, so captions within one class's menu need to differ. Items
// without an action are passed over.
bool ReportDesignerAdapter::RunObjectMenuItem(const String& caption) {
  auto& selected = SelectedObjects();
  if (selected.size() != 1) return false;
  auto* c = dynamic_cast<rp::Component*>(selected.front());
  const std::vector<DesignerObjectMenuItem>* items = c ? ObjectMenuFor(*c) : nullptr;
  if (!items) return false;
  for (const DesignerObjectMenuItem& item : *items) {
    if (item.Caption != caption || !item.Run) continue;
    // Running it inside ReportChange gives the item an undo step and refreshes the view, so the
    // action itself need not do either.
    ReportChange([&] { item.Run(*this, *c); });
    return true;
  }
  return false;
}

bool ReportDesignerAdapter::HasEditor(int32_t id) {
  const rp::Component* c = ComponentOf(id);
  return c && EditorFor(*c);
}

// An editor that answers false reports no change, and nothing is rebuilt. After a change the table
// is renewed because the editor may have added or removed objects.
bool ReportDesignerAdapter::EditItem(int32_t id) {
  rp::Component* c = ComponentOf(id);
  const DesignerObjectEditor* editor = c ? EditorFor(*c) : nullptr;
  if (!editor || !(*editor)(*this, *c)) return false;
  Collect();
  return true;
}

// The pointer goes to the object as the preview hands it on: device pixels of the page's
// content area at the view's zoom, which the event's scale turns back into object units.
ui::DesignerPointerResult ReportDesignerAdapter::ObjectPointer(
    const ui::DesignerPointerEvent& event) {
  ui::DesignerPointerResult result;
  rp::Component* c = ComponentOf(event.Id);
  // A zoom of zero or less has no meaning as a scale, so such an event is answered as not handled.
  if (!c || event.Zoom <= 0) return result;
  rp::InteractiveEventsParams params;
  params.EventSender = rp::EventSenderKind::Designer;
  params.SelectionList = this;
  params.Scale = event.Zoom;
  // The origin comes off before scaling: with originX_ at 37.8 and a zoom of 2, an X of 137.8
  // becomes 200. Rounding to the nearest pixel treats positions left of the margin, which are
  // negative, the same way.
  const auto x = static_cast<int32_t>(std::lround((event.X - originX_) * event.Zoom));
  const auto y = static_cast<int32_t>(std::lround((event.Y - originY_) * event.Zoom));
  const rp::MouseButton button = event.Button == ui::MouseButton::Right    ? rp::MouseButton::Right
                                 : event.Button == ui::MouseButton::Middle ? rp::MouseButton::Middle
                                                                           : rp::MouseButton::Left;
  rp::ShiftState shift;
  if (event.Shift) shift.Include(rp::ShiftKey::Shift);
  if (event.Ctrl) shift.Include(rp::ShiftKey::Ctrl);
  // While dragging, the held button travels in the shift state, since MouseMove has no button
  // argument.
  if (event.Pressed && event.Kind == ui::DesignerPointerKind::Move)
    shift.Include(rp::ShiftKey::Left);
  switch (event.Kind) {
    case ui::DesignerPointerKind::Down:
      result.Handled = c->MouseDown(x, y, button, shift, params);
      break;
    case ui::DesignerPointerKind::Move:
      c->MouseMove(x, y, shift, params);
      break;
    case ui::DesignerPointerKind::Up:
      c->MouseUp(x, y, button, shift, params);
      break;
  }
  // The object reports back through params, so these are read after its handler has run.
  result.Refresh = params.Refresh;
  result.Modified = params.Modified;
  result.Cursor = params.Cursor;
  return result;
}

// Both lists are replaced as a whole, so the view has to pass every guide and not only the moved
// one.
void ReportDesignerAdapter::SetGuides(const std::vector<double>& h, const std::vector<double>& v) {
  rp::Page* page = CurrentPage();
  if (!page) return;
  page->HGuides().Clear();
  page->VGuides().Clear();
  for (double g : h) page->HGuides().Add(core::FloatToStr(g, u'.'));
  for (double g : v) page->VGuides().Add(core::FloatToStr(g, u'.'));
}

// ---- the inspector ----

namespace {

// A property's value as the inspector shows it.
String PropertyText(const pc::Persistent& o, const pc::PropertyInfo& p,
                    const std::map<String, String>& attributes) {
  // An accessor can be absent, and the value is then shown empty. Sets are the exception: they
  // come from the serialized attributes, and one that was not written there shows as empty too.
  switch (p.Kind) {
    case pc::PropertyKind::Set: {
      const auto it = attributes.find(p.Name);
      return it == attributes.end() ? String() : it->second;
    }
    case pc::PropertyKind::Enumeration:
      return p.GetOrdinal && p.Enum ? p.Enum->NameOf(p.GetOrdinal(o)) : String();
    case pc::PropertyKind::Char:
    case pc::PropertyKind::WideChar:
      return p.GetOrdinal ? String(1, static_cast<char16_t>(p.GetOrdinal(o))) : String();
    case pc::PropertyKind::Integer:
    case pc::PropertyKind::Int64:
      return p.GetOrdinal ? core::IntToStr(p.GetOrdinal(o)) : String();
    case pc::PropertyKind::Float:
      return p.GetFloat ? core::FloatToStr(static_cast<double>(p.GetFloat(o))) : String();
    case pc::PropertyKind::String:
      return p.GetString ? p.GetString(o) : String();
    case pc::PropertyKind::Variant:
      return p.GetVariant ? core::VariantToText(p.GetVariant(o)) : String();
    case pc::PropertyKind::Component: {
      pc::Component* c = p.GetComponent ? p.GetComponent(o) : nullptr;
      return c ? c->Name() : String();
    }
    default:
      return String();
  }
}

// The registered editor of a reference property's value class.
std::optional<rp::ReferencePropertyEditor> ReferenceEditorOf(const pc::PropertyInfo& p) {
  const pc::ClassInfo* valueClass = p.GetValueClass();
  // A property without a getter is turned away here because AddRows calls the getter without
  // testing it once an editor was found.
  if (!valueClass || !p.GetComponent) return std::nullopt;
  return rp::FindReferencePropertyEditor(*valueClass);
}

// What stays the same through the recursion of AddRows, so the script is searched for procedures
// only once for each inspector refresh. It holds references and must not outlive the call.
struct InspectorContext {
  rp::XMLSerializer& Serializer;
  std::vector<String> Procedures;
  rp::Report& Report;
};

// Adds one row for each property of the first object's class and reads its value from all the
// objects. Held objects follow directly after their own row, one level deeper and with a dotted
// path, which ResolvePath takes apart again when a value is set.
void AddRows(std::vector<ui::InspectorRow>& rows, const std::vector<pc::Persistent*>& objects,
             const String& prefix, int level, InspectorContext& ctx) {
  // The limit on the level ends the recursion even when objects hold each other.
  if (objects.empty() || level > 3) return;
  const pc::ClassInfo& info = objects.front()->GetClassInfo();
  // Sets are shown as the template writes them; the rest are read through their accessors
  // (reading has no side effects: held objects not stored are not asked for).
  std::vector<std::map<String, String>> values;
  // One map for each object, at the same index, so values[i] belongs to objects[i] below.
  for (pc::Persistent* o : objects)
    values.push_back(ParseAttributes(ctx.Serializer.ObjToXML(*o, nullptr)));
  for (const pc::PropertyInfo* p : info.Properties()) {
    // Names are unique within a report, so a name cannot be set for several objects together.
    if (p->Name == u"Name" && level == 0 && objects.size() > 1) continue;
    ui::InspectorRow row;
    row.Path = prefix + p->Name;
    row.Level = level;
    // A held object usually has no setter, yet the rows below it can be edited, so it is not shown
    // as read-only.
    row.ReadOnly = !p->IsWritable() && p->Kind != pc::PropertyKind::Object;
    bool same = true;
    String value;
    if (p->Kind == pc::PropertyKind::Object) {
      row.Kind = p->Name == u"Font" ? ui::InspectorKind::Font : ui::InspectorKind::Object;
      std::vector<pc::Persistent*> held;
      for (pc::Persistent* o : objects)
        if (p->IsStored(*o))
          if (pc::Persistent* h = p->GetObject ? p->GetObject(*o) : nullptr) held.push_back(h);
      // The row appears only if every selected object holds this object; otherwise an edit below
      // it would have no target in some of them.
      if (held.size() != objects.size() || held.empty()) continue;
      if (row.Kind == ui::InspectorKind::Font) {
        auto* font = dynamic_cast<platform::fonts::Font*>(held.front());
        if (font) row.Value = font->Name() + u", " + core::IntToStr(font->Size());
      }
      // Copied and not moved, as row.Path is needed again for the prefix: the row Font leads to
      // rows such as Font.Name.
      rows.push_back(row);
      AddRows(rows, held, row.Path + u".", level + 1, ctx);
      continue;
    }
    // Compares the values as text. Widths of 50 and 50 show 50, while 50 and 80 show an empty
    // value.
    for (size_t i = 0; i < objects.size(); ++i) {
      const String v = PropertyText(*objects[i], *p, values[i]);
      if (i == 0)
        value = v;
      else if (v != value)
        same = false;
    }
    switch (p->Kind) {
      case pc::PropertyKind::Enumeration:
        // A boolean is an enumeration here and is recognised by the address of the shared
        // description, not by its names.
        if (p->Enum == &pc::BooleanEnumInfo()) {
          row.Kind = ui::InspectorKind::Boolean;
          row.Choices = {u"False", u"True"};
        } else {
          row.Kind = ui::InspectorKind::Enumeration;
          if (p->Enum) row.Choices = p->Enum->Names;
        }
        break;
      case pc::PropertyKind::Set:
        row.Kind = ui::InspectorKind::Set;
        break;
      case pc::PropertyKind::Float:
        row.Kind = ui::InspectorKind::Float;
        break;
      case pc::PropertyKind::Component:
        // None first; the selected objects never refer to themselves.
        row.Kind = ui::InspectorKind::Reference;
        row.Choices.push_back(String());
        // A registered editor supplies both the choices and the shown text, and the general list
        // of the report's objects is then skipped.
        if (const std::optional<rp::ReferencePropertyEditor> editor = ReferenceEditorOf(*p)) {
          if (auto* edited = dynamic_cast<rp::Component*>(objects.front())) {
            for (const String& name : editor->Names(*edited)) row.Choices.push_back(name);
            if (same) value = editor->Text(*edited, p->GetComponent(*objects.front()));
          }
          break;
        }
        if (const pc::ClassInfo* vc = p->GetValueClass())
          for (rp::Component* c : ctx.Report.AllObjects())
            if (c->GetClassInfo().InheritsFrom(*vc) && !c->Name().empty() &&
                std::find(objects.begin(), objects.end(), c) == objects.end())
              row.Choices.push_back(c->Name());
        break;
      case pc::PropertyKind::Method:
        row.Kind = ui::InspectorKind::Event;
        break;
      case pc::PropertyKind::String:
        // A text property whose name begins with On holds the name of a script procedure, so it is
        // offered as an event with the script's procedures as choices.
        row.Kind =
            core::StartsWith(p->Name, u"On") ? ui::InspectorKind::Event : ui::InspectorKind::Text;
        if (row.Kind == ui::InspectorKind::Event) row.Choices = ctx.Procedures;
        break;
      default:
        row.Kind = IsColorProperty(*p) ? ui::InspectorKind::Color : ui::InspectorKind::Integer;
        if (row.Kind == ui::InspectorKind::Color) {
          row.Choices = ColorChoices();
          // Replaces the number from the loop above by the colour's name, but only when all the
          // objects agree.
          if (same && p->GetOrdinal) value = ColorText(p->GetOrdinal(*objects.front()));
        }
        break;
    }
    row.Value = same ? value : String();
    rows.push_back(std::move(row));
  }
}

// The procedure names of a script, for event handlers.
std::vector<String> ScriptProcedures(const pc::StringList& lines) {
  // A plain search by lines, not a parser: the keyword has to begin the line, apart from blanks. A
  // line reading procedure Start(Sender: TObject); gives Start. The lower-case copy serves only
  // for the comparison, so the name keeps its spelling.
  std::vector<String> names;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    const String line = core::Trim(lines.Strings(i));
    const String lower = core::AsciiLower(line);
    for (const char16_t* kw : {u"procedure ", u"function "}) {
      if (!core::StartsWith(lower, kw)) continue;
      String name = core::Trim(line.substr(core::StringView(kw).size()));
      const size_t end = name.find_first_of(u"(;: ");
      names.push_back(name.substr(0, end));
    }
  }
  return names;
}

// Resolves a dotted path to the object holding the last property.
pc::Persistent* ResolvePath(pc::Persistent& root, const String& path, String& last) {
  // For Font.Size it steps from the root to the font object and leaves Size in last. A path
  // without a dot answers the root itself. Null means that a part before the last dot is unknown,
  // is not an object or holds none at present.
  pc::Persistent* o = &root;
  size_t start = 0;
  for (;;) {
    const size_t dot = path.find(u'.', start);
    if (dot == String::npos) {
      last = path.substr(start);
      return o;
    }
    const pc::PropertyInfo* p = o->GetClassInfo().FindProperty(path.substr(start, dot - start));
    if (!p || p->Kind != pc::PropertyKind::Object || !p->GetObject) return nullptr;
    o = p->GetObject(*o);
    if (!o) return nullptr;
    start = dot + 1;
  }
}

}  // namespace

// Builds the inspector's rows for the selection. Several passes remove or add rows after AddRows
// has listed everything, so their order matters: hidden properties go first and the text row comes
// in afterwards.
std::vector<ui::InspectorRow> ReportDesignerAdapter::Properties(const std::vector<int32_t>& ids) {
  std::vector<pc::Persistent*> objects;
  const pc::ClassInfo* cls = nullptr;
  // Without a selection the page's own properties.
  if (ids.empty() && CurrentPage()) {
    rp::XMLSerializer serializer;
    serializer.SetOwner(&report_);
    InspectorContext ctx{serializer, ScriptProcedures(report_.ScriptText()), report_};
    std::vector<ui::InspectorRow> rows;
    AddRows(rows, {CurrentPage()}, String(), 0, ctx);
    return rows;
  }
  for (int32_t id : ids)
    if (rp::Component* c = ComponentOf(id)) {
      // The properties the selected objects share: those of the first one's class when
      // all are of it, else of the report component base.
      if (!cls)
        cls = &c->GetClassInfo();
      else if (cls != &c->GetClassInfo())
        cls = nullptr;
      objects.push_back(c);
    }
  if (objects.empty()) return {};
  rp::XMLSerializer serializer;
  serializer.SetOwner(&report_);
  InspectorContext ctx{serializer, ScriptProcedures(report_.ScriptText()), report_};
  std::vector<ui::InspectorRow> rows;
  if (!cls && objects.size() > 1) {
    // Mixed classes: only bounds and names in common are offered, through the first.
    std::vector<pc::Persistent*> first{objects.front()};
    AddRows(rows, objects, String(), 0, ctx);
    std::erase_if(rows, [](const ui::InspectorRow& r) {
      return r.Level > 0 || (r.Path != u"Left" && r.Path != u"Top" && r.Path != u"Width" &&
                             r.Path != u"Height" && r.Path != u"Visible");
    });
    return rows;
  }
  AddRows(rows, objects, String(), 0, ctx);
  // Properties the class keeps out of the inspector (kept in templates all the same).
  if (const std::vector<String> hidden = cls ? rp::HiddenPropertiesOf(*cls) : std::vector<String>();
      !hidden.empty())
    std::erase_if(rows, [&hidden](const ui::InspectorRow& r) {
      return r.Level == 0 && std::find(hidden.begin(), hidden.end(), r.Path) != hidden.end();
    });
  // A text object's lines, which templates keep outside the published properties.
  if (std::all_of(objects.begin(), objects.end(),
                  [](pc::Persistent* o) { return dynamic_cast<rp::CustomMemoView*>(o); })) {
    // This row does not stand for a published property. SetProperty recognises its path and goes
    // through SetText instead of the serializer.
    ui::InspectorRow row;
    row.Path = kTextRow;
    row.Value = Text(ids.front());
    for (int32_t id : ids)
      if (Text(id) != row.Value) row.Value.clear();
    // Right after the name.
    auto at = std::find_if(rows.begin(), rows.end(),
                           [](const ui::InspectorRow& r) { return r.Path == u"Name"; });
    at = at == rows.end() ? rows.begin() : at + 1;
    rows.insert(at, std::move(row));
  }
  return rows;
}

// Sets one value on all the given objects, or on the page when none are given. It answers false as
// soon as the path, the value or the property's access rules it out.
bool ReportDesignerAdapter::SetProperty(const std::vector<int32_t>& ids, const String& path,
                                        const String& value) {
  bool changed = false;
  std::vector<rp::Component*> targets;
  for (int32_t id : ids)
    if (rp::Component* c = ComponentOf(id)) targets.push_back(c);
  if (path == kTextRow && !targets.empty()) {
    // All targets are checked before any of them is changed, so a mixed selection keeps its texts.
    for (rp::Component* c : targets)
      if (!dynamic_cast<rp::CustomMemoView*>(c)) return false;
    for (int32_t id : ids) SetText(id, value);
    return true;
  }
  if (ids.empty() && CurrentPage()) targets.push_back(CurrentPage());
  for (rp::Component* c : targets) {
    if (!c) continue;
    String name;
    pc::Persistent* target = ResolvePath(*c, path, name);
    const pc::PropertyInfo* p = target ? target->GetClassInfo().FindProperty(name) : nullptr;
    if (!p || !p->IsWritable()) return false;
    if (p->Kind == pc::PropertyKind::Component) {
      // The editor turns the shown text back into the component it stands for, the reverse of what
      // AddRows displayed.
      if (const std::optional<rp::ReferencePropertyEditor> editor = ReferenceEditorOf(*p)) {
        try {
          p->SetComponent(*target, editor->Find(*c, value));
        } catch (const std::exception&) {
          return false;
        }
        changed = true;
        continue;
      }
      // An empty value clears the reference; a name that the report does not know is refused.
      rp::Component* ref = value.empty() ? nullptr : report_.FindObject(value);
      if (!value.empty() && !ref) return false;
      p->SetComponent(*target, ref);
      changed = true;
      continue;
    }
    String text = value;
    if (IsColorProperty(*p)) {
      // A colour name becomes its decimal number, which is the form templates use for integers.
      // Text that is no colour name goes on unchanged to the reader below.
      uint32_t color = 0;
      if (platform::graphics::IdentToColor(value, color)) text = core::IntToStr(int64_t(color));
    }
    // The comparison with c matters: the path Font.Name also ends in Name, but its target is the
    // font and must not rename the object. A rename can be refused with an exception, which
    // becomes false.
    if (p->Name == u"Name" && target == c) {
      try {
        c->SetName(value);
      } catch (const std::exception&) {
        return false;
      }
      changed = true;
      continue;
    }
    rp::XMLSerializer serializer;
    serializer.SetOwner(&report_);
    // The attribute text as a template holds it, through the template's own reader.
    serializer.XMLToObj(u" " + name + u"=\"" + EscapeAttribute(text) + u"\"", *target);
    // The reader collects its errors and does not throw them, so a fresh serializer for each
    // object makes this count belong to this value alone.
    if (serializer.Errors().Count() > 0) return false;
    changed = true;
  }
  return changed;
}

// ---- the trees ----

std::vector<ui::DesignerTreeNode> ReportDesignerAdapter::ReportTree() {
  // Builds the tree of all pages below one root. Only nodes of the active page get an id, as ids
  // count in that page's table; elsewhere -1 marks a node without one.
  ui::DesignerTreeNode root;
  root.Text = report_.Name().empty() ? String(u"Report") : report_.Name();
  const std::vector<rp::Page*> pages = Pages();
  // A named std::function, because the lambda has to call itself for the children.
  const std::function<void(ui::DesignerTreeNode&, rp::Component*, bool)> add =
      [&](ui::DesignerTreeNode& parent, rp::Component* c, bool active) {
        ui::DesignerTreeNode n;
        n.Text = c->Name() + u": " + ShortClassName(*c);
        n.Id = active ? IdOf(c) : -1;
        for (int32_t i = 0; i < c->ObjectCount(); ++i) add(n, c->ObjectAt(i), active);
        parent.Children.push_back(std::move(n));
      };
  for (size_t i = 0; i < pages.size(); ++i) add(root, pages[i], int(i) == activePage_);
  return {root};
}

std::vector<ui::DesignerTreeNode> ReportDesignerAdapter::DataTree() {
  ui::DesignerTreeNode root;
  // Datasets with their fields form one root, variables the other.
  root.Text = u"Data";
  for (int32_t i = 0; i < report_.DataSets().Count(); ++i) {
    rp::DataSetItem* item = report_.DataSets().Items(i);
    rp::DataSet* ds = item ? item->DataSet() : nullptr;
    if (!ds) continue;
    ui::DesignerTreeNode n;
    n.Text = ds->UserName();
    pc::StringList fields;
    try {
      ds->GetFieldList(fields);
    } catch (const std::exception&) {
      // A dataset that cannot open lists no fields.
    }
    for (int32_t f = 0; f < fields.Count(); ++f) {
      ui::DesignerTreeNode field;
      field.Text = fields.Strings(f);
      // A field's name is put in quotes after the dataset's name, as in Orders."Total", so names
      // with blanks work. DropField receives this text and adds the square brackets.
      field.Expression = ds->UserName() + u".\"" + fields.Strings(f) + u"\"";
      n.Children.push_back(std::move(field));
    }
    root.Children.push_back(std::move(n));
  }
  ui::DesignerTreeNode vars;
  vars.Text = u"Variables";
  rp::Variables& variables = report_.GetVariables();
  for (int32_t i = 0; i < variables.Count(); ++i) {
    rp::Variable* v = variables.Items(i);
    // Variables without a name, and those whose name starts with a blank, are not listed.
    if (!v || v->Name().empty() || v->Name()[0] == u' ') continue;
    ui::DesignerTreeNode n;
    n.Text = v->Name();
    n.Expression = v->Name();
    vars.Children.push_back(std::move(n));
  }
  return {root, vars};
}

// ---- selection ----

void ReportDesignerAdapter::ApplySelection(const std::vector<int32_t>& ids) {
  // Makes the given ids the selection and tells only the objects that leave it or belong to it.
  // Those selected before must still exist at this point, since they are called here.
  std::vector<rp::Component*> now;
  for (int32_t id : ids)
    if (rp::Component* c = ComponentOf(id)) now.push_back(c);
  // A copy, so the loop stays valid even if SelectedObjects changes while objects are being told.
  const std::vector<pc::Component*> before = SelectedObjects();
  for (pc::Component* p : before)
    if (auto* c = dynamic_cast<rp::Component*>(p);
        c && std::find(now.begin(), now.end(), c) == now.end())
      c->SetIsSelected(false);
  SelectedObjects().assign(now.begin(), now.end());
  for (rp::Component* c : now) c->SetIsSelected(true);
}

void ReportDesignerAdapter::SelectionChanged(const std::vector<int32_t>& ids) {
  ApplySelection(ids);
  // Rebuilt after the selection was applied, so the menu is made for the new objects.
  BuildContextMenu();
}

// Only takes the object off the list and does not call it, so its own selected mark is left as it
// is.
void ReportDesignerAdapter::Remove(rp::Component* component) {
  std::erase(SelectedObjects(), static_cast<pc::Component*>(component));
}

int32_t ReportDesignerAdapter::Count() const {
  return static_cast<int32_t>(const_cast<ReportDesignerAdapter*>(this)->SelectedObjects().size());
}

void ReportDesignerAdapter::Changed() {
  CustomDesigner::SetModified(true);
}

// Clearing the mark reaches the view as well; setting it does not, and ReportChange therefore
// marks the view itself.
void ReportDesignerAdapter::SetModified(bool on) {
  CustomDesigner::SetModified(on);
  if (!on && view_) view_->SetModified(false);
}

// ---- CustomDesigner ----

void ReportDesignerAdapter::ReloadReport() {
  // Starts over with whatever the report holds now. The view gets its source last, when the active
  // page, the objects and the code text are all in place.
  ApplySelection({});
  activePage_ = 0;
  // A report opens on its first report page.
  const std::vector<rp::Page*> pages = Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (dynamic_cast<rp::ReportPage*>(pages[i])) {
      activePage_ = static_cast<int>(i);
      break;
    }
  Collect();
  SetPage(CurrentPage());
  view_->SetCodeText(report_.ScriptText().Text());
  view_->SetSource(this);
}

bool ReportDesignerAdapter::LoadFile(const String& fileName) {
  bool loaded = false;
  // Loading replaces the report's objects, so the selection and the table are emptied beforehand.
  // If loading fails, the designer is still rebuilt on what the report then contains, and the
  // exception goes on to the caller.
  ApplySelection({});
  comps_.clear();
  try {
    loaded = report_.LoadFromFile(fileName, true);
  } catch (...) {
    ReloadReport();
    throw;
  }
  ReloadReport();
  // Comes after the reload, so that nothing done there leaves a freshly loaded report marked as
  // changed.
  CustomDesigner::SetModified(false);
  return loaded;
}

void ReportDesignerAdapter::ReloadPages(int32_t index) {
  // A negative index keeps the active page and only refreshes it.
  if (index >= 0) activePage_ = index;
  Collect();
  view_->ReloadObjects(true);
}

void ReportDesignerAdapter::ReloadObjects(bool resetSelection) {
  Collect();
  view_->ReloadObjects(resetSelection);
}

void ReportDesignerAdapter::UpdateDataTree() {
  view_->RefreshPanels();
}

void ReportDesignerAdapter::UpdatePage() {
  view_->ReloadObjects(false);
}

void ReportDesignerAdapter::UpdateInspector() {
  if (!inspectorLocked_) view_->RefreshPanels();
}

// Requests made while the inspector was locked are not counted; one refresh on unlocking makes up
// for all of them.
void ReportDesignerAdapter::EnableInspectorUpdate() {
  inspectorLocked_ = false;
  UpdateInspector();
}

bool ReportDesignerAdapter::IsChangedExpression(const String& expression, String& newExpression) {
  String text = expression;
  // Cancelling and confirming the same text both answer false, and newExpression is then left
  // untouched.
  if (!ui::InputQuery(u"Expression", u"Expression:", text) || text == expression) return false;
  newExpression = text;
  return true;
}

void ReportDesignerAdapter::ReportDataEdit() {
  DataDialog();
}

void ReportDesignerAdapter::ReportEditVariable() {
  VariablesDialog();
}

bool ReportDesignerAdapter::IsDataTree(pc::Object* object) {
  (void)object;
  return false;
}

void ReportDesignerAdapter::SetSelection(pc::Component* object, const String& propertyName,
                                         int32_t selectionStart, int32_t selectionEnd) {
  (void)propertyName, (void)selectionStart, (void)selectionEnd;
  auto* component = dynamic_cast<rp::Component*>(object);
  if (!component) return;
  const std::vector<rp::Page*> pages = Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (component->GetPage() == pages[i] && int(i) != activePage_) {
      // Ids exist only for the active page, so the object's page has to become active before its
      // id can be looked up.
      activePage_ = static_cast<int>(i);
      Collect();
      view_->ReloadObjects(true);
    }
  const int32_t id = IdOf(component);
  // An object without an id, such as the page itself, leaves the selection as it is.
  if (id >= 0) view_->SetSelection({id});
}

String ReportDesignerAdapter::GetDataSelectedAsExp() {
  return String();
}

String ReportDesignerAdapter::Code() {
  return report_.ScriptText().Text();
}

// Puts the view into a panel of the caller, where ShowDesigner would give it a window of its own.
void ReportDesignerAdapter::HostControls(ui::Container& panel) {
  view_->SetParent(panel, ui::Align::Client);
  view_->Show();
}

void ReportDesignerAdapter::ShowDesigner(bool modal, bool mdiChild) {
  (void)mdiChild;
  // The window is made on the first call and used again afterwards. Making it moves the view out
  // of any panel it was in.
  if (!window_) {
    window_ = std::make_unique<ui::Form>();
    window_->SetCaption(u"Report Designer");
    window_->SetSize(1100, 760);
    view_->SetParent(*window_, ui::Align::Client);
  }
  if (modal)
    window_->ShowModal();
  else
    window_->Show();
}

// ---- code colouring ----

std::vector<ui::ReportDesignerView::CodeSpan> ReportDesignerAdapter::HighlightCode(
    const String& line) const {
  // Written in lower case because Pascal ignores case; each word is lowered before it is compared,
  // so Begin and BEGIN are coloured too.
  static const char16_t* const kKeywords[] = {
      u"and",  u"array", u"begin",  u"case",    u"const", u"div",       u"do",     u"downto",
      u"else", u"end",   u"except", u"finally", u"for",   u"function",  u"if",     u"in",
      u"mod",  u"nil",   u"not",    u"of",      u"or",    u"procedure", u"repeat", u"then",
      u"to",   u"try",   u"until",  u"uses",    u"var",   u"while",     u"with",   u"xor"};
  std::vector<ui::ReportDesignerView::CodeSpan> spans;
  // Reads the line once from left to right and carries nothing over from the line before. In x :=
  // 10; // n the number gets a span at 5 of length 2, and the comment one at 9 of length 4. Text
  // that matches no rule gets no span.
  size_t i = 0;
  while (i < line.size()) {
    const char16_t ch = line[i];
    if (ch == u'/' && i + 1 < line.size() && line[i + 1] == u'/') {
      spans.push_back({int(i), int(line.size() - i), 0x008000, false});
      break;
    }
    if (ch == u'{') {
      const size_t end = line.find(u'}', i);
      // A brace that is not closed on this line colours everything up to the line's end; quoted
      // text below is treated alike.
      const size_t stop = end == String::npos ? line.size() : end + 1;
      spans.push_back({int(i), int(stop - i), 0x008000, false});
      i = stop;
      continue;
    }
    if (ch == u'\'') {
      const size_t end = line.find(u'\'', i + 1);
      const size_t stop = end == String::npos ? line.size() : end + 1;
      spans.push_back({int(i), int(stop - i), 0x0000C0, false});
      i = stop;
      continue;
    }
    if (ch >= u'0' && ch <= u'9') {
      size_t j = i;
      while (j < line.size() && ((line[j] >= u'0' && line[j] <= u'9') || line[j] == u'.')) ++j;
      spans.push_back({int(i), int(j - i), 0x800080, false});
      i = j;
      continue;
    }
    if (IsWordChar(ch) && !(ch >= u'0' && ch <= u'9')) {
      // The whole word is taken before it is compared, so the 2 in item2 is not coloured as a
      // number and the end in endpoint is not taken for a keyword.
      size_t j = i;
      while (j < line.size() && IsWordChar(line[j])) ++j;
      const String word = core::AsciiLower(line.substr(i, j - i));
      for (const char16_t* kw : kKeywords)
        if (word == kw) {
          spans.push_back({int(i), int(j - i), 0x000080, true});
          break;
        }
      i = j;
      continue;
    }
    ++i;
  }
  return spans;
}

}  // namespace qv::apps::reports
