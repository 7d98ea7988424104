// The prepared pages of a report and their outline, so far in their least form: pages
// kept as report page objects in memory, the anchors of the prepared report, the
// redraw flag and the outline tree. Registered as the report's prepared-pages and
// outline classes.
#pragma once

#include <memory>
#include <vector>

#include "reports/foundation/xml_document.h"
#include "reports/model/template/report_contracts.h"

namespace qv::report {

// Prepared pages held as copies of the pages and objects the engine hands over. Owns
// its pages and the "anchors" section.
class PreviewPages : public CustomPreviewPages {
 public:
  explicit PreviewPages(report::Report* report);
  ~PreviewPages() override;
  String ClassName() const override { return u"TrpPreviewPages"; }

  int32_t Count() override { return static_cast<int32_t>(pages_.size()); }
  // The prepared page (owned here); null for an index out of range.
  ReportPage* GetPage(int32_t index) override;
  core::Point GetPageSize(int32_t index) override;
  void Clear() override;
  void Initialize() override {}
  // A copy of the object on the current page.
  void AddObject(Component* component) override;
  // A new prepared page with the page's settings; it becomes the current one.
  void AddPage(ReportPage* page) override;
  void AddSourcePage(Page*) override {}
  void AddToSourcePage(Component*) override {}
  // Remembers where the pass starts, so that ClearFirstPassPages drops only its output.
  void BeginPass() override;
  // Drops the pages, objects and outline entries of the first pass; anchors stay.
  void ClearFirstPassPages() override;
  // Takes the current page's objects from `position` on (see GetCurPosition) aside.
  void CutObjects(int32_t position) override;
  void DeleteObjects(int32_t position) override;
  // Anchors recorded on page `from` (counted from 0) or later are removed.
  void DeleteAnchors(int32_t from) override;
  void IncLogicalPageNumber() override {}
  bool IsCompositeReport() override { return false; }
  void ResetLogicalPageNumber() override {}
  // Puts the objects taken aside back on the current page, the first at (x, y) and the
  // others keeping their distance to it.
  void PasteObjects(long double x, long double y) override;
  void ShiftAnchors(int32_t, int32_t) override {}
  void* GetPicture(CachedGraphicType, int32_t) override { return nullptr; }
  void AddPicture(PictureView*) override {}
  int32_t AddGraphic(void*) override { return 0; }
  // A copy of the band is on the current page (any page footer, or column footer,
  // counts for another).
  bool BandExists(Band* band) override;
  // The number of objects on the current page.
  int32_t GetCurPosition() override;
  int32_t GetAnchorCurPosition() override { return anchors_->Count(); }
  // The lowest band bottom on the current page among the bands of that column (0: all).
  long double GetLastY(long double columnPosition) override;
  int32_t GetLogicalPageNo() override { return CurPage + 1; }
  int32_t GetLogicalTotalPages() override { return Count(); }
  void AddEmptyPage(int32_t index) override;
  void DeletePage(int32_t index) override;
  void ModifyPage(int32_t index, ReportPage* page) override;
  // Replaces the object of the same name on the current page by a copy of `component`
  // (adds the copy when the page has none), and asks for a redraw.
  void ModifyObject(Component* component) override;
  void DrawPage(int32_t, platform::graphics::Canvas&, long double, long double, long double,
                long double, bool) override {}
  void ObjectOver(int32_t, int32_t, int32_t, MouseButton, uint32_t, long double, int32_t, int32_t,
                  InteractiveEventsParams&) override {}
  void AddFrom(report::Report*) override {}
  void AddFromPreviewPages(CustomPreviewPages*) override {}
  void LoadFromStream(core::Stream&, bool) override {}
  void SaveToStream(core::Stream&) override {}
  bool SaveToFilter(CustomIOTransport&, const String&) override { return false; }
  bool LoadFromFile(const String&, bool) override { return false; }
  void SaveToFile(const String&) override {}
  bool Print() override { return false; }
  bool Export(CustomExportFilter&) override { return false; }
  void UpdatePageLastColumn(int32_t column, long double x, bool reset) override;
  void GetLastColumnPos(int32_t& column, long double& x) override;
  void UpdatePageDimension(int32_t index, long double width, long double height,
                           PrinterOrientation orientation) override;
  // The current page and the pages later made from `page` get that size.
  void UpdatePageDimensions(Page* page, long double width, long double height) override;

  // An "item" in the "anchors" section: the text, the current page index and the
  // engine's current vertical position rounded to an integer.
  void AddAnchor(const String& text);
  // The page number (from 1) of the first anchor with that text; 1 when none has it.
  int32_t GetAnchorPage(const String& text) const;
  foundation::XMLItem& Anchors() const { return *anchors_; }

  // The preview must redraw.
  bool NeedRefresh = false;

 private:
  // The last column and its X recorded for a prepared page; column -1 while unset.
  struct LastColumn {
    int32_t Column = -1;
    long double X = 0;
    bool HasX = false;
  };
  std::vector<std::unique_ptr<ReportPage>> pages_;
  std::vector<LastColumn> lastColumns_;
  std::vector<std::unique_ptr<Component>> cut_;
  // Paper sizes (millimetres) that pages made from a template page take.
  std::vector<std::pair<Page*, std::pair<long double, long double>>> pageSizes_;
  int32_t firstPageIndex_ = -1;
  int32_t firstObjectIndex_ = 0;
  int32_t firstOutlineIndex_ = 0;
  std::unique_ptr<foundation::XMLItem> anchors_;
};

// The outline: a tree of "item" entries with the attributes text, page and top, and a
// current entry that new entries go under.
class Outline : public CustomOutline {
 public:
  explicit Outline(CustomPreviewPages* previewPages);
  ~Outline() override;
  String ClassName() const override { return u"TrpOutline"; }

  // The entries under the current one.
  int32_t Count() override { return CurItem ? CurItem->Count() : 0; }
  // Adds an entry on the prepared pages' current page under the current entry; the new
  // entry becomes the current one.
  void AddItem(const String& text, int32_t top) override;
  void DeleteItems(foundation::XMLItem* from) override;
  void LevelDown(int32_t index) override;
  void LevelRoot() override { CurItem = root_.get(); }
  void LevelUp() override;
  void GetItem(int32_t index, String& text, int32_t& page, int32_t& top) override;
  void ShiftItems(foundation::XMLItem*, int32_t) override {}
  foundation::XMLItem* GetCurPosition() override { return CurItem; }
  foundation::XMLItem& Root() const { return *root_; }

 private:
  std::unique_ptr<foundation::XMLItem> root_;
};

// Registers both classes as the report's prepared pages and outline.
void RegisterPreviewPages();

}  // namespace qv::report
