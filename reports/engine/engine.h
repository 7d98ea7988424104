// The report engine: runs a report's pages, datasets and bands and fills the prepared
// pages. Split by concern over engine.cpp (the run, passes, page loop and data loop),
// band_tree.cpp (linking the bands before a run), band_output.cpp (placing one band) and
// engine_pages.cpp (pages, columns, reprinted headers, footers and outline entries),
// engine_groups.cpp (group headers and footers, drill-down) and engine_keep.cpp (blocks
// kept together).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "reports/model/template/report_contracts.h"

namespace qv::platform::components {
class StringList;
}

namespace qv::report {

class AggregateList;
class ChildBand;
class DataBand;
class GroupHeader;
class ReportPage;
enum class ProcessAtMode : uint8_t;

// A band to reprint at the top of each new page or column.
struct HeaderListItem {
  Band* ItemBand = nullptr;
  long double Left = 0;
  bool IsInKeepList = false;
};

// The bands reprinted on new pages and columns, in order; owns its items.
class HeaderList {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  HeaderListItem& GetItems(int32_t index) { return items_[static_cast<size_t>(index)]; }
  void Clear() { items_.clear(); }
  void AddItem(Band* band, long double left, bool inKeepList) {
    items_.push_back({band, left, inKeepList});
  }
  // The first item of that band; nothing when absent.
  void RemoveItem(Band* band);

 private:
  std::vector<HeaderListItem> items_;
};

// The engine of one report (created with it). Owns its header list, aggregate list and
// band-name stack; not the report, its pages or the prepared pages.
class Engine : public CustomEngine {
 public:
  explicit Engine(report::Report* report);
  ~Engine() override;
  String ClassName() const override { return u"TrpEngine"; }

  CustomAggregateList* Aggregates() override;
  long double CurColumnWidth() override;
  long double CurColumnPos() override;
  long double PageHeight() override;
  void EndPage() override;
  // Closes the open keep block, if any.
  void BreakAllKeep() override;
  bool IsMultiColumnPage() override;
  void NewColumn() override;
  void NewPage() override;
  void PrepareShiftTree(Component*) override {}
  Band* ShowBand(Band* band) override;
  void ShowBand(const platform::components::ClassInfo& bandClass) override;
  // Runs the before-print events and evaluates the band's objects; a stretched band
  // grows to its tallest object.
  void Stretch(Band* band, bool skipGetData) override;
  // The after-print events; the objects and the band take back their bounds.
  void UnStretch(Band* band) override;
  void InitializeSplit(Component*, std::vector<Component*>&, std::vector<Component*>&) override {}
  bool SplitObjects(Component*, std::vector<Component*>&, std::vector<Component*>&,
                    long double) override {
    return false;
  }
  void FinalizeSplit(Component*, std::vector<Component*>&, std::vector<Component*>&,
                     long double) override {}
  long double HeaderHeight(bool addReprint) override;
  long double FooterHeight() override;
  long double FreeSpace() override;
  core::Variant GetAggregateValue(const String& name, const String& expression, Component* dataRow,
                                  int32_t flags) override;
  Page* GetCurrentPage() override;
  void ProcessObject(View* view) override;
  bool Run(bool runDialogs, bool clearLast, Page* page) override;

  bool Initialize();
  void Finalize();

  // Called between records so that the application stays responsive (and may set the
  // report's Terminated flag); skipped with the engine option EnableThreadSafe. The host
  // sets it once; none by default.
  static void SetProcessMessagesHook(std::function<void()> hook);

 private:
  // ---- engine.cpp ----
  bool RunDialogs();
  void RunReportPass(Page* page);
  void RunReportPages(Page* page);
  void RunPage(ReportPage* page);
  void RunPageInstance();
  void ShowPageObjects();
  void RunBands(Component* container);
  void FillChildRows(DataBand* band, bool cut);
  bool HasDetailData(Component* component, bool force);
  void NotifyObjects(Band* band);
  void ProcessMessages();
  bool Terminated() const;
  std::vector<ReportPage*> ReportPages() const;

