// The token tree: links and tree operations, the constant and structural tokens, their
// texts and values, and the link objects.
#include "spreadsheet/formulas/formula_tokens.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <new>
#include <typeinfo>

#include "platform/text/date_format.h"
#include "spreadsheet/formulas/formula_result.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

using core::String;
using core::Variant;

namespace formula_tokens_detail {

// One settings object serves the tokens that have no owner. It is created on first use and is not
// deleted, so a token that builds its text during program shutdown can still read it.
const SpreadSheetFormatSettings& InvariantFormulaSettings() {
  static const SpreadSheetFormatSettings* settings = new SpreadSheetFormatSettings;
  return *settings;
}

// Takes the top text off the stack. An empty stack gives an empty text, so an operator that lacks
// an operand still produces text instead of reading past the end.
String PopText(SpreadSheetFormulaTextStack& stack) {
  if (stack.empty()) return String();
  String text = std::move(stack.back());
  stack.pop_back();
  return text;
}

}  // namespace formula_tokens_detail

// Grants the tree operations access to the links of any token.
class SpreadSheetFormulaTokenTreeAccess {
 public:
  using T = SpreadSheetFormulaToken;
  // The accessors return references to the raw link fields. A caller that changes one side of a
  // link must change the other too, including the parent's first and last child.
  static T*& Next(T* t) { return t->next_; }
  static T*& Prev(T* t) { return t->prev_; }
  static T*& Parent(T* t) { return t->parent_; }
  static T*& First(T* t) { return t->childFirst_; }
  static T*& Last(T* t) { return t->childLast_; }
  static SpreadSheetCustomFormula*& Owner(T* t) { return t->owner_; }
};

using TreeLinks = SpreadSheetFormulaTokenTreeAccess;

// ---- Tree ---------------------------------------------------------------------------

SpreadSheetFormulaToken::~SpreadSheetFormulaToken() {
  // A token deleted on its own first unlinks itself, so its neighbours and parent keep a valid
  // list. When a parent or DestroyTokens tears down a whole chain, the flag skips this step, since
  // those links are about to vanish anyway.
  if (!isDestroyingByParent_) ExtractFromList(this);
  SpreadSheetFormulaToken* child = childFirst_;
  childFirst_ = childLast_ = nullptr;
  while (child) {
    // The next pointer is read before the delete, because the child's memory may be gone
    // afterwards. The recursion goes as deep as the tree is nested, not as long as the chain is.
    SpreadSheetFormulaToken* next = child->next_;
    child->isDestroyingByParent_ = true;
    delete child;
    child = next;
  }
}

// Walks the children from the first, so the cost grows with the index. A negative index or one
// past the last child gives null.
SpreadSheetFormulaToken* SpreadSheetFormulaToken::Child(int32_t index) const {
  if (index < 0) return nullptr;
  SpreadSheetFormulaToken* t = childFirst_;
  while (t && index-- > 0) t = t->next_;
  return t;
}

int32_t SpreadSheetFormulaToken::ChildCount() const {
  int32_t n = 0;
  for (auto* t = childFirst_; t; t = t->next_) ++n;
  return n;
}

// Counts the whole chain this token stands in, itself included, wherever in the chain it is. A
// lone token gives 1.
int32_t SpreadSheetFormulaToken::SiblingCount() const {
  int32_t n = 0;
  for (const SpreadSheetFormulaToken* t = FirstSibling(); t; t = t->next_) ++n;
  return n;
}

// With a parent the answer is stored there; a top-level chain has no parent to ask and is walked
// back link by link.
SpreadSheetFormulaToken* SpreadSheetFormulaToken::FirstSibling() const {
  if (parent_) return parent_->childFirst_;
  auto* t = const_cast<SpreadSheetFormulaToken*>(this);
  while (t->prev_) t = t->prev_;
  return t;
}

SpreadSheetFormulaToken* SpreadSheetFormulaToken::LastSibling() const {
  if (parent_) return parent_->childLast_;
  auto* t = const_cast<SpreadSheetFormulaToken*>(this);
  while (t->next_) t = t->next_;
  return t;
}

// Sets the owner for this token, the siblings after it and everything below them. Earlier siblings
// are not touched, so call it on the head of a chain to cover all of it.
void SpreadSheetFormulaToken::SetOwner(SpreadSheetCustomFormula* owner) {
  for (SpreadSheetFormulaToken* t = this; t; t = t->next_) {
    t->owner_ = owner;
    if (t->childFirst_) t->childFirst_->SetOwner(owner);
  }
}

const SpreadSheetFormatSettings& SpreadSheetFormulaToken::FormatSettings() const {
  return owner_ ? owner_->FormatSettings() : formula_tokens_detail::InvariantFormulaSettings();
}

SpreadSheetCustomFormulaController* SpreadSheetFormulaToken::Controller() const {
  return owner_ ? owner_->Controller() : nullptr;
}

// Positions are held in 16 bits, so they are clamped rather than wrapped: 70000 is stored as 65535
// and -3 as 0.
void SpreadSheetFormulaToken::SetSourceRange(int32_t start, int32_t finish) {
  sourceStart_ = static_cast<uint16_t>(std::clamp(start, 0, 65535));
  sourceFinish_ = static_cast<uint16_t>(std::clamp(finish, 0, 65535));
}

// Inserts after prev and returns token. In the middle of a list just the one token is moved: it is
// unlinked from where it was, and siblings that followed it stay behind. At the end of a list the
// whole chain that starts at token is attached.
SpreadSheetFormulaToken* SpreadSheetFormulaToken::Add(SpreadSheetFormulaToken* prev,
                                                      SpreadSheetFormulaToken* token) {
  if (!prev || !token) return token;
  if (prev->next_) {
    ExtractFromList(token);
    token->next_ = prev->next_;
    token->prev_ = prev;
    prev->next_->prev_ = token;
    prev->next_ = token;
    token->parent_ = prev->parent_;
  } else if (prev->parent_) {
    // The end of a parent's children is handled by AddChild, because the parent's last child has
    // to move as well.
    AddChild(prev->parent_, token);
  } else {
    token->prev_ = prev;
    prev->next_ = token;
    // A top-level chain has no parent, so the pointer is cleared in each attached token.
    // FirstSibling and LastSibling trust a non-null parent and would otherwise answer from the
    // wrong list.
    for (auto* t = token; t; t = t->next_) t->parent_ = nullptr;
  }
  return token;
}

// Appends token and the siblings after it to the parent's children; the parent then owns them and
// deletes them in its destructor. The owner formula is not changed here, so the caller sets it
// with SetOwner where it is needed.
void SpreadSheetFormulaToken::AddChild(SpreadSheetFormulaToken* parent,
                                       SpreadSheetFormulaToken* token) {
  if (!parent || !token) return;
  if (token->parent_ && token->parent_ != parent) {
    // Take the chain from token on out of its old parent.
    SpreadSheetFormulaToken* old = token->parent_;
    // The old parent keeps the tokens before the cut, and its last child becomes the one just
    // before it. For children A, B, C and token B, the old parent keeps A while B and C move. With
    // nothing before the cut it is left without children.
    if (token->prev_) {
      token->prev_->next_ = nullptr;
      old->childLast_ = token->prev_;
    } else {
      old->childFirst_ = old->childLast_ = nullptr;
    }
    token->prev_ = nullptr;
  } else if (token->prev_) {
    token->prev_->next_ = nullptr;
    token->prev_ = nullptr;
  }
  // The walk sets the parent on each moved token and also finds the end of the chain, which
  // becomes the parent's new last child below.
  SpreadSheetFormulaToken* last = token;
  for (auto* t = token; t; t = t->next_) {
    t->parent_ = parent;
    last = t;
  }
  if (parent->childLast_) {
    parent->childLast_->next_ = token;
    token->prev_ = parent->childLast_;
  } else {
    parent->childFirst_ = token;
  }
  parent->childLast_ = last;
}

// Adds the chain at the very end of the list prev belongs to, whichever token of it prev is, and
// returns prev. With a null prev the token itself is returned, so a list can be grown from an
// empty head.
SpreadSheetFormulaToken* SpreadSheetFormulaToken::Append(SpreadSheetFormulaToken* prev,
                                                         SpreadSheetFormulaToken* token) {
  if (!prev) return token;
  Add(prev->LastSibling(), token);
  return prev;
}

