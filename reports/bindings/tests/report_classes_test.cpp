// Report scripts reaching the report model: constants and date functions, memo text in
// a character set's code page, pictures from streams, the report's own actions, the
// engine's anchors and pages, watermarks and the fill casts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/date_time.h"
#include "core/stream.h"
#include "platform/components/object.h"
#include "platform/imaging/image_codecs.h"
#include "reports/bindings/report_classes.h"
#include "reports/bindings/tests/bindings_fixture.h"
#include "reports/foundation/text_functions.h"
#include "reports/foundation/variant_rules.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/template/report.h"
#include "reports/model/template/variables.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/picture_view.h"
#include "reports/model/views/shapes.h"
#include "reports/prepared/preview_pages.h"
#include "reports/script/library/base_classes.h"
#include "reports/script/script.h"

namespace qv::report::bindings {
namespace {

namespace fd = foundation;
using core::Variant;

// Checks the core report model as scripts see it, from constants and dates to memos, pictures,
// prepared pages and styles. Each test builds its own local report, names the objects it needs and
// runs a script on it; objects without a name in the report are given to the script with AddObject
// or AddVariable before the run. Results are checked twice where possible, through the script's
// variable r and through the C++ object. This first test runs no script and looks the constants up
// directly, comparing their type as well as their value.
TEST_F(BindingsFixture, ConstantsKeepTheirKinds) {
  Report report;
  script::Script& s = report.GetScript();
  EXPECT_EQ(s.Find(u"rf1in")->GetValue().Type(), core::VariantType::Integer);
  EXPECT_EQ(s.Find(u"rf1in")->GetValue().AsInteger(), 96);
  EXPECT_EQ(s.Find(u"rf1cm")->GetValue().Type(), core::VariantType::Double);
  // A centimetre at 96 units per inch is 96 / 2.54, which is 37.7953 to four decimals, so the
  // constant must stay a Double.
  EXPECT_DOUBLE_EQ(s.Find(u"rf1cm")->GetValue().AsDouble(), 37.7953);
  EXPECT_EQ(s.Find(u"rf1CharY")->GetValue().AsInteger(), 17);
  EXPECT_EQ(s.Find(u"clTransparent")->GetValue().AsInteger(), 0x1FFFFFFF);
  // Enumerations count from 0, sets by bits.
  EXPECT_EQ(s.Find(u"baClient")->GetValue().AsInteger(), 6);
  // The fourth member of its set: 1 << 3 is 8.
  EXPECT_EQ(s.Find(u"ftBottom")->GetValue().AsInteger(), 8);
  EXPECT_EQ(s.Find(u"pbWatermarks")->GetValue().AsInteger(), 1 << 19);
}

// Takes dates apart again after EncodeDate, each part on its own.
TEST_F(BindingsFixture, DateFunctions) {
  struct Case {
    const char* Source;
    int32_t Expected;
  };
  // The days sit at edges: the last of a month, the last of a year, where a slip of one day would
  // change the result, and a year of fewer than four digits.
  const Case cases[] = {
      {"r := DayOf(EncodeDate(2024, 1, 31));", 31},
      {"r := MonthOf(EncodeDate(2024, 1, 31));", 1},
      {"r := YearOf(EncodeDate(999, 6, 1));", 999},
      {"r := YearOf(EncodeDate(2024, 12, 31));", 2024},
  };
  for (const Case& c : cases) {
    // A new report for each case, so no variable or compiled script carries over.
    Report report;
    const Outcome out =
        RunReportScript(report, std::string("var r: Variant; begin ") + c.Source + " end.");
    ASSERT_TRUE(out.Error.empty()) << c.Source << ": " << out.Error;
    EXPECT_EQ(fd::VarToInt64(out.R), c.Expected) << c.Source;
  }
}

// Assigns the same three bytes to two memos that differ only in character set.
TEST_F(BindingsFixture, MemoTextTakesByteTextInTheFontsCodePage) {
  Report report;
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  auto* memo = new MemoView(page);
  memo->SetName(u"Memo1");
  auto* latin = new MemoView(page);
  latin->SetName(u"Memo2");
  memo->Font().SetCharset(204);  // Cyrillic: code page 1251
  // Added to the script before it is compiled, so the source can use Raw without declaring it. In
  // code page 1251 the bytes CF, F0 and E8 are the letters U+041F, U+0440 and U+0438.
  report.GetScript().AddVariable(u"Raw", u"Variant", Variant::FromByteString("\xCF\xF0\xE8"));
  const Outcome out = RunReportScript(report,
                                      "begin Memo1.Text := Raw; Memo2.Text := Raw; "
                                      "Memo2.Lines.Add('two') end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  EXPECT_EQ(memo->GetText(), u"\u041F\u0440\u0438\r\n");
  // The default character set takes the value's own text.
  EXPECT_EQ(latin->Memo().Count(), 2);
  EXPECT_EQ(latin->Memo().Get(1), u"two");
}

// The font and frame an object holds are a TFont and a frame to scripts.
TEST_F(BindingsFixture, ScriptsSetTheFontAndFrameOfObjects) {
  Report report;
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  auto* memo = new MemoView(page);
  memo->SetName(u"Memo1");
  auto* band = new ReportTitle(page);
  band->SetName(u"Title1");
  // The picture and the shape sit in the band, not directly on the page, yet the script addresses
  // them by bare name like the others.
  auto* picture = new PictureView(band);
  picture->SetName(u"Picture1");
  auto* shape = new ShapeView(band);
  shape->SetName(u"Shape1");
  // Within each property the numbers differ from object to object, so a setting that landed on the
  // wrong object would show up below.
  const Outcome out = RunReportScript(report,
                                      "begin Memo1.Font.Color := 255; Memo1.Font.Size := 14;"
                                      " Memo1.Frame.Width := 3; Title1.Font.Size := 9;"
                                      " Title1.Frame.Width := 2; Picture1.Frame.Width := 4;"
                                      " Shape1.Frame.Width := 5; Page1.Font.Size := 11 end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  EXPECT_EQ(memo->Font().Color(), 255u);
  EXPECT_EQ(memo->Font().Size(), 14);
  EXPECT_EQ(memo->GetFrame().Width(), 3);
  EXPECT_EQ(band->Font().Size(), 9);
  EXPECT_EQ(band->GetFrame().Width(), 2);
  EXPECT_EQ(picture->GetFrame().Width(), 4);
  EXPECT_EQ(shape->GetFrame().Width(), 5);
  EXPECT_EQ(page->Font().Size(), 11);
}

// Loading has to rewind the stream by itself, whatever its position is when the script passes it.
TEST_F(BindingsFixture, PictureLoadsFromTheStreamsStart) {
  Report report;
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  auto* picture = new PictureView(page);
  picture->SetName(u"Picture1");
  // A 3 by 2 image, so the width differs from the height and a swap would be noticed.
  const std::vector<uint8_t> png = platform::imaging::EncodePng(
      platform::imaging::Bitmap(3, 2, platform::imaging::MakeArgb(255, 0, 0)));
  script::library::MemoryStreamObject stream;
  stream.Memory().WriteBuffer(png.data(), static_cast<int64_t>(png.size()));
  // Position 5 lies inside the eight-byte PNG signature; reading on from there would not find a
  // picture.
  stream.Memory().SetPosition(5);
  // Passed by address, so the stream has to stay alive while the script runs.
  report.GetScript().AddObject(u"Source", &stream);
  const Outcome out = RunReportScript(report, "begin Picture1.LoadFromStream(Source) end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  EXPECT_FALSE(picture->IsEmpty());
  EXPECT_EQ(picture->GraphicWidth(), 3);
}

// Three separate blocks, each with its own report: loading a missing file, preparing the report
// that runs the script, and preparing another one.
TEST_F(BindingsFixture, ReportActionsFromItsScript) {
  core::String missing = u"/nonexistent/qv-no-such-report.zrt";
  {
    Report report;
    const Outcome out = RunReportScript(
        report, "var r: Variant; begin r := Report.LoadFromFile('" + core::U8(missing) + "') end.");
    ASSERT_TRUE(out.Error.empty()) << out.Error;
    // A missing file is reported by the return value, not by an exception, and the type is checked
    // because r has to be a real Boolean.
    EXPECT_EQ(out.R.Type(), core::VariantType::Boolean);
    EXPECT_FALSE(out.R.AsBoolean());
  }
  {
    // Its own previewed report: the preview builds it again, no second preparation.
    Report report;
    CountingPreview preview;
    report.SetPreview(&preview);
    // Taken before the script so that the later comparison does not depend on runs made earlier.
    const int runsBefore = EngineOf(report).Runs;
    const Outcome out = RunReportScript(report, "begin Report.PrepareReport end.");
    ASSERT_TRUE(out.Error.empty()) << out.Error;
    // The request is only queued while the script runs; carrying it out here lets the script
    // finish before its own report is built again.
    report.RunDelayedCommands();
    EXPECT_EQ(preview.Refreshes, 1);
    EXPECT_EQ(EngineOf(report).Runs, runsBefore);
    // The preview was declared after the report and is destroyed first, so the report must let go
    // of it here.
    report.SetPreview(nullptr);
  }
  {
    // Another report prepares.
    Report report;
    Report other;
    report.GetScript().AddObject(u"Other", &other);
    const Outcome out = RunReportScript(report, "begin Other.PrepareReport end.");
    ASSERT_TRUE(out.Error.empty()) << out.Error;
    // A report other than the script's own is prepared at once, without a delayed command.
    EXPECT_EQ(EngineOf(other).Runs, 1);
  }
}

// Builds a prepared page by hand, lets a script change it, and then reads the stored result back.
TEST_F(BindingsFixture, EngineAnchorsPagesAndOutline) {
  Report report;
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  auto* memo = new MemoView(page);
  memo->SetName(u"Memo1");
  // The cast to a reference throws if the factory supplied some other class, which ends the test
  // at once.
  auto& pages = dynamic_cast<PreviewPages&>(*report.PreviewPages());
  // The page goes in before the memo, since AddObject takes no page and needs one to put the
  // object on.
  pages.AddPage(page);
  pages.AddObject(memo);
  // Only an object of a live prepared page can be written back.
  Component* live = pages.GetPage(0)->FindObject(u"Memo1");
  ASSERT_NE(live, nullptr);
  report.GetScript().AddObject(u"Live", live);
  EngineOf(report).CurY = 10.5;
  const Outcome out = RunReportScript(report,
                                      "var r: Variant; begin "
                                      "Engine.NewPage; Engine.AddAnchor('here'); "
                                      "Live.Text := 'changed'; PreviewPages.ModifyObject(Live); "
                                      "Outline.AddItem('Chapter'); "
                                      "r := IntToStr(Engine.GetAnchorPage('here')) + ',' + "
                                      "IntToStr(Engine.GetAnchorPage('absent')) + ',' + "
                                      "IntToStr(PreviewPages.Count) end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  // The test engine only counts this call and adds no page, which is why PreviewPages.Count is
  // still 1.
  EXPECT_EQ(EngineOf(report).NewPages, 1);
  // An absent anchor also gives page 1, so this text alone does not prove that 'here' was stored;
  // the checks on the anchor item below do.
  EXPECT_EQ(fd::VarToText(out.R), u"1,1,1");
  fd::XMLItem& anchor = *pages.Anchors().GetItems(0);
  EXPECT_EQ(anchor.GetProp(u"text"), u"here");
  EXPECT_EQ(anchor.GetPropAsInteger(u"top"), 10);  // halves to even
  pages.ClearPageCache();                          // rebuilt from the element written back
  auto* prepared = dynamic_cast<MemoView*>(pages.GetPage(0)->FindObject(u"Memo1"));
  ASSERT_NE(prepared, nullptr);
  EXPECT_EQ(prepared->GetText(), u"changed\r\n");
  // ModifyObject rewrote the memo's element in place; an appended copy would make this 2.
  EXPECT_EQ(pages.GetPage(0)->ObjectCount(), 1);
  // The change is also flagged, so that a viewer knows to draw the page again.
  EXPECT_TRUE(pages.NeedRefresh);
  auto& outline = dynamic_cast<Outline&>(*pages.Outline());
  ASSERT_EQ(outline.Root().Count(), 1);
  EXPECT_EQ(outline.Root().GetItems(0)->GetProp(u"text"), u"Chapter");
}

// Covers a collection method that returns a new object, and casts that depend on the fill's actual
// class.
TEST_F(BindingsFixture, WatermarksAddAndFillCasts) {
  Report report;
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  auto* memo = new MemoView(page);
  memo->SetName(u"Memo1");
  // The memo's own fill is passed in under a name, so the script works on that object and not on a
  // copy.
  report.GetScript().AddObject(u"TheFill", &memo->Fill());
  const Outcome out = RunReportScript(report,
                                      "var r: Variant; begin "
                                      "r := PreviewPages.Watermarks.Add end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  Watermarks& marks = report.PreviewPages()->Watermarks();
  ASSERT_EQ(marks.Count(), 1);
  // The script receives the very watermark the collection holds.
  EXPECT_EQ(script::ObjectOfValue(out.R), marks.Items(0));

  // A new memo has a brush fill, so the first cast succeeds and the second one raises.
  const Outcome cast = RunReportScript(report,
                                       "var r: Variant; begin "
                                       "r := TheFill.AsBrushFill; r := TheFill.AsGlassFill end.");
  EXPECT_EQ(cast.Error, "Invalid class typecast");
  // r is still the result of the first cast, because the failing assignment never took place and
  // RunReportScript reads r after an exception too.
  EXPECT_EQ(script::ObjectOfValue(cast.R), &memo->Fill());
}

}  // namespace
}  // namespace qv::report::bindings

namespace qv::report::bindings {
namespace {

// Uses index access by name and by number, both on objects the script creates and frees itself and
// on those the report owns.
TEST_F(BindingsFixture, VariablesArraysAndStylesByName) {
  Report report;
  const Outcome out = RunReportScript(
      report,
      "var r: Variant; v: TrpVariables; a: TrpArray; begin "
      "v := TrpVariables.Create; v['x'] := 5; a := TrpArray.Create; a[3] := 'three'; "
      "Report.Variables['total'] := 7; Report.Styles.Add.Name := 'Title'; "
      "r := IntToStr(v['x']) + ' ' + a[3] + ' ' + IntToStr(Report.Variables['total']) + ' ' + "
      "Report.Styles.Find('title').Name; v.Free; a.Free end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  // The style is stored as 'Title' and found as 'title', so the lookup ignores case and the name
  // keeps its spelling.
  EXPECT_EQ(core::U8(fd::VarToText(out.R)), "5 three 7 Title");
  // Read from C++ as well, to show that the script wrote into the report's own variables.
  EXPECT_EQ(fd::VarToInt64(report.GetVariables().GetVariable(u"total")), 7);
}

}  // namespace
}  // namespace qv::report::bindings
