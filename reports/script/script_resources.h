// Data files compiled into the interpreter (the grammar documents of the four languages).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qv::script {

// The bytes of a resource by name ("DIRARURIZAZU", "RIVOZOR", "RURAZAZAZOZ", "JSCRIPT");
// empty for an unknown one.
std::span<const std::uint8_t> FindScriptResource(std::string_view name);

}  // namespace qv::script
