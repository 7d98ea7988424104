// The page tree: attributes and their inheritance, reading the tree, the flat page list.
#include "pdf/model/page_tree.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/page.h"
#include "pdf/model/resources.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"
#include "pdf/objects/writing_context.h"

namespace qv::pdf {

namespace page_tree_detail {

// A box of four numbers with Top the larger y; anything else keeps the default.
core::RectF ReadTreeBox(const PDFDictionary& dictionary, core::StringView key,
                        const core::RectF& defaultValue) {
  // A missing entry, a value that is no array and an array with fewer than four elements all give
  // the default. With more than four elements only the first four are read.
  PDFArray* array = nullptr;
  if (!dictionary.TryGetArray(key, array) || !array || array->Count() < 4) return defaultValue;
  // References are followed without storing the objects in the array, which could then
  // keep the page holding it alive.
  const Ref<PDFArray> hold(array);
  // Without a repository a reference stays unresolved, fails the number test below and so gives
  // the default.
  PDFCustomRepository* repository = dictionary.Repository();
  float values[4];
  for (int32_t i = 0; i < 4; ++i) {
    PDFBase* element = array->Elements(i);
    if (repository && element) element = repository->ResolveReference(element);
    // One bad element rejects the whole box, so a box is never half read and half default.
    if (!element || (element->ObjectType() != PDFBaseType::Integer &&
                     element->ObjectType() != PDFBaseType::Double))
      return defaultValue;
    const double value = PDFUtils::ConvertToDouble(element);
    if (!std::isfinite(value)) return defaultValue;
    values[i] = static_cast<float>(value);
  }
  // The array holds two opposite corners as x, y, x, y, and RectF takes left, top, right, bottom.
  // [0 0 612 792] becomes Left 0, Top 792, Right 612, Bottom 0. The swaps below bring [612 792 0
  // 0] to the same rectangle.
  core::RectF rect{values[0], values[3], values[2], values[1]};
  if (rect.Left > rect.Right) std::swap(rect.Left, rect.Right);
  if (rect.Bottom > rect.Top) std::swap(rect.Bottom, rect.Top);
  return rect;
}

// Writes nothing for an unset box, so a reader of the output falls back just as the getters here
// do. The smaller y goes first, whichever way up the rectangle is held.
void AddTreeBox(PDFWriterDictionary& dictionary, core::StringView key, const core::RectF& rect) {
  if (PDFPageTreeObject::IsZeroRect(rect)) return;
  dictionary.Add(key,
                 PDFRectangle(rect.Left, std::min(rect.Top, rect.Bottom), rect.Right,
                              std::max(rect.Top, rect.Bottom)),
                 false);
}

}  // namespace page_tree_detail

namespace ptd = page_tree_detail;

// --- Tree objects ------------------------------------------------------------------------

PDFPageTreeObject::PDFPageTreeObject(PDFObject* parent) : PDFObject(parent) {}

PDFPageTreeObject::~PDFPageTreeObject() = default;

// The all-zero rectangle marks a box that is not set, and the getters below go on to the parent or
// another box when they meet it. The four coordinates are tested, not the area: [100 100 100 100]
// counts as set, while [0 0 0 0] in a file reads as unset. For 612 by 792 the tolerance is 0.0792,
// far below the sides, so the box is set.
bool PDFPageTreeObject::IsZeroRect(const core::RectF& rect) {
  const float magnitude = std::max(
      {std::fabs(rect.Left), std::fabs(rect.Top), std::fabs(rect.Right), std::fabs(rect.Bottom)});
  const float tolerance = std::max(0.0001f, 0.0001f * magnitude);
  return std::fabs(rect.Left) < tolerance && std::fabs(rect.Top) < tolerance &&
         std::fabs(rect.Right) < tolerance && std::fabs(rect.Bottom) < tolerance;
}

// Compares side by side with a fixed tolerance, so that rounding in float does not make Write
// repeat a box the root already carries.
bool PDFPageTreeObject::SameRect(const core::RectF& a, const core::RectF& b) {
  return std::fabs(a.Left - b.Left) < 0.001f && std::fabs(a.Top - b.Top) < 0.001f &&
         std::fabs(a.Right - b.Right) < 0.001f && std::fabs(a.Bottom - b.Bottom) < 0.001f;
}

// Null at the top of the tree, where the parent is no tree object. That ends every climb for an
// inherited value.
PDFPageTreeObject* PDFPageTreeObject::ParentTreeObject() const {
  return dynamic_cast<PDFPageTreeObject*>(parent_);
}

// The search starts at the parent, so a page list does not find itself. It passes through any
// depth of nested lists and nodes.
PDFPageList* PDFPageTreeObject::RootPageList() const {
  for (PDFObject* object = parent_; object; object = object->Parent())
    if (auto* list = dynamic_cast<PDFPageList*>(object)) return list;
  return nullptr;
}

// Puts each attribute back to its unset or default value before the layout change is reported, so
// a listener sees the cleared state.
void PDFPageTreeObject::Clear() {
  mediaBox_ = cropBox_ = artBox_ = bleedBox_ = trimBox_ = {};
  resources_ = nullptr;
  userUnit_ = 1;
  rotationAngle_ = 0;
  useParentRotationAngle_ = true;
  LayoutChanged();
}

// The base class stores no children. PDFPageTreeObjectList changes its own list first and then
// calls this for the notice.
void PDFPageTreeObject::AddChild(PDFPageTreeObject*) {
  LayoutChanged();
}

void PDFPageTreeObject::RemoveChild(PDFPageTreeObject*) {
  LayoutChanged();
}

// The nearest box on the way up wins. The result is the zero rectangle when neither the object nor
// an ancestor has one, so callers must be ready for that.
core::RectF PDFPageTreeObject::GetMediaBox() const {
  if (!IsZeroRect(mediaBox_)) return mediaBox_;
  const PDFPageTreeObject* parent = ParentTreeObject();
  return parent ? parent->GetMediaBox() : core::RectF{};
}

core::RectF PDFPageTreeObject::GetCropBox() const {
  return IsZeroRect(cropBox_) ? GetMediaBox() : cropBox_;
}

// The loop reads the ancestors' raw fields and not their getters: a getter falls back to the crop
// box, so the first ancestor without the box would end the climb too early. Only when no ancestor
// has the box does the object's own effective crop box stand in.
#define QV_PDF_INHERITED_BOX(Getter, field)                                               \
  core::RectF PDFPageTreeObject::Getter() const {                                         \
    core::RectF box = field;                                                              \
    for (const PDFPageTreeObject* object = ParentTreeObject(); IsZeroRect(box) && object; \
         object = object->ParentTreeObject())                                             \
      box = object->field;                                                                \
    return IsZeroRect(box) ? GetCropBox() : box;                                          \
  }
QV_PDF_INHERITED_BOX(GetArtBox, artBox_)
QV_PDF_INHERITED_BOX(GetBleedBox, bleedBox_)
QV_PDF_INHERITED_BOX(GetTrimBox, trimBox_)
#undef QV_PDF_INHERITED_BOX

int32_t PDFPageTreeObject::RotationAngle() const {
  // An own angle of 0 is a real value here and hides a parent's 90. The flag decides, not the
  // number. The angle is returned as stored, so it can be negative or above 270.
  if (!useParentRotationAngle_) return rotationAngle_;
  const PDFPageTreeObject* parent = ParentTreeObject();
  return parent ? parent->RotationAngle() : 0;
}

// Zero is the mark for not set and sends the query upward. A missing entry is read as 1, which
// counts as set and ends the climb.
int32_t PDFPageTreeObject::UserUnit() const {
  if (userUnit_ != 0) return userUnit_;
  const PDFPageTreeObject* parent = ParentTreeObject();
  return parent ? parent->UserUnit() : 1;
}

// The nearest resources are taken whole; those of different levels are not merged. The pointer is
// borrowed, and null when no level has any.
PDFResources* PDFPageTreeObject::GetResources() const {
  if (resources_) return resources_.get();
  const PDFPageTreeObject* parent = ParentTreeObject();
  return parent ? parent->GetResources() : nullptr;
}

// New resources are made on this object only when no ancestor has any. Otherwise the result may
// belong to an ancestor and serve other pages as well, so adding to it reaches them too.
PDFResources* PDFPageTreeObject::EnsureResources() {
  if (PDFResources* resources = GetResources()) return resources;
  resources_ = MakeRef<PDFResources>(this);
  return resources_.get();
}

void PDFPageTreeObject::Rotate(int32_t angle) {
  // The effective angle must be taken before the flag changes, since RotationAngle depends on it.
  // A page that inherits 90 and is turned by 90 gets its own 180; read afterwards, the unused own
  // field would be added instead.
  const int32_t current = RotationAngle();
  // An angle of 0 is no turn by nothing: it gives up the object's own angle and inherits again.
  // Other angles add to the current one, so 270 and 180 give 450 % 360 = 90. The remainder keeps
  // its sign, so 0 and -90 give -90.
  useParentRotationAngle_ = angle == 0;
  if (angle == 0) return;
  // In 64 bits, so that an angle read near the integer limits cannot overflow.
  rotationAngle_ = static_cast<int32_t>((static_cast<int64_t>(angle) + current) % 360);
  LayoutChanged();
}

// Each box passes its present value as the default, so an unusable entry leaves the field alone.
// The ancestors must have been read before, because the clipping at the end asks for the effective
// media box.
void PDFPageTreeObject::ReadDictionary(PDFDictionary& dictionary) {
  artBox_ = ptd::ReadTreeBox(dictionary, u"ArtBox", artBox_);
  bleedBox_ = ptd::ReadTreeBox(dictionary, u"BleedBox", bleedBox_);
  cropBox_ = ptd::ReadTreeBox(dictionary, u"CropBox", cropBox_);
  mediaBox_ = ptd::ReadTreeBox(dictionary, u"MediaBox", mediaBox_);
  trimBox_ = ptd::ReadTreeBox(dictionary, u"TrimBox", trimBox_);
  userUnit_ = dictionary.GetInteger(u"UserUnit", 1);
  // The mere presence of the entry ends inheritance. A value that is no number therefore gives 0
  // and not the parent's angle.
  if (dictionary.Contains(u"Rotate")) {
    const PDFBase* value = dictionary.GetObject(u"Rotate");
    rotationAngle_ = value && (value->ObjectType() == PDFBaseType::Integer ||
                               value->ObjectType() == PDFBaseType::Double)
                         ? dictionary.GetInteger(u"Rotate", kNotSetValue)
                         : kNotSetValue;
    // A value that is not set turns nothing.
    if (!IsIntegerValid(rotationAngle_)) rotationAngle_ = 0;
    useParentRotationAngle_ = false;
  }
  if (PDFDictionary* resources = dictionary.GetDictionary(u"Resources")) {
    // Only a document repository hands out resources. With another kind the field stays as it was,
    // and GetResources looks further up.
    if (auto* repository = dynamic_cast<PDFDocumentRepository*>(GetRepository()))
      resources_ = repository->GetSharedResources(resources);
  }
  // A crop box that leaves the media box is clipped to it; an empty intersection unsets
  // it, so the media box stands in.
  const core::RectF media = GetMediaBox();
  // Equal to the object's own crop box whenever the test below passes, as that test asks for the
  // own box to be set.
  const core::RectF crop = GetCropBox();
  if (!IsZeroRect(media) && !IsZeroRect(cropBox_) &&
      !(crop.Left >= media.Left && crop.Right <= media.Right && crop.Bottom >= media.Bottom &&
        crop.Top <= media.Top)) {
    // Top is the larger y, so the intersection takes the smaller top and the larger bottom. With
    // media 0 to 612 across, a crop from -10 to 700 becomes 0 to 612. A crop from 700 to 800 gives
    // Left 700 and Right 612, which is empty and unsets the box.
    core::RectF clipped{std::max(crop.Left, media.Left), std::min(crop.Top, media.Top),
                        std::min(crop.Right, media.Right), std::max(crop.Bottom, media.Bottom)};
    cropBox_ =
        clipped.Left > clipped.Right || clipped.Bottom > clipped.Top ? core::RectF{} : clipped;
  }
}

// Writes effective values, not the raw fields, in one of three ways: only what differs from the
// root when the context allows inheritance, everything for an object with a parent when it does
// not, and only what differs from the defaults for an object without a parent.
void PDFPageTreeObject::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFObject::Write(helper, dictionary);
  const PDFPageTreeObject* parent = ParentTreeObject();
  IPDFWriterContext* context = helper.Context();
  if (parent && context && context->CanInheritPageAttributes()) {
    // The written tree is one level deep, so a page inherits only what the root writes:
    // values an intermediate node gave it are compared with the root's, not the node's.
    PDFPageList* root = RootPageList();
    // The root's attributes live in its node list, because PDFPageList::ReadDictionary reads them
    // into that list. The parent serves when there is no page list above.
    const PDFPageTreeObject* written = root ? &root->NodeList() : parent;
    if (!SameRect(GetMediaBox(), written->GetMediaBox()))
      ptd::AddTreeBox(dictionary, u"MediaBox", GetMediaBox());
    if (!SameRect(GetCropBox(), written->GetCropBox()))
      ptd::AddTreeBox(dictionary, u"CropBox", GetCropBox());
    // Under a root at 90, a page at 0 must write its 0, or it would inherit the turn. A page that
    // got 90 from a nested node under a root at 0 writes 90.
    if (RotationAngle() != written->RotationAngle()) dictionary.Add(u"Rotate", RotationAngle());
    // The reference goes to the root and not to the nested list that is the parent in memory,
    // which matches the flat Kids array PDFPageList::Write makes.
    if (root && dynamic_cast<const PDFPageTreeObjectList*>(parent))
      dictionary.AddReference(u"Parent", root);
  } else if (parent) {
    ptd::AddTreeBox(dictionary, u"MediaBox", GetMediaBox());
    ptd::AddTreeBox(dictionary, u"CropBox", GetCropBox());
    dictionary.Add(u"Rotate", RotationAngle());
  } else {
    ptd::AddTreeBox(dictionary, u"MediaBox", GetMediaBox());
    if (!SameRect(GetCropBox(), GetMediaBox()))
      ptd::AddTreeBox(dictionary, u"CropBox", GetCropBox());
    if (RotationAngle() != 0) dictionary.Add(u"Rotate", RotationAngle());
  }
}

