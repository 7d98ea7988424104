// The program file of an installed font face, as the PDF writer embeds it: fontconfig's
// file of the family in a style, a face of a collection (".ttc") taken out as an sfnt
// program of its own.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/strings.h"
#include "platform/fonts/font_face.h"

namespace qv::platform::fonts {

struct InstalledFontFile {
  std::vector<uint8_t> Data;
  FontFaceLocation Location;
};

// The face that draws the family in the style (as ResolveInstalledFace finds it) with its
// bytes. False when the family is not installed or its file cannot be read.
bool ReadInstalledFontFile(const core::String& family, bool bold, bool italic,
                           InstalledFontFile& file);

// One face of a TrueType collection as an sfnt program: its table directory with the
// tables it names copied behind it. Empty when the data is no collection, the face is not
// in it, or a table lies outside the data.
std::vector<uint8_t> ExtractCollectionFace(std::span<const uint8_t> collection, int32_t index);

}  // namespace qv::platform::fonts
