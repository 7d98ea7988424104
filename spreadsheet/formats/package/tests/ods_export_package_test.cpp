// The OpenDocument package: the media type first and stored (readers find it at a fixed
// place), the manifest naming it escaped, the three parts after it.
#include <gtest/gtest.h>

#include <string>

#include "core/strings.h"
#include "platform/storage/zip_archive.h"
#include "spreadsheet/formats/package/ods_export_package.h"

namespace qv::sheet {
namespace {

TEST(OdsExportPackageTest, MediaTypeFirstAndStoredThenManifestAndParts) {
  const std::string type = "application/vnd.oasis.opendocument.spreadsheet";
  const std::vector<uint8_t> bytes = OdfExportPackage(type, "<s/>", "<c/>", "<m/>");
  // The stored media type's name and bytes follow the first local header at offset 30.
  ASSERT_GT(bytes.size(), 38u + type.size());
  EXPECT_EQ(std::string(bytes.begin() + 30, bytes.begin() + 38), "mimetype");
  EXPECT_EQ(std::string(bytes.begin() + 38, bytes.begin() + 38 + static_cast<long>(type.size())),
            type);
  platform::storage::ZipArchiveReader zip(bytes);
  std::vector<std::string> names, data;
  for (int32_t i = 0; i < static_cast<int32_t>(zip.Entries().size()); ++i) {
    names.push_back(core::U8(zip.Entries()[static_cast<size_t>(i)].Name));
    const std::vector<uint8_t> part = zip.Extract(i);
    data.emplace_back(part.begin(), part.end());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"mimetype", "META-INF/manifest.xml", "styles.xml",
                                             "content.xml", "meta.xml"}));
  EXPECT_EQ(data[2] + data[3] + data[4], "<s/><c/><m/>");
  EXPECT_NE(data[1].find("manifest:media-type=\"" + type + "\" manifest:full-path=\"/\""),
            std::string::npos);
  EXPECT_NE(OdfExportManifest("a\"<&>").find("media-type=\"a&quot;&lt;&amp;&gt;\""),
            std::string::npos);
}

}  // namespace
}  // namespace qv::sheet
