// The export filter base: the settings helper with its older names, file names of slave
// exports and bare names, the dialog options, the program-wide list and the transport
// set up from a filter, and the run over prepared pages.
#include <gtest/gtest.h>

#include "core/file_utils.h"
#include "platform/components/type_info.h"
#include "reports/foundation/text_functions.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/export_filter.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/model/tests/report_fakes.h"
#include "reports/model/views/view.h"
#include "reports/model/views/memo_view.h"

namespace qv::report {
namespace {

// An export with a few settings of the kinds the helper writes.
class SettingsExport : public CustomExportFilter {
 public:
  // NoRegister keeps the instance out of the program-wide ExportFilters() list, so stack filters
  // made this way leave its size alone.
  explicit SettingsExport(bool text = false) : CustomExportFilter(NoRegister{}), text_(text) {}
  // This form registers: even with a null owner the filter stays in ExportFilters() from
  // construction until it is destroyed.
  SettingsExport(platform::components::Component* owner, bool text)
      : CustomExportFilter(owner), text_(text) {}
  static const platform::components::ClassInfo& StaticClassInfo() {
    using E = SettingsExport;
    // Built once, on the first call, and chained to the base class's info, which is how inherited
    // settings such as ShowProgress are also found by name. ExportPageBreaks and PageBreaks are
    // both published so a test can tell which of them the helper picked.
    static const platform::components::ClassInfo info(
        u"TSettingsExport", &CustomExportFilter::StaticClassInfo(),
        platform::components::PropertyTable<E>()
            .Integer(
                u"PictureType", [](const E& e) { return e.PictureType; },
                [](E& e, int32_t v) { e.PictureType = v; })
            .Boolean(
                u"ExportPageBreaks", [](const E& e) { return e.ExportPageBreaks; },
                [](E& e, bool v) { e.ExportPageBreaks = v; })
            .Boolean(
                u"PageBreaks", [](const E& e) { return e.PageBreaks; },
                [](E& e, bool v) { e.PageBreaks = v; })
            .Integer(
                u"JpegQuality", [](const E& e) { return e.JpegQuality; },
                [](E& e, int32_t v) { e.JpegQuality = v; })
            .String(
                u"Title", [](const E& e) { return e.Title; },
                [](E& e, const String& v) { e.Title = v; })
            .Take());
    return info;
  }
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // The extension comes without its dot; the base adds it, so "tst" becomes ".tst" in
  // DefaultExt(). The type also decides where the older PageBreaks setting lands.
  String GetExportType(ExportType) const override { return text_ ? u"txt" : u"tst"; }
  void ExportObject(Component*) override {}

  // Starts at -1, a value no case expects, because 0 already stands for png.
  int32_t PictureType = -1;
  bool ExportPageBreaks = false;
  bool PageBreaks = false;
  int32_t JpegQuality = 0;
  String Title;

