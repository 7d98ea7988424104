// Report variables as the template format needs them: named values in a collection,
// with the template section "Variables".
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/variant.h"
#include "reports/foundation/lists.h"

namespace qv::platform::storage {
class XMLItem;
}
namespace qv::core {
class Stream;
}
namespace qv::platform::components {
class StringList;
}
namespace qv::report::foundation {
using platform::storage::XMLItem;
}

namespace qv::report {

using core::String;
using core::StringView;

// A named value (Null when created). Variables never store a unique number.
class Variable : public foundation::CollectionItem {
 public:
  Variable() = default;
  ~Variable() override;
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  core::String ClassName() const override { return u"TrpVariable"; }
  // Name, value and the inherited flag.
  void Assign(const platform::components::Persistent& source) override;

  const String& Name() const { return name_; }
  void SetName(const String& name);
  const core::Variant& Value() const { return value_; }
  void SetValue(const core::Variant& value) { value_ = value; }
  bool IsStateStored() const { return isStateStored_; }
  void SetIsStateStored(bool on) { isStateStored_ = on; }
  // The name when there is one, else the base's internal name.
  String InheritedName() const override;

 private:
  String name_;
  core::Variant value_ = core::Variant::Null();
  bool isStateStored_ = false;
};

// The variables of a report, grouped in categories: a variable whose name begins with a
// blank heads the category named by the rest of its name, up to the next such header.
// Names compare without regard to case in the user's locale. Chosen variables can be
// saved under a named state and restored later.
class Variables : public foundation::Collection {
 public:
  Variables();
  ~Variables() override;
  core::String ClassName() const override { return u"TrpVariables"; }

  Variable* Add() { return static_cast<Variable*>(foundation::Collection::Add()); }
  Variable* Insert(int32_t index) {
    return static_cast<Variable*>(foundation::Collection::Insert(index));
  }
  Variable* Items(int32_t index) const {
    return static_cast<Variable*>(foundation::Collection::Items(index));
  }
  // The first variable of that name (without regard to case), or -1.
  int32_t IndexOf(StringView name) const;
  // That variable, or null.
  Variable* FindVariable(StringView name) const;
  // The value of the variable of that name; Null when there is none.
  core::Variant GetVariable(StringView name) const;
  // Sets the value of the variable of that name, or appends one.
  void SetVariable(StringView name, const core::Variant& value);

  // Sets the value of the variable of that name wherever it stands, else inserts it at
  // the end of the category; nothing when the category does not exist.
  void AddVariable(StringView category, StringView name, const core::Variant& value);
  // The category's header and its variables; nothing when there is no such category.
  void DeleteCategory(StringView name);
  void DeleteVariable(StringView name);
  void GetCategoriesList(platform::components::StringList& list, bool clearList = true) const;
  // The names of the category's variables; an empty name lists those before the first
  // header; an unknown category gives an empty list.
  void GetVariablesList(StringView category, platform::components::StringList& list) const;

  // A "variables" document (root named so in any case); another root leaves the
  // collection empty. Malformed XML raises foundation::InvalidXMLException.
  void LoadFromFile(const String& fileName);
  void LoadFromStream(core::Stream& stream);
  // One variable per "item" child; other children are ignored.
  void LoadFromXMLItem(const foundation::XMLItem& item, bool oldFormat = false);
  // Writes through a temporary file renamed over the target, so a failed save keeps
  // the old file.
  void SaveToFile(const String& fileName) const;
  void SaveToStream(core::Stream& stream) const;
  void SaveToXMLItem(foundation::XMLItem& item) const;

  void SetVariableStateStored(StringView name, bool on);
  // Saves the marked variables under the state's name (replacing what it held).
  void SaveState(StringView stateName);
  // Restores a saved state, recreating missing variables; an unknown state changes
  // nothing.
  void LoadState(StringView stateName);
  void RemoveState(StringView stateName);

 protected:
  void Notify(platform::components::CollectionItem* item,
              platform::components::CollectionNotification action) override;

 private:
  friend class Variable;
  // A variable was renamed (or joined with its name).
  void Renamed(Variable& variable, const String& oldName);
  // The index of the category's header, or -1.
  int32_t IndexOfCategory(StringView category) const;
  // One past the last variable of the category whose header is at `header`.
  int32_t CategoryEnd(int32_t header) const;
  // The position of the state in the sorted list, and whether it is there.
  std::pair<size_t, bool> FindState(StringView stateName) const;

  std::vector<std::pair<String, std::unique_ptr<foundation::XMLItem>>> states_;
  // Folded name → the first variable of that name; rebuilt on demand after changes it
  // cannot follow.
  mutable std::unordered_map<String, Variable*> index_;
  mutable bool indexValid_ = false;
};

// The program-wide variables every report's expressions can read ("CopyName0", ...).
Variables& GlobalVariables();

// Values addressed by the text form of a variant key (case ignored).
class Array : public foundation::Collection {
 public:
  Array();
  core::String ClassName() const override { return u"TrpArray"; }

  Variable* Items(int32_t index) const {
    return static_cast<Variable*>(foundation::Collection::Items(index));
  }
  int32_t IndexOf(const core::Variant& key) const;
  core::Variant GetVariable(const core::Variant& key) const;
  void SetVariable(const core::Variant& key, const core::Variant& value);
};

}  // namespace qv::report
