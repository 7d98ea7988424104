// Data files compiled into the word-processing model (the picture placeholder).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qv::wp {

// The bytes of a resource by name ("QVRICHEDITIMAGEPLACEHOLDER"); empty for an unknown one.
std::span<const std::uint8_t> FindModelResource(std::string_view name);

}  // namespace qv::wp
