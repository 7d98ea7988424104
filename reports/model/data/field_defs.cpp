// Field definitions, their two case-insensitive indexes and the legacy alias lines.
#include "reports/model/data/field_defs.h"

#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"
#include "reports/model/tree/component.h"
#include "reports/model/tree/object_registry.h"

namespace qv::report {

namespace pc = platform::components;

// Keeps field definitions in step with two lookup maps, one by field name and one by internal
// name, and with a list of text lines. The setters of a definition tell its collection, which
// moves the map entries before the new value is stored and rewrites the text line afterwards. In
// the other direction, an outside edit of the lines is parsed back into definitions.
// legacyWriting_ and legacyAliasesUpdating_ tell which side is being written, so that neither
// change echoes back to its source. Within an update bracket a line change is only marked, and the
// outermost EndUpdate writes the whole list.
const pc::EnumInfo& FieldTypeInfo() {
  static const pc::EnumInfo info{u"TrpFieldType",
                                 {u"fftNumeric", u"fftString", u"fftBoolean", u"fftDateTime"}};
  return info;
}

// ---- FieldDef ----

FieldDef::FieldDef() = default;
FieldDef::~FieldDef() {
  // A definition deleted directly leaves its collection after this part is gone.
  if (FieldDefs* defs = Defs()) defs->Forget(*this);
}

// The defaults given here agree with the member initialisers in the class (active, first field
// type, size 10); change them together.
const pc::ClassInfo& FieldDef::StaticClassInfo() {
  using D = FieldDef;
  static const pc::ClassInfo info(
      u"TrpFieldDef", &foundation::CollectionItem::StaticClassInfo(),
      pc::PropertyTable<D>()
          .Boolean(u"Active", &D::Active, &D::SetActive)
          .Default(1)
          .String(u"FieldName", &D::FieldName, &D::SetFieldName)
          .String(u"FieldAlias", &D::FieldAlias, &D::SetFieldAlias)
          .String(u"BindComponent", &D::BindComponent, &D::SetBindComponent)
          .Enumeration(u"FieldType", FieldTypeInfo(), &D::FieldType, &D::SetFieldType)
          .Default(0)
          .Integer(u"Size", &D::Size, &D::SetSize)
          .Default(10)
          .Take());
  return info;
}

FieldDefs* FieldDef::Defs() const {
  return dynamic_cast<FieldDefs*>(GetCollection());
}

// Names, alias and visibility go through the setters so that the collection's maps and lines
// follow. Type and size are mirrored nowhere and are copied directly.
void FieldDef::Assign(const pc::Persistent& source) {
  const auto* o = dynamic_cast<const FieldDef*>(&source);
  if (!o) {
    foundation::CollectionItem::Assign(source);
    return;
  }
  if (o == this) return;
  SetActive(o->active_);
  size_ = o->size_;
  SetBindComponent(o->bindComponent_);
  fieldType_ = o->fieldType_;
  SetFieldName(o->fieldName_);
  SetFieldAlias(o->fieldAlias_);
}

// Visibility does not touch the maps, since hidden definitions can still be found; only the "-" of
// the text line changes.
void FieldDef::SetActive(bool on) {
  if (active_ == on) return;
  active_ = on;
  if (FieldDefs* defs = Defs()) defs->UpdateLegacyLine(fieldName_, this);
}

// The maps must move while the old name is still stored, because the old internal name is read
// from this object. Without an alias the internal name changes too: renaming "Qty" to "Count"
// moves the entry in both maps, but with alias "Amount" only the one by field name.
void FieldDef::SetFieldName(const String& name) {
  if (name == fieldName_) return;
  // A copy, because the text line is looked up by the old name after fieldName_ has been
  // overwritten.
  const String old = fieldName_;
  FieldDefs* defs = Defs();
  if (defs)
    defs->Renaming(*this, old, GetInternalName(), name, fieldAlias_.empty() ? name : fieldAlias_);
  fieldName_ = name;
  if (defs) defs->UpdateLegacyLine(old, this);
}

// Clearing the alias makes the field name the internal name again, so the alias map gets the field
// name as key instead of losing the entry.
void FieldDef::SetFieldAlias(const String& alias) {
  if (alias == fieldAlias_) return;
  FieldDefs* defs = Defs();
  if (defs)
    defs->Renaming(*this, fieldName_, GetInternalName(), fieldName_,
                   alias.empty() ? fieldName_ : alias);
  fieldAlias_ = alias;
  if (defs) defs->UpdateLegacyLine(fieldName_, this);
}

// An empty name unbinds the field, while an unregistered one leaves the previous binding in place.
void FieldDef::SetBindComponent(const String& className) {
  if (className.empty() || FindReportObject(className)) bindComponent_ = className;
}

Component* FieldDef::CreateBindComponent(pc::Component* owner) const {
  if (bindComponent_.empty()) return nullptr;
  const std::optional<ReportObjectClass> entry = FindReportObject(bindComponent_);
  if (!entry || !entry->DataBinding || !entry->Info->CanCreate()) return nullptr;
  pc::Persistent* object = entry->Info->Create(owner);
  // The registry's flag is not enough: the new object must also be a report component that
  // implements the data binding interface, or it is deleted here and the caller gets null.
  auto* component = dynamic_cast<Component*>(object);
  if (!component || !dynamic_cast<IDataBindingComponent*>(component)) {
    delete object;
    return nullptr;
  }
  return component;
}

// The lookup ignores case, so "RFCUSTOMFIELD1" also takes number 1. A definition outside a
// collection has nothing to collide with and gets number 1 at once.
String FieldDef::CreateUniqueFieldName() {
  FieldDefs* defs = Defs();
  for (int32_t n = 1;; ++n) {
    String name = u"rfCustomField" + core::IntToStr(n);
    if (!defs || !defs->FindFieldDef(name)) {
      SetFieldName(name);
      return name;
    }
  }
}

// The IndexOf test keeps a class name from being listed twice.
std::unique_ptr<pc::StringList> FieldDef::DataBindingClassNames() {
  auto list = std::make_unique<pc::StringList>();
  for (const ReportObjectClass& c : ReportObjectClasses())
    if (c.DataBinding && list->IndexOf(c.Info->Name()) < 0) list->Add(c.Info->Name());
  return list;
}

// ---- FieldDefs ----

FieldDefs::FieldDefs() : foundation::Collection([] { return std::make_unique<FieldDef>(); }) {}

FieldDefs::~FieldDefs() {
  // The items leave after this object's part is gone: nothing is mirrored any more.
  legacyWriting_ = true;
  // Both handlers capture this object, so they are cut before its members go.
  if (legacyAliases_) legacyAliases_->OnChange = legacyAliases_->OnChanging = nullptr;
}

// Erases the entry only when it points to this very definition; with two definitions of the same
// name, removing the one that is not indexed leaves the other's entry alone.
void FieldDefs::IndexRemove(Index& index, StringView key, const FieldDef* def) {
  if (key.empty()) return;
  auto it = index.find(platform::text::FoldCase(key));
  if (it != index.end() && it->second == def) index.erase(it);
}

// emplace does not overwrite, so the definition that first took a folded key keeps it: "Total" and
// "TOTAL" share one key. Empty names are not indexed.
void FieldDefs::IndexAdd(Index& index, StringView key, FieldDef* def) {
  if (!key.empty()) index.emplace(platform::text::FoldCase(key), def);
}

void FieldDefs::Renaming(FieldDef& def, const String& oldName, const String& oldInternal,
                         const String& newName, const String& newInternal) {
  if (oldName != newName) {
    IndexRemove(fieldsSorted_, oldName, &def);
    IndexAdd(fieldsSorted_, newName, &def);
  }
  if (oldInternal != newInternal) {
    IndexRemove(aliasesSorted_, oldInternal, &def);
    IndexAdd(aliasesSorted_, newInternal, &def);
  }
}

// Every notification other than Added is taken as the item leaving the collection.
void FieldDefs::Notify(pc::CollectionItem* item, pc::CollectionNotification action) {
  foundation::Collection::Notify(item, action);
  auto* def = dynamic_cast<FieldDef*>(item);
  if (!def) return;
  if (action == pc::CollectionNotification::Added) {
    def->indexed_ = true;
    IndexAdd(fieldsSorted_, def->FieldName(), def);
    IndexAdd(aliasesSorted_, def->GetInternalName(), def);
    // A definition from AddFieldDef is still unnamed here and gets no line; its line is added once
    // SetFieldName gives it a name.
    if (!def->FieldName().empty()) UpdateLegacyLine(def->FieldName(), def);
  } else {
    Forget(*def);
  }
}

// Both the removal notification and the destructor of a definition can lead here; indexed_ turns
// the second call into a no-op. The names must still be intact, as they are the keys to remove.
void FieldDefs::Forget(FieldDef& def) {
  if (!def.indexed_) return;
  def.indexed_ = false;
  IndexRemove(fieldsSorted_, def.FieldName(), &def);
  IndexRemove(aliasesSorted_, def.GetInternalName(), &def);
  UpdateLegacyLine(def.FieldName(), nullptr);
}

// Assigning a collection to itself must stop here, since Clear would empty the source before it is
// copied.
void FieldDefs::AssignAll(const FieldDefs& source) {
  if (&source == this) return;
  BeginUpdate();
  Clear();
  for (int32_t i = 0; i < source.Count(); ++i) AddFieldDef()->Assign(*source.Items(i));
  EndUpdate();
}

// One manually defined item keeps the whole collection, automatic items included.
void FieldDefs::ClearAutoDefined() {
  if (!IsManualDefined()) Clear();
}

FieldDef* FieldDefs::FindFieldDef(StringView fieldName) const {
  if (fieldName.empty()) return nullptr;
  auto it = fieldsSorted_.find(platform::text::FoldCase(fieldName));
  return it == fieldsSorted_.end() ? nullptr : it->second;
}

// The map holds internal names, so a definition without an alias is found here by its field name.
FieldDef* FieldDefs::FindAliasDef(StringView alias) const {
  if (alias.empty()) return nullptr;
  auto it = aliasesSorted_.find(platform::text::FoldCase(alias));
  return it == aliasesSorted_.end() ? nullptr : it->second;
}

String FieldDefs::AliasToFieldName(StringView alias) const {
  const FieldDef* def = FindAliasDef(alias);
  return def ? def->FieldName() : String(alias);
}

String FieldDefs::FieldNameToAlias(StringView fieldName) const {
  const FieldDef* def = FindFieldDef(fieldName);
  return def ? def->GetInternalName() : String(fieldName);
}

void FieldDefs::GetFieldList(pc::StringList& list) const {
  list.BeginUpdate();
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->Active()) list.Add(Items(i)->GetInternalName());
  list.EndUpdate();
}

