// Assign through the source's AssignTo, and the error when neither side can copy.
#include "platform/components/persistent.h"

#include "platform/components/type_info.h"

namespace qv::platform::components {

void Persistent::Assign(const Persistent& source) {
  source.AssignTo(*this);
}

const ClassInfo& Persistent::StaticClassInfo() {
  static const ClassInfo info(u"TPersistent", nullptr, {});
  return info;
}

void Persistent::DefineProperties(Filer&) {}

void Persistent::AssignTo(Persistent& dest) const {
  throw core::ConvertException(
      core::Format(u"Cannot assign a %s to a %s", {ClassName(), dest.ClassName()}));
}

}  // namespace qv::platform::components
