// An OpenDocument package of one document's styles, content and meta parts.
#include "spreadsheet/formats/package/ods_export_package.h"

#include <span>
#include <string>

#include "core/stream.h"
#include "core/strings.h"
#include "platform/storage/xml_writer.h"
#include "platform/storage/zip_archive.h"

namespace qv::sheet {

namespace {

// Builds an OpenDocument zip in memory from finished markup: the manifest text is made first, then
// the entries go through a zip writer into a memory stream whose bytes are returned. The part
// texts pass through as given; the media type is escaped for the manifest but stored raw in its
// own entry. The views handed to the zip writer borrow their text, so the strings behind them must
// stay alive during the calls.
std::span<const uint8_t> BytesOf(std::string_view text) {
  return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

std::string OdfExportManifest(std::string_view mediaType) {
  std::string type;
  // The value lands inside a double-quoted attribute, so quotes are escaped too; a bare one would
  // end the attribute early.
  platform::storage::AppendXmlEscaped(type, core::U16(mediaType), true);
  return std::string(kOdfXmlDeclaration) +
         "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
         "<manifest:file-entry manifest:media-type=\"" +
         type +
         "\" manifest:full-path=\"/\"/>"
         "<manifest:file-entry manifest:media-type=\"text/xml\" "
         "manifest:full-path=\"content.xml\"/>"
         "<manifest:file-entry manifest:media-type=\"text/xml\" manifest:full-path=\"styles.xml\"/>"
         "<manifest:file-entry manifest:media-type=\"text/xml\" manifest:full-path=\"meta.xml\"/>"
         "<manifest:file-entry manifest:media-type=\"text/plain\" manifest:full-path=\"mimetype\"/>"
         "<manifest:file-entry manifest:media-type=\"text/xml\" "
         "manifest:full-path=\"META-INF/manifest.xml\"/></manifest:manifest>";
}

std::vector<uint8_t> OdfExportPackage(std::string_view mediaType, std::string_view styles,
                                      std::string_view content, std::string_view meta) {
  // Kept in a named local because BytesOf gives only a view of it.
  const std::string manifest = OdfExportManifest(mediaType);
  core::MemoryStream package;
  platform::storage::ZipArchiveWriter zip(package);
  // The media type first and stored, so that it can be read at a fixed place.
  zip.AddStoredEntry(u"mimetype", BytesOf(mediaType));
  zip.AddEntry(u"META-INF/manifest.xml", BytesOf(manifest));
  zip.AddEntry(u"styles.xml", BytesOf(styles));
  zip.AddEntry(u"content.xml", BytesOf(content));
  zip.AddEntry(u"meta.xml", BytesOf(meta));
  // A zip's directory stands at the end of the archive, so the bytes are taken only after closing.
  zip.Close();
  return package.Data();
}

}  // namespace qv::sheet
