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
  void BeginPass() override {}
  void ClearFirstPassPages() override {}
  void CutObjects(int32_t) override {}
  void DeleteObjects(int32_t) override {}
  // Anchors recorded on page `from` (counted from 0) or later are removed.
  void DeleteAnchors(int32_t from) override;
  void IncLogicalPageNumber() override {}
  bool IsCompositeReport() override { return false; }
  void ResetLogicalPageNumber() override {}
  void PasteObjects(long double, long double) override {}
  void ShiftAnchors(int32_t, int32_t) override {}
  void* GetPicture(CachedGraphicType, int32_t) override { return nullptr; }
  void AddPicture(PictureView*) override {}
  int32_t AddGraphic(void*) override { return 0; }
  bool BandExists(Band*) override { return false; }
  int32_t GetCurPosition() override { return Count(); }
  int32_t GetAnchorCurPosition() override { return anchors_->Count(); }
  long double GetLastY(long double) override { return 0; }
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

  // An "item" in the "anchors" section: the text, the current page index and the
  // engine's current vertical position rounded to an integer.
  void AddAnchor(const String& text);
  // The page number (from 1) of the first anchor with that text; 1 when none has it.
  int32_t GetAnchorPage(const String& text) const;
  foundation::XMLItem& Anchors() const { return *anchors_; }

  // The preview must redraw.
  bool NeedRefresh = false;

 private:
  std::vector<std::unique_ptr<ReportPage>> pages_;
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
