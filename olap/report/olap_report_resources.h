// Data files compiled into the cube's report objects (the built-in report template).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qv::olap {

// The bytes of a resource by name ("VADEVAVO_CROSS_REPORT_FILE"); empty for an unknown one.
std::span<const std::uint8_t> FindOlapReportResource(std::string_view name);

}  // namespace qv::olap