bool FieldDefs::IsManualDefined() const {
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->IsManualDefine()) return true;
  return false;
}

void FieldDefs::EndUpdate() {
  // The base call comes first because the tests below need the lowered count; an inner bracket
  // leaves it above zero and the rewrite waits for the outer one.
  foundation::Collection::EndUpdate();
  // Changes inside the bracket rewrite the lines once at its end. The list stays
  // allocated (callers may hold it), and is not touched while its own change is applied.
  if (UpdateCount() == 0 && legacyDirty_ && legacyAliases_ && !legacyAliasesUpdating_)
    WriteLegacyAliases();
  if (UpdateCount() == 0) legacyDirty_ = false;
}

void FieldDefs::WriteLegacyAliases() {
  // Without this flag LegacyChanged would take the Clear below for an outside edit that empties
  // the list, and would delete the definitions being written.
  legacyWriting_ = true;
  legacyAliases_->BeginUpdate();
  legacyAliases_->Clear();
  for (int32_t i = 0; i < Count(); ++i) {
    const FieldDef& d = *Items(i);
    // A visible "Price" with alias "Cost" gives "Price=Cost"; a hidden "Qty" without an alias
    // gives "-Qty=Qty".
    if (!d.FieldName().empty())
      legacyAliases_->Add((d.Active() ? u"" : u"-") + d.FieldName() + u"=" + d.GetInternalName());
  }
  legacyAliases_->EndUpdate();
  legacyWriting_ = false;
  isLegacyAliasesFilled_ = legacyAliases_->Count() > 0;
}

