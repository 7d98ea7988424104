// Object identity hashes and the list errors.
#include "platform/components/object.h"

namespace qv::platform::components {

uint32_t Object::GetHashCode() const {
  // The address folded to 32 bits; objects are at least 8-byte aligned.
  const auto address = reinterpret_cast<uintptr_t>(this);
  return static_cast<uint32_t>((address >> 3) ^ (static_cast<uint64_t>(address) >> 35));
}

void ThrowListError(core::StringView pattern, int64_t value) {
  throw ListError(core::Format(pattern, {core::IntToStr(value)}));
}

}  // namespace qv::platform::components
