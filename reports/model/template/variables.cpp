// Variables and their collection.
#include "reports/model/template/variables.h"

#include <algorithm>

#include "core/atomic_file_stream.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/variant_rules.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/template/xml_serializer.h"

namespace qv::report {

// XMLSerializer finds these properties by name when it writes and reads a variable. The state mark
// is not in this table, so a variable's text does not carry it.
const platform::components::ClassInfo& Variable::StaticClassInfo() {
  static const platform::components::ClassInfo info(
      u"TrpVariable", &foundation::CollectionItem::StaticClassInfo(),
      platform::components::PropertyTable<Variable>()
          .String(u"Name", &Variable::Name, &Variable::SetName)
          .Variant(u"Value", &Variable::Value, &Variable::SetValue)
          .Take());
  return info;
}

void Variable::Assign(const platform::components::Persistent& source) {
  const auto* other = dynamic_cast<const Variable*>(&source);
  if (!other) {
    foundation::CollectionItem::Assign(source);
    return;
  }
  // The setter is used instead of a plain copy so that the owning collection's name index follows
  // the change.
  SetName(other->name_);
  value_ = other->value_;
  SetIsInherited(other->IsInherited());
}

// Once a Variables object is down to the destructor of its base, the cast gives null, so items
// destroyed then do not touch an index that is already gone.
Variable::~Variable() {
  // The collection hears of the removal only after this part is gone.
  if (auto* owner = dynamic_cast<Variables*>(GetCollection())) owner->indexValid_ = false;
}

void Variable::SetName(const String& name) {
  if (name == name_) return;
  // Renamed needs both names: the old one to find the entry this variable may hold, and the new
  // one already in place to index it. A change of case alone also passes through here.
  const String old = std::move(name_);
  name_ = name;
  if (auto* owner = dynamic_cast<Variables*>(GetCollection())) owner->Renamed(*this, old);
}

String Variable::InheritedName() const {
  return name_.empty() ? foundation::CollectionItem::InheritedName() : name_;
}

namespace {

// The blank is the only mark of a header: " Sales" heads the category "Sales", while "Sales" is an
// ordinary variable.
bool VariablesIsHeader(const Variable& v) {
  return !v.Name().empty() && v.Name()[0] == u' ';
}

// A header's category name: its name without the blank, at most 255 characters.
String VariablesCategoryName(const Variable& header) {
  // substr throws when it starts past the end, so the name must not be empty, which
  // VariablesIsHeader ensures. A name of one blank gives an empty category name.
  return header.Name().substr(1, 255);
}

}  // namespace

// The factory makes every item a Variable, which the static casts in Add, Insert and Items rely
// on.
Variables::Variables() : foundation::Collection([] { return std::make_unique<Variable>(); }) {}

Variables::~Variables() = default;

// The lookup is const but rebuilds the mutable index when that is out of date. The items are
// walked in order and emplace keeps the entry already there, so of equal names the first wins.
// Empty names are left out and are not found.
Variable* Variables::FindVariable(StringView name) const {
  if (!indexValid_) {
    index_.clear();
    for (int32_t i = 0; i < Count(); ++i)
      if (!Items(i)->Name().empty())
        index_.emplace(platform::text::FoldCase(Items(i)->Name()), Items(i));
    indexValid_ = true;
  }
  auto it = index_.find(platform::text::FoldCase(name));
  return it == index_.end() ? nullptr : it->second;
}

int32_t Variables::IndexOf(StringView name) const {
  const Variable* v = FindVariable(name);
  return v ? v->Index() : -1;
}

// Keeps the index pointing at the first variable of each name without a full rebuild where it can.
// If the variable held the entry of its old name, a later namesake may have to take over, so the
// index is given up. Under the new name the lower position wins: when item 2 takes the name of
// item 5, the entry moves to item 2.
void Variables::Renamed(Variable& variable, const String& oldName) {
  if (!indexValid_) return;
  if (!oldName.empty()) {
    auto it = index_.find(platform::text::FoldCase(oldName));
    // Another variable of the old name may stand behind this one.
    if (it != index_.end() && it->second == &variable) {
      indexValid_ = false;
      return;
    }
  }
  if (variable.Name().empty()) return;
  auto [it, added] = index_.emplace(platform::text::FoldCase(variable.Name()), &variable);
  if (!added && it->second != &variable && it->second->Index() > variable.Index())
    it->second = &variable;
}

void Variables::Notify(platform::components::CollectionItem* item,
                       platform::components::CollectionNotification action) {
  foundation::Collection::Notify(item, action);
  // A removal or any other change may uncover a namesake further on, so the index is dropped. An
  // added item only needs its own entry, and an unnamed one none until SetName.
  if (action != platform::components::CollectionNotification::Added) {
    indexValid_ = false;
    return;
  }
  auto* v = dynamic_cast<Variable*>(item);
  if (v && !v->Name().empty()) Renamed(*v, String());
}

// A variable that holds Null and a missing variable give the same result; FindVariable tells them
// apart.
core::Variant Variables::GetVariable(StringView name) const {
  const Variable* v = FindVariable(name);
  return v ? v->Value() : core::Variant::Null();
}

void Variables::SetVariable(StringView name, const core::Variant& value) {
  Variable* v = FindVariable(name);
  if (!v) {
    // The new variable goes to the end of the collection and so belongs to the last category, if
    // there is one. Adding it unnamed and naming it afterwards keeps a valid index valid.
    v = Add();
    v->SetName(String(name));
  }
  v->SetValue(value);
}

int32_t Variables::IndexOfCategory(StringView category) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const Variable& v = *Items(i);
    if (VariablesIsHeader(v) &&
        platform::text::EqualsIgnoreCase(VariablesCategoryName(v), category))
      return i;
  }
  return -1;
}

