// The component base: tree, name index, names, bounds and anchors, font inheritance,
// state and prepared-page differences.
#include "reports/model/tree/component.h"

#include <cmath>
#include <limits>

#include "core/strings.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/text/locale_format.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/freed_blocks.h"
#include "reports/model/tree/name_index.h"
#include "reports/model/tree/objects_notify_list.h"
#include "reports/model/tree/type_casts.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/view.h"
#include "reports/text/draw_text.h"

namespace qv::report {

using platform::components::ListNotification;

namespace {

platform::components::Component* PlatformOwnerOf(platform::components::Component* owner) {
  if (auto* c = dynamic_cast<Component*>(owner)) return c->GetReport();
  return owner;
}

// Restores the child list's search direction when Clear ends, also on failure.
class SearchFromEndScope {
 public:
  explicit SearchFromEndScope(ObjectsNotifyList& list) : list_(list), saved_(list.Direction()) {
    list_.SetDirection(ListSearchDirection::FromEnd);
  }
  ~SearchFromEndScope() { list_.SetDirection(saved_); }
  SearchFromEndScope(const SearchFromEndScope&) = delete;
  SearchFromEndScope& operator=(const SearchFromEndScope&) = delete;

 private:
  ObjectsNotifyList& list_;
  ListSearchDirection saved_;
};

}  // namespace

String DiffFloatText(long double value) {
  return core::FloatToStr(static_cast<double>(value),
                          platform::text::UserFormatSettings().DecimalSeparator);
}

void AppendDiff(String& out, StringView name, StringView value) {
  out += u" ";
  out += name;
  out += u"=\"";
  out += value;
  out += u"\"";
}

void AppendDiff(String& out, StringView owner, StringView name, StringView value) {
  out += u" ";
  out += owner;
  out += u".";
  out += name;
  out += u"=\"";
  out += value;
  out += u"\"";
}

namespace {

// The fields Font::Assign copies, compared.
bool AssignedFontsEqual(const platform::fonts::Font& a, const platform::fonts::Font& b) {
  return a.Height() == b.Height() && a.PixelsPerInch() == b.PixelsPerInch() &&
         a.Style() == b.Style() && a.Color() == b.Color() && a.Charset() == b.Charset() &&
         a.Name() == b.Name();
}

}  // namespace

int64_t RoundHalfEven(long double value) {
  // Sizes read from files can be anything: beyond the integers they saturate.
  if (std::isnan(value)) return 0;
  constexpr long double kLimit = 9.2233720368547748e18L;  // below 2^63, exactly representable
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<int64_t>::min();
  // rint rounds as nearbyint does in the default mode, halves to even, but inline and
  // without saving and restoring the floating-point environment.
  const long double whole = std::rint(value);
  constexpr long double kExactInDouble = 9007199254740992.0L;  // 2^53
  if (std::fabs(whole) < kExactInDouble) return static_cast<int64_t>(static_cast<double>(whole));
  return static_cast<int64_t>(whole);
}

const platform::components::EnumInfo& RestrictionsInfo() {
  static const platform::components::EnumInfo info{
      u"TrpRestrictions",
      {u"rfDontModify", u"rfDontSize", u"rfDontMove", u"rfDontDelete", u"rfDontEdit",
       u"rfDontEditInPreview", u"rfDontCopy"}};
  return info;
}

const platform::components::EnumInfo& EditableRightsInfo() {
  static const platform::components::EnumInfo info{u"TrpEditableRights",
                                                   {u"ferAllowInPreview", u"ferAllowInExport"}};
  return info;
}

const platform::components::EnumInfo& AnchorsInfo() {
  static const platform::components::EnumInfo info{
      u"TrpAnchors", {u"fraLeft", u"fraTop", u"fraRight", u"fraBottom"}};
  return info;
}

const ClassInfo& Component::StaticClassInfo() {
  static const ClassInfo info(u"TrpComponent", &foundation::CustomComponent::StaticClassInfo(), {});
  return info;
}

bool& Component::DesignCreating() {
  thread_local bool designCreating = false;
  return designCreating;
}

// ---- object memory ---------------------------------------------------------

namespace {

// Under the address sanitizer every object's memory goes back at once, so that a use
// after free is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepObjectMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepObjectMemory = false;
#else
constexpr bool kKeepObjectMemory = true;
#endif
#else
constexpr bool kKeepObjectMemory = true;
#endif

// Smaller blocks are glibc's thread cache's own; larger ones go through its bins, and
// an allocation of one consolidates the fast bins first.
constexpr std::size_t kKeptObjectMinSize = 1024;
constexpr std::size_t kKeptObjectBytes = std::size_t{2} << 20;

thread_local FreedBlocks freedObjectBlocks;

// Hands the thread's kept blocks back when the thread ends.
struct FreedObjectBlocksRelease {
  bool Armed = false;
  ~FreedObjectBlocksRelease() { freedObjectBlocks.Close(); }
};
thread_local FreedObjectBlocksRelease freedObjectBlocksRelease;

}  // namespace

void* Component::operator new(std::size_t size) {
  if (kKeepObjectMemory && size >= kKeptObjectMinSize)
    if (void* block = freedObjectBlocks.Take(size)) return block;
  return ::operator new(size);
}

void Component::operator delete(void* memory, std::size_t size) noexcept {
  if (kKeepObjectMemory && memory && size >= kKeptObjectMinSize &&
      freedObjectBlocks.Keep(memory, size, kKeptObjectBytes)) {
    freedObjectBlocksRelease.Armed = true;
    return;
  }
  ::operator delete(memory);
}

std::size_t Component::KeptObjectMemory() {
  return freedObjectBlocks.Bytes();
}

Component::Component(platform::components::Component* owner)
    : foundation::CustomComponent(PlatformOwnerOf(owner)) {
  if (DesignCreating()) {
    state_.Include(ComponentStateFlag::Designing);
    DesignCreating() = false;
  }
  objects_.SetNotifiedOwner(this);
  font_.SetPixelsPerInch(96);
  font_.SetName(u"Arial");
  font_.SetSize(10);
  font_.SetColor(0);
  font_.SetCharset(1);
  font_.OnChange = [this](platform::fonts::Font&) { AfterFontChange(); };
  SetParentFont(true);
  if (auto* parent = dynamic_cast<Component*>(owner)) SetParent(parent);
}

Component::~Component() {
  destroying_ = true;
  // Everything this object owns goes with it: removals need not be forwarded.
  Destroying();
  componentEditors_ = nullptr;
  sortedObjects_.reset();
  SetParent(nullptr);
  // Detached and without a name index, the object's children are seen by nothing
  // outside it: they leave its list unannounced (a whole page goes without a notice per
  // object). A destroyed parent keeps no children, not even those of an ancestor template.
  objects_.SetNotifiedOwner(nullptr);
  FreeChildren(false);
  font_.OnChange = nullptr;
  SetIsSelected(false);
}

String Component::ClassName() const {
  return GetClassInfo().Name();
}

// ---- tree ------------------------------------------------------------------

int32_t Component::ObjectCount() const {
  return objects_.Count();
}

Component* Component::ObjectAt(int32_t index) const {
  return objects_.Get(index);
}

void Component::CollectAll(std::vector<Component*>& out) const {
  for (int32_t i = 0; i < objects_.Count(); ++i) {
    Component* c = objects_.Get(i);
    out.push_back(c);
    c->CollectAll(out);
  }
}

const std::vector<Component*>& Component::AllObjects() {
  allObjects_.clear();
  CollectAll(allObjects_);
  return allObjects_;
}

bool Component::IsDescendant(const Component* object) const {
  for (const Component* p = object ? object->parent_ : nullptr; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

void Component::SetParent(Component* parent) {
  if (parent == parent_) return;
  if (parent == this || (parent && IsDescendant(parent)))
    throw core::ArgumentException(u"An object cannot become a child of itself");
  if (parent_) parent_->objects_.Remove(this);
  if (parent) parent->objects_.Add(this);
  parent_ = parent;
  if (parent_) SetParentFont(parentFont_);
}

Page* Component::GetPage() const {
  for (const Component* c = this; c; c = c->parent_)
    if (auto* page = dynamic_cast<const Page*>(c)) return const_cast<Page*>(page);
  return nullptr;
}

Report* Component::GetReport() const {
  return parent_ ? parent_->GetReport() : nullptr;
}

Report* Component::GetGlobalReport() const {
  if (Report* report = GetReport()) return report;
  for (const Component* c = this; c; c = c->parent_)
    if (dynamic_cast<const ReportPage*>(c)) return dynamic_cast<Report*>(c->Owner());
  return nullptr;
}

Component* Component::TopParent() const {
  if (!parent_) return nullptr;
  const Component* c = this;
  while (c->parent_) c = c->parent_;
  return const_cast<Component*>(c);
}

Component* Component::FindObject(StringView name) {
  if (name.empty()) return nullptr;
  if (NameIndex* index = GetNameIndex()) {
    Component* found = nullptr;
    if (!index->Find(name, found)) return nullptr;
    if (found && found != this && IsDescendant(found)) return found;
  }
  // A probe entry, or a name the index gives to an object elsewhere in the tree.
  for (Component* c : AllObjects())
    if (core::AsciiEqualsIgnoreCase(c->Name(), name)) return c;
  return nullptr;
}

void Component::GetChildren(const std::function<void(Component*)>& proc) {
  for (int32_t i = 0; i < objects_.Count(); ++i) proc(objects_.Get(i));
}

namespace {

// As much as the largest object on a page (a text object) takes.
constexpr int kPrefetchedObjectBytes = 2048;

void PrefetchObjectLines(const void* object) {
  const char* bytes = static_cast<const char*>(object);
  for (int offset = 0; offset < kPrefetchedObjectBytes; offset += 64)
    __builtin_prefetch(bytes + offset);
}

}  // namespace

void Component::PrefetchFreedSibling(int32_t index, int stage) const {
  if (index < 0) return;
  const auto* sibling = static_cast<const Component*>(objects_.List()[index]);
  if (stage == 0) {
    PrefetchObjectLines(sibling);
    return;
  }
  const int32_t count = sibling->objects_.Count();
  if (count == 0) return;
  if (stage == 1)
    __builtin_prefetch(sibling->objects_.List() + (count - 1));
  else
    PrefetchObjectLines(sibling->objects_.List()[count - 1]);
}

void Component::FreeChildren(bool keepAncestors) {
  SearchFromEndScope scope(objects_);
  const int32_t last = objects_.Count() - 1;
  for (int32_t i = last; i >= 0; --i) {
    if (i >= objects_.Count()) continue;
    Component* c = objects_.Get(i);
    // The objects of a page the cache evicts are long out of the processor's caches. The
    // children freed next are fetched while this one is freed, in steps that each need
    // the one before: a child three ahead, the end of the child list of the one two ahead,
    // the last child (freed first) of the next one. Fetching past a smaller object's end
    // reads nothing that matters.
    if (i == last) {
      PrefetchFreedSibling(i - 1, 0);
      PrefetchFreedSibling(i - 2, 0);
      PrefetchFreedSibling(i - 1, 1);
    }
    PrefetchFreedSibling(i - 3, 0);
    PrefetchFreedSibling(i - 2, 1);
    PrefetchFreedSibling(i - 1, 2);
    if (keepAncestors && c->platform::components::Component::GetComponentState().Has(
                             platform::components::ComponentStateFlag::Ancestor))
      c->Clear();
    else
      delete c;
  }
}

void Component::DestroyChildren() {
  destroying_ = true;
  sortedObjects_.reset();
  FreeChildren(false);
}

void Component::Clear() {
  sortedObjects_.reset();
  FreeChildren(true);
}

bool Component::IsAcceptControl(Component* control) {
  if (!control) return true;
  return IsAcceptControls() && control != this && control->IsAcceptAsChild(this) &&
         !control->RfComponentStyle().Has(ComponentStyleFlag::Contained);
}

bool Component::IsAcceptControls() const {
  return style_.Has(ComponentStyleFlag::AcceptsFrxComponents);
}

bool Component::IsAcceptAsChild(Component*) const {
  return false;
}

bool Component::ContainerAdd(Component*) {
  return false;
}

// ---- names -----------------------------------------------------------------

NameIndex* Component::ExistingTreeIndex() {
  Component* root = this;
  while (root->parent_) root = root->parent_;
  return root->sortedObjects_.get();
}

NameIndex* Component::GetNameIndex() {
  Component* root = this;
  while (root->parent_) root = root->parent_;
  if (!root->sortedObjects_) {
    if (root->destroying_) return nullptr;
    root->sortedObjects_ = std::make_unique<NameIndex>();
    root->AddTreeNames(*root->sortedObjects_, root);
  }
  return root->sortedObjects_.get();
}

void Component::AddTreeNames(NameIndex& index, Component* item) const {
  if (!item->Name().empty() && !index.Add(item->Name(), item)) {
    Component* existing = nullptr;
    if (index.Find(item->Name(), existing) && !existing) index.SetComponent(item->Name(), item);
  }
  for (int32_t i = 0; i < item->objects_.Count(); ++i) AddTreeNames(index, item->objects_.Get(i));
}

void Component::RemoveTreeNames(NameIndex& index, Component* item) const {
  if (!item->Name().empty()) {
    Component* existing = nullptr;
    if (index.Find(item->Name(), existing) && (existing == item || !existing))
      index.Remove(item->Name());
  }
  for (int32_t i = 0; i < item->objects_.Count(); ++i)
    RemoveTreeNames(index, item->objects_.Get(i));
}

void Component::ObjectListNotify(void* item, ListNotification action) {
  auto* c = static_cast<Component*>(item);
  if (!c) return;
  if (action == ListNotification::Deleted) {
    if (NameIndex* index = ExistingTreeIndex()) RemoveTreeNames(*index, c);
  } else if (action == ListNotification::Added) {
    // Only an index already made takes the names: one not made yet is made from the whole
    // tree when a name is first looked up. A page read from a prepared report, whose names
    // repeat, makes none.
    if (NameIndex* index = ExistingTreeIndex()) AddTreeNames(*index, c);
    c->sortedObjects_.reset();
  }
}

void Component::SetName(const String& name) {
  if (core::AsciiEqualsIgnoreCase(name, Name())) return;
  NameIndex* index = nullptr;
  if (!name.empty() && GetReport()) {
    // Checked before the clashes; without a report, the platform's setter checks it.
    if (!platform::components::IsValidIdent(name)) {
      CustomComponent::SetName(name);  // refuses it with the platform's message
      return;
    }
    // An object alone (no parent, no children) has no other name to clash with: its tree's
    // index is not made for it (a page read from a prepared report is named so).
    index = parent_ || objects_.Count() > 0 ? GetNameIndex() : ExistingTreeIndex();
    Component* other = nullptr;
    if (index && index->Find(name, other) && other && other != this)
      throw DuplicateName(foundation::ResourceString(u"prDupl"));
    if (IsAncestor())
      throw core::Exception(core::Format(foundation::ResourceString(u"clCantRen"), {Name()}));
  } else {
    index = ExistingTreeIndex();
  }
  if (!index) {
    CustomComponent::SetName(name);
    return;
  }
  const String old = Name();
  CustomComponent::SetName(name);
  if (!old.empty()) {
    Component* existing = nullptr;
    if (index->Find(old, existing) && existing == this) index->Remove(old);
  }
  if (!name.empty() && !index->Add(name, this)) {
    Component* existing = nullptr;
    if (index->Find(name, existing) && !existing) index->SetComponent(name, this);
  }
}

String Component::BaseName() const {
  if (const String& own = OwnBaseName(); !own.empty()) return own;
  String name = ClassName();
  if (const size_t p = name.find(u"Trp"); p != String::npos) name.erase(p, 3);
  if (const size_t p = name.find(u"View"); p != String::npos) name.erase(p, 4);
  return name;
}

void Component::CreateUniqueName(Component* defaultReport) {
  NameIndex* own = GetNameIndex();
  NameIndex* list = defaultReport ? defaultReport->GetNameIndex() : own;
  if (!list) return;
  // The names of this object's own tree that the other index lacks join it for the
  // duration, and leave it again however the operation ends.
  std::vector<String> borrowed;
  struct BorrowedNames {
    NameIndex* List;
    std::vector<String>& Names;
    ~BorrowedNames() {
      for (const String& n : Names) List->Remove(n);
    }
  } cleanup{list, borrowed};
  if (defaultReport && list != own) {
    Component* root = this;
    while (root->parent_) root = root->parent_;
    std::vector<Component*> tree{root};
    root->CollectAll(tree);
    for (Component* c : tree)
      if (!c->Name().empty() && list->Add(c->Name(), c)) borrowed.push_back(c->Name());
  }
  const String base = BaseName();
  auto numbered = [&base](int64_t n) { return base + core::IntToStr(n); };
  int64_t n = 1;
  if (list->Count() >= 4) {
    list->Add(base + u"0", nullptr);
    list->Add(base + u"A", nullptr);
    n = list->IndexOf(base + u"A") - list->IndexOf(base + u"0") - 1;
    while (n > 0 && !list->Contains(numbered(n))) --n;
  }
  while (list->Contains(numbered(n))) ++n;
  const String name = numbered(n);
  SetName(name);
  NameIndex* target = defaultReport && list != own ? own : list;
  if (target && !target->Add(name, this)) target->SetComponent(name, this);
}

// ---- bounds ----------------------------------------------------------------

void Component::SetLeft(long double value) {
  if (IsDesigning() && GetRestrictions().Has(Restriction::DontMove)) return;
  left_ = value;
}

void Component::SetTop(long double value) {
  if (IsDesigning() && GetRestrictions().Has(Restriction::DontMove)) return;
  top_ = value;
}

void Component::SetWidth(long double value) {
  if (IsDesigning() && GetRestrictions().Has(Restriction::DontSize)) return;
  if (objects_.Count() > 0 && std::fabs(value - width_) > 0.01L) UpdateAnchors(value - width_, 0);
  width_ = value;
}

void Component::SetHeight(long double value) {
  if (IsDesigning() && GetRestrictions().Has(Restriction::DontSize)) return;
  if (objects_.Count() > 0 && std::fabs(value - height_) > 0.01L) UpdateAnchors(0, value - height_);
  height_ = value;
}

void Component::SetBounds(long double left, long double top, long double width,
                          long double height) {
  SetLeft(left);
  SetTop(top);
  SetWidth(width);
  SetHeight(height);
}

namespace {
// A dialog page's controls are placed relative to it: absolute bounds stop there. The
// class information answers without a cast, which walks the whole hierarchy of every
// other parent before it fails.
bool StopsAbsoluteBounds(const Component& c) {
  return c.GetClassInfo().InheritsFrom(DialogPage::StaticClassInfo());
}
}  // namespace

long double Component::AbsLeft() const {
  long double x = left_;
  for (const Component* p = parent_; p; p = p->parent_) {
    if (StopsAbsoluteBounds(*p)) break;
    x += p->left_;
  }
  return x;
}

long double Component::AbsTop() const {
  long double y = top_;
  for (const Component* p = parent_; p; p = p->parent_) {
    if (StopsAbsoluteBounds(*p)) break;
    y += p->top_;
  }
  return y;
}

foundation::RectF Component::GetClientArea() const {
  return foundation::MakeRectF(0, 0, width_, height_);
}

void Component::UpdateBounds(bool) {}

void Component::SetAnchors(Anchors value) {
  anchors_ = value;
}

void Component::UpdateAnchors(long double dX, long double dY) {
  if (anchorsUpdating_) return;
  anchorsUpdating_ = true;
  struct AnchorsGuard {
    bool& Flag;
    ~AnchorsGuard() { Flag = false; }
  } guard{anchorsUpdating_};
  for (int32_t i = 0; i < objects_.Count(); ++i) {
    Component* c = objects_.Get(i);
    if (c->anchorsUpdating_) continue;
    const Anchors a = c->anchors_;
    if (a.Has(AnchorKind::Right)) {
      if (a.Has(AnchorKind::Left))
        c->SetWidth(c->Width() + dX);
      else
        c->SetLeft(c->Left() + dX);
    } else if (!a.Has(AnchorKind::Left)) {
      c->SetLeft(c->Left() + static_cast<long double>(RoundHalfEven(dX / 1.18L)));
    }
    if (a.Has(AnchorKind::Bottom)) {
      if (a.Has(AnchorKind::Top))
        c->SetHeight(c->Height() + dY);
      else
        c->SetTop(c->Top() + dY);
    } else if (!a.Has(AnchorKind::Top)) {
      c->SetTop(c->Top() + static_cast<long double>(RoundHalfEven(dY / 1.18L)));
    }
  }
}

// ---- font ------------------------------------------------------------------

void Component::SetFont(const platform::fonts::Font& font) {
  font_.Assign(font);
  parentFont_ = false;
}

void Component::SetParentFont(bool value) {
  // An object without children that holds its parent's font already is not assigned it
  // again: assigning announces a change, and every object read onto a page joins its
  // parent so.
  if (value && parent_ && (objects_.Count() > 0 || !AssignedFontsEqual(font_, parent_->font_)))
    SetFont(parent_->font_);
  parentFont_ = value;
}

void Component::AfterFontChange() {
  parentFont_ = false;
  for (int32_t i = 0; i < objects_.Count(); ++i) {
    Component* c = objects_.Get(i);
    if (c->parentFont_) c->SetParentFont(true);
  }
}

// ---- state -----------------------------------------------------------------

void Component::SetVisible(bool value) {
  visible_ = value;
}

bool Component::IsLoading() const {
  return isLoading_ || platform::components::Component::GetComponentState().Has(
                           platform::components::ComponentStateFlag::Loading);
}

bool Component::IsAncestor() const {
  return ancestor_ || platform::components::Component::GetComponentState().Has(
                          platform::components::ComponentStateFlag::Ancestor);
}

void Component::SetIsSelected(bool on) {
  if (on) {
    Report* report = GetGlobalReport();
    if (!report) return;
    if (report->DesignerSelection())
      selectList_ = report->DesignerSelection();
    else if (report->PreviewSelection())
      selectList_ = report->PreviewSelection();
    return;
  }
  if (selectList_) {
    ISelectionList* list = selectList_;
    selectList_ = nullptr;
    list->Remove(this);
  }
}

String Component::GetDescription() const {
  return ClassName();
}

text::DrawText& Component::GetDrawTextObject() const {
  if (Report* report = GetGlobalReport()) return report->GetReportDrawText();
  return text::SharedDrawText();
}

void Component::AssignOriginals(Component* source) {
  if (!source) return;
  SetAliasName(source->AliasName());
  originalComponent_ = source->originalComponent_;
}

void Component::AssignApperence(Component* source) {
  if (source) SetFont(source->Font());
}

void Component::AssignApperence(Component* source, bool assignChilds) {
  if (!source) return;
  AssignApperence(source);
  if (!assignChilds) return;
  const int32_t n = std::min(objects_.Count(), source->objects_.Count());
  for (int32_t i = 0; i < n; ++i) {
    Component* mine = objects_.Get(i);
    Component* theirs = source->objects_.Get(i);
    if (&mine->GetClassInfo() == &theirs->GetClassInfo()) mine->AssignApperence(theirs, true);
  }
}

void Component::WriteNestedProperties(foundation::XMLItem&, Component*) {}

bool Component::ReadNestedProperty(foundation::XMLItem&) {
  return false;
}

// ---- prepared-page differences ---------------------------------------------

void Component::WriteFontDiff(String& out, const platform::fonts::Font& other) const {
  const platform::fonts::Font& f = font_;
  if (f.Name() != other.Name()) AppendDiff(out, u"Font.Name", foundation::XMLEscape(f.Name()));
  if (f.Size() != other.Size()) AppendDiff(out, u"Font.Size", core::IntToStr(f.Size()));
  if (f.Color() != other.Color())
    AppendDiff(out, u"Font.Color", core::IntToStr(static_cast<int32_t>(f.Color())));
  if (f.Style().Bits() != other.Style().Bits())
    AppendDiff(out, u"Font.Style", core::IntToStr(f.Style().Bits()));
  if (f.Charset() != other.Charset()) AppendDiff(out, u"Font.Charset", core::IntToStr(f.Charset()));
}

String Component::Diff(Component* d) {
  String out;
  if (!d) return out;
  if (foundation::FloatDiffers(left_, d->left_) && IsLeftStored())
    AppendDiff(out, u"l", DiffFloatText(left_));
  if ((CastOnceAType<const Band>(this) || foundation::FloatDiffers(top_, d->top_)) && IsTopStored())
    AppendDiff(out, u"t", DiffFloatText(top_));
  const auto* memo = CastOnceAType<const CustomMemoView>(this);
  if (IsWidthStored() && foundation::FloatDiffers(width_, d->width_) &&
      !(memo && memo->AutoWidth()))
    AppendDiff(out, u"w", DiffFloatText(width_));
  if (foundation::FloatDiffers(height_, d->height_) && IsHeightStored())
    AppendDiff(out, u"h", DiffFloatText(height_));
  if (visible_ != d->visible_) AppendDiff(out, u"Visible", visible_ ? u"1" : u"0");
  if (!parentFont_) WriteFontDiff(out, d->font_);
  if (parentFont_ != d->parentFont_) AppendDiff(out, u"ParentFont", parentFont_ ? u"1" : u"0");
  if (Tag() != d->Tag()) AppendDiff(out, u"Tag", core::IntToStr(Tag()));
  if (allowMirrorMode_ != d->allowMirrorMode_)
    AppendDiff(out, u"AllowMirrorMode", allowMirrorMode_ ? u"1" : u"0");
  return out;
}

}  // namespace qv::report
