// Archival PDF objects: relationship and profile names, the invoice descriptions, the XMP
// packet template and its filling, and an sRGB ICC profile computed from the colour
// space's published primaries, white point and transfer curve.
#include "reports/export/pdf/pdf_archive.h"

#include <array>
#include <cmath>
#include <cstring>

#include "reports/export/common/text_functions.h"

namespace qv::report {

// The table is indexed by the enum's value, so its entries must stand in the order of
// EmbeddedRelation: erAlternative is 2 and gives "Alternative". A new enumerator needs its name at
// the same position, or the index reads past the array.
std::string_view EmbeddedRelationName(EmbeddedRelation relation) {
  static constexpr std::string_view kNames[] = {"Data", "Source", "Alternative", "Supplement",
                                                "Unspecified"};
  return kNames[static_cast<size_t>(relation)];
}

// Same indexing as EmbeddedRelationName. The returned view points to a string literal, so callers
// may keep it without copying.
std::string_view ZUGFeRDLevelName(ZUGFeRD_ConformanceLevel level) {
  static constexpr std::string_view kNames[] = {"MINIMUM", "BASIC", "COMFORT", "EXTENDED"};
  return kNames[static_cast<size_t>(level)];
}

// Two of these names hold a blank that the enumerators lack: pr2BASICWL gives "BASIC WL" and
// pr2EN16931 gives "EN 16931". FacturXDescription writes them into the metadata exactly as they
// stand here.
std::string_view ZUGFeRD2ProfileName(ZUGFeRD2_Profile profile) {
  static constexpr std::string_view kNames[] = {"MINIMUM",  "BASIC WL", "BASIC",
                                                "EN 16931", "EXTENDED", "XRECHNUNG"};
  return kNames[static_cast<size_t>(profile)];
}

// Works byte by byte, so a UTF-8 character beyond ASCII becomes one #XX group per byte. "text/xml"
// gives "text#2fxml", a blank gives "#20", and "#" itself gives "#23" because it starts the
// escapes. An empty type gives an empty name.
std::string EmbeddedFileSubtype(std::string_view mime) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  for (const char ch : mime) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/') {
      // The test for c <= 32 must come before strchr: strchr also finds the terminating zero of
      // its string, so a zero byte would otherwise count as a match by accident of the search
      // rather than by rule.
      name += "#2f";
    } else if (c <= 32 || c >= 127 || c == '#' || std::strchr("()<>[]{}%", c)) {
      name += '#';
      name += kHex[c >> 4];
      name += kHex[c & 15];
    } else {
      name += static_cast<char>(c);
    }
  }
  return name;
}

// The file name is free text inside an attribute value and therefore passes through EscapeXMLText.
// The level name comes from the fixed table and needs no escaping. The result is one complete
// element, which fits the {10} placeholder of the XMP template once encoded as UTF-8.
core::String ZUGFeRDDescription(ZUGFeRD_ConformanceLevel level, core::StringView fileName) {
  return u"<rdf:Description xmlns:zf=\"urn:ferd:pdfa:CrossIndustryDocument:invoice:1p0#\" "
         u"rdf:about=\"\" zf:ConformanceLevel=\"" +
         core::U16(ZUGFeRDLevelName(level)) + u"\" zf:DocumentFileName=\"" +
         EscapeXMLText(fileName) + u"\" zf:DocumentType=\"INVOICE\" zf:Version=\"1.0\"/>";
}

// Unlike the ZUGFeRD 1.0 form, the values are child elements rather than attributes. The fx
// namespace and the four element names must agree with the "fx" schema that BuildXMPTemplate
// declares, since PDF/A wants custom metadata properties described in an extension schema.
core::String FacturXDescription(ZUGFeRD2_Profile profile, core::StringView fileName,
                                core::StringView version) {
  return u"<rdf:Description xmlns:fx=\"urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#\" "
         u"rdf:about=\"\">\r\n<fx:DocumentType>INVOICE</fx:DocumentType>\r\n"
         u"<fx:ConformanceLevel>" +
         core::U16(ZUGFeRD2ProfileName(profile)) +
         u"</fx:ConformanceLevel>\r\n<fx:DocumentFileName>" + EscapeXMLText(fileName) +
         u"</fx:DocumentFileName>\r\n<fx:Version>" + EscapeXMLText(version) +
         u"</fx:Version>\r\n</rdf:Description>";
}