// Deletes the given token and all siblings after it, then nulls the caller's pointer. Earlier
// siblings survive: for A, B, C and the pointer at B, just A is left.
void SpreadSheetFormulaToken::DestroyTokens(SpreadSheetFormulaToken*& tokens) {
  if (!tokens) return;
  // A shared chain is its holders': this one lets go of it.
  if (tokens->isShared_) {
    ReleaseShare(tokens);
    return;
  }
  SpreadSheetFormulaToken* parent = tokens->parent_;
  // The chain is cut off from its earlier siblings and parent before anything is deleted. The
  // tokens are destroyed with the flag that stops them unlinking themselves, so without this step
  // the remaining list would point to freed memory.
  if (tokens->prev_) {
    tokens->prev_->next_ = nullptr;
    if (parent) parent->childLast_ = tokens->prev_;
  } else if (parent) {
    parent->childFirst_ = parent->childLast_ = nullptr;
  }
  SpreadSheetFormulaToken* t = tokens;
  while (t) {
    SpreadSheetFormulaToken* next = t->next_;
    t->isDestroyingByParent_ = true;
    delete t;
    t = next;
  }
  tokens = nullptr;
}

// Takes one token out of its list and joins its neighbours. Its children and owner stay as they
// are, and the caller becomes responsible for deleting it. On a token with no links it changes
// nothing.
SpreadSheetFormulaToken* SpreadSheetFormulaToken::ExtractFromList(SpreadSheetFormulaToken* token) {
  if (!token) return nullptr;
  if (token->parent_) {
    if (token->parent_->childFirst_ == token) token->parent_->childFirst_ = token->next_;
    if (token->parent_->childLast_ == token) token->parent_->childLast_ = token->prev_;
  }
  if (token->prev_) token->prev_->next_ = token->next_;
  if (token->next_) token->next_->prev_ = token->prev_;
  token->prev_ = token->next_ = token->parent_ = nullptr;
  return token;
}

// Finds the deepest token whose source range holds the position. Both ends count as inside, so a
// range of 3 to 5 matches 3, 4 and 5; where two siblings share a position, the earlier one wins.
SpreadSheetFormulaToken* SpreadSheetFormulaToken::FindToken(int32_t position,
                                                            SpreadSheetFormulaToken* chain) {
  for (auto* t = chain; t; t = t->next_) {
    const int32_t start = t->sourceStart_, finish = t->sourceFinish_;
    // A finish below the start means an empty range, which matches just its start position.
    const bool inside =
        finish < start ? position == start : start <= position && position <= finish;
    if (!inside) continue;
    SpreadSheetFormulaToken* deeper = FindToken(position, t->childFirst_);
    return deeper ? deeper : t;
  }
  return nullptr;
}

void SpreadSheetFormulaToken::Remove(SpreadSheetFormulaToken*& head,
                                     SpreadSheetFormulaToken* token) {
  if (!token) return;
  // The head has to move before the token is deleted. It goes to the previous sibling if there is
  // one, else to the next, and becomes null when the token was alone.
  if (head == token) head = token->prev_ ? token->prev_ : token->next_;
  delete token;  // unlinks itself
}

void SpreadSheetFormulaToken::Replace(SpreadSheetFormulaToken*& head,
                                      SpreadSheetFormulaToken*& source,
                                      SpreadSheetFormulaToken* dest) {
  // The comparison is made before the replacement, which deletes source and overwrites the
  // caller's pointer to it. Afterwards there would be nothing valid to compare the head with.
  const bool wasHead = head == source;
  Replace(source, dest);
  if (wasHead) head = dest;
}

// Puts dest in the place of source and deletes source together with the children it still has. The
// caller's source pointer ends up at dest. Nothing happens if either is null or both are the same
// token.
void SpreadSheetFormulaToken::Replace(SpreadSheetFormulaToken*& source,
                                      SpreadSheetFormulaToken* dest) {
  if (!source || !dest || source == dest) return;
  // Taking dest out first makes two cases work. If dest is a descendant of source, it is no longer
  // deleted along with it; if it is a neighbour, source's links already skip it when they are
  // copied below.
  ExtractFromList(dest);
  dest->parent_ = source->parent_;
  dest->prev_ = source->prev_;
  dest->next_ = source->next_;
  if (dest->prev_) dest->prev_->next_ = dest;
  if (dest->next_) dest->next_->prev_ = dest;
  if (dest->parent_) {
    if (dest->parent_->childFirst_ == source) dest->parent_->childFirst_ = dest;
    if (dest->parent_->childLast_ == source) dest->parent_->childLast_ = dest;
  }
  // The owner is set on dest alone and then on its children. Calling dest->SetOwner would also run
  // through the siblings that dest has just taken over.
  dest->owner_ = source->owner_;
  if (dest->childFirst_) dest->childFirst_->SetOwner(source->owner_);
  // Source's links are cleared before the delete because its destructor unlinks it from its list,
  // and through stale links it would write into the neighbours that now belong to dest.
  source->prev_ = source->next_ = source->parent_ = nullptr;
  delete source;
  source = dest;
}

// Returns the cached size, or calculates it when there is none yet or the token's size is dynamic.
// A result without rows counts as #VALUE! even if the calculation reported no error.
SpreadSheetFormulaTokenDimension SpreadSheetFormulaToken::GetDimension(FormulaError& error) {
  error = FormulaError::ecNone;
  if (!isDimensionCalculated_ || IsDimensionDynamic()) {
    dimension_ = SpreadSheetFormulaTokenDimension{};
    CalculateDimension(dimension_, error);
    if (dimension_.RowCount == 0 && error == FormulaError::ecNone) error = FormulaError::ecValue;
    // Just a successful result is cached. A failed one is calculated again on the next call, so
    // the caller gets the error each time and not merely an empty dimension.
    isDimensionCalculated_ = error == FormulaError::ecNone;
  }
  return dimension_;
}

// Reads one item and repeats a dimension of size 1 to fill a larger area. A 1 by 3 row asked for
// row 4, column 2 gives its item (0, 2); a 2 by 3 array asked for the same place gives #N/A. A
// null token gives Null without an error.
void SpreadSheetFormulaToken::GetValueFromArray(SpreadSheetFormulaToken* token, int32_t row,
                                                int32_t column, Variant& value,
                                                FormulaError& error) {
  value = Variant::Null();
  error = FormulaError::ecNone;
  if (!token) return;
  const SpreadSheetFormulaTokenDimension d = token->GetDimension(error);
  if (error != FormulaError::ecNone) return;
  if (row >= d.RowCount) {
    if (d.RowCount != 1) {
      error = FormulaError::ecNA;
      return;
    }
    row = 0;
  }
  if (column >= d.ColumnCount) {
    if (d.ColumnCount != 1) {
      error = FormulaError::ecNA;
      return;
    }
    column = 0;
  }
  token->GetValueAsArrayItem(row, column, value, error);
}

// Lets each token of the chain push its text or combine texts already on the stack, so operands
// come before their operator. A complete expression leaves one entry; whatever is left is joined
// in order.
String SpreadSheetFormulaToken::ChainText(SpreadSheetFormulaToken* first) {
  SpreadSheetFormulaTextStack stack;
  stack.reserve(8);
  for (auto* t = first; t; t = t->next_) t->BuildText(stack);
  String text;
  for (auto& s : stack) text += s;
  return text;
}

// ---- Copies ---------------------------------------------------------------------------

