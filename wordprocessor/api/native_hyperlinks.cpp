// Hyperlink objects over the model's hyperlink fields and the sub-document's mirror of them.
#include "wordprocessor/api/native_hyperlinks.h"

#include <algorithm>

#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_fields.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

// Hyperlink objects keep no values of their own: getters look the target up in the story's table
// by the field's index, and setters copy it, change one value and hand the copy back to the story.
// The collection mirrors the story's hyperlinks as slots, filled by Populate and then kept current
// by the inserted, deleted and field events, so a missed event leaves slots pointing at wrong
// fields. A slot's object is made on first request, while Get makes separate objects tied to the
// slot by a shared flag. When a slot goes, both kinds turn invalid and their calls raise.
NativeHyperlink::NativeHyperlink(NativeSubDocument* document, Field* field,
                                 std::shared_ptr<IRichTextField> nativeField,
                                 std::shared_ptr<const bool> alive)
    : document_(document),
      field_(field),
      nativeField_(std::move(nativeField)),
      alive_(std::move(alive)) {}

NativeHyperlink::~NativeHyperlink() = default;

void NativeHyperlink::CheckValid() const {
  if (!IsValid()) RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedHyperlinkError));
}

// The check comes first because field_ is not owned here and may be gone together with the
// hyperlink. The returned reference is to an object held elsewhere, so use it before the story
// changes.
const HyperlinkInfo& NativeHyperlink::Info() const {
  CheckValid();
  HyperlinkInfo* info = nullptr;
  document_->GetPieceTable()->HyperlinkInfos().TryGetHyperlinkInfo(field_->Index(), info);
  // A field without an entry reads as the empty target, so getters answer its values instead of
  // failing.
  return info ? *info : HyperlinkInfo::Empty();
}

core::String NativeHyperlink::Anchor() const {
  return Info().Anchor();
}
core::String NativeHyperlink::NavigateUri() const {
  return Info().NavigateUri();
}
// This getter bypasses Info(), so it needs its own validity check.
std::shared_ptr<NativeDocumentRange> NativeHyperlink::Range() const {
  CheckValid();
  return nativeField_->Range();
}
core::String NativeHyperlink::Target() const {
  return Info().Target();
}
core::String NativeHyperlink::ToolTip() const {
  return Info().ToolTip();
}
bool NativeHyperlink::Visited() const {
  return Info().Visited();
}

void NativeHyperlink::Modify(const std::function<void(HyperlinkInfo&)>& change) {
  HyperlinkInfo info;
  // Working on a copy leaves the table's entry as it was until the story receives the complete new
  // target. Info() also raises for a deleted hyperlink before `change` runs.
  info.CopyFrom(Info());
  change(info);
  document_->GetPieceTable()->ModifyHyperlinkCode(*field_, info);
}
void NativeHyperlink::SetAnchor(const core::String& value) {
  Modify([&](HyperlinkInfo& info) { info.SetAnchor(value); });
}
void NativeHyperlink::SetNavigateUri(const core::String& value) {
  Modify([&](HyperlinkInfo& info) { info.SetNavigateUri(value); });
}
void NativeHyperlink::SetTarget(const core::String& value) {
  Modify([&](HyperlinkInfo& info) { info.SetTarget(value); });
}
void NativeHyperlink::SetToolTip(const core::String& value) {
  Modify([&](HyperlinkInfo& info) { info.SetToolTip(value); });
}
void NativeHyperlink::SetVisited(bool value) {
  Modify([&](HyperlinkInfo& info) { info.SetVisited(value); });
}

namespace {

// The hyperlinks whose range starts inside `range`.
std::vector<std::shared_ptr<IRichTextHyperlink>> StartingIn(
    const NativeDocumentRange& range,
    const std::vector<std::shared_ptr<IRichTextHyperlink>>& hyperlinks) {
  std::vector<std::shared_ptr<IRichTextHyperlink>> found;
  // Only the start counts: a hyperlink that begins before the range and reaches into it is left
  // out, one that begins inside and ends beyond it is kept. Range() raises for an invalid object,
  // so one such entry fails the whole call.
  for (const std::shared_ptr<IRichTextHyperlink>& hyperlink : hyperlinks)
    if (range.Contains(hyperlink->Range()->NormalizedStart())) found.push_back(hyperlink);
  return found;
}

}  // namespace

