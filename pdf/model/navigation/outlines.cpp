// The outline tree and the viewer's outline list.
#include "pdf/model/navigation/outlines.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "core/exception.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

namespace {

// Nodes deeper than this are read without their children, so a hostile chain of first
// children cannot exhaust the stack.
constexpr int32_t kMaxOutlineDepth = 256;

// Counts the node itself and each ancestor that is a PDFOutline. The root is not one, so it has
// depth 0, its direct children 1 and their children 2. The parent links must be set before this is
// called.
int32_t OutlineDepth(const PDFOutlineItem* item) {
  int32_t depth = 0;
  for (auto* outline = dynamic_cast<const PDFOutline*>(item); outline;
       outline = dynamic_cast<const PDFOutline*>(outline->OutlineParent()))
    ++depth;
  return depth;
}

}  // namespace

// --- Items ---------------------------------------------------------------------------------

PDFOutlineItem::~PDFOutlineItem() = default;

// The root installs the callback and copies it into each node it makes, so a node at any level
// creates through the root. An item without the callback gets null.
PDFOutline* PDFOutlineItem::CreateOutline() {
  return onCreateItem_ ? onCreateItem_(this) : nullptr;
}

// Does nothing unless the root's shared set is present. Reading goes down before it goes sideways:
// ReadOutline on a child reads that child's whole subtree before the loop here follows "Next".
void PDFOutlineItem::ReadDictionary(PDFDictionary& dictionary) {
  if (!readDictionaries_) return;
  readDictionaries_->insert(&dictionary);
  // The dictionary is already in the set at this point, so a node at depth 256 keeps its own title
  // and links but gets no children, which bounds the recursion through ReadOutline.
  if (OutlineDepth(this) >= kMaxOutlineDepth) return;
  const auto seen = [&](const PDFDictionary* node) { return readDictionaries_->contains(node); };
  PDFDictionary* first = dictionary.GetDictionary(u"First");
  if (!first || first == &dictionary || seen(first)) return;
  PDFOutline* child = CreateOutline();
  if (!child) return;
  child->ReadOutline(first, this, nullptr);
  // The links are set only after the child has been read. If ReadOutline raises, this item still
  // has no children, although the root already owns the new node.
  first_ = last_ = child;
  for (PDFDictionary* current = first;;) {
    PDFDictionary* next = current->GetDictionary(u"Next");
    // The set covers the whole tree and not just this chain, so a "Next" that leads to an ancestor
    // or into another branch also stops the loop. No dictionary becomes two nodes.
    if (!next || seen(next)) break;
    PDFOutline* node = CreateOutline();
    node->ReadOutline(next, this, last_);
    last_->next_ = node;
    last_ = node;
    current = next;
  }
  // Reached only when there are children, so a leaf stays open and adds nothing to a count. A
  // missing "Count" reads as 0 and means closed, as does -3, while 3 means open.
  closed_ = dictionary.GetInteger(u"Count", 0) < 1;
  UpdateCount();
}

// Three leaf children give 3. If one of them is open and has two leaves of its own, the result is
// 5; if that one is closed, it stays 3, and the closed child's own count is left untouched.
int32_t PDFOutlineItem::UpdateCount() {
  count_ = 0;
  for (PDFOutline* child = first_; child; child = child->Next()) {
    ++count_;
    if (!child->Closed()) count_ += child->UpdateCount();
  }
  return count_;
}

void PDFOutlineItem::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFObject::Write(helper, dictionary);
  // Taken again from the links as they stand now, since nodes may have been unlinked after the
  // last count.
  UpdateCount();
  if (count_ != 0) dictionary.Add(u"Count", count_);
  dictionary.AddReference(u"First", static_cast<PDFObject*>(first_));
  dictionary.AddReference(u"Last", static_cast<PDFObject*>(last_));
  for (PDFOutline* child = first_; child; child = child->Next())
    helper.RegisterIndirectObject(child);
}

// --- Nodes ---------------------------------------------------------------------------------

PDFOutline::~PDFOutline() = default;

