// Test forms of the engine and the prepared pages, which the report makes through the
// factories a test registers.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"

namespace qv::report::fakes {

// An engine that records its runs.
class FakeEngine : public CustomEngine {
 public:
  using CustomEngine::CustomEngine;
  // The layout calls give neutral answers, null, zero or no action, so what a run changes comes
  // from OnRun alone.
  CustomAggregateList* Aggregates() override { return nullptr; }
  long double CurColumnWidth() override { return 0; }
  long double CurColumnPos() override { return 0; }
  void EndPage() override {}
  bool IsMultiColumnPage() override { return false; }
  void NewColumn() override {}
  void NewPage() override {}
  void PrepareShiftTree(Component*) override {}
  Band* ShowBand(Band* band) override { return band; }
  void ShowBand(const platform::components::ClassInfo&) override {}
  void Stretch(Band*, bool) override {}
  void UnStretch(Band*) override {}
  void InitializeSplit(Component*, std::vector<Component*>&, std::vector<Component*>&) override {}
  bool SplitObjects(Component*, std::vector<Component*>&, std::vector<Component*>&,
                    long double) override {
    return false;
  }
  void FinalizeSplit(Component*, std::vector<Component*>&, std::vector<Component*>&,
                     long double) override {}
  long double HeaderHeight(bool) override { return 0; }
  long double FooterHeight() override { return 0; }
  long double FreeSpace() override { return 0; }
  core::Variant GetAggregateValue(const String&, const String&, Component*, int32_t) override {
    return core::Variant::Null();
  }
  Page* GetCurrentPage() override { return nullptr; }
  void ProcessObject(View*) override {}
  // Runs OnRun when set (true otherwise), with Running set meanwhile.
  bool Run(bool runDialogs, bool clearLast, Page* page) override {
    // Counted before the callback, so OnRun can read Runs as the number of the current run,
    // starting at 1. A run that throws is counted too.
    ++Runs;
    Running = true;
    // The guard clears Running in its destructor, so the flag also falls when OnRun throws. A
    // plain assignment after the call would be skipped then, and the engine would seem to be
    // running for good.
    struct RunningOff {
      bool& Flag;
      ~RunningOff() { Flag = false; }
    } off{Running};
    return OnRun ? OnRun(runDialogs, clearLast, page) : true;
  }
  // Its result becomes the result of Run. A callback that captures test locals by reference needs
  // them alive for every later run, including queued ones.
  std::function<bool(bool runDialogs, bool clearLast, Page* page)> OnRun;
  int Runs = 0;
};

// Prepared pages holding only a page count.
class FakePreviewPages : public CustomPreviewPages {
 public:
  using CustomPreviewPages::CustomPreviewPages;
  // The number changes only through AddPage and Clear. GetPage returns null whatever the count, so
  // a test cannot fetch the pages it has added.
  int32_t Count() override { return pages_; }
  ReportPage* GetPage(int32_t) override { return nullptr; }
  core::Point GetPageSize(int32_t) override { return {}; }
  void Clear() override {
    pages_ = 0;
    // Counts every call since the object was made, even on empty pages, so tests compare it with
    // an earlier reading.
    ++Clears;
  }
  int Clears = 0;
  void Initialize() override {}
  void AddObject(Component*) override {}
  void AddPage(ReportPage* page) override {
    // Raised before the base method runs, so code called from there already sees the new page in
    // Count().
    ++pages_;
    CustomPreviewPages::AddPage(page);
  }
  void AddSourcePage(Page*) override {}
  void AddToSourcePage(Component*) override {}
  void BeginPass() override {}
  void ClearFirstPassPages() override {}
  void CutObjects(int32_t) override {}
  void DeleteObjects(int32_t) override {}
  void DeleteAnchors(int32_t) override {}
  void IncLogicalPageNumber() override {}
  bool IsCompositeReport() override { return false; }
  void ResetLogicalPageNumber() override {}
  void PasteObjects(long double, long double) override {}
  void ShiftAnchors(int32_t, int32_t) override {}
  std::shared_ptr<ICachedGraphic> GetPicture(CachedGraphicType, int32_t) override {
    return nullptr;
  }
  void AddPicture(PictureView*) override {}
  int32_t AddGraphic(const platform::graphics::Graphic*) override { return 0; }
  bool BandExists(Band*) override { return false; }
  int32_t GetCurPosition() override { return 0; }
  int32_t GetAnchorCurPosition() override { return 0; }
  long double GetLastY(long double) override { return 0; }
  int32_t GetLogicalPageNo() override { return 0; }
  int32_t GetLogicalTotalPages() override { return 0; }
  void AddEmptyPage(int32_t) override {}
  void DeletePage(int32_t) override {}
  void ModifyPage(int32_t, ReportPage*) override {}
  void ModifyObject(Component*) override {}
  void DrawPage(int32_t, platform::graphics::Canvas&, long double, long double, long double,
                long double, bool) override {}
  void ObjectOver(int32_t, int32_t, int32_t, MouseButton, ShiftState, long double, int32_t, int32_t,
                  PreviewIntEventParams&) override {}
  void AddFrom(report::Report*) override {}
  void AddFromPreviewPages(CustomPreviewPages*) override {}
  void LoadFromStream(core::Stream&, bool) override {}
  void SaveToStream(core::Stream&) override {}
  bool SaveToFilter(CustomIOTransport&, const String&) override { return false; }
  bool LoadFromFile(const String&, bool) override { return false; }
  void SaveToFile(const String&) override {}
  // The comma expression counts the call and then returns true, so printing succeeds even with no
  // pages.
  bool Print() override { return ++Prints, true; }
  // Without a callback an export fails, the opposite of FakeEngine::Run, which succeeds when OnRun
  // is empty.
  bool Export(CustomExportFilter& filter) override { return OnExport ? OnExport(filter) : false; }
  std::function<bool(CustomExportFilter& filter)> OnExport;
  int Prints = 0;
  int Refreshes = 0;
  // Counts the call and still hands it to the base class, so the base behaviour stays in effect.
  void RefreshPages() override {
    ++Refreshes;
    CustomPreviewPages::RefreshPages();
  }

