// The data files compiled into conditional formatting: the icon pictures ("ICON00" to
// "ICON51", SVG documents).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qv::sheet {

// A resource's bytes, empty for an unknown name.
std::span<const std::uint8_t> FindConditionalFormattingResource(std::string_view resourceName);

}  // namespace qv::sheet
