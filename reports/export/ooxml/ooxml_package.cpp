// The package skeleton of the Office Open XML exports.
#include "reports/export/ooxml/ooxml_package.h"

#include <algorithm>
#include <ctime>

#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/storage/zip_archive.h"
#include "reports/export/ooxml/ooxml_writers.h"
#include "reports/model/options/report_options.h"
#include "reports/model/template/report.h"

namespace qv::report {

namespace ooxml {

// Builds the markup fragments shared by the office packages and manages the streams that become
// one ZIP archive. A caller asks the package for a part, writes to it, frees it, and calls Pack
// last, because Pack switches the store to read access. Ordinary parts live in the transport's
// temporary store; deflated ones stay in memory, with an empty store stream marking their place.
// Pack walks the store's streams and swaps in the compressed data where a deflated part has the
// same entry name. Fragment builders insert their arguments unescaped, so these must already be
// fit for an attribute value.
String RelationshipElement(StringView id, StringView type, StringView target) {
  return u"<Relationship Id=\"" + String(id) + u"\" Type=\"" + String(type) + u"\" Target=\"" +
         String(target) + u"\"/>";
}

String OverrideElement(StringView partName, StringView contentType) {
  return u"<Override PartName=\"" + String(partName) + u"\" ContentType=\"" + String(contentType) +
         u"\"/>";
}

String DefaultElement(StringView extension, StringView contentType) {
  return u"<Default Extension=\"" + String(extension) + u"\" ContentType=\"" + String(contentType) +
         u"\"/>";
}

PictureMedia MediaOfPicture(PictureType type) {
  switch (type) {
    case PictureType::gpPNG:
      return {u"png", u"image/png"};
    case PictureType::gpBMP:
      return {u"bmp", u"image/bmp"};
    case PictureType::gpJPG:
      return {u"jpg", u"image/jpeg"};
    case PictureType::gpGIF:
      return {u"gif", u"image/gif"};
    case PictureType::gpEMF:
      return {u"emf", u"image/x-emf"};
    case PictureType::gpWMF:
      return {u"wmf", u"image/x-wmf"};
  }
  // Reached by a value that has no case above; it is labelled as PNG, so callers get a non-empty
  // extension and content type.
  return {u"png", u"image/png"};
}

String W3CDTFNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return core::U16(text);
}

void WriteCoreProperties(core::Stream& part, const Report* report) {
  String title, author, description;
  if (report) {
    ReportOptions& options = report->GetReportOptions();
    title = options.Name;
    author = options.Author;
    description = options.Description().Text();
  }
  // Taken once, so the created and modified times are identical even if the second changes while
  // the part is written.
  const String now = W3CDTFNow();
  // The writer does not own the stream; its buffered text reaches the part when it goes out of
  // scope at the end of this function.
  Writer w(&part, false);
  w.Write(kXmlDeclaration, false);
  w.Write(
      u"<cp:coreProperties "
      u"xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      u"xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
      u"xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
      u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">",
      false);
  w.Write({u"<dc:title>", EscapeOfficeText(title), u"</dc:title><dc:subject></dc:subject>",
           u"<dc:creator>", EscapeOfficeText(author),
           u"</dc:creator><cp:keywords></cp:keywords><dc:description>",
           EscapeOfficeText(description), u"</dc:description><cp:lastModifiedBy>",
           EscapeOfficeText(author), u"</cp:lastModifiedBy><cp:revision>2</cp:revision>",
           u"<dcterms:created xsi:type=\"dcterms:W3CDTF\">", now,
           u"</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">", now,
           u"</dcterms:modified></cp:coreProperties>"});
}

}  // namespace ooxml

// The store pointer is borrowed and not deleted here, so the transport must outlive the package.
OOXMLPackage::OOXMLPackage(CustomIOTransport& transport) : store_(transport.TempFilter()) {
  store_->SetFilterAccess(FilterAccess::faWrite);
  folder_ = store_->BasePath();
}

// Defined here because the header only forward-declares the deflating stream, and destroying the
// unique pointers needs the complete type.
OOXMLPackage::~OOXMLPackage() = default;

void OOXMLPackage::CreateFolders(const std::vector<String>& folders) {
  CreatePackageFolders(*store_, folders);
}

core::Stream* OOXMLPackage::GetPart(const String& path) {
  core::Stream* part = store_->GetStream(path);
  if (std::find(parts_.begin(), parts_.end(), path) == parts_.end()) parts_.push_back(path);
  return part;
}

// Ask once per path, with "/" as separator: Pack takes the first stream whose path equals the
// normalised entry name.
core::Stream* OOXMLPackage::GetDeflatedPart(const String& path) {
  // An empty stream in the store keeps the part's place among the entries.
  FreePart(GetPart(path));
  deflated_.emplace_back(path, std::make_unique<platform::storage::ZipDeflatingStream>(
                                   true, platform::storage::ZipDeflateLevel::Fast));
  return deflated_.back().second.get();
}

// Tells the two kinds of part apart by address. A deflated part is only finished, since Pack still
// needs its data; other streams go back to the store.
void OOXMLPackage::FreePart(core::Stream* part) {
  for (auto& [path, stream] : deflated_)
    if (stream.get() == part) {
      stream->Finish();
      return;
    }
  store_->FreeStream(part);
}

bool OOXMLPackage::HasPart(const String& path) const {
  return std::find(parts_.begin(), parts_.end(), path) != parts_.end();
}

void OOXMLPackage::Pack(core::Stream& output) {
  store_->SetFilterAccess(FilterAccess::faRead);
  store_->LoadClosedStreams();
  TransportStreamList streams;
  store_->CopyStreamsNames(streams);
  String root = folder_;
  if (!root.empty() && root.back() != u'/') root += u'/';
  platform::storage::ZipArchiveWriter zip(output);
  std::vector<uint8_t> data;
  for (const auto& [name, stream] : streams) {
    if (!stream) continue;
    String entry = name;
    // Compared before the separators are changed, since the root is in the store's own form: with
    // root "/tmp/p/", "/tmp/p/xl/workbook.xml" becomes "xl/workbook.xml".
    if (entry.compare(0, root.size(), root) == 0) entry.erase(0, root.size());
    std::replace(entry.begin(), entry.end(), u'\\', u'/');
    const auto deflated = std::find_if(deflated_.begin(), deflated_.end(),
                                       [&](const auto& part) { return part.first == entry; });
    if (deflated != deflated_.end()) {
      platform::storage::ZipDeflatingStream& part = *deflated->second;
      part.Finish();  // a part never freed is whole, and no block is deflating any more
      zip.AddDeflatedEntry(entry, part.Deflated(), part.Crc32(), part.UncompressedSize());
      continue;
    }
    stream->Seek(0, core::SeekOrigin::Begin);
    const int64_t size = stream->Size();
    data.resize(static_cast<size_t>(size));
    // An empty part skips the read but still gets its archive entry.
    if (size > 0) stream->ReadBuffer(data.data(), size);
    zip.AddEntry(entry, data);
  }
  zip.Close();
}

}  // namespace qv::report