namespace formula_tokens_detail {

// A block starts with the count of its tokens still alive, plus one while CopyChain fills it,
// then the count of the holders of a shared chain (see ShareChain).
constexpr std::size_t kCopyBlockHeader = 8;
// The live count fills bytes 0 to 3 of the header and the share count bytes 4 to 7, so the first
// token starts at byte 8.
constexpr std::size_t kShareCountOffset = 4;
// The unit of a token's block offset (CopyBlock's alignment).
constexpr std::size_t kBlockUnit = 8;
// Offsets are kept in 16 bits.
constexpr std::size_t kMaxCopyBlockBytes = 0xFFFF * 8;

// This count is a plain integer, unlike the share count. Tokens of one block must therefore not be
// destroyed on two threads at once; for a shared chain this holds because the last holder alone
// destroys it.
uint32_t& CopyBlockLiveCount(char* block) {
  return *std::launder(reinterpret_cast<uint32_t*>(block));
}

// Holders on several threads may each copy the chain and let go of it.
using ShareCount = std::atomic<uint32_t>;
static_assert(sizeof(ShareCount) == 4 && alignof(ShareCount) <= kShareCountOffset);

// Goes back from the head to the start of its block: a head with offset 1 lies 8 bytes behind it.
// It is valid just for a chain made by ShareChain, as other blocks have no count constructed at
// this place.
ShareCount& ChainShareCount(const SpreadSheetFormulaToken* head, uint16_t blockOffset) {
  char* block = const_cast<char*>(reinterpret_cast<const char*>(head)) -
                std::size_t{blockOffset} * kBlockUnit;
  return *std::launder(reinterpret_cast<ShareCount*>(block + kShareCountOffset));
}

// Looks through the siblings and, by recursion, all their children for a token that depends on the
// anchor cell. ShareChain refuses such a chain.
bool OrdersForAnchorInTree(const SpreadSheetFormulaToken* chain) {
  for (const SpreadSheetFormulaToken* t = chain; t; t = t->Next())
    if (t->OrdersForAnchor() || OrdersForAnchorInTree(t->FirstChild())) return true;
  return false;
}

}  // namespace formula_tokens_detail

// Reserves one piece of memory for the header and all the tokens. The live count starts at 1 for
// the block object itself, so the memory stays while the chain is being filled even if copies are
// destroyed in between. An early return leaves the block without memory.
SpreadSheetFormulaToken::CopyBlock::CopyBlock(std::size_t bytes, std::size_t tokens) {
  using namespace formula_tokens_detail;
  static_assert(kCopyBlockHeader % kAlignment == 0 && alignof(uint32_t) <= kAlignment);
  // A lone token gains nothing from a block.
  if (tokens < 2 || kCopyBlockHeader + bytes > kMaxCopyBlockBytes) return;
  memory_ = static_cast<char*>(::operator new(kCopyBlockHeader + bytes));
  ::new (memory_) uint32_t(1);
  used_ = kCopyBlockHeader;
  size_ = kCopyBlockHeader + bytes;
}

// Gives up the block's own count. If copies are alive, the last of them to be deleted frees the
// memory; if none is left, for example after a failed copy, it is freed here.
SpreadSheetFormulaToken::CopyBlock::~CopyBlock() {
  if (memory_ && --formula_tokens_detail::CopyBlockLiveCount(memory_) == 0)
    ::operator delete(memory_);
}

// Records where the copy lies and counts it as alive. The first token follows the 8-byte header
// and so gets offset 1, which leaves 0 free to mean a token allocated by itself. The offset has to
// be taken before used_ moves on.
void SpreadSheetFormulaToken::CopyBlock::Placed(SpreadSheetFormulaToken* copy, std::size_t bytes) {
  copy->blockOffset_ = static_cast<uint16_t>(used_ / kAlignment);
  ++formula_tokens_detail::CopyBlockLiveCount(memory_);
  used_ += Rounded(bytes);
}

void* SpreadSheetFormulaToken::operator new(std::size_t size) {
  return ::operator new(size);
}

// A delete expression picks the destroying overload below. This form is for plain memory without a
// living token in it, as when a constructor throws inside a new expression.
void SpreadSheetFormulaToken::operator delete(void* memory) noexcept {
  ::operator delete(memory);
}

// Replaces the usual delete so that one delete expression works for both kinds of token: those
// allocated alone and those that lie inside a copy block.
void SpreadSheetFormulaToken::operator delete(SpreadSheetFormulaToken* token,
                                              std::destroying_delete_t) noexcept {
  // The offset and the address are read before the destructor runs, since the token's fields must
  // not be read after it.
  const uint16_t offset = token->blockOffset_;
  char* memory = reinterpret_cast<char*>(token);
  // The destructor also deletes the children, which may lie in the same block and lower its count.
  // This token's own count is still held at that time, so the block cannot be freed under it.
  token->~SpreadSheetFormulaToken();
  if (offset == 0) {
    ::operator delete(memory);
    return;
  }
  char* block = memory - std::size_t{offset} * CopyBlock::kAlignment;
  if (--formula_tokens_detail::CopyBlockLiveCount(block) == 0) ::operator delete(block);
}

// Adds up the rounded sizes and the number of tokens in the whole tree. A CopySize of 0 marks a
// token that cannot be copied and ends the walk with false; the sums are then incomplete and must
// not be used.
bool SpreadSheetFormulaToken::MeasureCopy(const SpreadSheetFormulaToken* first, std::size_t& bytes,
                                          std::size_t& count) {
  for (const SpreadSheetFormulaToken* t = first; t; t = t->next_) {
    const std::size_t size = t->CopySize();
    if (size == 0) return false;
    bytes += CopyBlock::Rounded(size);
    ++count;
    if (t->childFirst_ && !MeasureCopy(t->childFirst_, bytes, count)) return false;
  }
  return true;
}

SpreadSheetFormulaToken* SpreadSheetFormulaToken::CopyChain(const SpreadSheetFormulaToken* first) {
  return CopyChain(first, MeasureChain(first));
}

// Gives a zero measure for a null chain or one that holds a token that cannot be copied. CopyChain
// turns that into null, so a tree is copied whole or not at all.
SpreadSheetFormulaToken::CopyMeasure SpreadSheetFormulaToken::MeasureChain(
    const SpreadSheetFormulaToken* first) {
  CopyMeasure measure;
  if (!first || !MeasureCopy(first, measure.Bytes, measure.Tokens)) return CopyMeasure();
  return measure;
}

// The measure has to come from this same chain, unchanged since, because the block is sized from
// it before the tokens are placed. Measuring once and passing it in saves the walk when one chain
// is copied many times.
SpreadSheetFormulaToken* SpreadSheetFormulaToken::CopyChain(const SpreadSheetFormulaToken* first,
                                                            const CopyMeasure& measure) {
  if (!first || measure.Tokens == 0) return nullptr;
  CopyBlock block(measure.Bytes, measure.Tokens);
  return CopyChainInto(first, block);
}

// Makes a copy that several holders can use, with the caller as the first of them. It gives null
// when the chain cannot be shared: it has fewer than two tokens, depends on the anchor cell,
// cannot be copied or does not fit in a block. The caller then has to do without sharing.
SpreadSheetFormulaToken* SpreadSheetFormulaToken::ShareChain(const SpreadSheetFormulaToken* first,
                                                             const CopyMeasure& measure) {
  using namespace formula_tokens_detail;
  static_assert(CopyBlock::kAlignment == kBlockUnit);
  if (!first || measure.Tokens < 2 || OrdersForAnchorInTree(first)) return nullptr;
  SpreadSheetFormulaToken* head = CopyChain(first, measure);
  if (!head) return nullptr;
  if (head->blockOffset_ == 0) {
    // Not in a block (too large for one): no room for the count of holders.
    DestroyTokens(head);
    return nullptr;
  }
  char* block = reinterpret_cast<char*>(head) - std::size_t{head->blockOffset_} * kBlockUnit;
  ::new (block + kShareCountOffset) ShareCount(1);
  // The mark is set on the head alone, and DestroyTokens looks for it there. Holders must
  // therefore keep and pass the head; deleting the head directly would bypass the count.
  head->isShared_ = true;
  return head;
}

// The caller must already hold a share, or know that another holder keeps its own during the call.
// That is why relaxed ordering is enough: the chain cannot disappear while the count goes up.
void SpreadSheetFormulaToken::AddShare(const SpreadSheetFormulaToken* shared) {
  formula_tokens_detail::ChainShareCount(shared, shared->blockOffset_)
      .fetch_add(1, std::memory_order_relaxed);
}

// Nulls the caller's pointer and gives up one share. With three holders the first two calls just
// lower the count, and the third, which sees the old value 1, destroys the chain. The
// acquire-release order makes the other holders' use of the chain finish before that.
void SpreadSheetFormulaToken::ReleaseShare(SpreadSheetFormulaToken*& shared) {
  SpreadSheetFormulaToken* head = shared;
  shared = nullptr;
  if (!head) return;
  if (formula_tokens_detail::ChainShareCount(head, head->blockOffset_)
          .fetch_sub(1, std::memory_order_acq_rel) != 1)
    return;
  // The mark has to be cleared first. DestroyTokens would otherwise see a shared chain and come
  // back here, lower the count below zero and leave the chain undeleted.
  head->isShared_ = false;
  DestroyTokens(head);
}

