// Pages: the common base with the designer's guide lines, the report page with the
// subreports that print it, the dialog page, the data page and the subreport list.
#pragma once

#include <memory>
#include <vector>

#include "reports/model/tree/component.h"

namespace qv::platform::components {
class StringList;
}

namespace qv::report {

class Subreport;

// The base of all pages; it accepts child objects.
class Page : public Component {
 public:
  explicit Page(platform::components::Component* owner);
  ~Page() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  platform::components::StringList& HGuides() const { return *hGuides_; }
  platform::components::StringList& VGuides() const { return *vGuides_; }
  // Draws nothing of its own; attached editors (the designer's) paint over the page.
  virtual void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                    long double offsetX, long double offsetY);
  // The page rectangle in device pixels that the editors paint over.
  core::Rect EditorArea(long double scaleX, long double scaleY, long double offsetX,
                        long double offsetY) const;
  virtual bool IsSupportsGuidlines() const { return false; }

 private:
  std::unique_ptr<platform::components::StringList> hGuides_;
  std::unique_ptr<platform::components::StringList> vGuides_;
};

// The subreports registered with a report page, in registration order (not owned), and
// which of them is active.
class SubreportsList {
 public:
  SubreportsList() = default;
  ~SubreportsList();
  SubreportsList(const SubreportsList&) = delete;
  SubreportsList& operator=(const SubreportsList&) = delete;

  void Add(Subreport* subreport);
  // Removes the first occurrence; an earlier removal keeps the active subreport active,
  // removing the active one makes the one before it active.
  void Remove(Subreport* subreport);
  // The subreport at the active index, or null when the index is out of range.
  Subreport* ActiveSubreport() const;
  // Its index (-1 when not registered); null makes the last one active.
  void SetActiveSubreport(Subreport* subreport);
  Subreport* GetLastSubreport() const;
  // Every subreport forgets its page; then the list is emptied.
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(list_.size()); }
  int32_t ActiveIndex() const { return activeSubreport_; }

 private:
  std::vector<Subreport*> list_;
  int32_t activeSubreport_ = 0;
};

// A printable page.
class ReportPage : public Page {
 public:
  using Page::Page;
  ~ReportPage() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  bool IsSupportsGuidlines() const override { return true; }

  // The subreports that print this page; null until the first one registers.
  SubreportsList* Subreports() const { return subreports_.get(); }
  void RegisterSubreport(Subreport* subreport);
  void UnregisterSubreport(Subreport* subreport);

  // Paper and margins in millimetres (A4, no margins, until set). Setting a paper side
  // rounds it to 8 decimals and makes the page's size follow.
  long double PaperWidth() const { return paperWidth_; }
  void SetPaperWidth(long double mm);
  long double PaperHeight() const { return paperHeight_; }
  void SetPaperHeight(long double mm);
  long double LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
  // The number of the report part when several reports make one prepared report.
  int32_t CompositeIndex = 0;

 private:
  std::unique_ptr<SubreportsList> subreports_;
  long double paperWidth_ = 210, paperHeight_ = 297;
};

// A dialog form the report shows before it runs; its children are placed relative to
// the form.
class DialogPage : public Page {
 public:
  using Page::Page;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  bool IsSupportsGuidlines() const override { return true; }
};

// The page that holds a report's non-visual components (datasets, connections).
class DataPage : public Page {
 public:
  using Page::Page;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

}  // namespace qv::report
