// Bands: the strips of a report page that the engine prints zero or more times, in
// eighteen kinds (titles, summaries, headers, footers, data, groups, children, columns,
// overlays), the null band of free objects, and the subreport that prints another page.
#pragma once

#include <memory>
#include <vector>

#include "reports/model/views/view.h"

namespace qv::report {

class ChildBand;
class GroupHeader;
class MemoView;
class ReportPage;
class UserDataSet;

enum class ShiftEngine : uint8_t { seLinear, seTree, seDontShift };
enum class ToNRowsMode : uint8_t { rmCount, rmAddToCount, rmTillPageEnds };

// The gaps between a band's edges and its fill (pixels).
class FillGaps : public platform::components::Persistent {
 public:
  String ClassName() const override { return u"TrpFillGaps"; }
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;

  int32_t Top = 0;
  int32_t Left = 0;
  int32_t Bottom = 0;
  int32_t Right = 0;
};

// The band base. Its fill and frame are painted by a hidden text object (the fill
// object) placed beneath the band's other objects.
class Band : public ReportComponent {
 public:
  explicit Band(platform::components::Component* owner);
  ~Band() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // The index of the band's kind in the table of kinds (0 for kinds outside it).
  int32_t BandNumber() const;
  // The class name without "Trp" and "Band" (MasterData, Data4, ...).
  String BandKindName() const;

  CustomFill& Fill() const { return fill_.Get(); }
  void SetFill(const CustomFill& fill);
  report::FillType GetFillType() const { return fillType_; }
  // A fresh fill of the new kind when it differs.
  void SetFillType(report::FillType type);
  report::Frame& GetFrame() const { return frame_; }
  void SetFrame(const report::Frame& frame);
  FillGaps& FillGap() const { return fillGap_; }
  void SetFillGap(const FillGaps& gaps) { fillGap_.Assign(gaps); }

  ChildBand* Child() const { return child_; }
  // Raises core::Exception "clCirRefNotAllow" when the chain from the band leads back here.
  void SetChild(ChildBand* child);
  report::ShiftEngine GetShiftEngine() const { return shiftEngine_; }
  void SetShiftEngine(report::ShiftEngine v) { shiftEngine_ = v; }
  const String& OnAfterCalcHeight() const { return onAfterCalcHeight_; }
  void SetOnAfterCalcHeight(const String& v) { onAfterCalcHeight_ = v; }

  // The hidden object that paints fill and frame; null until CreateFillMemo makes it.
  MemoView* FillMemo() const { return fillMemo_; }
  // Nothing for a null band or a band with the default fill and no frame lines.
  void CreateFillMemo();
  void DisposeFillMemo();
  // Sub-bands collected by the engine (not owned).
  std::vector<Band*>& SubBands() { return subBands_; }
  // The height of the designer's caption strip above (vertical: left of) the band.
  long double DesignHeaderHeight() const { return designHeaderHeight_; }
  void SetDesignHeaderHeight(long double v) { designHeaderHeight_ = v; }

  // On a dot-matrix page positions snap to character cells.
  void SetLeft(long double value) override;
  void SetTop(long double value) override;
  void SetHeight(long double value) override;
  // Includes the caption strip and a small tolerance.
  bool IsContain(long double x, long double y) override;
  using ReportComponent::IsContain;
  Component* GetContainedComponent(long double x, long double y,
                                   Component* isCanContain = nullptr) override;
  // Designer drawing only (outside it the fill object paints).
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;

  bool Vertical = false;
  bool AllowSplit = false;
  bool KeepChild = false;
  bool PrintChildIfInvisible = false;
  bool StartNewPage = false;
  bool Stretched = false;
  String OutlineText;

  // Run-time state of the engine: line numbers (restarting per master row, and running),
  // the height right after stretching, whether objects lie in vertical bands, and the
  // overflow flag set while the band is reprinted on a new page or column.
  int32_t LineN = 0;
  int32_t LineThrough = 0;
  long double StretchedHeight = 0;
  bool HasVBands = false;
  bool Overflow = false;

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;
  // The text written right-aligned in the caption strip.
  virtual String DesignCaptionInfo() const { return String(); }
  virtual uint32_t DesignCaptionColor() const;

