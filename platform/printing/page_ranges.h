// Page ranges as a user types them in a print dialog: "1-3,5" (numbers from 1, ranges with
// '-', parts separated by ',' or ';', spaces anywhere between).
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"

namespace qv::platform::printing {

using core::StringView;

// The pages of `text` as indexes from 0, in the order written, each page once; pages past
// `pageCount` are left out ("8-20" of 10 pages gives 8 to 10). False (pages empty) for text
// that is not a list of ranges: empty, a page 0, a range whose end is before its start, a
// stray character.
bool ParsePageRanges(StringView text, int32_t pageCount, std::vector<int32_t>& pages);

}  // namespace qv::platform::printing
