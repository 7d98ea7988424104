// The report engine: runs a report's pages, datasets and bands and fills the prepared
// pages. Split by concern over engine.cpp (the run, passes, page loop and data loop),
// band_tree.cpp (linking the bands before a run), band_output.cpp (placing one band) and
// engine_pages.cpp (pages, columns, reprinted headers, footers and outline entries),
// engine_groups.cpp (group headers and footers, drill-down), engine_keep.cpp (blocks
// kept together), engine_stretch.cpp (stretching and splitting), engine_subreports.cpp
// and engine_vertical.cpp (cross-wise bands).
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
class NullBand;
class ObjectShiftEngine;
class ReportPage;
class Stretcheable;
class Subreport;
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

// The output bands of subreports printed on their parent, innermost last; owns them.
class SubreportOutputStack {
 public:
  SubreportOutputStack();
  ~SubreportOutputStack();
  void Clear();
  bool IsEmpty() const { return bands_.empty(); }
  // The innermost band, or null.
  NullBand* PeekOutputBand() const;
  void PushOutputBand();
  // Frees the innermost band with what is left in it; nothing when empty.
  void PopOutputBand();

 private:
  std::vector<std::unique_ptr<NullBand>> bands_;
};

// The engine of one report (created with it). Owns its header lists, aggregate list,
// shift engine, subreport output stack and band-name stack; not the report, its pages or
// the prepared pages.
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
  void PrepareShiftTree(Component* container) override;
  Band* ShowBand(Band* band) override;
  void ShowBand(const platform::components::ClassInfo& bandClass) override;
  // Runs the before-print events and evaluates the band's objects; a stretched band
  // grows to its tallest object.
  void Stretch(Band* band, bool skipGetData) override;
  // The after-print events; the objects and the band take back their bounds.
  void UnStretch(Band* band) override;
  // The three steps of printing a container in parts: every object saved and the views
  // (but subreports) listed for splitting; the part that fits into `height` (true when an
  // object printed part of itself); the objects not yet printed moved up by the part.
  void InitializeSplit(Component* container, std::vector<Component*>& savedObjects,
                       std::vector<Component*>& splitObjects) override;
  bool SplitObjects(Component* container, std::vector<Component*>& savedObjects,
                    std::vector<Component*>& splitObjects, long double height) override;
  void FinalizeSplit(Component* container, std::vector<Component*>& savedObjects,
                     std::vector<Component*>& splitObjects, long double splitHeight) override;
  long double HeaderHeight(bool addReprint) override;
  long double FooterHeight() override;
  long double FreeSpace() override;
  core::Variant GetAggregateValue(const String& name, const String& expression, Component* dataRow,
                                  int32_t flags) override;
  Page* GetCurrentPage() override;
  void ProcessObject(View* view) override;
  bool Run(bool runDialogs, bool clearLast, Page* page) override;
  // The hook below, unless the engine option EnableThreadSafe is set.
  void ProcessMessages() override;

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

  // ---- engine_stretch.cpp ----
  void PrepareObjects(Band* band, bool skipGetData, std::vector<Stretcheable*>& scaling,
                      bool& changed, bool& onParent);
  void CalcContainerHeight(Band* band, std::vector<Stretcheable*>& scaling);
  // Prints the band in parts at the current position, breaking columns and pages.
  void ShowSplitBand(Band* band);
  // The objects of the split list below `object` (and overlapping it horizontally) that
  // have not moved in this part move by `amount`.
  void ShiftSplitObjects(std::vector<Component*>& splitObjects, std::vector<Component*>& moved,
                         Component* object, long double amount);
  void FinishSplitPart(Component* container, std::vector<Component*>& splitObjects,
                       const std::vector<Component*>& leftSplit);

  // ---- engine_subreports.cpp ----
  void RunSubreport(Subreport* subreport);
  // The subreports of a placed band that print into the prepared pages; the output goes
  // on below the one that ended last.
  void ShowSubreports(Band* band);
  // The subreports printed on their parent become objects of the container.
  void ShowSubreportsOnParent(Band* container);
  NullBand* CurrentOutputBand() const { return outputStack_->PeekOutputBand(); }

  // ---- engine_vertical.cpp ----
  void PrepareVerticalBands(Band* band);
  void RunVerticalBands(const std::vector<Band*>& list);
  void ShowVerticalBand(Band* band);
  // The master band with its cells, one span of cells per prepared page; `startX` is the
  // X the band started at.
  void ShowVerticalMasterBand(long double startX);
  void AddToVHeaderList(Band* band);
  void RemoveFromVHeaderList(Band* band);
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
  std::unique_ptr<ObjectShiftEngine> shiftEngine_;
  std::unique_ptr<SubreportOutputStack> outputStack_;
  HeaderList headerList_;
  HeaderList vHeaderList_;
  // The horizontal band printed with its vertical bands, and for each prepared page it
  // spans the index of its first object there, then its object count.
  Band* vMasterBand_ = nullptr;
  std::vector<int32_t> vPageList_;
  // Set by NewPage when it moved a keep block: the page and Y where the block went on.
  int32_t subSavePageN_ = -1;
  long double subSaveCurY_ = -1;
  // A split part that starts on a page or column of its own.
  bool splitFreshPart_ = false;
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
