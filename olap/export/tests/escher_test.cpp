// The drawing records of a workbook with pictures: shape and drawing ids, a picture added
// twice stored once with two references, ascending property ids, and a workbook with one
// picture that LibreOffice opens with its image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "olap/export/biff_records.h"
#include "olap/export/biff_workbook.h"
#include "olap/export/escher.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/zip_archive.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::olap {
namespace {

// A 4 by 4 red PNG.
const std::vector<uint8_t> kRedPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x02, 0x00, 0x00, 0x00, 0x26,
    0x93, 0x09, 0x29, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0x00, 0x47, 0x0c, 0xc4, 0x71, 0x00, 0xae, 0x93, 0x0f, 0xf1, 0xd0, 0x5f, 0x23,
    0x9e, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
}

TEST(OlapEscher, IdsStoreAndProperties) {
  EscherStorage store;
  EXPECT_TRUE(store.Empty());
  EscherGroup& g = store.AddGroup();
  EXPECT_EQ(g.Add().Id, 1025);
  EXPECT_EQ(g.Add().Id, 1026);
  EXPECT_EQ(store.AddBitmap(EscherStorage::kPNG, kRedPng), 0);
  EXPECT_EQ(store.AddBitmap(EscherStorage::kPNG, kRedPng), 0);
  EXPECT_EQ(store.ImageCount(), 1);
  EXPECT_EQ(store.RefCount(0), 2);
  const std::vector<uint8_t> dgg = store.Bytes();
  // The container, then FDGG: the largest shape id with one drawing is 2049.
  EXPECT_EQ(dgg[2] | dgg[3] << 8, 0xF000);
  EXPECT_EQ(dgg[10] | dgg[11] << 8, 0xF006);
  EXPECT_EQ(Le32(dgg, 16), 2049u);
  EXPECT_EQ(Le32(dgg, 24), 3u);  // saved shapes: two and the group shape
  // The picture store holds one FBSE (instance 1) referenced twice.
  const size_t bstore = 8 + 8 + Le32(dgg, 12);
  EXPECT_EQ(dgg[bstore + 2] | dgg[bstore + 3] << 8, 0xF001);
  EXPECT_EQ((dgg[bstore] | dgg[bstore + 1] << 8) >> 4, 1);
  const size_t fbse = bstore + 8;
  EXPECT_EQ(dgg[fbse + 2] | dgg[fbse + 3] << 8, 0xF007);
  EXPECT_EQ(Le32(dgg, fbse + 8 + 24), 2u);
  // Properties in ascending order: 0x00BF, 0x0181, 0x01C0.
  const size_t fopt = fbse + 8 + Le32(dgg, fbse + 4);
  EXPECT_EQ(dgg[fopt + 2] | dgg[fopt + 3] << 8, 0xF00B);
  EXPECT_EQ(dgg[fopt + 8] | dgg[fopt + 9] << 8, 0x00BF);
  EXPECT_EQ(dgg[fopt + 14] | dgg[fopt + 15] << 8, 0x0181);
  EXPECT_EQ(dgg[fopt + 20] | dgg[fopt + 21] << 8, 0x01C0);
  // The sheet's drawing: FDG with three shapes, the last 1026; the group shape 1024.
  const std::vector<uint8_t> dg = g.Bytes();
  EXPECT_EQ(dg[10] | dg[11] << 8, 0xF008);
  EXPECT_EQ(Le32(dg, 16), 3u);
  EXPECT_EQ(Le32(dg, 20), 1026u);
  EscherStorage none;
  none.AddGroup();
  const std::vector<uint8_t> empty = none.Bytes();
  const size_t emptyStore = 8 + 8 + Le32(empty, 12);
  EXPECT_EQ((empty[emptyStore] | empty[emptyStore + 1] << 8) >> 4, 0);
  EXPECT_EQ(Le32(empty, emptyStore + 4), 0u);
}

TEST(OlapEscher, WorkbookWithAPictureOpensInLibreOffice) {
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  BiffWorkbook wb;
  BiffSheet& sheet = wb.AddSheet(u"Pictures");
  sheet.AddText(0, 0, 15, wb.AddString(u"A picture below"));
  EscherShape& shape = sheet.AddDrawing();
  shape.Image = wb.AddBitmap(EscherStorage::kPNG, kRedPng);
  shape.Pos = {1, 1, 3, 6, 0, 0, 0, 0};
  BiffStream s;
  wb.Flush(s);
  platform::storage::CompoundFileWriter file;
  file.AddStream(file.Root(), u"Workbook", s.TakeBytes());
  test::TempDir dir;
  {
    core::FileStream out(dir.File(u"model.xls"), core::FileMode::Create);
    file.Save(out);
  }
  std::string output;
  ASSERT_EQ(
      test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                        "--headless", "--convert-to", "ods", "--outdir", core::U8(dir.Path()),
                        core::U8(dir.File(u"model.xls"))},
                       output),
      0)
      << output;
  core::FileStream ods(dir.File(u"model.ods"), core::FileMode::OpenRead);
  platform::storage::ZipArchiveReader zip(ods.ReadToEnd());
  int images = 0;
  for (const platform::storage::ZipEntryInfo& e : zip.Entries())
    if (e.Name.rfind(u"Pictures/", 0) == 0) ++images;
  EXPECT_EQ(images, 1) << output;
}

}  // namespace
}  // namespace qv::olap