 private:
  bool text_;
};

TEST(ExportFilterTest, SettingsByNameWithOlderNames) {
  struct Case {
    const char16_t* Name;
    const char16_t* Type;
    const char16_t* Value;
    int32_t Picture;
  };
  // Names, type words and format words match in either case. A format word turns into its number,
  // as "JPEG" gives 2, while the last row uses the property's own name with a plain number.
  const Case cases[] = {{u"PicsFormat", u"Number", u"JPEG", 2},
                        {u"picsformat", u"number", u"png", 0},
                        {u"PICSFORMAT", u"number", u"emf", 4},
                        {u"picsformat", u"number", u"tiff", 5},
                        {u"picturetype", u"number", u"3", 3}};
  for (const Case& c : cases) {
    // A fresh filter for each row: if the helper ignored the png row, PictureType would stay -1
    // and not pass as 0.
    SettingsExport e;
    e.GetRTTIHelper().SetProp(c.Name, c.Type, c.Value);
    EXPECT_EQ(e.PictureType, c.Picture) << core::U8(c.Value);
  }
  // For a "tst" filter the name PageBreaks is redirected to ExportPageBreaks, although the class
  // has a PageBreaks property too. For the "txt" filter below it reaches PageBreaks itself.
  SettingsExport other;
  other.GetRTTIHelper().SetProp(u"PageBreaks", u"bool", u"Yes");
  EXPECT_TRUE(other.ExportPageBreaks);
  EXPECT_FALSE(other.PageBreaks);
  SettingsExport text(true);
  text.GetRTTIHelper().SetProp(u"pagebreaks", u"bool", u"yes");
  EXPECT_TRUE(text.PageBreaks);
  EXPECT_FALSE(text.ExportPageBreaks);

  SettingsExport e;
  CustomRTTIExportHelper& helper = e.GetRTTIHelper();
  // Quality is an older name that ends up in JpegQuality.
  helper.SetProp(u"Quality", u"number", u"80");
  EXPECT_EQ(e.JpegQuality, 80);
  helper.SetProp(u"Title", u"string", u"Sales /Q1");
  EXPECT_EQ(e.Title, u"Sales /Q1");  // texts keep their case
  helper.SetProp(u"ShowProgress", u"bool", u"no");
  EXPECT_FALSE(e.ShowProgress);
  helper.SetProp(u"Unknown", u"number", u"1");  // ignored
  // The type has to fit the property: "float" does not match an integer one, so the earlier 80
  // survives instead of becoming 1.
  helper.SetProp(u"JpegQuality", u"float", u"1");
  EXPECT_EQ(e.JpegQuality, 80);
  EXPECT_EQ(helper.GetPropStr(u"JPEGQUALITY"), u"80");
  EXPECT_TRUE(helper.GetPropBool(u"UseFileCache"));
  EXPECT_FALSE(helper.GetPropBool(u"ShowProgress"));
}

TEST(ExportFilterTest, FileNamesDialogOptionsAndTheList) {
  Report report;
  report.SetFileName(u"/data/reports/sales.zrt");
  SettingsExport slave;
  slave.SetReport(&report);
  // A slave export gets no file name here; it is derived from the report's, so
  // /data/reports/sales.zrt becomes sales.tst in the temporary folder, and the default transport's
  // base path follows it.
  slave.SlaveExport = true;
  ASSERT_TRUE(slave.DoStart());
  EXPECT_EQ(slave.FileName(),
            core::IncludeTrailingPathDelimiter(foundation::GetTempPath()) + u"sales.tst");
  EXPECT_EQ(slave.DefaultIOTransport().BasePath(), core::ExtractFilePath(slave.FileName()));

  SettingsExport bare;
  // DefaultPath has no trailing delimiter; one is put in when it is joined to a name without a
  // folder.
  bare.DefaultPath = u"/out";
  bare.SetFileName(u"a.tst");
  bare.DoStart();
  EXPECT_EQ(bare.FileName(), u"/out/a.tst");

  SettingsExport dialogs;
  EXPECT_TRUE(dialogs.ShowDialog());
  dialogs.SetShowDialog(false);
  EXPECT_TRUE(dialogs.ShowDialogOptions().Empty());
  dialogs.SetShowDialog(true);
  EXPECT_TRUE(dialogs.ShowDialogOptions().Has(ExportDialogOption::doShowExportSettings));
  EXPECT_TRUE(dialogs.ShowDialogOptions().Has(ExportDialogOption::doShowSaveDialog));
  // ShowDialog() answers for the settings dialog alone: with just the save dialog left in the set
  // it returns false, though the set is not empty.
  dialogs.SetShowDialogOptions({ExportDialogOption::doShowSaveDialog});
  EXPECT_FALSE(dialogs.ShowDialog());
  EXPECT_EQ(dialogs.DefaultExt(), u".tst");

  // Compared relative to the current size, since the list is shared by the whole program and may
  // already hold other filters.
  const size_t before = ExportFilters().size();
  {
    // The inner scope ends this filter's life before the last size check, which shows that
    // destruction takes it off the list.
    SettingsExport listed(nullptr, false);
    EXPECT_EQ(ExportFilters().size(), before + 1);
    EXPECT_TRUE(listed.Registered());
  }
  EXPECT_EQ(ExportFilters().size(), before);
  EXPECT_FALSE(dialogs.Registered());

  // A transport takes its settings from the filter.
  SettingsExport source;
  source.SetReport(&report);
  source.SetFileName(u"/out/x/sales.tst");
  source.OverwritePrompt = true;
  std::unique_ptr<IOTransportFile> transport = IOTransportFile::CreateNoRegister();
  // Reads the filter's values at this moment, so the report, file name and prompt flag are set
  // first. The base path is the folder part of the name with its delimiter kept.
  transport->InitFromExport(source);
  EXPECT_EQ(transport->FileName(), u"/out/x/sales.tst");
  EXPECT_EQ(transport->BasePath(), u"/out/x/");
  EXPECT_EQ(transport->DefaultExt(), u".tst");
  EXPECT_TRUE(transport->OverwritePrompt());
  EXPECT_EQ(transport->Report(), &report);
  EXPECT_EQ(transport->FilterAccess(), FilterAccess::faWrite);
}

// Prepared pages of report pages with named objects, exported in the base's order.
class ExportRunPages : public fakes::FakePreviewPages {
 public:
  // Names count pages from 1 and objects from 0, so p = 1 and i = 0 give "P2O0". That makes a
  // logged name show which page it came from.
  explicit ExportRunPages(report::Report* report) : FakePreviewPages(report) {
    for (int p = 0; p < 3; ++p) {
      auto page = std::make_unique<ReportPage>(nullptr);
      for (int i = 0; i < 2; ++i)
        (new MemoView(page.get()))
            ->SetName(u"P" + core::IntToStr(p + 1) + u"O" + core::IntToStr(i));
      pages_.push_back(std::move(page));
    }
  }
  int32_t Count() override { return static_cast<int32_t>(pages_.size()); }
  // Lends a raw pointer; the page stays owned by pages_ and is valid as long as this object lives.
  ReportPage* GetPage(int32_t index) override { return pages_[static_cast<size_t>(index)].get(); }
  // Hands over to the shared page loop, so the tests run the real export order against these
  // in-memory pages.
  bool Export(CustomExportFilter& filter) override { return ExportPreparedPages(*this, filter); }