// With a header at 2, variables at 3 and 4 and the next header at 5 the result is 5. For the last
// category it is Count().
int32_t Variables::CategoryEnd(int32_t header) const {
  int32_t i = header + 1;
  while (i < Count() && !VariablesIsHeader(*Items(i))) ++i;
  return i;
}

void Variables::AddVariable(StringView category, StringView name, const core::Variant& value) {
  // The category is checked first, so an unknown category also stops the update of a variable that
  // exists elsewhere.
  const int32_t header = IndexOfCategory(category);
  if (header < 0) return;
  const int32_t existing = IndexOf(name);
  if (existing >= 0) {
    Items(existing)->SetValue(value);
    return;
  }
  // Inserting at the category's end pushes the next header back by one, so the new variable falls
  // before it and inside this category.
  Variable* v = Insert(CategoryEnd(header));
  v->SetName(String(name));
  v->SetValue(value);
}

void Variables::DeleteCategory(StringView name) {
  const int32_t header = IndexOfCategory(name);
  if (header < 0) return;
  BeginUpdate();
  // Deleting from the back keeps the lower indexes valid: a header at 2 with its end at 5 deletes
  // 4, 3 and then 2, the header itself.
  for (int32_t i = CategoryEnd(header) - 1; i >= header; --i) Delete(i);
  EndUpdate();
}

void Variables::DeleteVariable(StringView name) {
  const int32_t i = IndexOf(name);
  if (i >= 0) Delete(i);
}

void Variables::GetCategoriesList(platform::components::StringList& list, bool clearList) const {
  if (clearList) list.Clear();
  for (int32_t i = 0; i < Count(); ++i)
    if (VariablesIsHeader(*Items(i))) list.Add(VariablesCategoryName(*Items(i)));
}

void Variables::GetVariablesList(StringView category,
                                 platform::components::StringList& list) const {
  list.Clear();
  int32_t first = 0;
  if (!category.empty()) {
    const int32_t header = IndexOfCategory(category);
    if (header < 0) return;
    first = header + 1;
  }
  for (int32_t i = first; i < Count() && !VariablesIsHeader(*Items(i)); ++i)
    list.Add(Items(i)->Name());
}

void Variables::LoadFromFile(const String& fileName) {
  // The old variables go before the file is parsed, so a load that fails leaves the collection
  // empty.
  Clear();
  foundation::XMLDocument document;
  document.LoadFromFile(fileName);
  if (foundation::XMLSameName(document.Root().Name(), u"variables"))
    LoadFromXMLItem(document.Root());
}

void Variables::LoadFromStream(core::Stream& stream) {
  Clear();
  foundation::XMLDocument document;
  document.LoadFromStream(stream);
  if (foundation::XMLSameName(document.Root().Name(), u"variables"))
    LoadFromXMLItem(document.Root());
}

void Variables::LoadFromXMLItem(const foundation::XMLItem& item, bool oldFormat) {
  BeginUpdate();
  Clear();
  XMLSerializer serializer;
  serializer.SetOldFormat(oldFormat);
  for (int32_t i = 0; i < item.Count(); ++i) {
    const foundation::XMLItem& child = *item[i];
    if (!foundation::XMLSameName(child.Name(), u"item")) continue;
    // An attribute that cannot be read only adds a message to this local serializer, and the
    // remaining attributes and items are still loaded.
    serializer.XMLToObj(child.Text(), *Add());
  }
  EndUpdate();
}

