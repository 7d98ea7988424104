// The prepared-report file and the picture cache: save, load and save give the same
// document, which xmllint accepts; partial loading leaves later pages in the file until
// they are shown; damaged files are refused and a file cannot set the report's script;
// pictures stored once with hashing (also after loading), in memory or temporary files,
// with thumbnails falling back to originals.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/graphics/graphic.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/options/report_options.h"
#include "reports/model/views/picture_view.h"
#include "reports/prepared/picture_cache.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/peers.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report::enginetest {
namespace {

const bool kFileLibraryRegistered = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

std::unique_ptr<platform::graphics::GraphicBitmap> FileBitmap(int32_t width, int32_t height) {
  auto bitmap = std::make_unique<platform::graphics::GraphicBitmap>();
  bitmap->SetSize(width, height);
  return bitmap;
}

// Five pages of rows with an outline entry per row, an anchor, a logo picture on every
// row and a report name that needs escaping.
void FileReport(EngineReport& r) {
  (void)kFileLibraryRegistered;
  r.report->GetReportOptions().Name = u"Sales \"Q1\" & <Q2>";
  auto* header = r.AddBand<PageHeader>(u"PH", 0, 20);
  r.AddText(header, u"PageNo", u"Page [Page#]");
  auto* md = r.AddBand<MasterData>(u"MD", 40, 50);
  md->SetRowCount(100);
  md->OutlineText = u"'Row ' + IntToStr(<Line>)";
  r.AddText(md, u"Row", u"[Line]");
  auto* logo = new PictureView(md);
  logo->SetName(u"Logo");
  logo->SetBounds(200, 0, 40, 40);
  logo->GetPicture().TakeGraphic(FileBitmap(12, 8));
}

std::string FileBytes(PreviewPages& pages) {
  core::MemoryStream stream;
  pages.SaveToStream(stream);
  return std::string(stream.Data().begin(), stream.Data().end());
}

TEST(PreparedFileTest, SaveLoadSaveAndPartialLoading) {
  EngineReport r;
  FileReport(r);
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
  ASSERT_GE(r.Pages().Count(), 5);
  const std::string first = FileBytes(r.Pages());
  if (const char* keep = std::getenv("QV_KEEP_PREPARED_FIXTURE"))  // fuzz seeds
    core::WriteFileAtomic(core::U16(keep), first);

  EngineReport loaded;
  core::MemoryStream in(std::vector<uint8_t>(first.begin(), first.end()));
  loaded.Pages().LoadFromStream(in, false);
  EXPECT_EQ(loaded.report->GetReportOptions().Name, u"Sales \"Q1\" & <Q2>");
  EXPECT_EQ(FileBytes(loaded.Pages()), first);
  ASSERT_EQ(loaded.Pages().Count(), r.Pages().Count());
  for (int32_t p : {0, 4}) {
    EXPECT_EQ(loaded.Names(p), r.Names(p)) << p;
    EXPECT_EQ(loaded.Texts(p, u"MD"), r.Texts(p, u"MD")) << p;
  }
  // The logo, kept once with its source object, comes back on every row.
  auto* logo = dynamic_cast<PictureView*>(loaded.Pages().GetPage(3)->FindObject(u"Logo"));
  ASSERT_NE(logo, nullptr);
  ASSERT_NE(logo->GetPicture().GetGraphic(), nullptr);
  EXPECT_EQ(logo->GetPicture().GetGraphic()->Width(), 12);

  // Partial loading: pages from the third on stay in the stream until shown.
  core::MemoryStream backing(std::vector<uint8_t>(first.begin(), first.end()));
  EngineReport partial;
  partial.Pages().LoadFromStream(backing, true);
  foundation::XMLItem& items = partial.Pages().PagesItem();
  EXPECT_TRUE(items.GetItems(1)->Loaded());
  for (int32_t p = 2; p < items.Count(); ++p) EXPECT_FALSE(items.GetItems(p)->Loaded()) << p;
  EXPECT_EQ(partial.Texts(4, u"MD"), r.Texts(4, u"MD"));
  EXPECT_TRUE(items.GetItems(4)->Loaded());
  EXPECT_FALSE(items.GetItems(3)->Loaded());
  EXPECT_EQ(FileBytes(partial.Pages()), first);

  // The file on disk is well-formed XML.
  if (test::FindProgram("xmllint").empty()) QV_PEER_MISSING() << "xmllint is not installed";
  test::TempDir dir;
  r.Pages().SaveToFile(dir.File(u"sales.zrp"));
  std::string output;
  EXPECT_EQ(test::RunProgram({"xmllint", "--noout", core::U8(dir.File(u"sales.zrp"))}, output), 0)
      << output;
  EngineReport fromFile;
  EXPECT_TRUE(fromFile.Pages().LoadFromFile(dir.File(u"sales.zrp"), false));
  EXPECT_EQ(fromFile.Pages().Count(), r.Pages().Count());
  EXPECT_FALSE(fromFile.Pages().LoadFromFile(dir.File(u"missing.zrp"), false));
  EXPECT_EQ(fromFile.Pages().Count(), r.Pages().Count());  // left as it was
}

TEST(PreparedFileTest, DamagedFilesAndReportSettings) {
  EngineReport r;
  FileReport(r);
  ASSERT_TRUE(r.Prepare());
  r.Pages().AddGraphic(FileBitmap(5, 5).get());  // a picture in the cache
  const std::string good = FileBytes(r.Pages());
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  struct Case {
    const char* What;
    std::string Text;
  } damaged[] = {
      {"a page of a source page the file lacks", replaced("<page0", "<page7")},
      {"a dictionary entry of a missing source page", replaced("name=\"Page0.", "name=\"Page3.")},
      {"a dictionary entry without a page", replaced("name=\"Page0.", "name=\"Px.")},
      {"broken picture bytes", replaced("stream=\"", "stream=\"ZZ")},
  };
  for (const Case& c : damaged) {
    EngineReport loaded;
    core::MemoryStream in(std::vector<uint8_t>(c.Text.begin(), c.Text.end()));
    EXPECT_THROW(loaded.Pages().LoadFromStream(in, false), foundation::InvalidXMLException)
        << c.What;
  }
  // The "report" element sets the four settings only: never the script or an event.
  const std::string hostile =
      replaced("DotMatrixReport=",
               "ScriptText.Text=\"begin Halt end.\" OnStartReport=\"Evil\" DotMatrixReport=");
  EngineReport loaded;
  const core::String script = loaded.report->ScriptText().Text();
  core::MemoryStream in(std::vector<uint8_t>(hostile.begin(), hostile.end()));
  loaded.Pages().LoadFromStream(in, false);
  EXPECT_EQ(loaded.report->ScriptText().Text(), script);
  EXPECT_TRUE(loaded.report->OnStartReport.empty());
  EXPECT_EQ(loaded.report->GetReportOptions().Name, u"Sales \"Q1\" & <Q2>");
}

TEST(PictureCacheTest, DuplicatesFilesThumbnailsAndHistory) {
  for (const bool hashing : {true, false}) {
    PictureCache cache;
    cache.Options().SetCalculateHash(hashing);
    auto a = FileBitmap(10, 10), b = FileBitmap(20, 10);
    EXPECT_EQ(cache.AddPicture(a.get()), 1);
    EXPECT_EQ(cache.AddPicture(b.get()), 2);
    EXPECT_EQ(cache.AddPicture(a.get()), hashing ? 1 : 3);
    platform::graphics::GraphicBitmap empty;
    EXPECT_EQ(cache.AddPicture(&empty), 0);
    EXPECT_EQ(cache.AddPicture(nullptr), 0);
    EXPECT_EQ(cache.GetPictureHashByIndex(0).size(), hashing ? 32u : 2u);
    EXPECT_EQ(cache.GetPictureHashByIndex(9), u"-1");

    // After loading, a picture added twice keeps one index of its own: the hash list
    // starts empty, so it must not answer another picture's position.
    foundation::XMLItem root;
    cache.SaveToXML(root);
    PictureCache loaded;
    loaded.Options().SetCalculateHash(hashing);
    loaded.LoadFromXML(root);
    ASSERT_EQ(loaded.Count(), cache.Count());
    auto c = FileBitmap(30, 5);
    const int32_t index = loaded.AddPicture(c.get());
    EXPECT_EQ(index, cache.Count() + 1);
    EXPECT_EQ(loaded.AddPicture(c.get()), hashing ? index : index + 1);
    std::unique_ptr<platform::graphics::Graphic> back = loaded.GetGraphic(index);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width(), 30);
    EXPECT_EQ(loaded.GetGraphic(2)->Width(), 20);
  }

