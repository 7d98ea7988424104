// The numbering formats by RTF \levelnfc value, shared by the RTF reader (value to format)
// and writer (format to value).
#pragma once

#include <array>
#include <cstdint>

namespace qv::wp {

enum class RichTextNumberingFormat : uint8_t;

// Formats of the \levelnfc values 0 to 65; values RTF reserves or the model lacks are None.
const std::array<RichTextNumberingFormat, 66>& RtfNumberingFormats();
// The first value that stands for the format; -1 for a format RTF cannot hold. None gives 8.
int32_t RtfNumberingFormatsIndexOf(RichTextNumberingFormat format);

}  // namespace qv::wp