 private:
  std::vector<std::unique_ptr<ReportPage>> pages_;
};

// Records the calls the pages make.
class RecordingExport : public SettingsExport {
 public:
  // Logs before answering, so a refused start still leaves its entry.
  bool Start() override {
    Log.push_back(u"start");
    return StartResult;
  }
  void StartPage(ReportPage*, int32_t index) override {
    Log.push_back(u"page " + core::IntToStr(index));
  }
  void ExportObject(Component* c) override { Log.push_back(c->Name()); }
  void FinishPage(ReportPage*, int32_t) override { Log.push_back(u"end page"); }
  void Finish() override { Log.push_back(u"finish"); }
  void ClearResources() override { Log.push_back(u"clear"); }
  std::vector<String> Log;
  bool StartResult = true;
};

TEST(ExportFilterTest, PreparedPagesExportInTheBaseOrder) {
  Report report;
  ExportRunPages pages(&report);
  RecordingExport e;
  e.SetShowDialog(false);
  int before = 0;
  e.OnBeforeExport = [&](CustomExportFilter&) { ++before; };
  // PageNumbers counts from 1 while StartPage receives an index from 0, hence "page 1" and "page
  // 2" in the expected log.
  e.PageNumbers = u"2-3";
  EXPECT_TRUE(pages.Export(e));
  const std::vector<String> expected = {u"start",    u"page 1", u"P2O0", u"P2O1",
                                        u"end page", u"page 2", u"P3O0", u"P3O1",
                                        u"end page", u"finish", u"clear"};
  EXPECT_EQ(e.Log, expected);
  // The event fires once per run, not per page: two pages were exported here.
  EXPECT_EQ(before, 1);
  EXPECT_EQ(e.Report(), &report);
  EXPECT_GT(e.CreationTime, 0);

  RecordingExport current;
  current.SetShowDialog(false);
  // CurPage makes the run replace PageNumbers with the preview's current page, counted from 1:
  // CurPreviewPage 0 becomes "1".
  current.CurPage = true;
  pages.CurPreviewPage = 0;
  pages.Export(current);
  EXPECT_EQ(current.PageNumbers, u"1");
  EXPECT_EQ(current.Log.size(), 7u);  // start, one page of two objects, finish, clear

  RecordingExport refused;
  refused.SetShowDialog(false);
  // When Start refuses, no page is visited and Finish is skipped, but ClearResources is still
  // called, so a filter can release there what Start had already acquired.
  refused.StartResult = false;
  EXPECT_FALSE(pages.Export(refused));
  EXPECT_EQ(refused.Log, (std::vector<String>{u"start", u"clear"}));
}

}  // namespace
}  // namespace qv::report