void Variables::SaveToFile(const String& fileName) const {
  core::AtomicFileStream stream(fileName);
  SaveToStream(stream);
  stream.Commit();
}

void Variables::SaveToStream(core::Stream& stream) const {
  foundation::XMLDocument document;
  document.SetAutoIndent(true);
  document.Root().SetName(u"variables");
  SaveToXMLItem(document.Root());
  document.SaveToStream(stream);
}

void Variables::SaveToXMLItem(foundation::XMLItem& item) const {
  XMLSerializer serializer;
  for (int32_t i = 0; i < Count(); ++i) {
    // ObjToXML puts a blank before every attribute; the trim takes off the first one.
    item.Add(u"item")->SetText(core::TrimLeft(serializer.ObjToXML(*Items(i), nullptr)));
  }
}

void Variables::SetVariableStateStored(StringView name, bool on) {
  const int32_t i = IndexOf(name);
  if (i >= 0) Items(i)->SetIsStateStored(on);
}

std::pair<size_t, bool> Variables::FindState(StringView stateName) const {
  const auto it = std::lower_bound(states_.begin(), states_.end(), stateName,
                                   [](const auto& entry, StringView key) {
                                     return platform::text::CompareText(entry.first, key) < 0;
                                   });
  // When the state is missing, this is the place where it must be inserted to keep the list
  // sorted, which SaveState relies on.
  const size_t at = static_cast<size_t>(it - states_.begin());
  return {at, it != states_.end() && platform::text::CompareText(it->first, stateName) == 0};
}

void Variables::SaveState(StringView stateName) {
  auto [at, found] = FindState(stateName);
  if (!found) {
    auto state = std::make_unique<foundation::XMLItem>();
    state->SetName(String(stateName));
    states_.insert(states_.begin() + static_cast<std::ptrdiff_t>(at),
                   {String(stateName), std::move(state)});
  }
  // After an insertion the new entry stands at the same position, so the index serves both cases.
  // An existing state keeps the spelling it was first saved with.
  foundation::XMLItem& state = *states_[at].second;
  state.Clear();
  XMLSerializer serializer;
  for (int32_t i = 0; i < Count(); ++i) {
    const Variable& v = *Items(i);
    if (!v.IsStateStored()) continue;
    // The element carries the variable's name, by which LoadState finds the variable again.
    state.Add(v.Name())->SetText(core::TrimLeft(serializer.ObjToXML(v, nullptr)));
  }
}

void Variables::LoadState(StringView stateName) {
  const auto [at, found] = FindState(stateName);
  if (!found) return;
  const foundation::XMLItem& state = *states_[at].second;
  XMLSerializer serializer;
  for (int32_t i = 0; i < state.Count(); ++i) {
    const foundation::XMLItem& child = *state[i];
    const int32_t index = IndexOf(child.Name());
    Variable* v = index < 0 ? Add() : Items(index);
    if (index < 0) v->SetName(child.Name());
    // Variables the state does not hold stay as they are. A value comes back in its text form,
    // since the serializer sets a variant from the attribute text.
    serializer.XMLToObj(child.Text(), *v);
  }
}

void Variables::RemoveState(StringView stateName) {
  const auto [at, found] = FindState(stateName);
  if (found) states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(at));
}

Array::Array() : foundation::Collection([] { return std::make_unique<Variable>(); }) {}

// The collection is made on the first call, and the language guarantees that this happens once
// even when several threads call together.
Variables& GlobalVariables() {
  static Variables variables;
  return variables;
}

int32_t Array::IndexOf(const core::Variant& key) const {
  // The key is turned into text once and compared with each name in order, so keys whose texts
  // differ only in case address the same entry.
  const String name = foundation::VarToText(key);
  for (int32_t i = 0; i < Count(); ++i)
    if (platform::text::EqualsIgnoreCase(Items(i)->Name(), name)) return i;
  return -1;
}

core::Variant Array::GetVariable(const core::Variant& key) const {
  const int32_t i = IndexOf(key);
  return i < 0 ? core::Variant::Null() : Items(i)->Value();
}

void Array::SetVariable(const core::Variant& key, const core::Variant& value) {
  const int32_t i = IndexOf(key);
  // Array does not redeclare Add as Variables does, so the base's result is cast here. The factory
  // in the constructor makes the cast valid.
  Variable* v = i < 0 ? static_cast<Variable*>(Add()) : Items(i);
  if (i < 0) v->SetName(foundation::VarToText(key));
  v->SetValue(value);
}

}  // namespace qv::report
