// Field definitions of a report dataset: per source field an alias, visibility, type,
// display width and a report object class to create for it, kept in step with the
// legacy alias lines ("field=alias", "-" marking a hidden field) of older templates.
#pragma once

#include <memory>
#include <unordered_map>

#include "reports/foundation/lists.h"

namespace qv::platform::components {
class StringList;
struct EnumInfo;
}  // namespace qv::platform::components

namespace qv::report {

using core::String;
using core::StringView;
class Component;
class FieldDefs;

enum class FieldType : uint8_t { fftNumeric, fftString, fftBoolean, fftDateTime };
const platform::components::EnumInfo& FieldTypeInfo();

class FieldDef : public foundation::CollectionItem {
 public:
  FieldDef();
  ~FieldDef() override;
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String ClassName() const override { return u"TrpFieldDef"; }
  // From another definition; any other source raises the platform's assign error.
  void Assign(const platform::components::Persistent& source) override;

  bool Active() const { return active_; }
  void SetActive(bool on);
  const String& FieldName() const { return fieldName_; }
  void SetFieldName(const String& name);
  const String& FieldAlias() const { return fieldAlias_; }
  void SetFieldAlias(const String& alias);
  // A registered report object class name; other names are ignored.
  const String& BindComponent() const { return bindComponent_; }
  void SetBindComponent(const String& className);
  report::FieldType FieldType() const { return fieldType_; }
  void SetFieldType(report::FieldType type) { fieldType_ = type; }
  int32_t Size() const { return size_; }
  void SetSize(int32_t size) { size_ = size; }

  // The alias when there is one, else the field name.
  const String& GetInternalName() const { return fieldAlias_.empty() ? fieldName_ : fieldAlias_; }
  String InheritedName() const override { return fieldName_; }
  // Bound to a class, hidden or aliased.
  bool IsManualDefine() const {
    return !bindComponent_.empty() || !active_ || !fieldAlias_.empty();
  }
  // A new object of the bound class with that owner, when the class is registered and
  // binds to data; null otherwise.
  Component* CreateBindComponent(platform::components::Component* owner) const;
  // Sets the field name to "rfCustomField" and the smallest free number from 1.
  String CreateUniqueFieldName();
  // The registered report object classes that bind to data (the designer's choices).
  static std::unique_ptr<platform::components::StringList> DataBindingClassNames();

 private:
  friend class FieldDefs;
  FieldDefs* Defs() const;

  bool active_ = true;
  String fieldName_;
  String fieldAlias_;
  String bindComponent_;
  report::FieldType fieldType_ = FieldType::fftNumeric;
  int32_t size_ = 10;
  // In its collection's indexes.
  bool indexed_ = false;
};

class FieldDefs : public foundation::Collection {
 public:
  FieldDefs();
  ~FieldDefs() override;
  String ClassName() const override { return u"TrpFieldDefs"; }

  FieldDef* AddFieldDef() { return static_cast<FieldDef*>(Add()); }
  FieldDef* Items(int32_t index) const {
    return static_cast<FieldDef*>(foundation::Collection::Items(index));
  }
  // Removes all definitions, then appends a copy of each of the source's.
  void AssignAll(const FieldDefs& source);
  // Removes all definitions unless one of them is manually defined.
  void ClearAutoDefined();
  // Case-insensitive lookups; null when absent.
  FieldDef* FindFieldDef(StringView fieldName) const;
  FieldDef* FindAliasDef(StringView alias) const;
  // The source field of an alias (the alias itself without a definition), and the
  // alias of a source field (the field itself without one).
  String AliasToFieldName(StringView alias) const;
  String FieldNameToAlias(StringView fieldName) const;
  // Adds the internal name of every active definition, in order.
  void GetFieldList(platform::components::StringList& list) const;
  bool IsManualDefined() const;
  bool Updated() const { return Count() > 0; }

  // The legacy "field=alias" lines, created on first use (from the definitions when any
  // is manually defined). Changing them from outside rewrites the definitions.
  platform::components::StringList& LegacyAliases();
  void SetLegacyAliases(const platform::components::StringList& lines);
  // Rewrites the legacy lines after changes made inside the update bracket.
  void EndUpdate() override;

 protected:
  void Notify(platform::components::CollectionItem* item,
              platform::components::CollectionNotification action) override;

 private:
  friend class FieldDef;
  using Index = std::unordered_map<String, FieldDef*>;
  static void IndexRemove(Index& index, StringView key, const FieldDef* def);
  static void IndexAdd(Index& index, StringView key, FieldDef* def);
  // Takes a definition out of the indexes and the legacy lines.
  void Forget(FieldDef& def);
  // A definition's names are about to change from the old to the new ones.
  void Renaming(FieldDef& def, const String& oldName, const String& oldInternal,
                const String& newName, const String& newInternal);
  // Rewrites (or removes) the legacy line of a definition that had that field name.
  void UpdateLegacyLine(StringView oldFieldName, const FieldDef* def);
  void ParseLegacyAliases();
  void RebuildLegacyAliases();
  void WriteLegacyAliases();
  void LegacyChanging();
  void LegacyChanged();

  Index fieldsSorted_;
  Index aliasesSorted_;
  std::unique_ptr<platform::components::StringList> legacyAliases_;
  bool legacyAliasesUpdating_ = false;
  bool legacyWriting_ = false;
  bool isLegacyAliasesFilled_ = false;
  bool legacyDirty_ = false;
};

}  // namespace qv::report