// --- Kids lists and nodes ------------------------------------------------------------------

int32_t PDFPageTreeObjectList::GetPageCount() const {
  // Summed in 64 bits and then capped, so that many large child counts cannot overflow the result.
  int64_t count = 0;
  for (const Ref<PDFPageTreeObject>& child : children_) count += child->GetPageCount();
  return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

void PDFPageTreeObjectList::Clear() {
  children_.clear();
  PDFPageTreeObject::Clear();
}

// The list holds a counted reference. For pages, the root's list is what keeps them alive, as the
// page list itself stores plain pointers.
void PDFPageTreeObjectList::AddChild(PDFPageTreeObject* child) {
  children_.emplace_back(child);
  PDFPageTreeObject::AddChild(child);
}

void PDFPageTreeObjectList::RemoveChild(PDFPageTreeObject* child) {
  // A child that is not in the list is ignored without a layout notice. Erasing may drop the last
  // reference, so a caller that still needs the child must hold one.
  const auto it = std::find_if(children_.begin(), children_.end(),
                               [&](const Ref<PDFPageTreeObject>& item) { return item == child; });
  if (it == children_.end()) return;
  children_.erase(it);
  PDFPageTreeObject::RemoveChild(child);
}

// Starts a walk of its own with an empty record of visited dictionaries. Nested nodes met during a
// walk go through ReadTree instead, so that they share the record and the depth.
void PDFPageTreeObjectList::ReadDictionary(PDFDictionary& dictionary) {
  PDFPageTreeReadState state;
  ReadTree(dictionary, state);
}

void PDFPageTreeObjectList::ReadTree(PDFDictionary& dictionary, PDFPageTreeReadState& state) {
  // The attributes come before the kids, since a page clips its crop box against the media box it
  // may inherit from here.
  PDFPageTreeObject::ReadDictionary(dictionary);
  // Entered before the kids are read, so that a kid that points back to this dictionary is found
  // as visited.
  state.Visited.emplace(&dictionary, true);
  const core::String type = dictionary.GetString(u"Type");
  PDFCustomRepository* repository = dictionary.Repository();
  // A kid of a damaged file that names no object, or one met before (a tree that lists
  // itself or an ancestor), is skipped.
  const auto readKid = [&](PDFBase* entry) {
    PDFBase* element = repository && entry ? repository->ResolveReference(entry) : entry;
    PDFDictionary* kid = nullptr;
    if (element && element->ObjectType() == PDFBaseType::Dictionary)
      kid = static_cast<PDFDictionary*>(element);
    else if (element && element->ObjectType() == PDFBaseType::Stream)
      kid = static_cast<PDFStream*>(element)->Dictionary();
    // The emplace both tests and marks. A page listed twice is thus read once, at its first place.
    if (!kid || !state.Visited.emplace(kid, true).second) return;
    // The object number is known only from the reference, so it is handed to the dictionary before
    // the kid is read. FindPage looks pages up by that number.
    if (entry->ObjectType() == PDFBaseType::IndirectReference) kid->SetNumber(entry->Number());
    ReadKid(*kid, state);
  };
  PDFArray* kids = nullptr;
  // A root without a type is treated as a Pages node.
  if ((type == u"Pages" || type.empty()) && dictionary.TryGetArray(u"Kids", kids) && kids) {
    // Held for the walk: the array may be replaced while pages read.
    const Ref<PDFArray> hold(kids);
    state.Visited.reserve(state.Visited.size() + static_cast<size_t>(kids->Count()));
    for (int32_t i = 0; i < kids->Count(); ++i) readKid(kids->Elements(i));
  } else if (PDFBase* lone =
                 type == u"Pages" || type.empty() ? dictionary.GetValue(u"Kids") : nullptr) {
    // A lone kid where the list should be.
    const Ref<PDFBase> hold(lone);
    readKid(lone);
  } else if (type == u"Page") {
    // The dictionary is itself a single page. It goes straight to ReadKid, because readKid would
    // skip it: it was marked as visited above.
    ReadKid(dictionary, state);
  }
}

// A kid of type Pages becomes a nested node; any other, one without a type included, is handed on
// as a page. The walk goes depth first, so pages are created in reading order.
void PDFPageTreeObjectList::ReadKid(PDFDictionary& kid, PDFPageTreeReadState& state) {
  if (kid.GetString(u"Type") == u"Pages") {
    // Nodes nested deeper than the limit are left out with their pages.
    if (state.Depth >= PDFPageTreeReadState::kMaxDepth) return;
    const Ref<PDFPageTreeNode> node = MakeRef<PDFPageTreeNode>(this);
    // Must be set before the node is read, or the pages below it would have no one to create them.
    // Each level copies it, so they all end at the root's CreatePage.
    node->OnCreatePageNode = OnCreatePageNode;
    node->SetNumber(kid.Number());
    ++state.Depth;
    try {
      // The depth goes back on both ways out, so that it counts only the nodes open above the
      // current one and siblings do not add up.
      node->LockAndRun([&] { node->ReadTree(kid, state); });
    } catch (...) {
      --state.Depth;
      throw;
    }
    --state.Depth;
    AddChild(node.get());
  } else if (OnCreatePageNode) {
    OnCreatePageNode(this, &kid);
  }
}

PDFPageTreeNode::PDFPageTreeNode(PDFObject* parent)
    : PDFPageTreeObject(parent), nodeList_(MakeRef<PDFPageTreeObjectList>(this)) {
  // The callback is looked up when a page is met, not now: OnCreatePageNode is still empty in the
  // constructor and is assigned later. Without one the answer is -1, no index.
  nodeList_->OnCreatePageNode = [this](PDFPageTreeObjectList* list, PDFDictionary* dictionary) {
    return OnCreatePageNode ? OnCreatePageNode(list, dictionary) : -1;
  };
}

void PDFPageTreeNode::Clear() {
  nodeList_->Clear();
  PDFPageTreeObject::Clear();
}

void PDFPageTreeNode::ReadDictionary(PDFDictionary& dictionary) {
  // The node keeps no attributes of its own from the dictionary; they land in its list. A page
  // finds them there, as its parent is the list.
  nodeList_->Read(&dictionary);
}

// --- The page list -------------------------------------------------------------------------

PDFPageList::PDFPageList(PDFObject* parent) : PDFPageTreeNode(parent) {
  OnCreatePageNode = [this](PDFPageTreeObjectList* list, PDFDictionary* dictionary) {
    return CreatePage(list, dictionary);
  };
}

PDFPageList::~PDFPageList() = default;

// The cast turns an index of -1 into a huge number, which fails the range test. Comparing the
// pointer as well rejects a page that belongs to another list but has an index valid here.
int32_t PDFPageList::IndexOf(const PDFPage* page) const {
  if (!page) return -1;
  const auto index = static_cast<size_t>(page->index_);
  return index < items_.size() && items_[index] == page ? page->index_ : -1;
}

PDFPage* PDFPageList::FindPage(int32_t number) const {
  const auto it = numbers_.find(number);
  return it == numbers_.end() ? nullptr : it->second;
}

// The parent may be a nested list, and it decides what the page inherits. The page is added only
// after reading, when its attributes are complete.
int32_t PDFPageList::CreatePage(PDFPageTreeObjectList* parent, PDFDictionary* dictionary) {
  const Ref<PDFPage> page = MakeRef<PDFPage>(parent);
  // A page that fails to read is freed with the reference, and the error passes on.
  page->Read(dictionary);
  return AddPage(page.get());
}

// Keeps three records in step: the position in items_, the number lookup and the owning reference
// in the root's list. The page goes into the root's list even when its parent is a nested one.
int32_t PDFPageList::AddPage(PDFPage* page) {
  page->index_ = static_cast<int32_t>(items_.size());
  items_.push_back(page);
  // Number 0 means the page has no object number and cannot be looked up. When two pages share a
  // number, emplace keeps the first.
  if (page->Number() != 0) numbers_.emplace(page->Number(), page);
  NodeList().AddChild(page);
  return page->index_;
}

// Restores the rule that items_[i]->index_ equals i from the given position on. IndexOf relies on
// it after every change of order.
void PDFPageList::Reindex(size_t from) {
  for (size_t i = from; i < items_.size(); ++i) items_[i]->index_ = static_cast<int32_t>(i);
}

void PDFPageList::Move(int32_t currentIndex, int32_t newIndex) {
  currentIndex = std::max(currentIndex, 0);
  // Also catches an empty list, for which the clamp below would get an upper bound of -1.
  if (currentIndex >= Count())
    throw core::ArgumentException(std::string_view("List index out of bounds"));
  newIndex = std::clamp(newIndex, 0, Count() - 1);
  if (currentIndex == newIndex) return;
  PDFPage* page = items_[static_cast<size_t>(currentIndex)];
  items_.erase(items_.begin() + currentIndex);
  // The new index is the final position, counted after the page is taken out. In A B C D, moving 0
  // to 2 gives B C A D. Nothing before the smaller index shifts, so reindexing starts there.
  items_.insert(items_.begin() + newIndex, page);
  Reindex(static_cast<size_t>(std::min(currentIndex, newIndex)));
  LayoutChanged();
}

void PDFPageList::MovePages(std::span<const int32_t> indexes, int32_t newIndex) {
  if (indexes.empty()) return;
  const std::vector<PDFPage*> order = items_;
  const int32_t count = Count();
  std::vector<PDFPage*> moved;
  moved.reserve(indexes.size());
  std::vector<bool> taken(order.size(), false);
  for (const int32_t index : indexes) {
    // Thrown while items_ is still untouched, so one bad index leaves the whole order as it was.
    if (index < 0 || index >= count)
      throw core::ArgumentException(std::string_view("List index out of bounds"));
    // An index given twice moves its page once.
    if (taken[static_cast<size_t>(index)]) continue;
    moved.push_back(order[static_cast<size_t>(index)]);
    taken[static_cast<size_t>(index)] = true;
  }
  std::vector<PDFPage*> rest;
  rest.reserve(order.size());
  for (size_t i = 0; i < order.size(); ++i)
    if (!taken[i]) rest.push_back(order[i]);
  // The pages go in together at the new index (clamped to what the rest leaves), in the
  // order the indexes give; an index at or past the last appends them.
  if (newIndex < count - 1) {
    // The index counts among the pages that stay. In A B C D E, indexes 3, 1 with new index 1
    // leave A C E and give A D B C E.
    const auto at =
        static_cast<size_t>(std::clamp<int32_t>(newIndex, 0, static_cast<int32_t>(rest.size())));
    rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(at), moved.begin(), moved.end());
  } else {
    rest.insert(rest.end(), moved.begin(), moved.end());
  }
  items_ = std::move(rest);
  Reindex(0);
  LayoutChanged();
}

