// USPS Intelligent Mail: the 65 four-state bars of a tracking code with an optional
// routing code, as USPS-B-3200 encodes them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::barcode {

// The encoder with its two character tables (built once, at first use).
class OneCode {
 public:
  static const OneCode& Instance();

  // One letter per bar from the left: "T" tracker, "D" descender, "A" ascender, "F" full
  // bar; empty unless the text (without blanks, dashes and points) has 20, 25, 29 or 31
  // digits with a second digit of 0-4.
  std::string Bars(std::string_view text) const;

 private:
  OneCode();
  std::array<uint16_t, 1287> table5of13_{};
  std::array<uint16_t, 78> table2of13_{};
};

}  // namespace qv::barcode
