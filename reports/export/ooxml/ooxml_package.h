// The skeleton of an Office Open XML package as the report exports write it: the parts
// are streams of the temporary store of the filter's transport, below one package
// folder; the content types, relationships and core properties follow the package
// conventions; Finish packs every stream of the store into one ZIP archive.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "reports/export/common/export_pictures.h"
#include "reports/model/template/io_transports.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::storage {
class ZipDeflatingStream;
}

namespace qv::report {

class Report;

namespace ooxml {

inline constexpr char16_t kXmlDeclaration[] =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
inline constexpr char16_t kContentTypesNamespace[] =
    u"http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr char16_t kRelationshipsNamespace[] =
    u"http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr char16_t kRelationshipsContentType[] =
    u"application/vnd.openxmlformats-package.relationships+xml";
inline constexpr char16_t kCorePropertiesContentType[] =
    u"application/vnd.openxmlformats-package.core-properties+xml";
inline constexpr char16_t kOfficeDocumentRelationships[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Relationship types by role.
inline constexpr char16_t kOfficeDocumentType[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr char16_t kCorePropertiesType[] =
    u"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
inline constexpr char16_t kStylesType[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr char16_t kSharedStringsType[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
inline constexpr char16_t kWorksheetType[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr char16_t kDrawingType[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
inline constexpr char16_t kImageType[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// "<Relationship Id=".." Type=".." Target=".."/>".
String RelationshipElement(StringView id, StringView type, StringView target);
// "<Override PartName=".." ContentType=".."/>"; the part name starts with "/".
String OverrideElement(StringView partName, StringView contentType);
// "<Default Extension=".." ContentType=".."/>".
String DefaultElement(StringView extension, StringView contentType);

// The file extension and content type of pictures stored in a type: png, jpg, bmp, gif,
// emf and wmf with their image types, so the bytes and their label agree.
struct PictureMedia {
  String Extension;
  String ContentType;
};
PictureMedia MediaOfPicture(PictureType type);

// The current time in UTC as "YYYY-MM-DDThh:mm:ssZ".
String W3CDTFNow();
// The part "docProps/core.xml": title, creator, description and last editor from the
// report's options (escaped), revision 2, created and modified now.
void WriteCoreProperties(core::Stream& part, const Report* report);

}  // namespace ooxml

// The temporary store of one package.
class OOXMLPackage {
 public:
  // The store is the transport's temporary store; the package folder its base path.
  explicit OOXMLPackage(CustomIOTransport& transport);
  ~OOXMLPackage();
  CustomIOTransport& Store() const { return *store_; }
  const String& Folder() const { return folder_; }
  // Each folder below the package folder, in order.
  void CreateFolders(const std::vector<String>& folders);
  // The stream of a part by its path below the package folder ("xl/workbook.xml").
  core::Stream* GetPart(const String& path);
  // A part deflated as it is written and kept compressed until Pack (its store stream
  // stays empty), for parts too large to hold as they stand: at the fast level, so that the
  // worker keeps up with the writer.
  core::Stream* GetDeflatedPart(const String& path);
  // Writes the part out and releases it.
  void FreePart(core::Stream* part);
  // True when the part was written in this package already.
  bool HasPart(const String& path) const;
  // Every stream of the store as one archive entry (named by its path below the package
  // folder with "/"), at the output's position.
  void Pack(core::Stream& output);

 private:
  CustomIOTransport* store_;
  String folder_;
  std::vector<String> parts_;
  std::vector<std::pair<String, std::unique_ptr<platform::storage::ZipDeflatingStream>>> deflated_;
};

}  // namespace qv::report