// Copies siblings in a loop and children by recursion, all into the same block. The source
// positions are carried over, but the owner is not set here, so the caller gives the finished
// chain one.
SpreadSheetFormulaToken* SpreadSheetFormulaToken::CopyChainInto(
    const SpreadSheetFormulaToken* first, CopyBlock& block) {
  SpreadSheetFormulaToken* head = nullptr;
  SpreadSheetFormulaToken* last = nullptr;
  try {
    for (const SpreadSheetFormulaToken* t = first; t; t = t->next_) {
      SpreadSheetFormulaToken* copy = t->CopyToken(block);
      copy->sourceStart_ = t->sourceStart_;
      copy->sourceFinish_ = t->sourceFinish_;
      // Each copy is linked into the chain before its children are copied. If that throws, the
      // handler below reaches it from the head and destroys it with the rest.
      if (last) {
        last->next_ = copy;
        copy->prev_ = last;
      } else {
        head = copy;
      }
      last = copy;
      if (t->childFirst_) AddChild(copy, CopyChainInto(t->childFirst_, block));
    }
  } catch (...) {
    // Destroys the copies of this level and what hangs below them; the outer levels do the same as
    // the exception passes. The block object outlives this, so it frees the memory last.
    DestroyTokens(head);
    throw;
  }
  return head;
}

// The plain token is the container of an argument or an array element.
SpreadSheetFormulaToken* SpreadSheetFormulaToken::CopyToken(CopyBlock& block) const {
  // As in the overrides below, just the token itself is made. Its children are copied by
  // CopyChainInto, and copying them here too would double them.
  return block.Make<SpreadSheetFormulaToken>();
}

// CopySize and CopyToken must speak of the same type, because the block is sized from the one and
// filled by the other. A new token type needs both overrides.
std::size_t SpreadSheetFormulaToken::CopySize() const {
  return ExactCopySize<SpreadSheetFormulaToken>(this);
}

SpreadSheetFormulaToken* SpreadSheetFormulaNullToken::CopyToken(CopyBlock& block) const {
  return block.Make<SpreadSheetFormulaNullToken>();
}

std::size_t SpreadSheetFormulaNullToken::CopySize() const {
  return ExactCopySize<SpreadSheetFormulaNullToken>(this);
}

SpreadSheetFormulaToken* SpreadSheetFormulaStringValueToken::CopyToken(CopyBlock& block) const {
  return block.Make<SpreadSheetFormulaStringValueToken>(value_);
}

std::size_t SpreadSheetFormulaStringValueToken::CopySize() const {
  return ExactCopySize<SpreadSheetFormulaStringValueToken>(this);
}

SpreadSheetFormulaToken* SpreadSheetFormulaTextValueToken::CopyToken(CopyBlock& block) const {
  return block.Make<SpreadSheetFormulaTextValueToken>(value_);
}

std::size_t SpreadSheetFormulaTextValueToken::CopySize() const {
  return ExactCopySize<SpreadSheetFormulaTextValueToken>(this);
}

SpreadSheetFormulaToken* SpreadSheetFormulaBooleanValueToken::CopyToken(CopyBlock& block) const {
  return block.Make<SpreadSheetFormulaBooleanValueToken>(value_);
}

std::size_t SpreadSheetFormulaBooleanValueToken::CopySize() const {
  return ExactCopySize<SpreadSheetFormulaBooleanValueToken>(this);
}

SpreadSheetFormulaToken* SpreadSheetFormulaIntegerValueToken::CopyToken(CopyBlock& block) const {
  return block.Make<SpreadSheetFormulaIntegerValueToken>(value_);
}

std::size_t SpreadSheetFormulaIntegerValueToken::CopySize() const {
  return ExactCopySize<SpreadSheetFormulaIntegerValueToken>(this);
}

SpreadSheetFormulaToken* SpreadSheetFormulaFloatValueToken::CopyToken(CopyBlock& block) const {
  return block.Make<SpreadSheetFormulaFloatValueToken>(value_);
}

std::size_t SpreadSheetFormulaFloatValueToken::CopySize() const {
  return ExactCopySize<SpreadSheetFormulaFloatValueToken>(this);
}

SpreadSheetFormulaToken* SpreadSheetFormulaCurrencyValueToken::CopyToken(CopyBlock& block) const {
  return block.Make<SpreadSheetFormulaCurrencyValueToken>(value_);
}

std::size_t SpreadSheetFormulaCurrencyValueToken::CopySize() const {
  return ExactCopySize<SpreadSheetFormulaCurrencyValueToken>(this);
}

SpreadSheetFormulaToken* SpreadSheetFormulaDateTimeValueToken::CopyToken(CopyBlock& block) const {
  return block.Make<SpreadSheetFormulaDateTimeValueToken>(value_);
}

std::size_t SpreadSheetFormulaDateTimeValueToken::CopySize() const {
  return ExactCopySize<SpreadSheetFormulaDateTimeValueToken>(this);
}

SpreadSheetFormulaToken* SpreadSheetFormulaOperationToken::CopyToken(CopyBlock& block) const {
  return block.Make<SpreadSheetFormulaOperationToken>(operation_);
}

std::size_t SpreadSheetFormulaOperationToken::CopySize() const {
  return ExactCopySize<SpreadSheetFormulaOperationToken>(this);
}

SpreadSheetFormulaToken* SpreadSheetFormulaErrorValueToken::CopyToken(CopyBlock& block) const {
  return block.Make<SpreadSheetFormulaErrorValueToken>(errorCode_);
}

std::size_t SpreadSheetFormulaErrorValueToken::CopySize() const {
  return ExactCopySize<SpreadSheetFormulaErrorValueToken>(this);
}

SpreadSheetFormulaToken* SpreadSheetListToken::CopyToken(CopyBlock& block) const {
  return block.Make<SpreadSheetListToken>();
}

std::size_t SpreadSheetListToken::CopySize() const {
  return ExactCopySize<SpreadSheetListToken>(this);
}

SpreadSheetFormulaToken* SpreadSheetFormulaParenthesesToken::CopyToken(CopyBlock& block) const {
  return block.Make<SpreadSheetFormulaParenthesesToken>();
}

std::size_t SpreadSheetFormulaParenthesesToken::CopySize() const {
  return ExactCopySize<SpreadSheetFormulaParenthesesToken>(this);
}

// ---- Base behaviour -------------------------------------------------------------------

void SpreadSheetFormulaToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  // Pushes one entry even without children, in which case it is an empty text, so that an omitted
  // argument still keeps its place.
  stack.push_back(ChainText(childFirst_));
}

// Pushes the token itself without handing over ownership. Its value is not worked out here; that
// happens when the stack's value is asked for.
void SpreadSheetFormulaToken::Calculate(SpreadSheetFormulaResult& result) {
  result.Add(this);
}

void SpreadSheetFormulaToken::CalculateDimension(SpreadSheetFormulaTokenDimension& dimension,
                                                 FormulaError& error) {
  dimension.SetDimension(1, 1);
  error = FormulaError::ecNone;
}

void SpreadSheetFormulaToken::ClearCachedResults() {
  for (auto* t = childFirst_; t; t = t->next_) t->ClearCachedResults();
}

std::unique_ptr<SpreadSheetVector> SpreadSheetFormulaToken::ExtractColumn(int32_t,
                                                                          FormulaError& error) {
  return ExtractSingleValueVector(error);
}

std::unique_ptr<SpreadSheetVector> SpreadSheetFormulaToken::ExtractRow(int32_t,
                                                                       FormulaError& error) {
  return ExtractSingleValueVector(error);
}

// Makes a vector with a single item for tokens that are no range or array, whatever index was
// asked for. An error of the value is stored with the item and the call itself reports none, so
// the caller has to check the item.
std::unique_ptr<SpreadSheetVector> SpreadSheetFormulaToken::ExtractSingleValueVector(
    FormulaError& error) {
  Variant value;
  FormulaError itemError = FormulaError::ecNone;
  GetValue(value, itemError);
  auto vector = std::make_unique<SpreadSheetSimpleVector>(1);
  vector->Add(std::move(value), itemError);
  error = FormulaError::ecNone;
  return vector;
}

