// Editing prepared pages: pages inserted empty, deleted and stored whole, objects written
// back after a change (their page then stays in memory), and other stores' pages,
// anchors, outline and watermarks appended.
#include <algorithm>

#include "reports/model/pages/page.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/template/report.h"
#include "reports/model/template/xml_serializer.h"
#include "reports/model/views/picture_view.h"
#include "reports/prepared/preview_pages.h"

namespace qv::report {

namespace {

// Sets a component state flag for the life of the scope.
class StoreStateScope {
 public:
  // The whole state is saved, not just the flag, so a flag that was already set stays set
  // afterwards and any other state change made within the scope is undone too.
  StoreStateScope(Component& c, ComponentStateFlag flag) : c_(c), saved_(c.RfComponentState()) {
    ComponentState s = saved_;
    s.Set(flag, true);
    c_.SetRfComponentState(s);
  }
  ~StoreStateScope() { c_.SetRfComponentState(saved_); }
  StoreStateScope(const StoreStateScope&) = delete;
  StoreStateScope& operator=(const StoreStateScope&) = delete;

 private:
  Component& c_;
  ComponentState saved_;
};

}  // namespace

// The new element carries only the name of the page at `index`. BuildPage finds the source page
// from the digits after the fourth character of such a name, so the page comes out with its
// source's layout and no objects.
void PreviewPages::AddEmptyPage(int32_t index) {
  if (Count() == 0 || index < 0 || index >= Count()) return;
  auto* item = new foundation::XMLItem();
  item->SetName(PagesItem().GetItems(index)->Name());
  PagesItem().InsertItem(index, item);
  ClearPageCache();
}

// The only page left is never deleted. The cached pages, the locked one included, go before the
// element does, because their objects point at its child elements through SerializedItem.
void PreviewPages::DeletePage(int32_t index) {
  if (Count() <= 1 || index < 0 || index >= Count()) return;
  ForgetHover();
  DropPageCache();
  PagesItem().DeleteItem(index);
  // With five pages and CurPage 4, deleting one leaves four, so CurPage becomes 3.
  if (CurPage >= Count()) CurPage = Count() - 1;
  ClearPageCache();
}

void PreviewPages::ModifyPage(int32_t index, ReportPage* page) {
  foundation::XMLItem* item = PageItem(index);
  if (!item || !page) return;
  // The new content is written before the cache (which may hold `page`) is freed.
  std::vector<CachedPage> cache;
  cache.swap(pageCache_);
  // The locked page is freed with the local cache below, and a stale pointer here would make
  // GetPage insert after a page that is gone.
  lockedPage_ = nullptr;
  ForgetHover();
  item->Clear();
  item->SetText(String());
  {
    StoreStateScope state(*page, ComponentStateFlag::SerializeToPreviewPages);
    XMLSerializer serializer;
    serializer.SetSerializeNamesState(SerializeNamesState::SerializeAll);
    serializer.SetSerializeState(SerializeState::PreviewPages);
    serializer.WriteRootComponent(*page, true, item);
  }
  // Eviction and UnloadRead skip an element that is not unloadable, so the new content is not
  // dropped from memory.
  item->SetUnloadable(false);
  cache.clear();
  ClearPageCache();
  NeedRefresh = true;
}

void PreviewPages::ModifyObject(Component* component) {
  if (!component || !component->SerializedItem()) return;
  foundation::XMLItem* item = component->SerializedItem();
  Component* source = SourceOf(*item);
  {
    StoreStateScope state(*component, ComponentStateFlag::ModifyObject);
    // FillObjects reads this text over the source's attributes, so the differences are enough only
    // where there is a source to read them over.
    const bool all = !source ||
                     component->RfComponentStyle().Has(ComponentStyleFlag::DefaultDiff) ||
                     dynamic_cast<PictureView*>(component);
    item->SetText(TrimLeadingBlank(all ? component->AllDiff(source) : component->Diff(source)));
  }
  foundation::XMLItem* pages = &PagesItem();
  // Loading and unloading work on page elements, so the climb goes from the object, through its
  // band, to the ancestor directly under the pages element.
  for (foundation::XMLItem* p = item; p; p = p->Parent())
    if (p->Parent() == pages) p->SetUnloadable(false);
  NeedRefresh = true;
}

void PreviewPages::AddFrom(report::Report* report) {
  if (report) AddFromPreviewPages(report->PreviewPages());
}

void PreviewPages::AddFromPreviewPages(CustomPreviewPages* pages) {
  auto* other = dynamic_cast<PreviewPages*>(pages);
  if (!other || other == this || Count() == 0) return;
  const int32_t base = Count();
  // With compositeIndex_ at 0, composite is 1: pages numbered 0, 0, 1 become 1, 1, 2, and
  // compositeIndex_ ends at 2, so the next append starts from 3.
  const int32_t composite = ++compositeIndex_;
  for (int32_t i = 0; i < other->Count(); ++i) {
    ReportPage* page = other->GetPage(i);
    if (!page) continue;
    const int32_t saved = page->CompositeIndex();
    // The page belongs to the other store's cache, so its own index is put back before the next
    // GetPage can evict it.
    struct RestoreComposite {
      ReportPage& P;
      int32_t V;
      ~RestoreComposite() { P.SetCompositeIndex(V); }
    } restore{*page, saved};
    page->SetCompositeIndex(saved + composite);
    compositeIndex_ = std::max(compositeIndex_, saved + composite);
    foundation::XMLItem* item = PagesItem().Add();
    StoreStateScope state(*page, ComponentStateFlag::SerializeToPreviewPages);
    XMLSerializer serializer;
    serializer.SetSerializeNamesState(SerializeNamesState::SerializeAll);
    serializer.SetSerializeState(SerializeState::PreviewPages);
    serializer.WriteRootComponent(*page, true, item);
  }
  other->Watermarks().UpdatePreviewPagesCollection(Watermarks(), composite, true, base);
  foundation::XMLItem& anchors = Anchors();
  foundation::XMLItem& theirs = other->Anchors();
  for (int32_t i = 0; i < theirs.Count(); ++i) {
    const foundation::XMLItem& from = *theirs.GetItems(i);
    foundation::XMLItem* to = anchors.Add(u"item");
    to->SetText(from.Text());
    // With three pages here already, an anchor to their page 0 now points to page 3.
    to->SetPropAsInteger(u"page", from.GetPropAsInteger(u"page") + base);
  }
  CustomOutline* mine = Outline();
  CustomOutline* their = other->Outline();
  if (mine && their) {
    mine->LevelRoot();
    their->LevelRoot();
    struct CopyLevel {
      PreviewPages& Store;
      CustomOutline& Mine;
      CustomOutline& Their;
      int32_t Base;
      // Copies one level and calls itself for each item's children. Both outlines must be back at
      // the same level after each item, or later items would land under the wrong parent.
      void operator()() {
        const int32_t n = Their.Count();
        for (int32_t j = 0; j < n; ++j) {
          String text;
          int32_t page = 0, top = 0;
          Their.GetItem(j, text, page, top);
          // AddItem is given no page number, so the shifted page is set as the current one first.
          Store.CurPage = Base + page;
          Mine.AddItem(text, top);
          Their.LevelDown(j);
          (*this)();
          Their.LevelUp();
          Mine.LevelUp();
        }
      }
    } copy{*this, *mine, *their, base};
    copy();
  }
  if (other->Count() > 0) {
    other->CurPage = other->Count() - 1;
    lastY_ = other->GetLastY(0);
    other->CurPage = -1;
  }
  ClearPageCache();
}

}  // namespace qv::report