namespace {

// One schema entry of the PDF/A extension schema: its properties as (name, type,
// category, description).
struct SchemaProperty {
  const char* Name;
  const char* Type;
  const char* Category;
  const char* Description;
};

// Appends one rdf:li, so it has to be called while the rdf:Bag of pdfaExtension:schemas is open.
// The strings go in unescaped: they must already be valid XML text, without a bare "&" or "<".
void AddSchema(std::string& x, const char* uri, const char* prefix, const char* title,
               std::initializer_list<SchemaProperty> properties) {
  x += "     <rdf:li rdf:parseType=\"Resource\">\r\n";
  x += std::string("      <pdfaSchema:schema>") + title + "</pdfaSchema:schema>\r\n";
  x += std::string("      <pdfaSchema:namespaceURI>") + uri + "</pdfaSchema:namespaceURI>\r\n";
  x += std::string("      <pdfaSchema:prefix>") + prefix + "</pdfaSchema:prefix>\r\n";
  x += "      <pdfaSchema:property>\r\n       <rdf:Seq>\r\n";
  // The properties keep the order of the list, since they are items of an rdf:Seq.
  for (const SchemaProperty& p : properties) {
    x += "        <rdf:li rdf:parseType=\"Resource\">\r\n";
    x += std::string("         <pdfaProperty:name>") + p.Name + "</pdfaProperty:name>\r\n";
    x +=
        std::string("         <pdfaProperty:valueType>") + p.Type + "</pdfaProperty:valueType>\r\n";
    x += std::string("         <pdfaProperty:category>") + p.Category +
         "</pdfaProperty:category>\r\n";
    x += std::string("         <pdfaProperty:description>") + p.Description +
         "</pdfaProperty:description>\r\n";
    x += "        </rdf:li>\r\n";
  }
  x += "       </rdf:Seq>\r\n      </pdfaSchema:property>\r\n     </rdf:li>\r\n";
}

// Placeholders may repeat: {3} stands in the creation, modification and metadata dates, so one
// value fills all three. Text put into the template must not contain other braces that form a
// known name, because FillXMPTemplate would replace them.
std::string BuildXMPTemplate() {
  std::string x;
  // The three bytes in "begin" are the UTF-8 form of U+FEFF, by which an XMP reader recognises the
  // packet's encoding. They must stay raw bytes and not be written as an XML entity.
  x += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\r\n";
  x += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"QV Office report PDF export 1.0\">\r\n";
  x += " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\r\n";
  x += "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\r\n";
  x += "   <dc:format>application/pdf</dc:format>\r\n";
  x += "   <dc:creator>\r\n    <rdf:Seq>\r\n     <rdf:li>{Creator}</rdf:li>\r\n"
       "    </rdf:Seq>\r\n   </dc:creator>\r\n";
  x += "   <dc:description>\r\n    <rdf:Alt>\r\n"
       "     <rdf:li xml:lang=\"x-default\">{1}</rdf:li>\r\n    </rdf:Alt>\r\n"
       "   </dc:description>\r\n";
  x += "   <dc:title>\r\n    <rdf:Alt>\r\n"
       "     <rdf:li xml:lang=\"x-default\">{2}</rdf:li>\r\n    </rdf:Alt>\r\n"
       "   </dc:title>\r\n";
  x += "  </rdf:Description>\r\n";
  x += "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\r\n";
  x += "   <xmp:CreatorTool>{CreatorTool}</xmp:CreatorTool>\r\n";
  x += "   <xmp:CreateDate>{3}</xmp:CreateDate>\r\n";
  x += "   <xmp:ModifyDate>{3}</xmp:ModifyDate>\r\n";
  x += "   <xmp:MetadataDate>{3}</xmp:MetadataDate>\r\n";
  x += "  </rdf:Description>\r\n";
  x += "  <rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\r\n";
  x += "   <pdf:Keywords>{4}</pdf:Keywords>\r\n";
  x += "   <pdf:Producer>{5}</pdf:Producer>\r\n";
  x += "   <pdf:PDFVersion>{PDFVersion}</pdf:PDFVersion>\r\n";
  x += "  </rdf:Description>\r\n";
  x += "  <rdf:Description rdf:about=\"\" xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\">\r\n";
  x += "   <xmpMM:DocumentID>uuid:{6}</xmpMM:DocumentID>\r\n";
  x += "   <xmpMM:InstanceID>uuid:{7}</xmpMM:InstanceID>\r\n";
  x += "  </rdf:Description>\r\n";
  x += "  <rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\r\n";
  x += "   <pdfaid:part>{8}</pdfaid:part>\r\n";
  x += "   <pdfaid:conformance>{9}</pdfaid:conformance>\r\n";
  x += "  </rdf:Description>\r\n";
  x += "  <rdf:Description rdf:about=\"\" "
       "xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\" "
       "xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\" "
       "xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\r\n";
  x += "   <pdfaExtension:schemas>\r\n    <rdf:Bag>\r\n";
  AddSchema(x, "http://ns.adobe.com/pdf/1.3/", "pdf", "Adobe PDF Schema",
            {{"Trapped", "Text", "internal",
              "Indication if the document has been modified to include trapping "
              "information"}});
  AddSchema(x, "http://ns.adobe.com/xap/1.0/mm/", "xmpMM", "XMP Media Management Schema",
            {{"InstanceID", "URI", "internal",
              "UUID based identifier for specific incarnation of a document"}});
  AddSchema(x, "http://www.aiim.org/pdfa/ns/id/", "pdfaid", "PDF/A ID Schema",
            {{"part", "Integer", "internal", "Part of PDF/A standard"},
             {"amd", "Text", "internal", "Amendment of PDF/A standard"},
             {"conformance", "Text", "internal", "Conformance level of PDF/A standard"}});
  // Declares the properties that FacturXDescription writes. The URI here and the xmlns:fx there
  // must be changed together.
  AddSchema(x, "urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#", "fx",
            "Factur-X PDFA Extension Schema",
            {{"DocumentFileName", "Text", "external", "name of the embedded XML invoice file"},
             {"DocumentType", "Text", "external", "INVOICE"},
             {"Version", "Text", "external",
              "The actual version of the standard applying to the embedded XML document"},
             {"ConformanceLevel", "Text", "external",
              "The conformance level of the embedded XML document"}});
  x += "    </rdf:Bag>\r\n   </pdfaExtension:schemas>\r\n  </rdf:Description>\r\n";
  // This place is between the last rdf:Description and the end of rdf:RDF, so the value has to be
  // a whole element or empty. It goes in as markup: escaping it would turn the element into plain
  // text. An empty value leaves just a line end.
  x += "{10}\r\n";
  // The end marker "w" tells XMP tools that the packet may be edited in place.
  x += " </rdf:RDF>\r\n</x:xmpmeta>\r\n<?xpacket end=\"w\"?>";
  return x;
}

}  // namespace