pc::StringList& FieldDefs::LegacyAliases() {
  if (!legacyAliases_) {
    legacyAliases_ = std::make_unique<pc::StringList>();
    legacyAliases_->OnChanging = [this](pc::StringList&) { LegacyChanging(); };
    legacyAliases_->OnChange = [this](pc::StringList&) { LegacyChanged(); };
    if (Count() > 0) RebuildLegacyAliases();
    isLegacyAliasesFilled_ = legacyAliases_->Count() > 0;
  }
  return *legacyAliases_;
}

// Emptying a list that had lines removes all definitions, but assigning empty lines to an empty
// list leaves the definitions alone.
void FieldDefs::SetLegacyAliases(const pc::StringList& lines) {
  pc::StringList& list = LegacyAliases();
  if (&lines == &list) return;
  const bool hadLines = list.Count() > 0;
  // The handlers are silenced during the copy, so the lines are parsed once, below.
  legacyWriting_ = true;
  list.Assign(lines);
  legacyWriting_ = false;
  if (hadLines && list.Count() == 0) {
    legacyAliasesUpdating_ = true;
    Clear();
    legacyAliasesUpdating_ = false;
  }
  ParseLegacyAliases();
  isLegacyAliasesFilled_ = list.Count() > 0;
}

// Notes before an outside edit whether there were lines; LegacyChanged needs this to tell a list
// just emptied from one that was empty already.
void FieldDefs::LegacyChanging() {
  if (!legacyWriting_) isLegacyAliasesFilled_ = legacyAliases_->Count() > 0;
}

