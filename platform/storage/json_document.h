// JSON documents read into a tree (map files, pattern templates): the document model of
// the JSON library the platform builds on, named here so that engines include the
// platform and not the library.
#pragma once

#include <rapidjson/document.h>

namespace qv::platform::json {

using Document = rapidjson::Document;
using Value = rapidjson::Value;
using SizeType = rapidjson::SizeType;

// Parse options (Document::Parse<options>).
inline constexpr unsigned kParseIterative = rapidjson::kParseIterativeFlag;
inline constexpr unsigned kParseNumbersAsStrings = rapidjson::kParseNumbersAsStringsFlag;

}  // namespace qv::platform::json
