// Watermarks and their collection.
#include "reports/model/styles/watermarks.h"

#include "platform/components/type_info.h"

namespace qv::report {

namespace pc = platform::components;

const pc::ClassInfo& Watermark::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TrpWatermark", &foundation::CollectionItem::StaticClassInfo(),
      pc::PropertyTable<Watermark>().String(u"Name", &Watermark::Name, &Watermark::SetName).Take());
  return info;
}

void Watermark::Assign(const pc::Persistent& source) {
  const auto* o = dynamic_cast<const Watermark*>(&source);
  if (!o) {
    foundation::CollectionItem::Assign(source);
    return;
  }
  name_ = o->name_;
  SetIsInherited(o->IsInherited());
}

Watermarks::Watermarks(Report* report)
    : foundation::Collection([] { return std::make_unique<Watermark>(); }), report_(report) {}

}  // namespace qv::report
