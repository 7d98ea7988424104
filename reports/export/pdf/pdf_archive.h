// What an archival (PDF/A) export adds to the file: embedded files with their
// associated-file relationships, the invoice descriptions of ZUGFeRD 1.0 and Factur-X /
// XRechnung, the XMP metadata packet, the structure tree's role map and the sRGB output
// profile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/strings.h"

namespace qv::core {
class Stream;
}

namespace qv::report {

enum class EmbeddedRelation { erData, erSource, erAlternative, erSupplement, erUnspecified };

// "Data", "Source", "Alternative", "Supplement", "Unspecified".
std::string_view EmbeddedRelationName(EmbeddedRelation relation);

// ZUGFeRD 1.0 conformance levels.
enum class ZUGFeRD_ConformanceLevel { zfMINIMUM, zfBASIC, zfCOMFORT, zfEXTENDED };
// ZUGFeRD 2 / Factur-X / XRechnung profiles.
enum class ZUGFeRD2_Profile {
  pr2MINIMUM,
  pr2BASICWL,
  pr2BASIC,
  pr2EN16931,
  pr2EXTENDED,
  pr2XRECHNUNG
};

// "MINIMUM", "BASIC", "COMFORT", "EXTENDED".
std::string_view ZUGFeRDLevelName(ZUGFeRD_ConformanceLevel level);
// "MINIMUM", "BASIC WL", "BASIC", "EN 16931", "EXTENDED", "XRECHNUNG".
std::string_view ZUGFeRD2ProfileName(ZUGFeRD2_Profile profile);

// A file waiting to be attached; the export owns its stream until it is written.
struct EmbeddedFile {
  int32_t XRef = 0;  // object number of its "/Filespec" dictionary, once written
  core::String Name;
  std::unique_ptr<core::Stream> FileStream;
  core::String Description;
  double ModDate = 0;
  EmbeddedRelation Relation = EmbeddedRelation::erUnspecified;
  core::String MIME;
};

// The MIME type as a PDF name (without the slash): "/" becomes "#2f"; other characters a
// name cannot hold as they are become #XX too.
std::string EmbeddedFileSubtype(std::string_view mime);

// The ZUGFeRD 1.0 description of an invoice (an empty rdf:Description of the zf prefix).
core::String ZUGFeRDDescription(ZUGFeRD_ConformanceLevel level, core::StringView fileName);
// The Factur-X description (rdf:Description holding the fx elements).
core::String FacturXDescription(ZUGFeRD2_Profile profile, core::StringView fileName,
                                core::StringView version);

// The XMP packet's template, UTF-8 with CR LF line ends and the placeholders "{Creator}",
// "{CreatorTool}", "{PDFVersion}" and "{1}" to "{10}".
const std::string& XMPTemplate();
// The template with every placeholder replaced in one pass (a value that itself holds a
// placeholder stays as it is); unknown placeholders stay.
std::string FillXMPTemplate(std::string_view xmp,
                            const std::unordered_map<std::string, std::string>& values);
// A text value for the packet: control characters XML cannot hold dropped, then escaped
// for XML and encoded as UTF-8.
std::string XMPText(core::StringView text);
// The packet on one line: every CR LF dropped together with the blanks after it.
std::string JoinXMPLines(std::string_view xmp);

// An sRGB (IEC 61966-2-1) display profile in the ICC version 2 format, built once.
const std::string& SRGBProfile();

}  // namespace qv::report
