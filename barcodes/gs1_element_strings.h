// GS1 element strings: the table of application identifiers and the conversion of
// bracketed element strings ("(01)...(10)...") into FNC1-separated data, shared by
// GS1-128 and the two-dimensional GS1 modes.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qv::barcode {

// An application identifier ("X" matches any character) and its data length; FNC1
// marks the variable-length ones, which a separator ends when others follow.
struct AICodesData {
  std::string_view AI;
  int AISize;
  int DataMinSize;
  int DataMaxSize;
  bool FNC1;
};

// The 89 entries in search order.
std::span<const AICodesData> GS1ApplicationIdentifiers();

// The bracketed text as "&1;" + AI + data per field, "&1;" after each variable-length
// field but the last; empty for texts of 2 characters or fewer and on any error.
std::string ConvertGS1ElementStrings(std::string_view text);

}  // namespace qv::barcode