bool SpreadSheetFormulaToken::ForEachValue(const SpreadSheetForEachCallBack& callback,
                                           SpreadSheetForEachData* data, FormulaError& error) {
  Variant value;
  GetValue(value, error);
  // The callback gets the error by reference, so it sees the value's error and can set one of its
  // own. The visit counts as successful when the callback wants to go on and no error is left.
  const bool goOn = callback(value, CanConvertStrToNumber(), error, data, nullptr);
  return goOn && error == FormulaError::ecNone;
}

LinkedObject* SpreadSheetFormulaToken::GetView() const {
  return owner_ ? owner_->View() : nullptr;
}

// A token without a reference has nothing to move.
void SpreadSheetFormulaToken::OffsetReferences(int32_t, int32_t) {}

void SpreadSheetFormulaToken::UpdateReferences(LinkedObject* sheet, const Area& area,
                                               bool& modified,
                                               SpreadSheetFormulaUpdateReferencesMode mode,
                                               const core::Point& target) {
  for (auto* t = childFirst_; t; t = t->next_)
    t->UpdateReferences(sheet, area, modified, mode, target);
}

void SpreadSheetFormulaToken::EnumReferences(const SpreadSheetFormulaEnumReferenceTokensProc& proc,
                                             bool followDefinedNames) {
  for (auto* t = childFirst_; t; t = t->next_) t->EnumReferences(proc, followDefinedNames);
}

// Gives a cell's value as it stands, with no conversion of text. An invalid position, a sheet
// without view data or a token without a controller gives #REF!.
void SpreadSheetFormulaToken::GetCellValue(LinkedObject* sheet, int32_t row, int32_t column,
                                           Variant& value, FormulaError& error) {
  value = Variant();
  error = FormulaError::ecNone;
  auto* viewData = ViewDataOf(sheet);
  SpreadSheetCustomFormulaController* controller = Controller();
  if (!IsValidCell(row, column) || !viewData || !controller) {
    error = FormulaError::ecRefErr;
    return;
  }
  SpreadSheetCustomFormula* arrayFormula = nullptr;
  Area area;
  // Array formulas are asked first: a cell inside such a formula's area takes its share of that
  // formula's result and not a value of its own.
  if (controller->FindArrayFormulaCell(sheet, row, column, &arrayFormula, area) != 0) {
    controller->GetArrayFormulaCellValue(arrayFormula, row, column, value, error);
    return;
  }
  controller->GetCellValueCore(viewData, sheet, row, column, value, error);
}

void SpreadSheetFormulaToken::GetCellValueAsOrdinal(LinkedObject* sheet, int32_t row,
                                                    int32_t column, Variant& value,
                                                    FormulaError& error) {
  auto* viewData = ViewDataOf(sheet);
  // A sheet object that offers no view data is handed to RequireViewData, while a null sheet goes
  // on and ends as #REF! in the overload below.
  if (sheet && !viewData) RequireViewData(sheet);
  GetCellValueAsOrdinal(sheet, viewData, Controller(), row, column, value, error);
}

void SpreadSheetFormulaToken::GetCellValueAsOrdinal(LinkedObject* sheet,
                                                    ISpreadSheetViewData* viewData,
                                                    SpreadSheetCustomFormulaController* controller,
                                                    int32_t row, int32_t column, Variant& value,
                                                    FormulaError& error) {
  // The cell is looked up just for a valid position on a sheet with view data; otherwise null is
  // passed and the next overload reports #REF!. Callers that already have the cell can use that
  // overload directly and save the lookup.
  GetCellValueAsOrdinal(
      sheet, viewData, controller,
      viewData && IsValidCell(row, column) ? viewData->GetCellData(row, column) : nullptr, row,
      column, value, error);
}

void SpreadSheetFormulaToken::GetCellValueAsOrdinal(LinkedObject* sheet,
                                                    ISpreadSheetViewData* viewData,
                                                    SpreadSheetCustomFormulaController* controller,
                                                    const ISpreadSheetCellData* cell, int32_t row,
                                                    int32_t column, Variant& value,
                                                    FormulaError& error) {
  value = Variant();
  error = FormulaError::ecNone;
  if (!IsValidCell(row, column) || !viewData || !controller) {
    error = FormulaError::ecRefErr;
    return;
  }
  SpreadSheetCustomFormula* arrayFormula = nullptr;
  Area area;
  if (controller->FindArrayFormulaCell(sheet, row, column, &arrayFormula, area) != 0)
    controller->GetArrayFormulaCellValue(arrayFormula, row, column, value, error);
  else
    controller->GetCellDataValue(cell, sheet, row, column, value, error);
  // From here on the value is a text without an error; numbers, Booleans, dates and errors are
  // returned as they were read.
  if (error != FormulaError::ecNone || value.Type() != core::VariantType::String) return;
  // Calculating a formula may have made the cell: it is looked up again.
  cell = viewData->GetCellData(row, column);
  // A text stored in the cell as text stays text, so a cell holding the string 12 is not turned
  // into a number. Text from elsewhere, such as a formula's result, is tried as a typed value, and
  // 12 then becomes a number.
  if (cell && cell->DataType() == SpreadSheetCellDataType::cdtString) return;
  Variant converted;
  if (TryTextToCellValue(value.AsString(), converted, FormatSettings()) && !converted.IsNull() &&
      !converted.IsEmpty())
    value = std::move(converted);
}

// A single value has the same content at each position, so row and column are ignored. The array
// token overrides this.
void SpreadSheetFormulaToken::GetValueAsArrayItem(int32_t, int32_t, Variant& value,
                                                  FormulaError& error) {
  GetValue(value, error);
}

void SpreadSheetFormulaToken::GetValue(Variant& value, FormulaError& error) {
  // Evaluation goes through the owner formula; a token without one can just report #VALUE!.
  if (!owner_) {
    value = ErrorCodeToText(FormulaError::ecValue);
    error = FormulaError::ecValue;
    return;
  }
  // The children are evaluated on a stack of their own, so nothing from the caller's stack mixes
  // in. Value() may still change the stack and is therefore called before the error code is read.
  std::unique_ptr<SpreadSheetFormulaResult> result = owner_->EvaluateChain(childFirst_);
  value = result->Value();
  error = result->ErrorCode();
}

// False tells the caller that the token has no text form of its own; the argument is left
// unchanged.
bool SpreadSheetFormulaToken::GetValueAsText(String&) {
  return false;
}

void SpreadSheetFormulaToken::GetValueRelatedWithCell(const core::Point&, Variant& value,
                                                      FormulaError& error) {
  GetValue(value, error);
}

// ---- Constants -------------------------------------------------------------------------

void SpreadSheetFormulaNullToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  stack.emplace_back();
}

// On the stack an omitted value stays Null, so a function can tell it from a given 0. When the
// token is asked directly, GetValue below gives 0.
void SpreadSheetFormulaNullToken::Calculate(SpreadSheetFormulaResult& result) {
  result.AddTemporary(std::make_unique<SpreadSheetFormulaVariantToken>(Variant::Null()));
}

void SpreadSheetFormulaNullToken::GetValue(Variant& value, FormulaError& error) {
  value = Variant(int32_t{0});
  error = FormulaError::ecNone;
}

// The value is kept without quotes, and they are put on here. The text value token further down
// writes its content as it is.
void SpreadSheetFormulaStringValueToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  stack.push_back(QuoteText(value_, u'"'));
}

void SpreadSheetFormulaStringValueToken::GetValue(Variant& value, FormulaError& error) {
  value = Variant(value_);
  error = FormulaError::ecNone;
}

void SpreadSheetFormulaTextValueToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  stack.push_back(value_);
}

void SpreadSheetFormulaVariantToken::GetValue(Variant& value, FormulaError& error) {
  value = value_;
  error = FormulaError::ecNone;
}

// Changes the stored value itself, so later reads see 0 too. Other values, including an empty
// string, are decided by IsEmptyOrNullVariant.
void SpreadSheetFormulaVariantToken::ConvertNullValueToZero() {
  if (IsEmptyOrNullVariant(value_)) value_ = Variant(int32_t{0});
}

void SpreadSheetFormulaBooleanValueToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  stack.emplace_back(value_ ? u"TRUE" : u"FALSE");
}

void SpreadSheetFormulaBooleanValueToken::GetValue(Variant& value, FormulaError& error) {
  value = Variant(value_);
  error = FormulaError::ecNone;
}

// Tries to take a sign into the constant. True means the token has absorbed the operator; false
// means the operator must stay as a token of its own. A minus on 5 gives -5 and true, while a
// minus on -5 gives false and leaves the value alone.
bool SpreadSheetFormulaNumericValueToken::CombineWithUnaryOperation(
    SpreadSheetFormulaOperation operation) {
  if (operation == SpreadSheetFormulaOperation::opUplus) return SetSign(1);
  if (operation == SpreadSheetFormulaOperation::opUminus) return SetSign(-1);
  return false;
}

namespace formula_tokens_detail {

// Gives 1, -1 or 0. For a NaN both comparisons fail, so it counts as 0.
template <typename T>
int SignOf(T v) {
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

}  // namespace formula_tokens_detail

void SpreadSheetFormulaIntegerValueToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  stack.push_back(core::IntToStr(value_));
}

void SpreadSheetFormulaIntegerValueToken::GetValue(Variant& value, FormulaError& error) {
  value = Variant(value_);
  error = FormulaError::ecNone;
}

bool SpreadSheetFormulaIntegerValueToken::SetSign(int sign) {
  const int current = formula_tokens_detail::SignOf(value_);
  // A zero takes no sign; INT32_MIN has no positive twin, so it is never negated.
  if (current == 0 || current == sign || value_ == INT32_MIN) return current == 0;
  value_ = -value_;
  return true;
}

void SpreadSheetFormulaFloatValueToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  stack.push_back(FormulaNumberText(value_, FormatSettings().DecimalSeparator()));
}

void SpreadSheetFormulaFloatValueToken::GetValue(Variant& value, FormulaError& error) {
  value = Variant(value_);
  error = FormulaError::ecNone;
}

// Works as for integers, but needs no check for a lowest value, since negating a double cannot
// overflow.
bool SpreadSheetFormulaFloatValueToken::SetSign(int sign) {
  const int current = formula_tokens_detail::SignOf(value_);
  if (current == 0) return true;
  if (current == sign) return false;
  value_ = -value_;
  return true;
}

void SpreadSheetFormulaCurrencyValueToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  // The currency value is an integer scaled by 10000, so 12500 is written as 1.25. GetValue below
  // passes the scaled integer on unchanged.
  stack.push_back(FormulaNumberText(static_cast<double>(value_) / 10000.0,
                                    FormatSettings().DecimalSeparator()));
}

void SpreadSheetFormulaCurrencyValueToken::GetValue(Variant& value, FormulaError& error) {
  value = Variant::FromCurrency(value_);
  error = FormulaError::ecNone;
}

bool SpreadSheetFormulaCurrencyValueToken::SetSign(int sign) {
  const int current = formula_tokens_detail::SignOf(value_);
  if (current == 0) return true;
  // The lowest 64-bit integer has no positive counterpart, and negating it would overflow, so it
  // is refused.
  if (current == sign || value_ == INT64_MIN) return false;
  value_ = -value_;
  return true;
}

void SpreadSheetFormulaDateTimeValueToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  stack.push_back(platform::text::FormatDateTime(u"c", value_));
}

// Pushes a date-time value made by the stack and not this token, unlike the constants that use the
// base Calculate.
void SpreadSheetFormulaDateTimeValueToken::Calculate(SpreadSheetFormulaResult& result) {
  result.AddDateTimeValue(value_);
}

void SpreadSheetFormulaDateTimeValueToken::GetValue(Variant& value, FormulaError& error) {
  value = Variant::FromDate(value_);
  error = FormulaError::ecNone;
}

// ---- Operations and errors ---------------------------------------------------------------

void SpreadSheetFormulaOperationToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  using Op = SpreadSheetFormulaOperation;
  using formula_tokens_detail::PopText;
  // The operator text comes from the owner's format settings. The operands have already pushed
  // their own texts, so an operator takes one or two entries off the stack and puts one back.
  const String& text = FormatSettings().Operation(operation_);
  switch (operation_) {
    case Op::opUplus:
    case Op::opUminus: {
      String operand = PopText(stack);
      stack.push_back(text + operand);
      break;
    }
    case Op::opPercent: {
      String operand = PopText(stack);
      stack.push_back(operand + u"%");
      break;
    }
    case Op::opParen: {
      String operand = PopText(stack);
      // Brackets are written for this operation; the binary case below adds none, so precedence
      // has to be expressed by such tokens in the chain.
      stack.push_back(u"(" + operand + u")");
      break;
    }
    default: {
      // The right operand was pushed last and so comes off first. With 7 and 2 on the stack a
      // subtraction pops 2, then 7, and pushes 7-2.
      String right = PopText(stack);
      String left = PopText(stack);
      left += text;
      left += right;
      stack.push_back(std::move(left));
      break;
    }
  }
}

// The table is indexed by the operation's numeric value, so its order must follow the enumeration.
// A larger number stands for a higher priority, and the last two operations have -1.
int32_t SpreadSheetFormulaOperationToken::GetPriority() const {
  static constexpr int8_t kPriorities[kFormulaOperationCount] = {2, 2, 3, 3, 4, 1, 1, 1,  1, 1,
                                                                 1, 1, 1, 1, 1, 6, 6, -1, -1};
  return kPriorities[static_cast<size_t>(operation_)];
}

// Settles what a sign means from the token before it, and returns false for a percent sign with
// nothing before it.
bool SpreadSheetFormulaOperationToken::CheckNeighbors() {
  using Op = SpreadSheetFormulaOperation;
  SpreadSheetFormulaToken* prev = Prev();
  if (operation_ == Op::opPercent && !prev) return false;
  // A plus or minus at the start, or after a token of positive priority, is unary: in 3*-2 the
  // minus follows an operator. After an operand or an operation of priority -1 it stays binary.
  // The operation is changed in place, so a priority read earlier may no longer apply.
  if ((operation_ == Op::opAdd || operation_ == Op::opSub) && (!prev || prev->Priority() > 0))
    operation_ = operation_ == Op::opAdd ? Op::opUplus : Op::opUminus;
  return true;
}

void SpreadSheetFormulaErrorValueToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  stack.push_back(ErrorCodeToText(errorCode_));
}

// Puts the error on the stack as its state and pushes no token. GetValue, for a direct read, gives
// both the error's text and its code.
void SpreadSheetFormulaErrorValueToken::Calculate(SpreadSheetFormulaResult& result) {
  result.SetError(errorCode_);
}

void SpreadSheetFormulaErrorValueToken::GetValue(Variant& value, FormulaError& error) {
  value = Variant(ErrorCodeToText(errorCode_));
  error = errorCode_;
}

// ---- Lists and arrays ----------------------------------------------------------------

void SpreadSheetListToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  String text;
  BuildListText(text);
  stack.push_back(std::move(text));
}

// Writes the children with the list separator between elements and the array separator between
// rows. With a comma and a semicolon, the elements 1, 2, a row separator and 3 give 1,2;3. An
// empty container gives no text, so an omitted argument shows as two separators in a row.
void SpreadSheetListToken::BuildListText(String& text) {
  const SpreadSheetFormatSettings& settings = FormatSettings();
  for (auto* child = FirstChild(); child; child = child->Next()) {
    if (dynamic_cast<SpreadSheetFormulaArrayRowSeparator*>(child)) {
      text.push_back(settings.ArraySeparator);
      continue;
    }
    text += ChainText(child->FirstChild());
    SpreadSheetFormulaToken* next = child->Next();
    // No list separator is written before a row separator or after the last element, as the row
    // separator already parts them.
    if (next && !dynamic_cast<SpreadSheetFormulaArrayRowSeparator*>(next))
      text.push_back(settings.ListSeparator());
  }
}

void SpreadSheetFormulaArrayToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  String text = u"{";
  BuildListText(text);
  text.push_back(u'}');
  stack.push_back(std::move(text));
}

