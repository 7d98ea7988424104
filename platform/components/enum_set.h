// Sets of enumeration members as bit masks (member n is bit n), the form in which the
// component platform stores set-typed properties. Enumerations of up to 64 members fit.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace qv::platform::components {

template <typename E>
class EnumSet {
 public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<E> members) {
    for (E m : members) bits_ |= Bit(m);
  }
  static constexpr EnumSet FromBits(uint64_t bits) {
    EnumSet s;
    s.bits_ = bits;
    return s;
  }

  constexpr bool Has(E m) const { return (bits_ & Bit(m)) != 0; }
  constexpr bool Contains(E m) const { return Has(m); }
  // True when the two sets share a member.
  constexpr bool Meets(EnumSet other) const { return (bits_ & other.bits_) != 0; }
  constexpr EnumSet& Include(E m) {
    bits_ |= Bit(m);
    return *this;
  }
  constexpr EnumSet& Exclude(E m) {
    bits_ &= ~Bit(m);
    return *this;
  }
  constexpr EnumSet& Set(E m, bool on) { return on ? Include(m) : Exclude(m); }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr uint64_t Bits() const { return bits_; }
  constexpr bool operator==(const EnumSet&) const = default;
  constexpr EnumSet operator|(EnumSet other) const { return FromBits(bits_ | other.bits_); }
  constexpr EnumSet operator&(EnumSet other) const { return FromBits(bits_ & other.bits_); }

 private:
  static constexpr uint64_t Bit(E m) { return uint64_t{1} << static_cast<uint32_t>(m); }
  uint64_t bits_ = 0;
};

}  // namespace qv::platform::components
