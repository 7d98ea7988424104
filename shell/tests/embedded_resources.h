// Data files compiled into the shell's tests.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qv::shell::test {
std::span<const std::uint8_t> FindTestResource(std::string_view name);
}