void PDFPageList::Delete(int32_t index) {
  if (index < 0 || index >= Count())
    throw core::ArgumentException(std::string_view("List index out of bounds"));
  Remove(items_[static_cast<size_t>(index)]);
}

void PDFPageList::Remove(PDFPage* page) {
  // A null page, or one not in this list, is ignored here, while Delete throws on a bad index.
  const int32_t index = IndexOf(page);
  if (index < 0) return;
  // RemovePage drops the list's reference and the page is still used around that, so this one
  // keeps it alive until the batch is over.
  const Ref<PDFPage> hold(page);
  PerformBatchOperation([&] { RemovePage(page, index); });
}

void PDFPageList::RemovePage(PDFPage* page, int32_t index) {
  // The handlers run while the page is still in the list and can be found by index and number.
  // They must not change the order, because the index was taken before.
  if (OnPageDeleting) OnPageDeleting(page);
  if (auto* catalog = dynamic_cast<PDFCatalog*>(Parent())) catalog->PageDeleting(page);
  items_.erase(items_.begin() + index);
  Reindex(static_cast<size_t>(index));
  page->index_ = -1;
  const auto number = numbers_.find(page->Number());
  // With a shared number the entry may belong to another page, which must stay findable.
  if (number != numbers_.end() && number->second == page) numbers_.erase(number);
  if (auto* parent = dynamic_cast<PDFPageTreeObjectList*>(page->Parent());
      parent && parent != &NodeList())
    parent->RemoveChild(page);
  // Last, as this gives up the reference the root's list holds on the page.
  NodeList().RemoveChild(page);
}