// The template is built on the first call and then shared. The reference stays valid until the
// program ends, and initialisation of the local static is thread-safe.
const std::string& XMPTemplate() {
  static const std::string kTemplate = BuildXMPTemplate();
  return kTemplate;
}

// Copies the text up to a brace, looks up the name between the braces and continues behind it in
// the template, not in the inserted value. That is why a value holding "{1}" is not expanded
// again.
std::string FillXMPTemplate(std::string_view xmp,
                            const std::unordered_map<std::string, std::string>& values) {
  std::string out;
  out.reserve(xmp.size() + 256);
  size_t at = 0;
  while (at < xmp.size()) {
    const size_t open = xmp.find('{', at);
    if (open == std::string_view::npos) break;
    const size_t close = xmp.find('}', open + 1);
    if (close == std::string_view::npos) break;
    out.append(xmp.substr(at, open - at));
    const auto it = values.find(std::string(xmp.substr(open + 1, close - open - 1)));
    // For an unknown name, only the opening brace is copied and the search resumes right behind
    // it. A real placeholder inside the false one is still found: in "{a{1}" the name "a{1" is
    // unknown, but the second brace then leads to "1".
    if (it == values.end()) {
      out += '{';
      at = open + 1;
      continue;
    }
    out += it->second;
    at = close + 1;
  }
  // Copies the rest after the last placeholder, including an opening brace that has no closing
  // one.
  out.append(xmp.substr(at));
  return out;
}

// A carriage return is among the dropped characters while the line feed stays, so "a\r\nb" goes to
// the escaping as "a\nb". Filtering comes first, so that it sees the original characters and not
// their escapes.
std::string XMPText(core::StringView text) {
  core::String kept;
  kept.reserve(text.size());
  for (const char16_t c : text)
    if (c >= 32 || c == u'\t' || c == u'\n') kept += c;
  return core::U8(EscapeXMLText(kept));
}

// Blanks are removed only directly after a CR LF; those inside a line stay, and so does a lone CR
// or LF. "<a>\r\n  <b>" becomes "<a><b>".
std::string JoinXMPLines(std::string_view xmp) {
  std::string out;
  out.reserve(xmp.size());
  for (size_t i = 0; i < xmp.size(); ++i) {
    if (xmp[i] == '\r' && i + 1 < xmp.size() && xmp[i + 1] == '\n') {
      i += 2;
      while (i < xmp.size() && xmp[i] == ' ') ++i;
      // The inner loop stops on the first character to keep, and the for loop's own increment
      // would skip it. The step back prevents that, and also lets a following CR LF be recognised.
      --i;
      continue;
    }
    out += xmp[i];
  }
  return out;
}

