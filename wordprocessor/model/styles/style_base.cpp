// Style identity, parents, batches and the undoable style collections.
#include "wordprocessor/model/styles/style_base.h"

#include <algorithm>
#include <random>
#include <unordered_set>

#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

// Each thread seeds its own generator once, so concurrent calls share no state and need no lock.
StyleId NewStyleId() {
  static thread_local std::mt19937_64 rng(std::random_device{}());
  StyleId id;
  for (size_t i = 0; i < id.size(); i += 8) {
    const uint64_t v = rng();
    // Lowest byte first. Two 64-bit draws fill the 16 bytes: the first gives id[0] to id[7], the
    // second id[8] to id[15].
    for (size_t k = 0; k < 8; ++k) id[i + k] = static_cast<uint8_t>(v >> (8 * k));
  }
  // Only the fixed bits are overwritten and the rest stay random: 0xAB becomes 0x4B here, and 0xFF
  // in byte 8 becomes 0xBF below.
  id[6] = static_cast<uint8_t>((id[6] & 0x0F) | 0x40);  // version 4
  id[8] = static_cast<uint8_t>((id[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return id;
}

// Styles.

StyleBase::StyleBase(CustomDocumentModel* documentModel, const String& styleName,
                     StyleBase* parentStyle)
    : CustomStyleObject(documentModel),
      id_(NewStyleId()),
      localizedStyleName_(styleName),
      batchUpdateHelper_(std::make_unique<BatchUpdateHelper>(
          this, BatchUpdateHelper::LifetimeStrategy::Persistent)),
      parentStyle_(parentStyle),
      styleName_(styleName) {}

void StyleBase::SetStyleName(const String& value) {
  // Returning before an item is made keeps a rename to the same name out of the undo history.
  if (value == styleName_) return;
  DocumentModel()
      ->AddHistoryItem(std::make_unique<ChangeStyleNameHistoryItem>(this, styleName_, value))
      ->Execute();
}

// Undo and redo of a rename both come through here, so the localized name follows the style name
// in either direction.
void StyleBase::SetStyleNameCore(const String& value) {
  styleName_ = value;
  localizedStyleName_ = value;
}

std::vector<StyleBase*> StyleBase::GetParentChain() {
  // Iterative, and a cycle (possible only through direct core assignments) ends it. Chains
  // are short: the styles met are searched in the chain itself, and only a long chain
  // gets a set.
  constexpr size_t kSearchedChain = 16;
  std::vector<StyleBase*> chain;
  std::unordered_set<const StyleBase*> seen;
  for (StyleBase* s = this; s; s = s->parentStyle_) {
    if (chain.size() < kSearchedChain) {
      if (std::find(chain.begin(), chain.end(), s) != chain.end()) break;
    } else {
      // Runs once, for the 17th style: the set is still empty and takes over the 16 already in the
      // chain. From then on it is never empty, and the insert below both tests and records.
      if (seen.empty()) seen.insert(chain.begin(), chain.end());
      if (!seen.insert(s).second) break;
    }
    chain.push_back(s);
  }
  return chain;
}

// Walks up from the candidate. If B's parent is A, offering B as A's parent meets B, then A, and
// fails. A null candidate passes, which lets a style become a root. The set ends the walk when the
// candidate's own ancestors form a cycle that does not include this style.
bool StyleBase::IsParentValid(const StyleBase* candidate) const {
  std::unordered_set<const StyleBase*> seen;
  for (const StyleBase* s = candidate; s && seen.insert(s).second; s = s->parentStyle_)
    if (s == this) return false;
  return true;
}

void StyleBase::SetParent(StyleBase* value) {
  if (value == parentStyle_) return;
  if (IsParentValid(value)) {
    DocumentModel()
        ->AddHistoryItem(std::make_unique<ChangeParentStyleHistoryItem>(this, value, parentStyle_))
        ->Execute();
    return;
  }
  const CustomDocumentModelDeferredChanges* deferred = DocumentModel()->DeferredChanges();
  if (deferred && deferred->IsSetContentMode()) return;
  RaiseInvalidOperation(GetResString(sqeRichTextExceptionInvalidParentStyle));
}

void StyleBase::SetParentStyleCore(StyleBase* value) {
  // Inside the style's own batch only the pointer changes; OnLastEndUpdate applies the changes
  // once for the whole batch.
  if (IsUpdateLocked()) {
    parentStyle_ = value;
    return;
  }
  CustomDocumentModel* model = DocumentModel();
  model->BeginUpdate();
  try {
    parentStyle_ = value;
    ApplyStyleChanges();
  } catch (...) {
    // The model's batch has to be closed on the failing path too, or its begin would stay
    // unmatched.
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

void StyleBase::DetachFromParent() {
  // The batch joins the merge and the new parent, so the document is updated for both when it
  // closes.
  BeginUpdate();
  try {
    // Must come before SetParent: the merge reads the current parent, which the next line
    // replaces. With C based on B and B on A, C takes B's properties and then A as its parent; if
    // B is a root, C becomes one.
    MergeParentProperties();
    SetParent(parentStyle_ ? parentStyle_->parentStyle_ : nullptr);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void StyleBase::ApplyStyleChanges() {
  if (beingCopied_) return;
  CustomDocumentModel* model = DocumentModel();
  model->ResetDocumentFormattingCaches(ResetFormattingCacheType::All);
  CustomPieceTable* main = model->MainPart();
  // The run range includes both ends: a story of 5 runs passes 0 and 4.
  if (main) model->ApplyChangesCore(main, GetStyleChangeActions(), 0, main->Runs().Count() - 1);
}

void StyleBase::OnFirstBeginUpdate() {
  DocumentModel()->BeginUpdate();
}

void StyleBase::OnLastEndUpdate() {
  CustomDocumentModel* model = DocumentModel();
  try {
    ApplyStyleChanges();
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

// Collections.

StyleCollectionBase::StyleCollectionBase(CustomDocumentModel* documentModel)
    : CustomStyleObject(documentModel) {}

void StyleCollectionBase::AddDefaultStyle() {
  // Goes straight into the list, with no history item and no change event, so the default style
  // cannot be undone away. If none is created, the list stays empty and GetDefaultItem returns
  // null.
  if (std::unique_ptr<StyleBase> style = CreateDefaultStyle()) items_.push_back(std::move(style));
}

// Compares pointers, not names or ids. Deleted styles are found too, since they keep their place.
int32_t StyleCollectionBase::IndexOf(const StyleBase* style) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == style) return static_cast<int32_t>(i);
  return -1;
}

int32_t StyleCollectionBase::Add(StyleBase* style) {
  DocumentHistory* history = DocumentModel()->History();
  history->BeginTransaction();
  try {
    // The missing or deleted ancestors, nearest first; added from the farthest.
    const std::vector<StyleBase*> chain = style->GetParentChain();
    // Counts down so that a parent is in the list before the styles based on it. For the chain C,
    // B, A with A already live, B is added and then C. The test comes before the decrement, so the
    // unsigned index ends at 0 without wrapping.
    for (size_t i = chain.size(); i-- > 0;) {
      StyleBase* s = chain[i];
      if (s != style) {
        const int32_t index = IndexOf(s);
        if (index >= 0 && !s->Deleted()) continue;
      }
      const int32_t index = IndexOf(s);
      if (index < 0)
        AddNewStyle(s);
      else if (s->Deleted())
        DocumentModel()
            ->AddHistoryItem(std::make_unique<AddDeletedStyleHistoryItem>(this, s))
            ->Execute();
    }
  } catch (...) {
    history->EndTransaction();
    throw;
  }
  history->EndTransaction();
  // Looked up only now because new ancestors come first: in a list of 5, one new parent takes
  // index 5 and the style 6.
  return IndexOf(style);
}

// The history item takes ownership of the raw pointer, so nothing else may own the style, or it
// would be freed twice.
int32_t StyleCollectionBase::AddNewStyle(StyleBase* style) {
  DocumentModel()
      ->AddHistoryItem(
          std::make_unique<AddStyleHistoryItem>(this, std::unique_ptr<StyleBase>(style)))
      ->Execute();
  return Count() - 1;
}

void StyleCollectionBase::Delete(StyleBase* style) {
  if (IndexOf(style) < 0) return;
  DocumentHistory* history = DocumentModel()->History();
  // Deleting gives child styles a new parent through SetParent, which records items of its own;
  // the transaction groups them with the deletion.
  history->BeginTransaction();
  try {
    DocumentModel()
        ->AddHistoryItem(std::make_unique<DeleteStyleHistoryItem>(this, style))
        ->Execute();
  } catch (...) {
    history->EndTransaction();
    throw;
  }
  history->EndTransaction();
}

bool StyleCollectionBase::CanDeleteStyle(const StyleBase* style) const {
  return IndexOf(style) != GetDefaultItemIndex();
}

int32_t StyleCollectionBase::GetStyleIndexById(const StyleId& id) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Id() == id) return static_cast<int32_t>(i);
  return -1;
}

int32_t StyleCollectionBase::GetStyleIndexByName(StringView name, bool ignoreCase) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    const String& n = items_[i]->StyleName();
    if (ignoreCase ? core::AsciiEqualsIgnoreCase(n, name) : n == name)
      return static_cast<int32_t>(i);
  }
  return -1;
}

StyleBase* StyleCollectionBase::GetStyleById(const StyleId& id) const {
  const int32_t i = GetStyleIndexById(id);
  return i < 0 ? nullptr : GetItem(i);
}

// Case-sensitive. The deleted flag is not looked at, so a caller that needs a live style must
// check it.
StyleBase* StyleCollectionBase::GetStyleByName(StringView name) const {
  const int32_t i = GetStyleIndexByName(name);
  return i < 0 ? nullptr : GetItem(i);
}

void StyleCollectionBase::ResetCachedIndices(ResetFormattingCacheType type) {
  for (const auto& style : items_) style->ResetFormattingCacheIndices(type);
}

void StyleCollectionBase::RaiseCollectionChanged() {
  if (!OnCollectionChanged.Empty()) OnCollectionChanged.Invoke(this, EventArgs::Empty());
}

void StyleCollectionBase::AppendStyle(std::unique_ptr<StyleBase> style) {
  items_.push_back(std::move(style));
  RaiseCollectionChanged();
}

std::unique_ptr<StyleBase> StyleCollectionBase::ExtractLastStyle() {
  // The list must not be empty here; AddStyleHistoryItem checks the count before calling.
  std::unique_ptr<StyleBase> last = std::move(items_.back());
  items_.pop_back();
  RaiseCollectionChanged();
  return last;
}

void StyleCollectionBase::RemoveLastStyle() {
  if (items_.empty()) return;
  items_.pop_back();
  RaiseCollectionChanged();
}

void StyleCollectionBase::DeleteStyleCore(StyleBase* style) {
  // Children are detached first, while the style still has the properties and the parent they take
  // over. The event comes last, so listeners see the style already marked deleted.
  DetachChildStyles(style);
  RemoveStyleUsages(style);
  style->SetDeleted(true);
  RaiseCollectionChanged();
}

void StyleCollectionBase::DetachChildStyles(StyleBase* style) {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Parent() == style) items_[i]->DetachFromParent();
}

void StyleCollectionBase::RemoveStyleUsages(StyleBase* style) {
  for (CustomPieceTable* pieceTable : DocumentModel()->GetPieceTables(true))
    RemoveStyleUsagesInPieceTable(pieceTable, style);
}

// History items.

AddStyleHistoryItem::AddStyleHistoryItem(StyleCollectionBase* owner,
                                         std::unique_ptr<StyleBase> style)
    : HistoryItem(style->MainPart()),
      owner_(owner),
      style_(style.get()),
      pending_(std::move(style)) {}

void AddStyleHistoryItem::RedoCore() {
  // An empty pending_ means the collection owns the style, so a repeated redo does nothing.
  if (!pending_) return;
  oldDeleted_ = style_->Deleted();
  owner_->AppendStyle(std::move(pending_));
  style_->SetDeleted(false);
}

void AddStyleHistoryItem::UndoCore() {
  // Only the last style can be taken out, because removing one from the middle would shift the
  // indices after it. If another style now stands last, nothing is changed.
  if (pending_ || owner_->Count() == 0 || owner_->GetItem(owner_->Count() - 1) != style_) return;
  pending_ = owner_->ExtractLastStyle();
  style_->SetDeleted(oldDeleted_);
}

}  // namespace qv::wp
