// The template after a run: objects the band tree moved into vertical bands are back in
// their horizontal bands, in their places, so saving the template stores the same text.
#include <gtest/gtest.h>

#include "core/stream.h"
#include "reports/engine/tests/engine_fixture.h"
#include "reports/script/library/sys_functions.h"

namespace qv::report::enginetest {
namespace {

std::string SavedTemplate(Report& report) {
  core::MemoryStream stream;
  report.SaveToStream(stream);
  return std::string(reinterpret_cast<const char*>(stream.Data().data()), stream.Data().size());
}

TEST(EngineVerticalTest, TemplateUnchangedAfterARun) {
  script::library::RegisterScriptLibrary();
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 100, 20);
  md->SetRowCount(3);
  r.AddText(md, u"Left", u"a");
  r.AddText(md, u"InData", u"b")->SetLeft(310);
  r.AddText(md, u"Right", u"c")->SetLeft(600);
  r.AddText(md, u"InHeader", u"d")->SetLeft(205);
  // Vertical bands across the horizontal one: a header, then a data band.
  for (auto [name, left] : {std::pair{u"VH", 200}, std::pair{u"VD", 300}}) {
    Band* band = name[1] == u'H' ? static_cast<Band*>(r.AddBand<Header>(name, 0, 200))
                                 : static_cast<Band*>(r.AddBand<MasterData>(name, 0, 200));
    band->Vertical = true;
    band->SetLeft(left);
    band->SetWidth(100);
    if (auto* data = dynamic_cast<DataBand*>(band)) data->SetRowCount(2);
  }
  r.page->AlignChildren(false, MirrorControlModes());  // as the designer leaves a page
  const std::string before = SavedTemplate(*r.report);
  ASSERT_TRUE(r.report->GetEngine()->Run(false, false, nullptr));
  EXPECT_GT(r.Pages().Count(), 0);
  EXPECT_EQ(SavedTemplate(*r.report), before);
  std::vector<core::String> names;
  for (int32_t i = 0; i < md->ObjectCount(); ++i) names.push_back(md->ObjectAt(i)->Name());
  EXPECT_EQ(names, (std::vector<core::String>{u"Left", u"InData", u"Right", u"InHeader"}));
}

}  // namespace
}  // namespace qv::report::enginetest