namespace {

// Overwrites four existing bytes, highest byte first as ICC files require, so the string must
// already reach at + 4. The value 0x02100000 is stored as 02 10 00 00.
void Put32(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v >> 24);
  s[at + 1] = static_cast<char>(v >> 16);
  s[at + 2] = static_cast<char>(v >> 8);
  s[at + 3] = static_cast<char>(v);
}
void Append32(std::string& s, uint32_t v) {
  s.append(4, '\0');
  Put32(s, s.size() - 4, v);
}
void Append16(std::string& s, uint16_t v) {
  s += static_cast<char>(v >> 8);
  s += static_cast<char>(v);
}
void AppendSig(std::string& s, const char* sig) {
  s.append(sig, 4);
}
// Signed fixed point with 16 fraction bits: 1.0 gives 0x00010000 and 0.9642 gives 63190, or
// 0x0000F6D6. The step through int32_t keeps negative values in two's complement.
uint32_t S15Fixed16(double v) {
  return static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 65536.0)));
}
// Writes 20 bytes: the type signature, four reserved zero bytes and three numbers. The length is a
// multiple of four, so callers need no Pad4 afterwards.
void AppendXYZ(std::string& s, const std::array<double, 3>& xyz) {
  AppendSig(s, "XYZ ");
  Append32(s, 0);
  for (const double v : xyz) Append32(s, S15Fixed16(v));
}
// Tag data must start on a four-byte boundary. Call this after addTag, so that the recorded size
// leaves out the filling.
void Pad4(std::string& s) {
  while (s.size() % 4) s += '\0';
}

using Matrix = std::array<std::array<double, 3>, 3>;

// The product applies b first and then a to a column vector. The result starts at zero because the
// inner loop adds to it.
Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

// Divides the adjugate by the determinant, so the matrix must not be singular. Both matrices
// inverted here, the primaries and the Bradford matrix, are fixed and meet this.
Matrix Inverse(const Matrix& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  Matrix r{};
  r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
  r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
  r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
  r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
  r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
  r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
  r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
  r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
  r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
  return r;
}

std::array<double, 3> Apply(const Matrix& m, const std::array<double, 3>& v) {
  std::array<double, 3> r{};
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}