std::shared_ptr<IRichTextHyperlink> NativeHyperlinkList::GetItem(int32_t index) const {
  MirrorSequence<int32_t>::CheckIndex(index, Count() - 1);
  return items_[static_cast<size_t>(index)];
}

std::shared_ptr<IRichTextReadOnlyHyperlinkCollection> NativeHyperlinkList::Get(
    const NativeDocumentRange& range) const {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentRange(range);
  // Unlike the collection's Get, this hands on the same objects, so both lists share them.
  return std::make_shared<NativeHyperlinkList>(document_, StartingIn(range, items_));
}

NativeHyperlinkCollection::NativeHyperlinkCollection(NativeSubDocument* document)
    : document_(document) {}

NativeHyperlinkCollection::~NativeHyperlinkCollection() = default;

std::shared_ptr<NativeHyperlink> NativeHyperlinkCollection::Make(
    int32_t fieldIndex, std::shared_ptr<const bool> alive) const {
  // The field's object of the story's field mirror, or a new one.
  std::shared_ptr<IRichTextField> field;
  const auto& fields = document_->Fields();
  // The field mirror may be absent or hold fewer fields than the story; then a separate field
  // object is made over the same model field.
  if (fields && fieldIndex < fields->Count()) field = fields->Item(fieldIndex);
  Field* model = document_->GetPieceTable()->Fields().GetItem(fieldIndex);
  if (!field) field = std::make_shared<NativeField>(document_, model);
  return std::make_shared<NativeHyperlink>(document_, model, std::move(field), std::move(alive));
}

// Two flags are needed: the slot's own object is made without `alive`, and the objects from Get
// know only `alive`. Either is null when nobody has asked for that kind.
void NativeHyperlinkCollection::Invalidate(const Slot& slot) {
  if (slot.object) slot.object->SetIsValid(false);
  if (slot.alive) *slot.alive = false;
}

const std::shared_ptr<NativeHyperlink>& NativeHyperlinkCollection::Item(int32_t index) const {
  MirrorSequence<Slot>::CheckIndex(index, Count() - 1);
  Slot& slot = slots_.At(index);
  // Later calls return this same object until the slot goes. The returned reference points into
  // the slot, so copy it before slots are added or erased.
  if (!slot.object) {
    slot.object = Make(slot.fieldIndex);
    ++made_;
  }
  return slot.object;
}

std::shared_ptr<IRichTextReadOnlyHyperlinkCollection> NativeHyperlinkCollection::Get(
    const NativeDocumentRange& range) const {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentRange(range);
  std::vector<std::shared_ptr<IRichTextHyperlink>> all;
  for (const int32_t key : document_->GetPieceTable()->HyperlinkInfos().Keys()) {
    // The new object goes invalid with the mirror's slot of its hyperlink.
    std::shared_ptr<bool> alive;
    if (const int32_t index = SlotOf(key); index >= 0) {
      Slot& slot = slots_.At(index);
      // The flag is made once per slot and shared by later Get calls, so a single write reaches
      // all their objects.
      if (!slot.alive) slot.alive = std::make_shared<bool>(true);
      alive = slot.alive;
    } else {
      alive = std::make_shared<bool>(false);
    }
    all.push_back(Make(key, std::move(alive)));
  }
  return std::make_shared<NativeHyperlinkList>(document_, StartingIn(range, all));
}

std::shared_ptr<IRichTextHyperlink> NativeHyperlinkCollection::GetItem(int32_t index) const {
  return Item(index);
}

int32_t NativeHyperlinkCollection::Count() const {
  return slots_.Count();
}

std::shared_ptr<IRichTextHyperlink> NativeHyperlinkCollection::Create(
    const NativeDocumentPosition& position, int32_t length) {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentPosition(position);
  const int32_t count = Count();
  document_->GetPieceTable()->CreateHyperlink(position.LogPosition(), length, false,
                                              HyperlinkInfo());
  // The story reports a new hyperlink through HyperlinkInserted, which appends, so it sits at the
  // old count: with 3 slots before, the new one is Item(3).
  return Count() > count ? Item(count) : nullptr;
}

std::shared_ptr<IRichTextHyperlink> NativeHyperlinkCollection::Create(
    const NativeDocumentRange& range) {
  return Create(range.Start(), range.Length());
}

