// The numbering formats by RTF \levelnfc value, shared by the RTF reader (value to format)
// and writer (format to value).
#pragma once

#include <array>
#include <cstdint>

namespace qv::wp {

enum class RichTextNumberingFormat : uint8_t;

// The \levelnfc value of a level without a number.
constexpr int32_t kRtfNoNumberFormat = 255;

// Formats of the \levelnfc values 0 to 65; values RTF reserves or the model lacks are None.
const std::array<RichTextNumberingFormat, 66>& RtfNumberingFormats();
// The format of a \levelnfc value: the table's, None for 255; false for any other value.
bool RtfNumberingFormatOf(int32_t value, RichTextNumberingFormat& format);
// The value that stands for the format: 255 for None, else the first in the table; -1 for a
// format RTF cannot hold.
int32_t RtfNumberingFormatsIndexOf(RichTextNumberingFormat format);

}  // namespace qv::wp