void PDFPageList::Clear() {
  // The plain pointers go first, since the base call releases the pages and reports a layout
  // change. No one can then reach a freed page through the list.
  items_.clear();
  numbers_.clear();
  PDFPageTreeNode::Clear();
}

void PDFPageList::ReadDictionary(PDFDictionary& dictionary) {
  PDFPageTreeReadState state;
  // Reads into the root's list, under its lock, so that the document's top attributes sit where
  // Write and the pages look for them.
  NodeList().LockAndRun([&] { NodeList().ReadTree(dictionary, state); });
}

void PDFPageList::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  // The root writes its boxes against nothing; the list of the root's node carries them.
  (void)helper;
  const PDFPageTreeObjectList& list = NodeList();
  ptd::AddTreeBox(dictionary, u"MediaBox", list.GetMediaBox());
  if (!SameRect(list.GetCropBox(), list.GetMediaBox()))
    ptd::AddTreeBox(dictionary, u"CropBox", list.GetCropBox());
  if (list.RotationAngle() != 0) dictionary.Add(u"Rotate", list.RotationAngle());
  Ref<PDFWriterArray> kids = helper.CreateArray();
  int32_t written = 0;
  // The order of items_ decides the order in the file; moving pages does not reorder the children
  // of the node list. Nested nodes are not written, and their pages hang directly under the root.
  for (PDFPage* page : items_) {
    if (page->GetPageCount() <= 0) continue;
    kids->AddReference(page);
    ++written;
  }
  if (written > 0) {
    dictionary.AddName(u"Type", u"Pages");
    dictionary.Add(u"Kids", kids.get());
  }
  dictionary.Add(u"Count", GetPageCount());
}

}  // namespace qv::pdf