 private:
  FillSlot fill_;
  report::FillType fillType_ = report::FillType::Brush;
  mutable report::Frame frame_;
  mutable FillGaps fillGap_;
  ChildBand* child_ = nullptr;
  report::ShiftEngine shiftEngine_ = report::ShiftEngine::seTree;
  String onAfterCalcHeight_;
  MemoView* fillMemo_ = nullptr;
  std::vector<Band*> subBands_;
  long double designHeaderHeight_ = 0;
};

class ReportTitle : public Band {
 public:
  using Band::Band;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

class ReportSummary : public Band {
 public:
  using Band::Band;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  bool PrintAtBottom = false;
};

class PageHeader : public Band {
 public:
  using Band::Band;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  bool PrintOnFirstPage = true;
};

class PageFooter : public Band {
 public:
  using Band::Band;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  bool PrintOnFirstPage = true;
  bool PrintOnLastPage = true;
  bool PrintOnSinglePage = false;
};

class Header : public Band {
 public:
  using Band::Band;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  bool ReprintOnNewPage = false;
};

class Footer : public Band {
 public:
  using Band::Band;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// A band printed once per record of its dataset, or RowCount times without one.
class DataBand : public Band {
 public:
  using Band::Band;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  ~DataBand() override;
  DataSet* GetDataSet() const { return dataSet_; }
  void SetDataSet(DataSet* dataSet);
  String DataSetName() const;
  void SetDataSetName(const String& name);
  int32_t RowCount() const { return rowCount_; }
  // The virtual dataset prints that many rows.
  void SetRowCount(int32_t value);
  // The dataset of RowCount, created on first use; owned by the band.
  UserDataSet& VirtualDataSet();
  UserDataSet* VirtualDataSetIfAny() const { return virtualDataSet_.get(); }
  int32_t CurColumn() const { return curColumn_; }
  // Past Columns back to 1; column 1 resets the row's largest Y.
  void SetCurColumn(int32_t value);
  int32_t Columns = 0;
  long double ColumnWidth = 0;
  long double ColumnGap = 0;
  bool FooterAfterEach = false;
  String Filter;
  bool KeepFooter = false;
  bool KeepHeader = false;
  bool KeepTogether = false;
  bool PrintIfDetailEmpty = false;
  String OnMasterDetail;
  long double MaxY = 0;
  // Links the engine makes before a run (not owned): the data header and footer and the
  // outermost header of the group nest above the band.
  Band* HeaderBand = nullptr;
  Band* FooterBand = nullptr;
  GroupHeader* Group = nullptr;

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;
  String DesignCaptionInfo() const override;
  uint32_t DesignCaptionColor() const override;

 private:
  DataSet* dataSet_ = nullptr;
  String dataSetName_;
  int32_t rowCount_ = 0;
  std::unique_ptr<UserDataSet> virtualDataSet_;
  int32_t curColumn_ = 0;
};

class MasterData : public DataBand {
 public:
  using DataBand::DataBand;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

class DetailData : public DataBand {
 public:
  using DataBand::DataBand;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

class SubdetailData : public DataBand {
 public:
  using DataBand::DataBand;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

class DataBand4 : public DataBand {
 public:
  using DataBand::DataBand;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

class DataBand5 : public DataBand {
 public:
  using DataBand::DataBand;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

class DataBand6 : public DataBand {
 public:
  using DataBand::DataBand;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

class GroupHeader : public Band {
 public:
  using Band::Band;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // " DrillName=..." after the base attributes while DrillDown is set.
  String Diff(Component* dictionaryObject) override;
  String Condition;
  bool DrillDown = false;
  bool ExpandDrillDown = false;
  bool KeepTogether = false;
  bool ReprintOnNewPage = false;
  bool ResetPageNumbers = false;
  bool ShowFooterIfDrillDown = false;
  bool ShowChildIfDrillDown = false;
  String DrillName;
  // The condition's value for the group being printed (run time).
  core::Variant LastValue;
  // The paired group footer, linked by the engine (not owned).
  Band* FooterBand = nullptr;

 protected:
  String DesignCaptionInfo() const override { return Condition; }
};

class GroupFooter : public Band {
 public:
  using Band::Band;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  bool HideIfSingleDataRecord = false;
};

class ChildBand : public Band {
 public:
  using Band::Band;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  int32_t ToNRows = 0;
  report::ToNRowsMode ToNRowsMode = report::ToNRowsMode::rmCount;
};

class ColumnHeader : public Band {
 public:
  using Band::Band;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

class ColumnFooter : public Band {
 public:
  using Band::Band;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

class Overlay : public Band {
 public:
  using Band::Band;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  bool PrintOnTop = false;
};

// The band that holds objects placed on a page outside any band.
class NullBand : public Band {
 public:
  using Band::Band;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// A view that prints another report page in its place. It registers with that page's
// subreport list and leaves it when destroyed or given another page.
class Subreport : public View {
 public:
  explicit Subreport(platform::components::Component* owner);
  ~Subreport() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // The page printed in the subreport's place (the template property "Page").
  ReportPage* PrintedPage() const { return page_; }
  // Raises core::Exception "clRecSubNotAllow" for the page the subreport lies on.
  void SetPage(ReportPage* page);
  // The page's subreport list clears the link when the list is cleared.
  void ForgetPage() { page_ = nullptr; }
  void SetParent(Component* parent) override;
  // Makes this subreport its page's active one; UnActivatePage makes the last one active.
  void ActivatePage();
  void UnActivatePage();
  // The view, then the name at (left + 2, top + 2).
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;

  bool PrintOnParent = false;

 private:
  ReportPage* page_ = nullptr;
};

}  // namespace qv::report