int32_t NativeHyperlinkCollection::SlotOf(int32_t fieldIndex) const {
  if (!slotByFieldBuilt_) {
    slotByField_.clear();
    int32_t i = 0;
    // try_emplace keeps the first slot of a field while the counter still advances: slots over
    // fields 4, 7, 4 give 4 to slot 0 and 7 to slot 1.
    slots_.ForEach([&](const Slot& slot) { slotByField_.try_emplace(slot.fieldIndex, i++); });
    slotByFieldBuilt_ = true;
  }
  const auto found = slotByField_.find(fieldIndex);
  return found == slotByField_.end() ? -1 : found->second;
}

bool NativeHyperlinkCollection::FindHyperlink(
    int32_t fieldIndex, std::shared_ptr<IRichTextHyperlink>& hyperlink) const {
  const int32_t index = SlotOf(fieldIndex);
  // `hyperlink` keeps its former value when nothing is found.
  if (index < 0) return false;
  hyperlink = Item(index);
  return true;
}

void NativeHyperlinkCollection::Remove(const std::shared_ptr<IRichTextHyperlink>& hyperlink) {
  NativeSubDocument::CheckValid(document_);
  auto* native = dynamic_cast<NativeHyperlink*>(hyperlink.get());
  // A null pointer also ends here, since the cast of null gives null.
  if (!native) RaiseArgumentExceptionObject(u"AHyperlink", hyperlink.get());
  if (!native->IsValid())
    RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedHyperlinkError));
  document_->GetPieceTable()->DeleteHyperlink(*native->ModelField());
  // An object from Get is not the slot's own, so the one passed in is marked directly as well.
  native->SetIsValid(false);
}

void NativeHyperlinkCollection::Populate() {
  InvalidateAndClear();
  const HyperlinkInfoCollection& infos = document_->GetPieceTable()->HyperlinkInfos();
  // Going through HyperlinkInserted keeps the slots, the highest index and the lookup map in step.
  for (const int32_t key : infos.Keys())
    if (infos.IsHyperlink(key)) HyperlinkInserted(key);
}

void NativeHyperlinkCollection::HyperlinkInserted(int32_t fieldIndex) {
  // The slot goes last whatever its field index; Create relies on this to find the new hyperlink.
  slots_.Insert(Count(), Slot{fieldIndex, nullptr, nullptr});
  maxFieldIndex_ = std::max(maxFieldIndex_, fieldIndex);
  if (slotByFieldBuilt_) slotByField_.try_emplace(fieldIndex, Count() - 1);
}

void NativeHyperlinkCollection::HyperlinkDeleted(int32_t fieldIndex) {
  const int32_t index = SlotOf(fieldIndex);
  if (index < 0) return;
  // Later slots move down by one, so the map's slot numbers no longer hold. This must follow
  // SlotOf, which may have just rebuilt the map.
  slotByFieldBuilt_ = false;
  Invalidate(slots_.Erase(index));
}

void NativeHyperlinkCollection::FieldInserted(int32_t fieldIndex) {
  // Fields appended after every hyperlink (a load) move none of them.
  if (fieldIndex > maxFieldIndex_) return;
  ++maxFieldIndex_;
  slotByFieldBuilt_ = false;
  // The new field takes `fieldIndex` and pushes up the ones from there on: inserting at 5 turns
  // slots over 2, 5, 8 into 2, 6, 9.
  for (int32_t i = 0; i < Count(); ++i)
    if (Slot& slot = slots_.At(i); slot.fieldIndex >= fieldIndex) ++slot.fieldIndex;
}

void NativeHyperlinkCollection::FieldRemoved(int32_t fieldIndex) {
  // A hyperlink whose field went without its own event goes with it.
  HyperlinkDeleted(fieldIndex);
  if (fieldIndex > maxFieldIndex_) return;
  --maxFieldIndex_;
  slotByFieldBuilt_ = false;
  // Removing field 5 from slots over 2, 5, 8 first drops the middle slot, then turns 8 into 7.
  for (int32_t i = 0; i < Count(); ++i)
    if (Slot& slot = slots_.At(i); slot.fieldIndex > fieldIndex) --slot.fieldIndex;
}

void NativeHyperlinkCollection::InvalidateAndClear() {
  slots_.ForEach([](const Slot& slot) { Invalidate(slot); });
  slots_.Clear();
  slotByField_.clear();
  // An empty map is complete for no slots, so following inserts can add to it without a rebuild.
  slotByFieldBuilt_ = true;
  made_ = 0;
  // With -1, FieldInserted returns at once until a hyperlink arrives.
  maxFieldIndex_ = -1;
}

}  // namespace qv::wp
