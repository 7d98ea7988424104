// The formatter of list display format strings: "%0:s" stands for the first text
// argument, "%1:s" for the second, "%s" for the next one; "%%" is a percent sign.
#pragma once

#include <cstddef>

#include "core/strings.h"

namespace qv::wp {

using core::String;
using core::StringView;

// Widths and precisions above this are taken as this (a pattern from a file cannot ask
// for unbounded padding).
constexpr int32_t kMaxDisplayFormatWidth = 1024;

// Each placeholder is "%" [index ":"] ["-"] [width] ["." precision] "s": the width pads
// with blanks (on the right after "-"), the precision keeps that many characters.
// RichTextException "Format '<pattern>' invalid or incompatible with argument" for a
// placeholder of another type, an argument past the last or an unfinished placeholder.
String FormatDisplayString(StringView pattern, const String* args, size_t count);

}  // namespace qv::wp