// The sRGB primaries (columns R, G, B) in XYZ, adapted from D65 to the profile
// connection space's D50 with the Bradford transform, as ICC profiles store them.
Matrix SRGBColorantsD50() {
  const double xy[3][2] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
  const std::array<double, 3> d65 = {0.3127 / 0.3290, 1.0, (1 - 0.3127 - 0.3290) / 0.3290};
  const std::array<double, 3> d50 = {0.9642, 1.0, 0.8249};
  Matrix primaries{};
  // Turns each chromaticity x, y into XYZ with Y set to 1: X = x / y and Z = (1 - x - y) / y. Red
  // gives about 1.939, 1 and 0.091. Brightness is still missing and comes from the scale below.
  for (int c = 0; c < 3; ++c) {
    primaries[0][c] = xy[c][0] / xy[c][1];
    primaries[1][c] = 1.0;
    primaries[2][c] = (1 - xy[c][0] - xy[c][1]) / xy[c][1];
  }
  // Scale each primary so that R + G + B gives the white point.
  const std::array<double, 3> scale = Apply(Inverse(primaries), d65);
  Matrix rgbToXYZ{};
  // The scale multiplies whole columns. As the Y row was all ones, it now holds the factors
  // themselves, about 0.2126, 0.7152 and 0.0722, which add up to the white's Y of 1.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) rgbToXYZ[r][c] = primaries[r][c] * scale[c];
  const Matrix bradford = {
      {{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
  const std::array<double, 3> src = Apply(bradford, d65), dst = Apply(bradford, d50);
  Matrix gain{};
  // The gains are ratios of the two whites in the Bradford space, so the adapted matrix takes D65
  // exactly to D50. The three resulting columns therefore add up to 0.9642, 1 and 0.8249, the
  // white point that the profile states.
  for (int i = 0; i < 3; ++i) gain[i][i] = dst[i] / src[i];
  const Matrix adapt = Multiply(Inverse(bradford), Multiply(gain, bradford));
  return Multiply(adapt, rgbToXYZ);
}

// Lays out a 128-byte header, the tag table and then the tag data. The table is reserved first and
// filled by addTag as each block is written, since offsets and sizes are known only then. The
// finished profile has 2524 bytes.
std::string BuildSRGBProfile() {
  // Must equal the number of addTag entries: desc, cprt, wtpt, three colorants and three curves.
  // One entry more would overwrite the first tag's data; one fewer would leave an empty entry.
  constexpr uint32_t kTagCount = 9;
  std::string p(128, '\0');
  Put32(p, 8, 0x02100000);  // version 2.1
  std::memcpy(&p[12], "mntrRGB XYZ ", 12);
  // Creation date: 2026-01-01 00:00:00.
  const uint16_t date[6] = {2026, 1, 1, 0, 0, 0};
  for (int i = 0; i < 6; ++i) {
    p[24 + 2 * i] = static_cast<char>(date[i] >> 8);
    p[25 + 2 * i] = static_cast<char>(date[i]);
  }
  std::memcpy(&p[36], "acsp", 4);
  // Rendering intent perceptual; the connection space's illuminant D50.
  Put32(p, 68, S15Fixed16(0.9642));
  Put32(p, 72, S15Fixed16(1.0));
  Put32(p, 76, S15Fixed16(0.8249));

  const size_t table = p.size();
  Append32(p, kTagCount);
  // Nine entries of 12 bytes after the four-byte count end at 128 + 4 + 108 = 240, where the first
  // tag's data starts.
  p.append(kTagCount * 12, '\0');
  size_t entry = table + 4;
  // Writes through positions and not stored pointers, because p grows between calls and may move.
  // Offsets count from the start of the profile.
  auto addTag = [&](const char* sig, size_t offset, size_t size) {
    std::memcpy(&p[entry], sig, 4);
    Put32(p, entry + 4, static_cast<uint32_t>(offset));
    Put32(p, entry + 8, static_cast<uint32_t>(size));
    entry += 12;
  };

  // Description: ASCII, then empty Unicode and ScriptCode descriptions.
  size_t start = p.size();
  const std::string description = "sRGB IEC61966-2.1";
  AppendSig(p, "desc");
  Append32(p, 0);
  // The stated length includes the terminating zero: 17 characters give 18.
  Append32(p, static_cast<uint32_t>(description.size() + 1));
  p += description;
  p += '\0';
  Append32(p, 0);
  Append32(p, 0);
  Append16(p, 0);
  p += '\0';
  // The ScriptCode part has a fixed length of 67 bytes even when it is empty, and readers expect
  // all of it.
  p.append(67, '\0');
  addTag("desc", start, p.size() - start);
  Pad4(p);

  start = p.size();
  AppendSig(p, "text");
  Append32(p, 0);
  p += "No copyright, use freely";
  p += '\0';
  addTag("cprt", start, p.size() - start);
  Pad4(p);

  start = p.size();
  AppendXYZ(p, {0.9642, 1.0, 0.8249});
  addTag("wtpt", start, p.size() - start);

  const Matrix colorants = SRGBColorantsD50();
  const char* const colorantTags[] = {"rXYZ", "gXYZ", "bXYZ"};
  for (int c = 0; c < 3; ++c) {
    start = p.size();
    AppendXYZ(p, {colorants[0][c], colorants[1][c], colorants[2][c]});
    addTag(colorantTags[c], start, p.size() - start);
  }

  // One transfer curve shared by the three channels: the sRGB curve in 1,024 steps.
  constexpr uint32_t kSteps = 1024;
  start = p.size();
  AppendSig(p, "curv");
  Append32(p, 0);
  Append32(p, kSteps);
  for (uint32_t i = 0; i < kSteps; ++i) {
    const double v = static_cast<double>(i) / (kSteps - 1);
    // The curve is straight near black, for entries 0 to 41, and a power curve above. Entry 512
    // has v of about 0.5005 and gives about 0.2145; the last entry gives exactly 1, or 65535,
    // which still fits 16 bits.
    const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    Append16(p, static_cast<uint16_t>(std::lround(linear * 65535.0)));
  }
  const size_t curveSize = p.size() - start;
  // The three entries point to the same data, which ICC permits, so the 2060 bytes are stored
  // once.
  for (const char* sig : {"rTRC", "gTRC", "bTRC"}) addTag(sig, start, curveSize);
  Pad4(p);

  // The header's size field comes last, when the padded length is final.
  Put32(p, 0, static_cast<uint32_t>(p.size()));
  return p;
}

}  // namespace

const std::string& SRGBProfile() {
  static const std::string kProfile = BuildSRGBProfile();
  return kProfile;
}

}  // namespace qv::report