 private:
  int32_t pages_ = 0;
};

// Registers the fakes for the lifetime of the object.
class FakeFactories {
 public:
  // Declare this object before the reports that use it: the factories must be set when a report
  // asks for its engine or pages. Each report gets its own pair, built with a pointer to that
  // report.
  FakeFactories() {
    SetEngineFactory([](Report& r) { return std::make_unique<FakeEngine>(&r); });
    SetPreviewPagesFactory([](Report& r) { return std::make_unique<FakePreviewPages>(&r); });
  }
  // Sets the factories to null and does not bring back earlier ones, so two of these objects must
  // not overlap: the first to go would remove the fakes for the other.
  ~FakeFactories() {
    SetEngineFactory(nullptr);
    SetPreviewPagesFactory(nullptr);
  }
  // Copying is ruled out because the destructor of a copy would unregister the factories while the
  // first object still needs them.
  FakeFactories(const FakeFactories&) = delete;
  FakeFactories& operator=(const FakeFactories&) = delete;
};

// The cast is unchecked and the pointer is dereferenced at once, so the report's engine must exist
// and come from FakeFactories. With another engine type the behaviour is undefined.
inline FakeEngine& EngineOf(Report& report) {
  return *static_cast<FakeEngine*>(report.GetEngine());
}
// Holds to the same condition as EngineOf: the pages must have been made while a FakeFactories
// object was alive.
inline FakePreviewPages& PagesOf(Report& report) {
  return *static_cast<FakePreviewPages*>(report.PreviewPages());
}

}  // namespace qv::report::fakes