// The node must come from CreateOutline, because the shared set is used without a check. With a
// null dictionary the node stays blank and unlinked.
void PDFOutline::ReadOutline(PDFDictionary* dictionary, PDFOutlineItem* parent,
                             PDFOutline* previous) {
  if (!dictionary) return;
  // Must come before Read, which descends into the children: the depth limit is measured through
  // this link, and without it every node would seem to be at depth 1.
  outlineParent_ = parent;
  readDictionaries_->insert(dictionary);
  Read(dictionary);
  auto* repository = dynamic_cast<PDFDocumentRepository*>(GetRepository());
  catalog_ = repository ? repository->Catalog() : nullptr;
  title_ = dictionary->GetTextString(u"Title");
  if (repository) {
    action_ = repository->GetAction(dictionary->GetValue(u"A"));
    PDFBase* dest = dictionary->GetValue(u"Dest");
    // A name or string is kept as its text in the destination info, and the destination is asked
    // for later with the catalog. Any other value is turned into a destination here, and if that
    // yields null the node has none.
    PDFBase* resolved = repository->ResolveReference(dest);
    if (resolved && (resolved->ObjectType() == PDFBaseType::Name ||
                     resolved->ObjectType() == PDFBaseType::String))
      destinationInfo_ =
          MakeRef<PDFDestinationInfo>(core::String(static_cast<PDFString*>(resolved)->Value()));
    else if (Ref<PDFCustomDestination> destination = repository->CreateDestination(dest))
      destinationInfo_ = MakeRef<PDFDestinationInfo>(destination.get());
  }
  // Only the first of a chain is checked, and only after its subtree has been read. For later
  // siblings the file's "Prev" is not consulted; the link follows the order of reading.
  if (!previous && dictionary->GetDictionary(u"Prev")) PDFUtils::RaiseException();
  prev_ = previous;
  PDFArray* components = dictionary->GetArray(u"C");
  // A missing or empty array leaves the colour null, which Write then omits.
  if (components && components->Count() > 0) {
    dictionary->ResolveArray(components);
    color_ = PDFColor::FromArray(components);
  }
  // Bit 0 is italic and bit 1 is bold, so 3 means both. Write packs them the same way.
  const int32_t flags = dictionary->GetInteger(u"F", 0);
  isItalic_ = (flags & 1) != 0;
  isBold_ = (flags & 2) != 0;
}

PDFCustomDestination* PDFOutline::GetDestination() {
  return destinationInfo_ ? destinationInfo_->GetDestination(catalog_, true) : nullptr;
}

// The node's own destination wins; the action is looked at only when there is none.
// PDFBookmarkList::DeletePageReferences keeps the same order, so both forms of the outline match
// the same pages.
PDFCustomDestination* PDFOutline::GetActualDestination() {
  if (PDFCustomDestination* destination = GetDestination()) return destination;
  return PDFGoToDestinationOf(action_.get());
}

void PDFOutline::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFOutlineItem::Write(helper, dictionary);
  dictionary.Add(u"Title", core::StringView(title_));
  dictionary.AddReference(u"Parent", static_cast<PDFObject*>(outlineParent_));
  dictionary.AddReference(u"A", static_cast<PDFObject*>(action_.get()));
  dictionary.AddReference(u"Prev", static_cast<PDFObject*>(prev_));
  dictionary.AddReference(u"Next", static_cast<PDFObject*>(next_));
  if (destinationInfo_)
    if (Ref<PDFBase> dest = destinationInfo_->Write(helper)) dictionary.Add(u"Dest", dest.get());
  if (!color_.IsNull()) dictionary.Add(u"C", color_.Components(), false);
  const int32_t flags = (isItalic_ ? 1 : 0) | (isBold_ ? 2 : 0);
  if (flags != 0) dictionary.Add(u"F", flags);
}

// --- Root ----------------------------------------------------------------------------------

PDFOutlines::PDFOutlines(PDFObject* parent) : PDFOutlineItem(parent) {
  // Its presence is what lets ReadDictionary work on this tree. Every node shares the one set, so
  // a dictionary met in one branch is known in all the others.
  readDictionaries_ = std::make_shared<std::unordered_set<const PDFDictionary*>>();
  // The callback captures the root by bare pointer and is copied into the nodes, so it may be used
  // only while the root lives. The list holds the owning reference; growth of the vector moves the
  // references and not the nodes, so the bare links between nodes stay good.
  onCreateItem_ = [this](PDFOutlineItem* under) {
    Ref<PDFOutline> node = MakeRef<PDFOutline>(under);
    node->onCreateItem_ = onCreateItem_;
    node->readDictionaries_ = readDictionaries_;
    items_.push_back(node);
    return node.get();
  };
}

