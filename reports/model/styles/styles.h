// Styles: named appearances that views refer to by name, grouped in the report's style
// collection with its style-book mode and active style sheet.
#pragma once

#include "platform/components/enum_set.h"
#include "reports/foundation/lists.h"

namespace qv::report {

using core::String;
using core::StringView;
class Report;

enum class StyleBookModeFlag : uint8_t { fsbDesigner, fsbPreview };
using StyleBookModes = platform::components::EnumSet<StyleBookModeFlag>;

class StyleItem : public foundation::CollectionItem {
 public:
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String ClassName() const override { return u"TrpStyleItem"; }
  void Assign(const platform::components::Persistent& source) override;

  const String& Name() const { return name_; }
  void SetName(const String& name) { name_ = name; }
  String InheritedName() const override { return name_; }

 private:
  String name_;
};

class Styles : public foundation::Collection {
 public:
  explicit Styles(Report* report = nullptr);
  String ClassName() const override { return u"TrpStyles"; }
  Report* GetReport() const { return report_; }

  StyleItem* Add() { return static_cast<StyleItem*>(foundation::Collection::Add()); }
  StyleItem* Items(int32_t index) const {
    return static_cast<StyleItem*>(foundation::Collection::Items(index));
  }
  // The style of that name (case ignored), or null.
  StyleItem* Find(StringView name) const;
  // The items, the sheet state and the style-book mode.
  void ClearAll();
  // Mode, active sheet and items.
  void Assign(const platform::components::Persistent& source) override;
  // Assign, when the source's mode shows its styles in the preview.
  void AssignAsPreview(const Styles& source);

  const String& Name() const { return name_; }
  void SetName(const String& name) { name_ = name; }
  StyleBookModes StyleBookMode() const { return styleBookMode_; }
  // An empty mode also clears the active sheet.
  void SetStyleBookMode(StyleBookModes mode);
  const String& ActiveStyleSheet() const { return activeStyleSheet_; }
  // Ignored while the mode is empty.
  void SetActiveStyleSheet(const String& name);

 private:
  Report* report_;
  String name_;
  StyleBookModes styleBookMode_;
  String activeStyleSheet_;
};

}  // namespace qv::report