// Works in two passes: the first finds the number of rows and the longest row, the second fills
// index_, which maps each position to its container row by row. The other array methods read
// index_, so the dimension has to be calculated before they touch it.
void SpreadSheetFormulaArrayToken::CalculateDimension(SpreadSheetFormulaTokenDimension& dimension,
                                                      FormulaError& error) {
  error = FormulaError::ecNone;
  int32_t rows = 1, columns = 0, inRow = 0;
  for (auto* child = FirstChild(); child; child = child->Next()) {
    if (dynamic_cast<SpreadSheetFormulaArrayRowSeparator*>(child)) {
      ++rows;
      inRow = 0;
    } else {
      columns = std::max(columns, ++inRow);
    }
  }
  index_.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), nullptr);
  int32_t r = 0, c = 0;
  bool gaps = false;
  for (auto* child = FirstChild(); child; child = child->Next()) {
    if (dynamic_cast<SpreadSheetFormulaArrayRowSeparator*>(child)) {
      // A row that ends before the longest one leaves a hole. In {1,2;3} there are 2 rows and 2
      // columns, the second row stops after 1 element, and the array is refused with #VALUE!.
      gaps |= c < columns;
      ++r;
      c = 0;
      continue;
    }
    if (child->HasChildren())
      index_[static_cast<size_t>(r) * columns + c] = child;
    else
      gaps = true;
    ++c;
  }
  gaps |= c < columns;
  // An array with a hole or without elements gets size 0 by 0. The empty one sets no error here,
  // but GetDimension turns its zero rows into #VALUE!.
  if (columns == 0 || gaps) {
    dimension.SetDimension(0, 0);
    size_ = dimension;
    if (gaps && columns > 0) error = FormulaError::ecValue;
    return;
  }
  dimension.SetDimension(rows, columns);
  size_ = dimension;
}

// Asks for the dimension just for its side effect of filling index_ and size_. The error can be
// dropped: a refused array has size 0 by 0, so the range check in GetValueAsArrayItem rejects each
// position with #N/A.
void SpreadSheetFormulaArrayToken::EnsureIndex() {
  FormulaError error;
  GetDimension(error);
}

void SpreadSheetFormulaArrayToken::GetValueAsArrayItem(int32_t row, int32_t column, Variant& value,
                                                       FormulaError& error) {
  EnsureIndex();
  if (row < 0 || column < 0 || row >= size_.RowCount || column >= size_.ColumnCount) {
    value = Variant();
    error = FormulaError::ecNA;
    return;
  }
  SpreadSheetFormulaToken* container =
      index_[static_cast<size_t>(row) * size_.ColumnCount + column];
  if (!container || !container->FirstChild()) {
    value = Variant();
    error = FormulaError::ecNA;
    return;
  }
  container->FirstChild()->GetValue(value, error);
}

// Where a single value is wanted, the array stands for its first element: {5,6;7,8} gives 5.
void SpreadSheetFormulaArrayToken::GetValue(Variant& value, FormulaError& error) {
  SpreadSheetFormulaToken* first = FirstChild();
  if (!first || !first->FirstChild()) {
    value = Variant(ErrorCodeToText(FormulaError::ecValue));
    error = FormulaError::ecValue;
    return;
  }
  first->FirstChild()->GetValue(value, error);
}

// Collects one row or column, counted from 0. On failure the returned vector is empty but not
// null, and error tells why: #REF! for an index outside the array, or the dimension's own error.
std::unique_ptr<SpreadSheetVector> SpreadSheetFormulaArrayToken::ExtractVector(
    int32_t index, bool column, FormulaError& error) {
  auto vector = std::make_unique<SpreadSheetSimpleVector>();
  const SpreadSheetFormulaTokenDimension d = GetDimension(error);
  if (error != FormulaError::ecNone) return vector;
  if (index < 0 || index >= (column ? d.ColumnCount : d.RowCount)) {
    error = FormulaError::ecRefErr;
    return vector;
  }
  const int32_t length = column ? d.RowCount : d.ColumnCount;
  for (int32_t i = 0; i < length; ++i) {
    const int32_t r = column ? i : index, c = column ? index : i;
    SpreadSheetFormulaToken* container = index_[static_cast<size_t>(r) * d.ColumnCount + c];
    if (!container || !container->FirstChild()) {
      error = FormulaError::ecValue;
      return std::make_unique<SpreadSheetSimpleVector>();
    }
    Variant value;
    FormulaError itemError = FormulaError::ecNone;
    container->FirstChild()->GetValue(value, itemError);
    // An element's error is stored with its item and does not end the loop, so one #N/A in the
    // array does not hide the other values.
    vector->Add(std::move(value), itemError);
  }
  return vector;
}

std::unique_ptr<SpreadSheetVector> SpreadSheetFormulaArrayToken::ExtractColumn(
    int32_t index, FormulaError& error) {
  return ExtractVector(index, true, error);
}

std::unique_ptr<SpreadSheetVector> SpreadSheetFormulaArrayToken::ExtractRow(int32_t index,
                                                                            FormulaError& error) {
  return ExtractVector(index, false, error);
}

void SpreadSheetFormulaArrayToken::AddElement(SpreadSheetFormulaToken* element) {
  // The element is wrapped in a container of its own, as the dimension and text methods expect;
  // the array takes over ownership.
  AddChild(this, MakeContainerToken(element).release());
}

void SpreadSheetFormulaArrayToken::AddRowSeparator() {
  AddChild(this, new SpreadSheetFormulaArrayRowSeparator);
}

namespace formula_tokens_detail {

// An error becomes an error token, so that reading the new array gives the code back and not just
// the text.
SpreadSheetFormulaToken* ElementToken(const Variant& value, FormulaError error) {
  if (error != FormulaError::ecNone) return new SpreadSheetFormulaErrorValueToken(error);
  return new SpreadSheetFormulaVariantToken(value);
}

}  // namespace formula_tokens_detail

// Builds a new array that the caller owns. Column 1 of {1,2;3,4} becomes {2;4}, with a row
// separator between the elements to keep it a column. The elements are copies of the values, not
// of the tokens that produced them.
std::unique_ptr<SpreadSheetFormulaArrayToken> SpreadSheetFormulaArrayToken::ExtractColumnAsArray(
    int32_t index, FormulaError& error) {
  auto array = std::make_unique<SpreadSheetFormulaArrayToken>();
  const SpreadSheetFormulaTokenDimension d = GetDimension(error);
  if (error != FormulaError::ecNone) return array;
  if (index < 0 || index >= d.ColumnCount) {
    error = FormulaError::ecRefErr;
    return array;
  }
  for (int32_t r = 0; r < d.RowCount; ++r) {
    if (r > 0) array->AddRowSeparator();
    Variant value;
    FormulaError itemError = FormulaError::ecNone;
    GetValueAsArrayItem(r, index, value, itemError);
    array->AddElement(formula_tokens_detail::ElementToken(value, itemError));
  }
  // The owner is set last, because SetOwner reaches just the elements that are already in the
  // array.
  array->SetOwner(Owner());
  return array;
}

std::unique_ptr<SpreadSheetFormulaArrayToken> SpreadSheetFormulaArrayToken::ExtractRowAsArray(
    int32_t index, FormulaError& error) {
  auto array = std::make_unique<SpreadSheetFormulaArrayToken>();
  const SpreadSheetFormulaTokenDimension d = GetDimension(error);
  if (error != FormulaError::ecNone) return array;
  if (index < 0 || index >= d.RowCount) {
    error = FormulaError::ecRefErr;
    return array;
  }
  // The elements follow each other without row separators, so row 1 of {1,2;3,4} becomes {3,4}.
  for (int32_t c = 0; c < d.ColumnCount; ++c) {
    Variant value;
    FormulaError itemError = FormulaError::ecNone;
    GetValueAsArrayItem(index, c, value, itemError);
    array->AddElement(formula_tokens_detail::ElementToken(value, itemError));
  }
  array->SetOwner(Owner());
  return array;
}