void FieldDefs::LegacyChanged() {
  if (legacyWriting_ || legacyAliasesUpdating_) return;
  if (isLegacyAliasesFilled_ && legacyAliases_->Count() == 0) {
    legacyAliasesUpdating_ = true;
    Clear();
    legacyAliasesUpdating_ = false;
  }
  ParseLegacyAliases();
  isLegacyAliasesFilled_ = legacyAliases_->Count() > 0;
}

void FieldDefs::ParseLegacyAliases() {
  legacyAliasesUpdating_ = true;
  // Lowers the flag on every way out, an exception included; left raised, it would stop the
  // mirroring in both directions.
  struct Reset {
    bool& Flag;
    ~Reset() { Flag = false; }
  } reset{legacyAliasesUpdating_};
  const pc::StringList& list = *legacyAliases_;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const String text = list.Strings(i);
    StringView line = text;
    const bool inactive = !line.empty() && line[0] == u'-';
    if (inactive) line.remove_prefix(1);
    if (line.empty()) continue;
    const size_t eq = line.find(u'=');
    // "-Qty=Amount" gives name "Qty", alias "Amount" and hidden. Without "=" the find result is
    // npos, so the whole rest is the name and the alias is empty.
    const String name(line.substr(0, eq));
    const String alias = eq == StringView::npos ? String() : String(line.substr(eq + 1));
    FieldDef* def = FindFieldDef(name);
    if (!def) def = AddFieldDef();
    def->SetFieldName(name);
    def->SetFieldAlias(alias);
    if (inactive) def->SetActive(false);
  }
}

void FieldDefs::RebuildLegacyAliases() {
  if (IsManualDefined()) WriteLegacyAliases();
}

// Finds the line by the name it was written under: after renaming "Qty" to "Count", the line
// "Qty=Qty" becomes "Count=Count" in the same place. A null or unnamed definition deletes the
// line, and one without a line yet is appended.
void FieldDefs::UpdateLegacyLine(StringView oldFieldName, const FieldDef* def) {
  if (!legacyAliases_ || legacyAliasesUpdating_ || legacyWriting_) return;
  if (UpdateCount() > 0) {
    legacyDirty_ = true;
    return;
  }
  pc::StringList& list = *legacyAliases_;
  int32_t found = -1;
  if (!oldFieldName.empty())
    for (int32_t i = 0; i < list.Count() && found < 0; ++i) {
      const String text = list.Strings(i);
      StringView line = text;
      if (!line.empty() && line[0] == u'-') line.remove_prefix(1);
      if (platform::text::EqualsIgnoreCase(line.substr(0, line.find(u'=')), oldFieldName))
        found = i;
    }
  legacyWriting_ = true;
  if (!def || def->FieldName().empty()) {
    if (found >= 0) list.Delete(found);
  } else {
    const String text =
        (def->Active() ? u"" : u"-") + def->FieldName() + u"=" + def->GetInternalName();
    if (found >= 0)
      list.SetStrings(found, text);
    else
      list.Add(text);
  }
  legacyWriting_ = false;
  isLegacyAliasesFilled_ = list.Count() > 0;
}

}  // namespace qv::report
