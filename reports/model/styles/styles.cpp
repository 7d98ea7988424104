// Styles, style sheets, the style collection and the style scheme.
#include "reports/model/styles/styles.h"

#include "core/atomic_file_stream.h"
#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/template/report.h"
#include "reports/model/template/template_collections.h"
#include "reports/model/views/view.h"

namespace qv::report {

namespace pc = platform::components;

namespace {

// The default style lock set on a collection for a scope (null: nothing).
class StylesDefaultLock {
 public:
  // The earlier state is saved so that locks can nest. If both locks of a save hold the same
  // collection, the inner one saves true and the outer one false; unwinding in reverse order ends
  // at false.
  explicit StylesDefaultLock(Styles* styles) : styles_(styles) {
    if (styles_) {
      saved_ = styles_->DefaultStyleLock();
      styles_->SetDefaultStyleLock(true);
    }
  }
  ~StylesDefaultLock() {
    if (styles_) styles_->SetDefaultStyleLock(saved_);
  }
  // A copy would restore the saved state a second time.
  StylesDefaultLock(const StylesDefaultLock&) = delete;
  StylesDefaultLock& operator=(const StylesDefaultLock&) = delete;

 private:
  Styles* styles_;
  bool saved_ = false;
};

// T is the class that publishes the table, while the accessors come from CustomStyleItem.
template <typename T>
pc::PropertyTable<T> StyleProperties() {
  using S = CustomStyleItem;
  pc::PropertyTable<T> t;
  // Color is not stored because it is read out of the fill, which is stored itself. FillType
  // stands ahead of Fill because its setter swaps the fill object: fill settings applied before a
  // change of type would be lost with the old object.
  t.String(u"Name", &S::Name, &S::SetName)
      .Integer(u"Color", &S::Color, &S::SetColor)
      .NotStored()
      .Object(u"Font", [](T& s) -> pc::Persistent* { return &s.GetFont(); })
      .Holds(&platform::fonts::Font::StaticClassInfo)
      .Object(u"Frame", [](T& s) -> pc::Persistent* { return &s.GetFrame(); })
      .Holds(&Frame::StaticClassInfo)
      .Boolean(
          u"ApplyFont", [](const T& s) { return s.ApplyFont; },
          [](T& s, bool v) { s.ApplyFont = v; })
      .Default(1)
      .Boolean(
          u"ApplyFill", [](const T& s) { return s.ApplyFill; },
          [](T& s, bool v) { s.ApplyFill = v; })
      .Default(1)
      .Boolean(
          u"ApplyFrame", [](const T& s) { return s.ApplyFrame; },
          [](T& s, bool v) { s.ApplyFrame = v; })
      .Default(1)
      .Enumeration(u"FillType", FillTypeInfo(), &S::GetFillType, &S::SetFillType)
      .Default(0)
      .Object(u"Fill", [](T& s) -> pc::Persistent* { return &s.GetFill(); })
      .Holds(&CustomFill::StaticClassInfo);
  return t;
}

}  // namespace

// ---- style items -------------------------------------------------------------

CustomStyleItem::CustomStyleItem()
    : font_(std::make_unique<platform::fonts::Font>()),
      fill_(std::make_unique<BrushFill>()),
      frame_(std::make_unique<report::Frame>()) {
  font_->SetPixelsPerInch(96);
  font_->SetName(u"Arial");
  font_->SetSize(10);
  font_->SetCharset(platform::fonts::kDefaultCharset);
}

CustomStyleItem::~CustomStyleItem() = default;

const pc::ClassInfo& CustomStyleItem::StaticClassInfo() {
  static const pc::ClassInfo info(u"TrpCustomStyleItem", &NamedCollectionItem::StaticClassInfo(),
                                  StyleProperties<CustomStyleItem>().Take());
  return info;
}

void CustomStyleItem::SetFillType(report::FillType type) {
  // Setting the present type again keeps the fill object and its settings.
  if (type != GetFillType()) ReplaceFill(CreateFill(type));
}

void CustomStyleItem::SetFill(const CustomFill& fill) {
  // The class of the fill is matched first so that Assign copies between fills of one type.
  // GetFill is called afterwards because the object may just have been replaced.
  SetFillType(report::GetFillType(&fill));
  GetFill().Assign(fill);
}

void CustomStyleItem::SetFont(const platform::fonts::Font& font) {
  GetFont().Assign(font);
}

void CustomStyleItem::SetFrame(const report::Frame& frame) {
  GetFrame().Assign(frame);
}

uint32_t CustomStyleItem::Color() const {
  const CustomFill& fill = GetFill();
  // A brush answers its background and a gradient its own single colour; other fills have none to
  // give.
  if (const auto* b = dynamic_cast<const BrushFill*>(&fill)) return b->BackColor;
  if (const auto* g = dynamic_cast<const GradientFill*>(&fill)) return g->GetColor();
  return kClNone;
}

void CustomStyleItem::SetColor(uint32_t color) {
  // On a fill that is not a brush the call has no effect, although Color can read a gradient.
  if (auto* b = dynamic_cast<BrushFill*>(&GetFill())) b->BackColor = color;
}

void CustomStyleItem::Assign(const pc::Persistent& source) {
  if (const auto* v = dynamic_cast<const View*>(&source)) {
    // From a view the style takes just the parts whose Apply flag is set, and keeps its name and
    // flags. With ApplyFont off, for instance, the view's fill and frame are taken and the font
    // stays.
    if (ApplyFill) SetFill(v->Fill());
    if (ApplyFont) SetFont(v->Font());
    if (ApplyFrame) SetFrame(v->GetFrame());
    return;
  }
  NamedCollectionItem::Assign(source);
  if (const auto* s = dynamic_cast<const CustomStyleItem*>(&source)) {
    // Between styles all parts and flags are copied. The accessors can lead to the active sheet
    // variant on either side, which is why Styles::Assign locks both collections to the default
    // style.
    SetFill(s->GetFill());
    SetFont(s->GetFont());
    SetFrame(s->GetFrame());
    ApplyFont = s->ApplyFont;
    ApplyFill = s->ApplyFill;
    ApplyFrame = s->ApplyFrame;
  }
}

void CustomStyleItem::AssignAppearance(const CustomStyleItem& source) {
  // Works on the fields instead of the accessors, so the source's own look is copied even while
  // one of its variants is active. The name is left alone. The source must be another item,
  // because fill_ is replaced before the source's fill is read.
  fill_ = CreateFill(report::GetFillType(source.fill_.get()));
  fill_->Assign(*source.fill_);
  font_->Assign(*source.font_);
  frame_->Assign(*source.frame_);
  ApplyFont = source.ApplyFont;
  ApplyFill = source.ApplyFill;
  ApplyFrame = source.ApplyFrame;
}

const pc::ClassInfo& StyleSheetItem::StaticClassInfo() {
  static const pc::ClassInfo info(u"TrpStyleSheetItem", &CustomStyleItem::StaticClassInfo(), {});
  return info;
}

void StyleSheetItem::NameChanged(const String& newName, const String& oldName) {
  const auto* sheets = dynamic_cast<const StyleSheets*>(GetCollection());
  Styles* styles = sheets ? sheets->GetStyles() : nullptr;
  if (!styles) return;
  // Keeps the shared name list in step with a rename. When three styles rename sheet A to B, the
  // first call removes A and adds B; the other two find no A, and their B is ignored as a
  // duplicate.
  pc::StringList& names = styles->SheetNames();
  const int32_t old = names.IndexOf(oldName);
  if (old >= 0) names.Delete(old);
  if (!newName.empty()) names.Add(newName);
}

// ---- style sheets ------------------------------------------------------------

StyleSheets::StyleSheets(Styles* styles, StyleItem* parentStyle)
    : NamedCollection([] { return std::make_unique<StyleSheetItem>(); }),
      styles_(styles),
      parentStyle_(parentStyle) {}

Styles* StyleSheets::GetStyles() const {
  // Sheets made for a style have no styles_ and reach the collection through their parent. While
  // the parent is detached the result is null, and name changes are recorded nowhere.
  if (styles_) return styles_;
  return parentStyle_ ? dynamic_cast<Styles*>(parentStyle_->GetCollection()) : nullptr;
}

StyleSheetItem* StyleSheets::Add() {
  auto* item = static_cast<StyleSheetItem*>(NamedCollection::Add());
  // A new variant starts out looking like its style and differs once it is edited. It has no name
  // yet.
  if (parentStyle_) item->AssignAppearance(*parentStyle_);
  return item;
}

StyleSheetItem* StyleSheets::AddSheet(const String& name) {
  StyleSheetItem* item = Add();
  try {
    item->SetName(name);
  } catch (...) {
    // The item already belongs to the collection when the name is refused, so it must go or an
    // unnamed sheet would stay behind.
    delete item;
    throw;
  }
  return item;
}

void StyleSheets::DeleteByName(StringView name) {
  if (StyleSheetItem* item = Find(name)) delete item;
}

StyleSheetItem* StyleSheets::Find(StringView name) const {
  return static_cast<StyleSheetItem*>(FindByItemName(name));
}

StyleSheetItem* StyleSheets::GetSheetItem(StringView name) {
  // One lookup is remembered, including a result of none, because each read of a style's font,
  // fill or frame may come through here. A found item is compared by its present name, so a
  // renamed sheet no longer answers to its old one. The comparison is exact; a spelling in other
  // case goes on to Find.
  if (cacheValid_ && (cachedItem_ ? cachedItem_->Name() == name : cachedName_ == name))
    return cachedItem_;
  cachedItem_ = Find(name);
  cachedName_ = String(name);
  cacheValid_ = true;
  return cachedItem_;
}

void StyleSheets::UpdateSheets(pc::StringList& names) {
  // Merges in both directions. With names A, B and sheets B, C, the first loop adds C to the names
  // and the second creates sheet A, so both sides end with A, B and C.
  for (int32_t i = 0; i < Count(); ++i) {
    const String& sheet = Items(i)->Name();
    bool present = false;
    for (int32_t k = 0; k < names.Count() && !present; ++k)
      present = platform::text::EqualsIgnoreCase(names.Strings(k), sheet);
    if (!present) names.Add(sheet);
  }
  for (int32_t k = 0; k < names.Count(); ++k)
    if (!Find(names.Strings(k))) AddSheet(names.Strings(k));
}

void StyleSheets::Notify(pc::CollectionItem* item, pc::CollectionNotification action) {
  // A cached hit survives an addition because its item is still there.
  NamedCollection::Notify(item, action);
  // Any change may make a cached "none" stale; a removed cached item must go.
  if (action != pc::CollectionNotification::Added || !cachedItem_) cacheValid_ = false;
  if (item == cachedItem_ && action != pc::CollectionNotification::Added) cachedItem_ = nullptr;
}

// ---- the styles of the report ------------------------------------------------

StyleItem::StyleItem() : sheets_(std::make_unique<StyleSheets>(nullptr, this)) {}

StyleItem::~StyleItem() = default;

const pc::ClassInfo& StyleItem::StaticClassInfo() {
  static const pc::ClassInfo info(u"TrpStyleItem", &CustomStyleItem::StaticClassInfo(), {});
  return info;
}

void StyleItem::Assign(const pc::Persistent& source) {
  CustomStyleItem::Assign(source);
  // The variants are copied after the style's own look; a source that is a view has none, and the
  // present ones stay.
  if (const auto* s = dynamic_cast<const StyleItem*>(&source)) sheets_->Assign(*s->sheets_);
}

StyleSheetItem* StyleItem::ActiveVariant() const {
  const auto* styles = dynamic_cast<const Styles*>(GetCollection());
  // Null means that the style's own look applies: the item is outside a Styles collection, has no
  // sheets, no sheet is active, the default lock is set, or no sheet bears the active name.
  if (!styles || sheets_->Count() == 0) return nullptr;
  const String active = styles->ActiveStyleSheet();
  return active.empty() ? nullptr : sheets_->GetSheetItem(active);
}

platform::fonts::Font& StyleItem::GetFont() const {
  // The reference leads into the active variant, so a caller that changes the font changes that
  // variant and not the style. GetFill and GetFrame work the same way.
  if (StyleSheetItem* v = ActiveVariant()) return v->GetFont();
  return CustomStyleItem::GetFont();
}

CustomFill& StyleItem::GetFill() const {
  if (StyleSheetItem* v = ActiveVariant()) return v->GetFill();
  return CustomStyleItem::GetFill();
}

void StyleItem::ReplaceFill(std::unique_ptr<CustomFill> fill) {
  // Follows the same choice as GetFill, so the fill that gets replaced is the one that was read.
  if (StyleSheetItem* v = ActiveVariant())
    v->ReplaceFill(std::move(fill));
  else
    CustomStyleItem::ReplaceFill(std::move(fill));
}

report::Frame& StyleItem::GetFrame() const {
  if (StyleSheetItem* v = ActiveVariant()) return v->GetFrame();
  return CustomStyleItem::GetFrame();
}

void StyleItem::WriteProperties(foundation::XMLItem& target, const foundation::Collection*,
                                pc::Persistent*) {
  const auto* styles = dynamic_cast<const Styles*>(GetCollection());
  // Variants are written just for a collection whose style book mode is set, and an empty set
  // leaves no element.
  if (!styles || styles->StyleBookMode().Empty() || sheets_->Count() == 0) return;
  WriteCollectionToXML(*sheets_, u"StyleSheet", target, true, SerializeState::Template, nullptr,
                       styles->GetReport());
}

void StyleItem::ReadProperties(StringView propertyName, const foundation::XMLItem& source,
                               const foundation::Collection*) {
  if (!foundation::XMLSameName(propertyName, u"StyleSheet")) return;
  const auto* styles = dynamic_cast<const Styles*>(GetCollection());
  // The sheets read replace the present ones instead of joining them.
  sheets_->Clear();
  ReadCollectionFromXML(*sheets_, source, styles ? styles->GetReport() : nullptr);
}

Styles::Styles(Report* report)
    : BaseReportCollection([] { return std::make_unique<StyleItem>(); }, report),
      sheetNames_(std::make_unique<pc::StringList>()) {
  // Styles repeat the same sheet names, and NameChanged adds them without looking; ignoring
  // duplicates leaves one entry per name.
  sheetNames_->SetSorted(true);
  sheetNames_->SetDuplicates(pc::Duplicates::Ignore);
}

Styles::~Styles() = default;

StyleItem* Styles::Find(StringView name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (platform::text::EqualsIgnoreCase(Items(i)->Name(), name)) return Items(i);
  return nullptr;
}

void Styles::GetList(pc::StringList& list) const {
  list.Clear();
  for (int32_t i = 0; i < Count(); ++i) list.Add(Items(i)->Name());
}

void Styles::ClearAll() {
  // The active name goes first so that no style looks for a variant while the items are being
  // removed. The collection's own name_ is not touched.
  activeStyleSheet_.clear();
  Clear();
  sheetNames_->Clear();
  sheetNames_->SetSorted(true);
  sheetNames_->SetDuplicates(pc::Duplicates::Ignore);
  styleBookMode_ = {};
}

void Styles::SyncSheets() {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->sheets_->UpdateSheets(*sheetNames_);
}

void Styles::EndUpdate() {
  BaseReportCollection::EndUpdate();
  // The base has already lowered the count, so nested updates sync once, at the outermost end.
  if (UpdateCount() == 0) SyncSheets();
}

void Styles::Notify(pc::CollectionItem* item, pc::CollectionNotification action) {
  BaseReportCollection::Notify(item, action);
  // A style added on its own gets a variant for each known sheet at once. Inside an update this
  // waits for EndUpdate, when the style may have brought its own sheets.
  if (action == pc::CollectionNotification::Added && UpdateCount() == 0 && sheetNames_->Count() > 0)
    static_cast<StyleItem*>(item)->sheets_->UpdateSheets(*sheetNames_);
}

void Styles::Assign(const pc::Persistent& source) {
  const auto* o = dynamic_cast<const Styles*>(&source);
  // Copying onto itself stops here, before the collection is touched.
  if (o == this) return;
  // With both sides locked the accessors answer the styles' own looks. Otherwise the look of an
  // active variant would be copied over the default one.
  StylesDefaultLock own(this);
  StylesDefaultLock other(const_cast<Styles*>(o));
  // Holds back the syncing of sheets until all styles and their variants are in place. Both exits
  // below call EndUpdate to balance this.
  BeginUpdate();
  try {
    if (o) {
      sheetNames_->Assign(*o->sheetNames_);
      activeStyleSheet_ = o->activeStyleSheet_;
      styleBookMode_ = o->styleBookMode_;
      name_ = o->name_;
    }
    BaseReportCollection::Assign(source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void Styles::AssignAsPreview(const Styles& source) {
  // Without the preview flag in the source, this collection keeps its present styles.
  if (source.styleBookMode_.Has(StyleBookModeFlag::fsbPreview)) Assign(source);
}

void Styles::SetStyleBookMode(StyleBookModes mode) {
  // A sheet can be active just while a mode is set; SetActiveStyleSheet refuses names under the
  // same condition.
  if (mode.Empty()) activeStyleSheet_.clear();
  styleBookMode_ = mode;
}

String Styles::ActiveStyleSheet() const {
  // Under the lock the name reads as empty, which makes ActiveVariant answer null. The stored name
  // is kept for afterwards.
  return defaultStyleLock_ ? String() : activeStyleSheet_;
}

void Styles::SetActiveStyleSheet(const String& name) {
  if (styleBookMode_.Empty()) return;
  // An unknown name leaves the present choice alone; an empty name returns to the default look.
  if (!name.empty() && sheetNames_->IndexOf(name) < 0) return;
  activeStyleSheet_ = name;
}

void Styles::GetStyleSheetList(pc::StringList& list) const {
  list.Clear();
  // The entry for the default look comes ahead of the sheets and is not a sheet name itself.
  list.Add(foundation::ResourceString(u"prDefault"));
  for (int32_t i = 0; i < sheetNames_->Count(); ++i) list.Add(sheetNames_->Strings(i));
}

String Styles::AddStyleSheet() {
  String name;
  for (int32_t n = 1;; ++n) {
    name = u"StyleSheet" + core::IntToStr(n);
    // With StyleSheet1 and StyleSheet3 in the list, the loop stops at StyleSheet2.
    if (sheetNames_->IndexOf(name) < 0) break;
  }
  // The name must be listed before the sync, because UpdateSheets creates variants from this list.
  sheetNames_->Add(name);
  SyncSheets();
  return name;
}

bool Styles::RenameStyleSheet(const String& name, const String& newName) {
  if (sheetNames_->IndexOf(name) < 0) return false;
  // A change of case alone is let through, since the name found would be the sheet's own.
  if (!platform::text::EqualsIgnoreCase(name, newName) && sheetNames_->IndexOf(newName) >= 0)
    throw DuplicateName(foundation::ResourceString(u"prDupl"));
  bool renamed = false;
  for (int32_t i = 0; i < Count(); ++i) {
    StyleSheets& sheets = *Items(i)->sheets_;
    sheets.BeginUpdate();
    try {
      if (StyleSheetItem* variant = sheets.Find(name)) {
        // Each call goes through NameChanged, which replaces the name in sheetNames_ too.
        variant->SetName(newName);
        renamed = true;
      }
    } catch (...) {
      sheets.EndUpdate();
      throw;
    }
    sheets.EndUpdate();
  }
  // Without styles no variant carries the name, so the list is renamed here.
  const int32_t old = sheetNames_->IndexOf(name);
  if (!renamed && old >= 0) {
    sheetNames_->Delete(old);
    sheetNames_->Add(newName);
  }
  if (renamed && activeStyleSheet_ == name) activeStyleSheet_ = newName;
  // True means that at least one style had the variant; a rename in the list alone answers false.
  return renamed;
}

void Styles::DeleteStyleSheet(const String& name) {
  // Done before the variants go, so the styles fall back to their own look first.
  if (activeStyleSheet_ == name) activeStyleSheet_.clear();
  for (int32_t i = 0; i < Count(); ++i) Items(i)->sheets_->DeleteByName(name);
  const int32_t index = sheetNames_->IndexOf(name);
  if (index >= 0) sheetNames_->Delete(index);
}

void Styles::Apply() {
  Report* report = GetReport();
  // Collections held by a StyleScheme have no report and nothing to apply to.
  if (!report) return;
  for (Component* c : report->AllObjects()) {
    auto* view = dynamic_cast<View*>(c);
    if (!view || view->Style().empty()) continue;
    // A view in style Header is given Header again while that style exists, and an empty name once
    // it is gone. Views without a style are passed over.
    if (Find(view->Style()))
      view->SetStyle(view->Style());
    else
      view->SetStyle(String());
  }
}

void Styles::UpdateFromObjects(const std::vector<View*>& views) {
  for (View* view : views) {
    if (!view || view->Style().empty()) continue;
    // When several views share a style, the last in the vector decides its parts. If a sheet is
    // active, the variant takes the look.
    if (StyleItem* style = Find(view->Style())) style->Assign(*view);
  }
  // Runs after all styles are settled, so other views of the same styles follow as well.
  Apply();
}

void Styles::SaveToXMLItem(foundation::XMLItem& item, const BaseReportCollection* ancestor,
                           SerializeState state) {
  {
    // The locks make the items write their own look instead of the active variant's. They cover
    // the items alone; the properties below are read straight from the fields.
    StylesDefaultLock own(this);
    StylesDefaultLock other(const_cast<Styles*>(dynamic_cast<const Styles*>(ancestor)));
    BaseReportCollection::SaveToXMLItem(item, ancestor, state);
  }
  if (!name_.empty()) item.SetProp(u"Name", name_);
  if (!styleBookMode_.Empty())
    item.SetPropAsInteger(u"StyleBookMode", static_cast<int32_t>(styleBookMode_.Bits()));
  if (!activeStyleSheet_.empty()) item.SetProp(u"ActiveStyleSheet", activeStyleSheet_);
}

void Styles::LoadFromXMLItem(foundation::XMLItem& item, const BaseReportCollection* ancestor,
                             bool oldXMLFormat) {
  // With an ancestor the items already present are kept as the base to load onto.
  if (!ancestor) ClearAll();
  name_ = item.GetProp(u"Name");
  BaseReportCollection::LoadFromXMLItem(item, ancestor, oldXMLFormat);
  // The order counts: SetActiveStyleSheet refuses a name while the mode is empty or the name is
  // not in sheetNames_, so the items and the mode come before it.
  SetStyleBookMode(
      StyleBookModes::FromBits(static_cast<uint32_t>(item.GetPropAsInteger(u"StyleBookMode"))));
  SetActiveStyleSheet(item.GetProp(u"ActiveStyleSheet"));
  // Comes last so that the views see the loaded styles with the chosen sheet.
  Apply();
}

// ---- style scheme --------------------------------------------------------------

StyleScheme::StyleScheme() = default;
StyleScheme::~StyleScheme() = default;

Styles* StyleScheme::Add() {
  // The scheme owns the collection. The returned pointer survives further additions, since the
  // list moves just the owning pointers, and ends with Delete or Clear.
  list_.push_back(std::make_unique<Styles>(nullptr));
  return list_.back().get();
}

void StyleScheme::Delete(int32_t index) {
  if (index < 0 || index >= Count()) return;
  list_.erase(list_.begin() + index);
}

void StyleScheme::Clear() {
  list_.clear();
}

Styles* StyleScheme::GetItems(int32_t index) const {
  // Find relies on the null for index -1, which IndexOf answers when no name matches.
  return index >= 0 && index < Count() ? list_[static_cast<size_t>(index)].get() : nullptr;
}

int32_t StyleScheme::IndexOf(StringView name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (platform::text::EqualsIgnoreCase(list_[static_cast<size_t>(i)]->Name(), name)) return i;
  return -1;
}

Styles* StyleScheme::Find(StringView name) const {
  return GetItems(IndexOf(name));
}

void StyleScheme::GetList(pc::StringList& list) const {
  list.Clear();
  for (const auto& s : list_) list.Add(s->Name());
}

void StyleScheme::SaveToStream(core::Stream& stream) {
  foundation::XMLDocument doc;
  doc.SetAutoIndent(true);
  doc.Root().SetName(u"stylesheet");
  // LoadFromStream looks for this same pair of element names.
  for (const auto& s : list_) s->SaveToXMLItem(*doc.Root().Add(u"style"));
  doc.SaveToStream(stream);
}

void StyleScheme::SaveToFile(const String& fileName) {
  core::AtomicFileStream out(fileName);
  SaveToStream(out);
  // Until this call the old file remains in place.
  out.Commit();
}

void StyleScheme::LoadFromStream(core::Stream& stream) {
  // The old collections go before parsing, so a failed parse or another root leaves the scheme
  // empty.
  Clear();
  foundation::XMLDocument doc;
  doc.LoadFromStream(stream);
  foundation::XMLItem& root = doc.Root();
  if (!platform::text::EqualsIgnoreCase(root.Name(), u"stylesheet")) return;
  for (int32_t i = 0; i < root.Count(); ++i) {
    foundation::XMLItem* child = root.GetItems(i);
    // Other elements under the root are skipped without an error.
    if (!platform::text::EqualsIgnoreCase(child->Name(), u"style")) continue;
    Add()->LoadFromXMLItem(*child, doc.OldVersion());
  }
}

void StyleScheme::LoadFromFile(const String& fileName) {
  core::FileStream in(fileName, core::FileMode::OpenRead);
  LoadFromStream(in);
}

}  // namespace qv::report
