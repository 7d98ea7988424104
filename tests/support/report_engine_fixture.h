// A report built in code for the engine tests: one A4 page with 10 mm margins, bands of
// given heights, text objects and datasets of given records.
#pragma once

#include <memory>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "reports/engine/engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"
#include "reports/prepared/preview_pages.h"

namespace qv::report::enginetest {

// The engine and in-memory prepared pages are the report's parts while it lives.
class EngineReport {
 public:
  EngineReport() {
    RegisterPreviewPages();
    RegisterReportEngine();
    report = std::make_unique<Report>();
    page = new ReportPage(report.get());
    page->SetName(u"Page1");
    page->SetLeftMargin(10);
    page->SetRightMargin(10);
    page->SetTopMargin(10);
    page->SetBottomMargin(10);
  }
  ~EngineReport() {
    report.reset();
    SetEngineFactory(nullptr);
    SetPreviewPagesFactory(nullptr);
    SetOutlineFactory(nullptr);
  }

  template <typename T>
  T* AddBand(const char16_t* name, long double top, long double height, ReportPage* on = nullptr) {
    auto* band = new T(on ? on : page);
    band->SetName(name);
    band->SetTop(top);
    band->SetHeight(height);
    return band;
  }
  MemoView* AddText(Band* band, const char16_t* name, const core::String& text) {
    auto* memo = new MemoView(band);
    memo->SetName(name);
    memo->SetBounds(0, 0, 100, band->Height());
    memo->SetText(text);
    return memo;
  }
  // A dataset of `count` records owned by the report.
  UserDataSet* AddData(const char16_t* name, int32_t count) {
    auto* ds = new UserDataSet(report.get());
    ds->SetName(name);
    ds->SetUserName(name);
    ds->SetRangeEnd(RangeEnd::reCount);
    ds->SetRangeEndCount(count);
    return ds;
  }

  bool Prepare() { return report->PrepareReport(); }
  PreviewPages& Pages() const { return *static_cast<PreviewPages*>(report->PreviewPages()); }
  // The names of the objects of a prepared page, in order.
  std::vector<core::String> Names(int32_t index) const {
    std::vector<core::String> names;
    ReportPage* p = Pages().GetPage(index);
    for (int32_t i = 0; p && i < p->ObjectCount(); ++i) names.push_back(p->ObjectAt(i)->Name());
    return names;
  }
  // The texts of the text objects of a prepared page whose band has that name.
  std::vector<core::String> Texts(int32_t index, core::StringView bandName) const {
    std::vector<core::String> texts;
    ReportPage* p = Pages().GetPage(index);
    for (int32_t i = 0; p && i < p->ObjectCount(); ++i) {
      Component* band = p->ObjectAt(i);
      if (band->Name() != bandName) continue;
      for (int32_t j = 0; j < band->ObjectCount(); ++j)
        if (auto* memo = dynamic_cast<CustomMemoView*>(band->ObjectAt(j)))
          texts.push_back(core::TrimRight(memo->GetText()));
    }
    return texts;
  }
  int32_t CountOf(int32_t index, core::StringView name) const {
    int32_t n = 0;
    for (const core::String& s : Names(index)) n += s == name ? 1 : 0;
    return n;
  }

  std::unique_ptr<Report> report;
  ReportPage* page = nullptr;
};

// The template as its file would hold it.
inline std::string SavedTemplate(Report& report) {
  core::MemoryStream stream;
  report.SaveToStream(stream);
  return std::string(reinterpret_cast<const char*>(stream.Data().data()), stream.Data().size());
}

}  // namespace qv::report::enginetest
