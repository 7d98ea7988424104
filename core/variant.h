// A value of one of a few kinds: the engines' variant (field results, report values,
// cells read from data sources). Conversions between kinds are done by the callers
// that know their rules; the accessors only hand out what is stored.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>

#include "core/strings.h"

namespace qv::core {

enum class VariantType : uint8_t {
  Empty,  // never assigned
  Null,   // an explicit "no value"
  Boolean,
  Integer,  // 32-bit signed
  Int64,
  Double,
  Currency,  // 64-bit integer scaled by 10000
  Date,      // days since 1899-12-30, the fraction being the time of day
  String,
  Unknown,  // an interface (shared object) whose type the holder knows
};

class Variant {
 public:
  Variant() = default;
  // Out of line: keeps the variant's storage handling in one place (and GCC 12's
  // false uninitialised-use warnings about it out of every user).
  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant();

  Variant(bool v) : value_(v) {}
  Variant(int32_t v) : value_(v) {}
  Variant(int64_t v) : value_(v) {}
  Variant(double v) : value_(v) {}
  Variant(String v) : value_(std::move(v)) {}
  Variant(StringView v) : value_(String(v)) {}
  Variant(const char16_t* v) : value_(String(v)) {}

  static Variant Null() { return Variant(NullTag{}); }
  static Variant FromCurrency(int64_t scaledBy10000) {
    return Variant(CurrencyValue{scaledBy10000});
  }
  static Variant FromDate(double days) { return Variant(DateValue{days}); }
  static Variant FromUnknown(std::shared_ptr<void> object) { return Variant(std::move(object)); }

  VariantType Type() const { return static_cast<VariantType>(value_.index()); }
  bool IsEmpty() const { return Type() == VariantType::Empty; }
  bool IsNull() const { return Type() == VariantType::Null; }
  void Clear() { value_ = std::monostate{}; }

  // Each accessor throws InvalidCastException when the value is of another kind.
  bool AsBoolean() const;
  int32_t AsInteger() const;
  int64_t AsInt64() const;
  double AsDouble() const;
  int64_t AsCurrency() const;
  double AsDate() const;
  const String& AsString() const;
  const std::shared_ptr<void>& AsUnknown() const;

  // Same kind and equal value (no conversions).
  bool operator==(const Variant& other) const;

 private:
  struct NullTag {
    bool operator==(const NullTag&) const = default;
  };
  struct CurrencyValue {
    int64_t Value;
    bool operator==(const CurrencyValue&) const = default;
  };
  struct DateValue {
    double Value;
    bool operator==(const DateValue&) const = default;
  };
  using Storage = std::variant<std::monostate, NullTag, bool, int32_t, int64_t, double,
                               CurrencyValue, DateValue, String, std::shared_ptr<void>>;

  explicit Variant(NullTag v) : value_(v) {}
  explicit Variant(CurrencyValue v) : value_(v) {}
  explicit Variant(DateValue v) : value_(v) {}
  explicit Variant(std::shared_ptr<void> v) : value_(std::move(v)) {}

  Storage value_;
};

}  // namespace qv::core