PDFOutlines::PDFOutlines(PDFObject* parent, const PDFBookmarkList& bookmarks)
    : PDFOutlines(parent) {
  auto* repository = dynamic_cast<PDFDocumentRepository*>(GetRepository());
  PDFCatalog* catalog = repository ? repository->Catalog() : nullptr;
  // Depth first without recursion: a chain of nested bookmarks cannot exhaust the stack.
  struct Level {
    PDFOutlineItem* Item;
    const PDFBookmarkList* List;
    int32_t Index;
  };
  // Each level is an item to fill, the bookmarks for it and the index of the next one to take.
  std::vector<Level> levels = {{this, &bookmarks, 0}};
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.Index >= level.List->Count()) {
      // Runs once the item's subtree is complete. Nodes made here are never closed, so the count
      // covers all descendants: an item with one child that itself has one child gets 2.
      level.Item->UpdateCount();
      levels.pop_back();
      continue;
    }
    // The index moves on before a child level is pushed, because the push may reallocate the
    // vector and leave `level` dangling. The loop takes the reference anew each time round.
    const PDFBookmark& bookmark = *level.List->GetItem(level.Index++);
    PDFOutlineItem* item = level.Item;
    PDFOutline* node = item->CreateOutline();
    node->outlineParent_ = item;
    node->catalog_ = catalog;
    node->title_ = bookmark.title_;
    node->action_ = bookmark.action_;
    node->destinationInfo_ = bookmark.destinationInfo_;
    node->color_ = bookmark.color_;
    node->isBold_ = bookmark.isBold_;
    node->isItalic_ = bookmark.isItalic_;
    node->prev_ = item->last_;
    if (item->last_)
      item->last_->next_ = node;
    else
      item->first_ = node;
    item->last_ = node;
    // A bookmark without children gets no level, and its node keeps the count of 0 it started
    // with.
    if (bookmark.children_->Count() > 0) levels.push_back({node, bookmark.children_.get(), 0});
  }
}

PDFOutlines::~PDFOutlines() = default;

bool PDFOutlines::DeletePageReferences(const std::unordered_set<const PDFPage*>& pages,
                                       const std::unordered_set<int32_t>& numbers) {
  std::unordered_set<PDFOutline*> removed;
  // Depth first over every chain; removed nodes' children are still walked.
  std::vector<PDFOutlineItem*> parents = {this};
  while (!parents.empty()) {
    PDFOutlineItem* parent = parents.back();
    parents.pop_back();
    std::vector<PDFOutline*> chain;
    // The chain is copied first, so the walk does not depend on links that are rewritten as nodes
    // are taken out.
    for (PDFOutline* node = parent->first_; node; node = node->next_) chain.push_back(node);
    for (PDFOutline* node : chain) {
      parents.push_back(node);
      PDFCustomDestination* destination = nullptr;
      // A destination that cannot be resolved counts as pointing at none of the pages, so its node
      // stays and the walk goes on.
      try {
        destination = node->GetActualDestination();
      } catch (const core::Exception&) {
      }
      // The insert runs only for a node that points at one of the pages, so the set holds just the
      // nodes to unlink.
      if (!destination || !destination->PointsAt(pages, numbers) || !removed.insert(node).second)
        continue;
      if (node->prev_) node->prev_->next_ = node->next_;
      if (node->next_) node->next_->prev_ = node->prev_;
      if (parent->first_ == node) parent->first_ = node->next_;
      if (parent->last_ == node) parent->last_ = node->prev_;
    }
    parent->UpdateCount();
  }
  if (removed.empty()) return false;
  // References are dropped only after the walk, because `parents` still holds bare pointers to
  // removed nodes whose children are yet to be visited.
  std::erase_if(items_, [&](const Ref<PDFOutline>& item) { return removed.contains(item.get()); });
  return true;
}

// --- Bookmarks -----------------------------------------------------------------------------

PDFBookmark::PDFBookmark() : children_(std::make_unique<PDFBookmarkList>(this)) {}

PDFBookmark::PDFBookmark(Ref<PDFDestinationInfo> destination) : PDFBookmark() {
  destinationInfo_ = std::move(destination);
}

// Only the look is copied. The new bookmark has no children, and no parent until it is added to a
// list.
PDFBookmark::PDFBookmark(Ref<PDFDestinationInfo> destination, Ref<PDFCustomAction> action,
                         const PDFBookmark& look)
    : PDFBookmark(std::move(destination)) {
  action_ = std::move(action);
  title_ = look.title_;
  color_ = look.color_;
  isBold_ = look.isBold_;
  isItalic_ = look.isItalic_;
}