bool SpreadSheetFormulaArrayToken::GetArray(FormulaError& error, Variant& value) {
  value = Variant::Null();
  const SpreadSheetFormulaTokenDimension d = GetDimension(error);
  if (error != FormulaError::ecNone) return false;
  core::VariantArray2D array(d.RowCount, d.ColumnCount);
  for (int32_t r = 0; r < d.RowCount; ++r)
    for (int32_t c = 0; c < d.ColumnCount; ++c) {
      SpreadSheetFormulaToken* container = index_[static_cast<size_t>(r) * d.ColumnCount + c];
      SpreadSheetFormulaToken* element = container ? container->FirstChild() : nullptr;
      // Each position must hold a simple element; one that is missing or has children of its own
      // fails the whole call with #VALUE!, and value stays Null.
      if (!element || element->HasChildren()) {
        error = FormulaError::ecValue;
        return false;
      }
      FormulaError itemError = FormulaError::ecNone;
      // The error code of an element is not passed on; the array holds whatever GetValue stored,
      // which for an error token is the error's text.
      element->GetValue(array.At(r, c), itemError);
    }
  value = Variant::FromArray2D(std::move(array));
  return true;
}

bool SpreadSheetFormulaArrayToken::ForEachValue(const SpreadSheetForEachCallBack& callback,
                                                SpreadSheetForEachData* data, FormulaError& error) {
  SpreadSheetCustomFormula* owner = Owner();
  const bool arrayFormula = owner && owner->IsArrayFormula();
  for (auto* child = FirstChild(); child && error == FormulaError::ecNone; child = child->Next()) {
    // Separators hold no value and are passed over, so the callback sees the elements row by row
    // from left to right.
    if (dynamic_cast<SpreadSheetFormulaArrayRowSeparator*>(child)) continue;
    if (!child->FirstChild()) {
      error = FormulaError::ecValue;
      return false;
    }
    Variant value;
    FormulaError itemError = FormulaError::ecNone;
    child->FirstChild()->GetValue(value, itemError);
    if (!arrayFormula) {
      if (itemError != FormulaError::ecNone) return false;
      if (!callback(value, false, error, data, nullptr) || error != FormulaError::ecNone)
        return false;
    } else {
      // In an array formula the callback is given the element's own error and its return value is
      // not used, so the visit goes on. It stops when the callback raises an error for an element
      // that had none.
      FormulaError elementError = itemError;
      callback(value, false, elementError, data, nullptr);
      if (elementError != FormulaError::ecNone && itemError == FormulaError::ecNone)
        error = elementError;
    }
  }
  return error == FormulaError::ecNone || arrayFormula;
}

// ---- Parentheses and unknown names ----------------------------------------------------

void SpreadSheetFormulaParenthesesToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  stack.push_back(u"(" + ChainText(FirstChild()) + u")");
}

void SpreadSheetFormulaParenthesesToken::Calculate(SpreadSheetFormulaResult& result) {
  // An empty pair, or a token without an owner formula, adds nothing to the stack. Otherwise the
  // content is evaluated on a separate stack, and its tokens or its error are then taken over.
  if (!HasChildren() || !Owner()) return;
  result.AddResultValue(Owner()->EvaluateChain(FirstChild()));
}

SpreadSheetFormulaUnknownToken::SpreadSheetFormulaUnknownToken(
    String name, std::unique_ptr<SpreadSheet3DReferenceCustomLink> link)
    : link_(std::move(link)), name_(std::move(name)) {
  // The token owns the link, and the link is given a pointer back to it.
  if (link_) link_->SetOwner(this);
}

SpreadSheetFormulaUnknownToken::~SpreadSheetFormulaUnknownToken() = default;

String SpreadSheetFormulaUnknownToken::LinkPrefix() const {
  if (!link_) return String();
  if (FormatSettings().ExpandExternalLinks()) return u"'" + link_->ToString() + u"'!";
  String text = link_->ToString();
  // A sheet link's text already ends in "!".
  if (text.empty() || text.back() != u'!') text += u"!";
  return text;
}

void SpreadSheetFormulaUnknownToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  stack.push_back(LinkPrefix() + name_);
}

// A name that could not be resolved gives #NAME? when evaluated, while its text is kept and can
// still be written out.
void SpreadSheetFormulaUnknownToken::Calculate(SpreadSheetFormulaResult& result) {
  result.SetError(FormulaError::ecName);
}

// The arguments are written like those of a list, so a call to a function that is not known keeps
// its full text.
void SpreadSheetFormulaUnknownFunctionToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  String text = LinkPrefix() + name_ + u"(";
  BuildListText(text);
  text += u")";
  stack.push_back(std::move(text));
}

// ---- Links ------------------------------------------------------------------------------

SpreadSheet3DReferenceCustomLink::SpreadSheet3DReferenceCustomLink(LinkedObject* data) {
  SetData(data);
}

// Gives null for the object that marks an invalid target, so callers need a single null check.
// Data() still returns the marker, which is how ToString tells a lost target from a missing one.
LinkedObject* SpreadSheet3DReferenceCustomLink::ActualData() const {
  LinkedObject* data = Data();
  return SpreadSheetInvalidObject::IsInvalid(data) ? nullptr : data;
}

// Null removes the link. An object that supplies no object link throws, and since the new link is
// fetched first, the existing one is then still in place.
void SpreadSheet3DReferenceCustomLink::SetData(LinkedObject* data) {
  if (!data) {
    link_.reset();
    return;
  }
  std::shared_ptr<ISpreadSheetObjectLink> link = data->GetObjectLink();
  if (!link) throw SpreadSheetError(u"IqeSpreadSheetObjectLink is not supported");
  link_ = std::move(link);
}

std::unique_ptr<SpreadSheet3DReferenceCustomLink> SpreadSheet3DReferenceLink::Clone() const {
  auto clone = std::make_unique<SpreadSheet3DReferenceLink>(nullptr);
  // The object link is taken over directly and not through SetData, so the copy refers to the same
  // target without asking it again. The owner is not copied; whoever takes the clone sets it.
  clone->link_ = link_;
  return clone;
}

String SpreadSheet3DReferenceLink::ToString() const {
  LinkedObject* data = Data();
  // Without data the text is empty; an invalid target, or one for which no view reference can be
  // built, gives the #REF! text.
  if (!data) return String();
  if (SpreadSheetInvalidObject::IsInvalid(data)) return ErrorCodeToText(FormulaError::ecRefErr);
  String prefix = SpreadSheetReferenceAsString::BuildViewReference(data);
  return prefix.empty() ? ErrorCodeToText(FormulaError::ecRefErr) : prefix;
}

std::unique_ptr<SpreadSheet3DReferenceCustomLink> SpreadSheet3DReferenceAutoLink::Clone() const {
  auto clone = std::make_unique<SpreadSheet3DReferenceAutoLink>(nullptr);
  clone->link_ = link_;
  return clone;
}

// ---- Helpers ----------------------------------------------------------------------------

std::unique_ptr<SpreadSheetFormulaToken> MakeContainerToken(SpreadSheetFormulaToken* chain) {
  // Without a chain the container stays empty, which is how an omitted argument or array element
  // looks. A given chain is moved in with all its following siblings and then belongs to the
  // container.
  auto container = std::make_unique<SpreadSheetFormulaToken>();
  if (chain) SpreadSheetFormulaToken::AddChild(container.get(), chain);
  return container;
}

// Whole numbers below 1e15 in size are written as integers: 1234.0 gives 1234, with no separator
// or exponent. The limit also keeps the cast to a 64-bit integer in range. All else, such as 2.5,
// goes to FloatToStr with the given separator.
String FormulaNumberText(double value, char16_t decimalSeparator) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
    return core::IntToStr(static_cast<int64_t>(value));
  return core::FloatToStr(value, decimalSeparator, 15);
}

String FormulaValueToText(const Variant& value, char16_t decimalSeparator) {
  using core::VariantType;
  switch (value.Type()) {
    case VariantType::Empty:
    case VariantType::Null:
      return String();
    case VariantType::Boolean:
      return value.AsBoolean() ? u"TRUE" : u"FALSE";
    case VariantType::String:
      return value.AsString();
    case VariantType::Integer:
      return core::IntToStr(value.AsInteger());
    default: {
      double d;
      // Byte strings are kept away from the numeric attempt, so one that happens to look like a
      // number is still written as text. Other types are written as numbers if they convert and
      // otherwise by VariantToText.
      if (value.Type() != VariantType::ByteString && value.TryAsDouble(d))
        return FormulaNumberText(d, decimalSeparator);
      return core::VariantToText(value);
    }
  }
}

}  // namespace qv::sheet
