// Data files compiled into the shell: the built-in language table "OFFICE_LANG_XML".
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qv::shell {
std::span<const std::uint8_t> FindShellResource(std::string_view name);
}