// Fields are set directly and not through the setters, so building bookmarks from a tree does not
// report a change. The child list is made last and builds the deeper levels with this bookmark as
// their parent.
PDFBookmark::PDFBookmark(IPDFBookmarkParent* parent, PDFOutline& outline) : parent_(parent) {
  action_ = outline.action_;
  destinationInfo_ = outline.destinationInfo_;
  color_ = outline.color_;
  isBold_ = outline.isBold_;
  isItalic_ = outline.isItalic_;
  title_ = outline.title_;
  children_ = std::make_unique<PDFBookmarkList>(this, &outline);
}

PDFBookmark::~PDFBookmark() = default;

// An equal title returns early, as equal values do in the other setters, because Changed climbs to
// the catalog and costs a rebuild of the outline tree.
void PDFBookmark::SetTitle(core::StringView title) {
  if (title == title_) return;
  title_ = core::String(title);
  Changed();
}

void PDFBookmark::SetIsBold(bool value) {
  if (value == isBold_) return;
  isBold_ = value;
  Changed();
}

void PDFBookmark::SetIsItalic(bool value) {
  if (value == isItalic_) return;
  isItalic_ = value;
  Changed();
}

void PDFBookmark::SetColor(const PDFColor& color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

PDFCustomDestination* PDFBookmark::GetDestination() {
  return destinationInfo_ ? destinationInfo_->GetDestination(GetCatalog(), true) : nullptr;
}

// Kept once valid; an invalid operation is built again at the next call.
const PDFInteractiveOperation& PDFBookmark::GetOperation() {
  if (!operation_.IsValid()) operation_ = {action_.get(), GetDestination()};
  return operation_;
}

PDFBookmarkList::PDFBookmarkList(IPDFBookmarkParent* parent) : parent_(parent) {}

PDFBookmarkList::PDFBookmarkList(IPDFBookmarkParent* parent, PDFOutlineItem* item)
    : parent_(parent) {
  if (!item) return;
  // Nested lists are built by the bookmarks' own constructors; the depth is bounded by
  // the tree's, which its reading capped.
  try {
    // Bookmarks get the list's parent as theirs, not the list itself. Each nested list has its own
    // try, so an exception deeper down shortens that list while this loop continues.
    for (PDFOutline* node = item->First(); node; node = node->Next())
      items_.push_back(MakeRef<PDFBookmark>(parent_, *node));
  } catch (const PDFException&) {
  } catch (const core::AbortException&) {
  }
}

PDFBookmarkList::~PDFBookmarkList() = default;

void PDFBookmarkList::Add(Ref<PDFBookmark> bookmark) {
  if (!bookmark) return;
  if (!parent_) throw PDFException(u"The bookmark list has no parent.");
  // Checked before anything is altered, so a refused bookmark keeps its old parent. Without a
  // catalog there is nothing to compare and the check is skipped; a page with no document
  // repository is refused like one of another document.
  if (PDFCatalog* catalog = parent_->GetCatalog()) {
    PDFCustomDestination* destination = nullptr;
    if (PDFDestinationInfo* info = bookmark->Destination())
      destination = info->GetDestination(catalog, false);
    PDFPage* page = destination ? destination->GetPage() : nullptr;
    auto* repository = page ? dynamic_cast<PDFDocumentRepository*>(page->GetRepository()) : nullptr;
    if (page && (!repository || repository->Catalog() != catalog))
      throw PDFException(
          u"The bookmark destination can''t be linked to the page in a different document.");
  }
  bookmark->SetParent(parent_);
  items_.push_back(std::move(bookmark));
  // Reported after the append, so a tree rebuilt in response includes the new bookmark.
  parent_->Changed();
}

void PDFBookmarkList::Clear() {
  items_.clear();
  if (parent_) parent_->Changed();
}

// Does not call Changed; the result alone tells the caller that bookmarks went. Children are
// handled before their bookmark, and the recursive call stands left of `||` so that it runs even
// when something was already removed.
bool PDFBookmarkList::DeletePageReferences(const std::unordered_set<const PDFPage*>& pages,
                                           const std::unordered_set<int32_t>& numbers,
                                           int32_t depth) {
  bool removed = false;
  for (size_t i = 0; i < items_.size();) {
    PDFBookmark& bookmark = *items_[i];
    if (depth < kMaxOutlineDepth)
      removed = bookmark.Children().DeletePageReferences(pages, numbers, depth + 1) || removed;
    PDFCustomDestination* destination = nullptr;
    try {
      destination = bookmark.GetDestination();
      if (!destination) destination = PDFGoToDestinationOf(bookmark.Action());
    } catch (const core::Exception&) {
    }
    if (destination && destination->PointsAt(pages, numbers)) {
      // Erasing moves the rest down, so the index stays: with index 1 of four removed, the old
      // index 2 is now at 1 and is tested next.
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
      removed = true;
      continue;
    }
    ++i;
  }
  return removed;
}

Ref<PDFOutlines> PDFBookmarkList::CreateOutlines() {
  if (items_.empty()) return nullptr;
  // The catalog becomes the parent of the new root, through which the tree finds its repository.
  // Without a catalog the result is null, as for an empty list.
  PDFCatalog* catalog = GetCatalog();
  if (!catalog) return nullptr;
  return MakeRef<PDFOutlines>(catalog, *this);
}

// --- The viewer's list ---------------------------------------------------------------------

void PDFDocumentOutlineList::Populate(PDFCatalog* catalog) {
  // Emptied first, so a null catalog leaves no rows. Rows hold bare pointers to outline nodes and
  // are usable only while that tree lives, so the list must be filled again once the tree is
  // replaced.
  items_.clear();
  pages_ = nullptr;
  if (!catalog) return;
  pages_ = &catalog->Pages();
  try {
    if (PDFOutlines* outlines = catalog->Outlines()) Add(*outlines, 0);
  } catch (const PDFException&) {
  } catch (const core::AbortException&) {
  }
}

void PDFDocumentOutlineList::Add(PDFOutlineItem& item, int32_t parentID) {
  for (PDFOutline* node = item.First(); node; node = node->Next()) {
    PDFDocumentOutlineItem row;
    row.Outline = node;
    row.ParentID = parentID;
    // The identifier is always the row's index plus 1, which GetPageNumbers relies on. A first
    // entry with two children gives rows 1, 2 and 3, the latter two with parent 1; the next top
    // entry is 4 with parent 0.
    row.ID = static_cast<int32_t>(items_.size()) + 1;
    row.Title = node->Title();
    row.IsBold = node->IsBold();
    row.IsItalic = node->IsItalic();
    row.HasChildren = node->HasChildren();
    if (!node->Color().IsNull()) {
      const PDFARGBColor rgb(node->Color());
      const auto byte = [](double value) {
        // Clamps, then rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Red 1, green 0.5
        // and blue 0 make 0xFF8000.
        return static_cast<int32_t>(std::clamp(value, 0.0, 1.0) * 255 + 0.5);
      };
      row.Color = (byte(rgb.Red) << 16) | (byte(rgb.Green) << 8) | byte(rgb.Blue);
    }
    items_.push_back(row);
    if (node->HasChildren()) Add(*node, row.ID);
  }
}

// One-based, with 0 for no page: a node without a destination gives 0, and so does a page index of
// -1.
int32_t PDFDocumentOutlineList::PageNumber(PDFOutline* outline) const {
  PDFCustomDestination* destination = outline ? outline->GetActualDestination() : nullptr;
  return destination ? destination->GetTarget().PageIndex + 1 : 0;
}

// Finds where the node's section ends: the next sibling's page, or that of the nearest ancestor
// that has one. If none has, it is one past the last page, so 11 in a document of 10 pages.
int32_t PDFDocumentOutlineList::PageNumberAfter(PDFOutline* outline) const {
  for (PDFOutline* node = outline; node; node = dynamic_cast<PDFOutline*>(node->OutlineParent()))
    if (node->Next()) return PageNumber(node->Next());
  return (pages_ ? pages_->Count() : 0) + 1;
}

std::vector<int32_t> PDFDocumentOutlineList::GetPageNumbers(const std::vector<int32_t>& selectedIDs,
                                                            bool withSections) const {
  std::set<int32_t> pages;
  for (const int32_t id : selectedIDs) {
    if (id < 1 || id > static_cast<int32_t>(items_.size())) continue;
    // Goes down the first children only, and a node without a page does not stop the descent.
    for (PDFOutline* node = items_[static_cast<size_t>(id - 1)].Outline; node;
         node = node->First()) {
      const int32_t p = PageNumber(node);
      if (p == 0) continue;
      pages.insert(p);
      if (!withSections) continue;
      const int32_t n = PageNumberAfter(node);
      // The next bookmark exists but has no page, so the section's end is unknown and only the
      // node's own page is taken.
      if (n == 0) continue;
      // The end page itself is left out. From page 3 with the next bookmark on 7 this adds 4, 5
      // and 6; the second loop covers a next bookmark that lies earlier, so 7 and 3 add 6, 5 and
      // 4.
      for (int32_t q = p + 1; q < n; ++q) pages.insert(q);
      for (int32_t q = p - 1; q > n; --q) pages.insert(q);
    }
  }
  return {pages.begin(), pages.end()};
}

}  // namespace qv::pdf
