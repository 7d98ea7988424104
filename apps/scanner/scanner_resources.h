// Data files compiled into the Scanner: the built-in language table "SCANNER_LANG_XML".
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qv::apps::scanner {
std::span<const std::uint8_t> FindScannerResource(std::string_view name);
}
