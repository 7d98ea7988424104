// Data files compiled into the PDF host: the built-in language table "PDF_LANG_XML".
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qv::apps::pdf {
std::span<const std::uint8_t> FindPdfResource(std::string_view name);
}
