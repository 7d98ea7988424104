// The engines' variant value.
#include "core/variant.h"

#include "core/exception.h"

namespace qv::core {

namespace {
template <typename T, typename Storage>
const T& Get(const Storage& value) {
  if (const T* p = std::get_if<T>(&value)) return *p;
  throw InvalidCastException(u"Invalid variant type conversion");
}
}  // namespace

Variant::Variant(const Variant& other) = default;
Variant::Variant(Variant&& other) noexcept = default;
Variant& Variant::operator=(const Variant& other) = default;
Variant& Variant::operator=(Variant&& other) noexcept = default;
Variant::~Variant() = default;

bool Variant::AsBoolean() const {
  return Get<bool>(value_);
}
int32_t Variant::AsInteger() const {
  return Get<int32_t>(value_);
}
int64_t Variant::AsInt64() const {
  return Get<int64_t>(value_);
}
double Variant::AsDouble() const {
  return Get<double>(value_);
}
int64_t Variant::AsCurrency() const {
  return Get<CurrencyValue>(value_).Value;
}
double Variant::AsDate() const {
  return Get<DateValue>(value_).Value;
}
const String& Variant::AsString() const {
  return Get<String>(value_);
}
const std::shared_ptr<void>& Variant::AsUnknown() const {
  return Get<std::shared_ptr<void>>(value_);
}

bool Variant::operator==(const Variant& other) const {
  return value_ == other.value_;
}

}  // namespace qv::core
