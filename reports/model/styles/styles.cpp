// Styles and the style collection.
#include "reports/model/styles/styles.h"

#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"

namespace qv::report {

namespace pc = platform::components;

const pc::ClassInfo& StyleItem::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TrpStyleItem", &foundation::CollectionItem::StaticClassInfo(),
      pc::PropertyTable<StyleItem>().String(u"Name", &StyleItem::Name, &StyleItem::SetName).Take());
  return info;
}

void StyleItem::Assign(const pc::Persistent& source) {
  const auto* o = dynamic_cast<const StyleItem*>(&source);
  if (!o) {
    foundation::CollectionItem::Assign(source);
    return;
  }
  name_ = o->name_;
  SetIsInherited(o->IsInherited());
}

Styles::Styles(Report* report)
    : foundation::Collection([] { return std::make_unique<StyleItem>(); }), report_(report) {}

StyleItem* Styles::Find(StringView name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (platform::text::EqualsIgnoreCase(Items(i)->Name(), name)) return Items(i);
  return nullptr;
}

void Styles::ClearAll() {
  activeStyleSheet_.clear();
  Clear();
  styleBookMode_ = {};
}

void Styles::Assign(const pc::Persistent& source) {
  const auto* o = dynamic_cast<const Styles*>(&source);
  if (o == this) return;
  if (o) {
    styleBookMode_ = o->styleBookMode_;
    activeStyleSheet_ = o->activeStyleSheet_;
    name_ = o->name_;
  }
  foundation::Collection::Assign(source);
}

void Styles::AssignAsPreview(const Styles& source) {
  if (source.styleBookMode_.Has(StyleBookModeFlag::fsbPreview)) Assign(source);
}

void Styles::SetStyleBookMode(StyleBookModes mode) {
  if (mode.Empty()) activeStyleSheet_.clear();
  styleBookMode_ = mode;
}

void Styles::SetActiveStyleSheet(const String& name) {
  if (!styleBookMode_.Empty()) activeStyleSheet_ = name;
}

}  // namespace qv::report