  // Shared decoded pictures, and a thumbnail that does not exist.
  PictureCache cache;
  auto logo = FileBitmap(16, 16);
  const int32_t index = cache.AddPicture(logo.get());
  EXPECT_EQ(cache.GetCachedBitmap(CachedGraphicType::cgOriginal, 0), nullptr);
  std::shared_ptr<ICachedGraphic> thumb =
      cache.GetCachedBitmap(CachedGraphicType::cgThumbnail, index);
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->CacheType(), CachedGraphicType::cgThumbnail);  // the original stands in
  EXPECT_EQ(thumb->GetDisplayGraphic()->Width(), 16);
  std::shared_ptr<ICachedGraphic> first =
      cache.GetCachedBitmap(CachedGraphicType::cgOriginal, index);
  EXPECT_EQ(first, thumb);  // one decoded picture while it is held

  // History counts what a clearing removed unless it is cleared too.
  cache.Clear(false);
  EXPECT_EQ(cache.HistoryCount(), 1);
  EXPECT_NE(first->GetOriginalGraphic(), nullptr);  // held pictures outlive the clearing
  cache.Clear(true);
  EXPECT_EQ(cache.HistoryCount(), 0);

  // A file-cached store keeps its pictures in "rfPic" files and deletes them on Clear.
  test::TempDir dir;
  PictureCache files;
  files.SetTempDir(dir.Path());
  files.SetUseFileCache(true);
  for (int32_t i = 1; i <= 3; ++i) files.AddPicture(FileBitmap(i * 7, 9).get());
  ASSERT_EQ(files.Originals().TempFiles().size(), 1u);
  const core::String name = files.Originals().TempFiles()[0];
  EXPECT_EQ(core::ExtractFileName(name).substr(0, 5), u"rfPic");
  EXPECT_TRUE(core::FileExists(name));
  EXPECT_EQ(files.GetGraphic(3)->Width(), 21);
  files.Clear();
  EXPECT_FALSE(core::FileExists(name));

  // Thumbnails built at preparation, reduced and restored to the original size record.
  PictureCache thumbs;
  thumbs.Options().SetCachedImagesBuildType(ThumbnailBuildType::tbtAtPrepare);
  thumbs.Options().ThumbnailQualityReducer().SetReducePercent(50);
  const int32_t big = thumbs.AddPicture(FileBitmap(200, 100).get());
  std::shared_ptr<ICachedGraphic> small =
      thumbs.GetCachedBitmap(CachedGraphicType::cgThumbnail, big);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->GetDisplayGraphic()->Width(), 100);
  int32_t w = 0, h = 0;
  thumbs.Thumbnails().GetOriginalSize(big, w, h);
  EXPECT_EQ(w, 200);
  foundation::XMLItem root;
  thumbs.SaveToXML(root);
  EXPECT_NE(root.FindItem(u"thumbnailcache"), nullptr);
}

}  // namespace
}  // namespace qv::report::enginetest
