// The report message table: texts by identifier, replaceable by a localizer.
#pragma once

#include "core/resource_strings.h"

namespace qv::report::foundation {

// The report side's messages; an identifier without text answers itself.
core::ResourceStringRepository& ReportMessages();

}  // namespace qv::report::foundation
