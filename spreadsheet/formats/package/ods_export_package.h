// The package of an OpenDocument file an export writes as markup of its own: the media
// type first and stored, the manifest, then the styles, content and meta parts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::sheet {

inline constexpr char kOdfXmlDeclaration[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>";

// The manifest of a package holding the three parts.
std::string OdfExportManifest(std::string_view mediaType);
// The package's bytes ("application/vnd.oasis.opendocument." and the kind as its media
// type).
std::vector<uint8_t> OdfExportPackage(std::string_view mediaType, std::string_view styles,
                                      std::string_view content, std::string_view meta);

}  // namespace qv::sheet
