// Named report collections: items with unique names, the collections of the report
// (styles, watermarks) with their stand-alone XML files.
#pragma once

#include "reports/foundation/lists.h"

namespace qv::platform::storage {
class XMLItem;
}
namespace qv::core {
class Stream;
}
namespace qv::report::foundation {
using platform::storage::XMLItem;
}

namespace qv::report {

using core::String;
using core::StringView;
class Report;
enum class SerializeState : uint8_t;

// An item with a name unique (case ignored) within its collection.
class NamedCollectionItem : public foundation::CollectionItem {
 public:
  String ClassName() const override { return u"TrpNamedCollectionItem"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // The name and the inherited flag, as they are.
  void Assign(const platform::components::Persistent& source) override;

  const String& Name() const { return name_; }
  // Raises core::Exception "Duplicate name" when another item bears the name.
  void SetName(const String& name);
  // CollectionName followed by the smallest number from 1 no other item bears.
  void CreateUniqueName();
  // The name, or the internal name while it is empty.
  String InheritedName() const override;
  // The base word of generated names and the root element of stand-alone files.
  virtual String CollectionName() const;

 protected:
  // Runs before a new name (differing exactly) is stored.
  virtual void NameChanged(const String& newName, const String& oldName);

 private:
  String name_;
};

class NamedCollection : public foundation::Collection {
 public:
  explicit NamedCollection(ItemFactory factory, Persistent* owner = nullptr);
  String ClassName() const override { return u"TrpNamedCollection"; }
  NamedCollectionItem* Items(int32_t index) const {
    return static_cast<NamedCollectionItem*>(foundation::Collection::Items(index));
  }
  // The first item of that name (case ignored), or null.
  NamedCollectionItem* FindByItemName(StringView name) const;
  // The items' CollectionName, asked of a detached item.
  String ItemCollectionName() const;
  // base + the smallest number from 1 that names no item but `except` (case ignored).
  String UniqueItemName(StringView base, const NamedCollectionItem* except = nullptr) const;

 private:
  ItemFactory factory_;
};

// A collection of a report, written inside templates and on its own as a file whose
// root element is the items' CollectionName.
class BaseReportCollection : public NamedCollection {
 public:
  BaseReportCollection(ItemFactory factory, Report* report);
  String ClassName() const override { return u"TrpBaseReportCollection"; }
  Report* GetReport() const { return report_; }

  virtual void ClearAll();
  // The items as "item" children of the element (no element of its own).
  virtual void LoadFromXMLItem(foundation::XMLItem& item, const BaseReportCollection* ancestor,
                               bool oldXMLFormat);
  virtual void SaveToXMLItem(foundation::XMLItem& item, const BaseReportCollection* ancestor,
                             SerializeState state);
  void LoadFromXMLItem(foundation::XMLItem& item, bool oldXMLFormat);
  void SaveToXMLItem(foundation::XMLItem& item);

  // Saving replaces the file only once it is complete.
  void SaveToFile(const String& fileName);
  void SaveToStream(core::Stream& stream);
  void LoadFromFile(const String& fileName);
  // Removes every item; a document with another root loads nothing.
  void LoadFromStream(core::Stream& stream);

 private:
  Report* report_;
};

}  // namespace qv::report