  // ---- engine_keep.cpp ----
  // Opens a keep block at the store position (the current one for -1); ignored while one
  // is open and for the first band of a page other than a child.
  void StartKeep(Band* band, int32_t position = -1);
  // Closes the block when `band` opened it.
  void EndKeep(Band* band);
  // After a kept block was pasted on a new page at `newTop`: the anchors and outline
  // entries it made follow it.
  void MoveKeptNavigation(int32_t newTop);

  // ---- engine_groups.cpp ----
  void ResetBandDuplicates(Band* band);
  // Closes and reopens the groups from the first level whose condition value changed.
  void CheckGroups(DataBand* band, GroupHeader* group, long double& rowY, int32_t& columnPosition);
  void ShowGroupHeaders(DataBand* band, GroupHeader* group, bool first, int32_t from);
  void ShowGroupFooters(GroupHeader* group, int32_t from, DataBand* band);
  void UpdateDrillDown(DataBand* band, GroupHeader* group);

  // ---- engine_vertical.cpp ----
  // Gives every object moved into a vertical band back to its horizontal band.
  void RestoreVerticalObjects();

  // ---- band_tree.cpp ----
  void PrepareBands(platform::components::StringList& errors, bool vertical);

  // ---- band_output.cpp ----
  void DoShowBand(Band* band);
  void ResetBandAggregates(Band* band, ProcessAtMode mode);
  void ResetSuppressedBand(Band* band);

  // ---- engine_pages.cpp ----
  void StartPage();
  void AddPageAndHeaders();
  void StartColumn();
  void ShowColumnFooter();
  void ShowPageFooter(Band* band);
  void ShowReprintedBand(Band* band);
  Band* FindBand(const platform::components::ClassInfo& bandClass) const;
  void AddToHeaderList(Band* band);
  void RemoveFromHeaderList(Band* band);
  void CheckDataBandColumns(DataBand* band, int32_t& columnPosition, long double& headerY,
                            long double& rowY, int32_t& headerPosition);
  void AddBandOutline(Band* band);
  void AddPageOutline();
  void OutlineRoot();
  void OutlineUp(Band* band);
  long double K() const;

  std::unique_ptr<AggregateList> aggregates_;
  HeaderList headerList_;
  std::vector<std::pair<String, int32_t>> bandNamesTree_;
  std::vector<Band*> outlinedBands_;
  ReportPage* page_ = nullptr;
  Band* curBand_ = nullptr;
  Band* lastBandOnPage_ = nullptr;
  Band* startNewPageBand_ = nullptr;
  bool callFromAddPage_ = false, callFromEndPage_ = false, callFromPHeader_ = false;
  bool dontShowHeaders_ = false;
  bool firstReportPage_ = false;
  long double firstColumnY_ = 0;
  bool isFirstBand_ = false, isFirstPage_ = false, isLastPage_ = false, titlePrinted_ = false;
  Band* keepBand_ = nullptr;
  bool keepFooter_ = false, keeping_ = false, keepHeader_ = false;
  long double keepCurY_ = 0;
  int32_t keepPosition_ = 0;
  foundation::XMLItem* keepOutline_ = nullptr;
  int32_t keepAnchor_ = -1;
  long double prevFooterHeight_ = 0;
  long double pageCurX_ = 0;
  bool breakShowBandTree_ = false;
  bool lockResetAggregates_ = false;
  // An object the band tree moved from a horizontal band into a vertical one, with its
  // place among the horizontal band's objects.
  struct MovedVerticalObject {
    Component* Object;
    Band* From;
    int32_t Index;
    Band* Into;
  };
  std::vector<MovedVerticalObject> movedVertical_;
  // Where RunBands noted the output before the footers of a band with row-filling children.
  int32_t fillPageCount_ = 0, fillPosition_ = 0, fillAnchorPosition_ = 0;
};

// Makes Engine the report's engine class.
void RegisterReportEngine();

}  // namespace qv::report
