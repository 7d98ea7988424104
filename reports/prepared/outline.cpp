// The outline, the anchors and the logical page numbers of a prepared report, all kept
// as elements of the store's XML tree.
#include <cmath>
#include <functional>

#include "reports/prepared/preview_pages.h"

namespace qv::report {

// ---- anchors -------------------------------------------------------------------------

void PreviewPages::AddAnchor(const String& text) {
  // Anchors are appended, so their index follows the order of creation; the position, delete and
  // shift methods below depend on this.
  foundation::XMLItem* item = Anchors().Add(u"item");
  item->SetProp(u"text", text);
  item->SetPropAsInteger(u"page", CurPage);
  item->SetPropAsInteger(
      u"top",
      Engine() ? static_cast<int32_t>(std::nearbyint(static_cast<double>(Engine()->CurY))) : 0);
}

foundation::XMLItem* PreviewPages::FindAnchor(const String& text) {
  foundation::XMLItem& anchors = Anchors();
  // Searches from the end, so the latest of several anchors with the same text wins.
  for (int32_t i = anchors.Count() - 1; i >= 0; --i) {
    foundation::XMLItem* item = anchors.GetItems(i);
    if (core::AsciiEqualsIgnoreCase(item->GetProp(u"text"), text)) return item;
  }
  return nullptr;
}

int32_t PreviewPages::GetAnchorPage(const String& text) {
  foundation::XMLItem* item = FindAnchor(text);
  // Stored pages count from 0, returned ones from 1. An unknown anchor also gives 1, the same as
  // one on the first page.
  return item ? item->GetPropAsInteger(u"page") + 1 : 1;
}

int32_t PreviewPages::GetAnchorCurPosition() {
  // The index of the last anchor, or -1 when there are none. DeleteAnchors and ShiftAnchors take
  // such a position and act on the anchors after it.
  return Anchors().Count() - 1;
}

void PreviewPages::DeleteAnchors(int32_t from) {
  foundation::XMLItem& anchors = Anchors();
  // With from = -1 all anchors go. With five anchors and from = 2, those at 4 and 3 are deleted,
  // last one first.
  if (from + 1 < 0 || from + 1 >= anchors.Count()) return;
  while (anchors.Count() > from + 1) anchors.DeleteItem(anchors.Count() - 1);
}

void PreviewPages::ShiftAnchors(int32_t from, int32_t newTop) {
  foundation::XMLItem& anchors = Anchors();
  if (from + 1 < 0 || from + 1 >= anchors.Count()) return;
  // Read before the loop, which overwrites it in its first round. The anchors move to the next
  // page and keep their distances: tops 500 and 530 with newTop 20 become 20 and 50.
  const int32_t firstTop = anchors.GetItems(from + 1)->GetPropAsInteger(u"top");
  for (int32_t i = from + 1; i < anchors.Count(); ++i) {
    foundation::XMLItem* item = anchors.GetItems(i);
    item->SetPropAsInteger(u"page", item->GetPropAsInteger(u"page") + 1);
    item->SetPropAsInteger(u"top", newTop + item->GetPropAsInteger(u"top") - firstTop);
  }
}

// ---- logical page numbers ------------------------------------------------------------

foundation::XMLItem* PreviewPages::LogicalPage(int32_t index) {
  foundation::XMLItem& numbers = Section(u"logicalpagenumbers");
  // Entries are found by page index, so null means the page has no logical number and callers must
  // fall back.
  return index >= 0 && index < numbers.Count() ? numbers.GetItems(index) : nullptr;
}

void PreviewPages::IncLogicalPageNumber() {
  // The final pass of a double-pass report keeps the first pass's numbers and totals.
  if (InFinalOfDoublePass()) return;
  ++logicalPageN_;
  // The new entry lands at the end, so this has to run once for each page, in page order, for the
  // index to match. The total is filled in later by ResetLogicalPageNumber.
  Section(u"logicalpagenumbers").Add(u"page")->SetPropAsInteger(u"n", logicalPageN_);
}

void PreviewPages::ResetLogicalPageNumber() {
  // The numbers are final by now; a second run would overwrite the first pass's totals.
  if (InFinalOfDoublePass()) return;
  for (int32_t i = CurPage; i > firstPageIndex_ && i >= 0; --i) {
    foundation::XMLItem* page = LogicalPage(i);
    if (!page) continue;
    // The last number given out is the group's total. For pages numbered 1, 2, 3 the walk goes
    // back from 3 and writes 3 into each.
    page->SetPropAsInteger(u"t", logicalPageN_);
    // Number 1 starts the group; going on would overwrite the totals of earlier groups.
    if (page->GetProp(u"n") == u"1") break;
  }
  // The next IncLogicalPageNumber then starts again at 1.
  logicalPageN_ = 0;
}

int32_t PreviewPages::GetLogicalPageNo() {
  if (foundation::XMLItem* page = LogicalPage(CurPage)) return page->GetPropAsInteger(u"n");
  return CurPage - FirstPage + 1;
}

int32_t PreviewPages::GetLogicalTotalPages() {
  // A group's total is written only when ResetLogicalPageNumber closes it, so a report that prints
  // totals needs the second pass to read them.
  if (foundation::XMLItem* page = LogicalPage(CurPage)) return page->GetPropAsInteger(u"t");
  return (Engine() ? Engine()->TotalPages : 0) - FirstPage;
}

// ---- outline -------------------------------------------------------------------------

Outline::Outline(CustomPreviewPages* previewPages) : CustomOutline(previewPages) {}

Outline::~Outline() = default;

foundation::XMLItem& Outline::Root() {
  // With a PreviewPages store the outline is a section of its tree; otherwise a private tree is
  // made on first use. The type is qualified because the member function PreviewPages() hides its
  // name here.
  if (auto* store = dynamic_cast<report::PreviewPages*>(PreviewPages()))
    return store->Section(u"outline");
  if (!ownRoot_) {
    ownRoot_ = std::make_unique<foundation::XMLItem>();
    ownRoot_->SetName(u"outline");
  }
  return *ownRoot_;
}

void Outline::AddItem(const String& text, int32_t top) {
  foundation::XMLItem* item = Current().Add(u"item");
  item->SetProp(u"text", text);
  item->SetPropAsInteger(u"page", PreviewPages() ? PreviewPages()->CurPage : 0);
  item->SetPropAsInteger(u"top", top);
  // The new item becomes the current one, so the next AddItem nests below it; LevelUp must come
  // first to add a sibling.
  CurItem = item;
}

// Deletes the siblings after `from`; `from` itself and its children stay. Nothing happens for null
// or for an item without a parent.
void Outline::DeleteItems(foundation::XMLItem* from) {
  if (!from) return;
  foundation::XMLItem* parent = from->Parent();
  if (!parent) return;
  const int32_t at = parent->IndexOf(from);
  for (int32_t i = parent->Count() - 1; i > at; --i) {
    foundation::XMLItem* gone = parent->GetItems(i);
    // If the current item is the one to be deleted or lies below it, CurItem moves up to the
    // parent first, as it would otherwise point to a deleted item.
    for (foundation::XMLItem* c = CurItem; c; c = c->Parent())
      if (c == gone) CurItem = parent;
    parent->DeleteItem(i);
  }
}

void Outline::LevelDown(int32_t index) {
  foundation::XMLItem& current = Current();
  if (index >= 0 && index < current.Count()) CurItem = current.GetItems(index);
}

void Outline::LevelUp() {
  foundation::XMLItem& current = Current();
  // The root can have a parent of its own in the store's tree, so the test against Root() keeps
  // the current item inside the outline.
  if (&current != &Root() && current.Parent()) CurItem = current.Parent();
}

void Outline::GetItem(int32_t index, String& text, int32_t& page, int32_t& top) {
  foundation::XMLItem& current = Current();
  // On a bad index the outputs keep their values, as page and top do when the item lacks them, so
  // callers should set them beforehand.
  if (index < 0 || index >= current.Count()) return;
  foundation::XMLItem* item = current.GetItems(index);
  text = item->GetProp(u"text");
  if (item->PropExists(u"page")) page = item->GetPropAsInteger(u"page");
  if (item->PropExists(u"top")) top = item->GetPropAsInteger(u"top");
}

void Outline::ShiftItems(foundation::XMLItem* from, int32_t newTop) {
  if (!from || !from->Parent()) return;
  foundation::XMLItem* parent = from->Parent();
  const int32_t next = parent->IndexOf(from) + 1;
  if (next >= parent->Count()) return;
  foundation::XMLItem* first = parent->GetItems(next);
  // Taken before the shift changes the first item. With its top at 700, a child at 720 and newTop
  // 50, the offset is -650 and they land at 50 and 70, one page on.
  const int32_t dTop = newTop - first->GetPropAsInteger(u"top");
  // A std::function, because the lambda has to call itself by name to reach nested items.
  std::function<void(foundation::XMLItem&)> shift = [&](foundation::XMLItem& item) {
    item.SetPropAsInteger(u"page", item.GetPropAsInteger(u"page") + 1);
    item.SetPropAsInteger(u"top", item.GetPropAsInteger(u"top") + dTop);
    for (int32_t i = 0; i < item.Count(); ++i) shift(*item.GetItems(i));
  };
  shift(*first);
}

foundation::XMLItem* Outline::GetCurPosition() {
  foundation::XMLItem& current = Current();
  // The last child of the current item, or null when it has none; DeleteItems and ShiftItems take
  // such an item and act on what follows it.
  return current.Count() > 0 ? current.GetItems(current.Count() - 1) : nullptr;
}

}  // namespace qv::report
