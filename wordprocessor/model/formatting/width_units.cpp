// Width, height and margin units and cell margins.
#include "wordprocessor/model/formatting/width_units.h"

#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Stores table, row and cell lengths as type-and-value pairs and lets undoable unit objects edit
// them. A setter compares with the current value first, then passes an edit to SetPropertyValue;
// the resulting change actions are applied by the owner when there is one. Margins and preferred
// widths also open a change on the owner when an assignment begins and close it when it ends.
// CellMargins owns four such units and copies them inside one properties update of the owner,
// while CombinedCellMarginsInfo holds detached copies of the four values.
void WidthUnitInfo::CopyFrom(const Cloneable& source) {
  if (const auto* s = AsKind<WidthUnitInfo>(source)) {
    type_ = s->type_;
    value_ = s->value_;
  }
}

// Both fields have to be compared, because different pairs can share a hash: Auto 0 gives (1 << 3)
// | 0 = 8 and Nil 8 gives 0 | 8 = 8. An object of another kind makes AsKind answer null and
// compares unequal.
bool WidthUnitInfo::Equals(const Cloneable& other) const {
  const auto* o = AsKind<WidthUnitInfo>(other);
  return o && type_ == o->type_ && value_ == o->value_;
}

// A source of another kind leaves this object unchanged, without an error.
void HeightUnitInfo::CopyFrom(const Cloneable& source) {
  if (const auto* s = AsKind<HeightUnitInfo>(source)) {
    type_ = s->type_;
    value_ = s->value_;
  }
}

bool HeightUnitInfo::Equals(const Cloneable& other) const {
  const auto* o = AsKind<HeightUnitInfo>(other);
  return o && type_ == o->type_ && value_ == o->value_;
}

// Width units.

void WidthUnit::SetType(WidthUnitType value) {
  // Assigning the current value makes no edit, but NotifyFakeAssign still runs so that the owner
  // sees the assignment.
  if (Type() == value) {
    NotifyFakeAssign();
    return;
  }
  // The edit goes through SetTypeCore, so that a margin or preferred width can add
  // kMarginChangeActions to the actions the plain unit reports.
  SetPropertyValue([this](WidthUnitInfo& info, WidthUnitType v) { return SetTypeCore(info, v); },
                   value);
}

void WidthUnit::SetValue(int32_t value) {
  if (Value() == value) {
    NotifyFakeAssign();
    return;
  }
  SetPropertyValue([this](WidthUnitInfo& info, int32_t v) { return SetValueCore(info, v); }, value);
}

// With an owner the actions go to it alone; the base handling is only for a unit that stands by
// itself.
void WidthUnit::ApplyChanges(DocumentModelChangeActions changeActions) {
  if (owner_)
    owner_->ApplyChanges(changeActions);
  else
    RichTextIndexBasedObject::ApplyChanges(changeActions);
}

// Margins and preferred widths inherit this, so all of them share one cache per document, and an
// index means something only within that document.
UniqueItemsCache<WidthUnitInfo>& WidthUnit::GetCache(CustomDocumentModel* documentModel) const {
  return GetDocumentCache(documentModel).GetUnitInfoCache();
}

// Closes the owner's change before the base ends the assignment, the reverse of the OnBeginAssign
// overrides, which start the base first and then open the change. A derived class that opens no
// change would leave this EndChanging unpaired.
void WidthUnit::OnEndAssign() {
  if (owner_) owner_->EndChanging();
  RichTextIndexBasedObject::OnEndAssign();
}

void WidthUnit::RaiseObtainAffectedRange(ObtainAffectedRangeEventArgs& args) {
  if (owner_) owner_->RaiseObtainAffectedRange(args);
}

// GetProperty names the side, so the owner learns which margin is about to change.
void MarginUnitBase::OnBeginAssign() {
  WidthUnit::OnBeginAssign();
  if (Owner()) Owner()->BeginChanging(GetProperty());
}

void PreferredWidth::OnBeginAssign() {
  WidthUnit::OnBeginAssign();
  if (Owner()) Owner()->BeginChanging(Properties::PreferredWidth);
}

// The four accessors: the side's bit in the cell and in the table options.
#define QV_WP_MARGIN_ACCESSOR(Name, Cell, Table)                                                   \
  uint32_t Name##MarginUnit::Name##PropertyAccessor::CellPropertiesMask() const {                  \
    return Cell;                                                                                   \
  }                                                                                                \
  uint32_t Name##MarginUnit::Name##PropertyAccessor::TablePropertiesMask() const {                 \
    return Table;                                                                                  \
  }                                                                                                \
  MarginUnitBase& Name##MarginUnit::Name##PropertyAccessor::GetValue(CellMargins& margins) const { \
    return margins.Name();                                                                         \
  }                                                                                                \
  const MarginUnitBase::MarginPropertyAccessorBase& Name##MarginAccessor() {                       \
    static const Name##MarginUnit::Name##PropertyAccessor accessor;                                \
    return accessor;                                                                               \
  }
// A side's cell bit is its table bit shifted left by four: left is 1 and 16, bottom is 8 and 128.
// The two masks belong to different option sets and can't be interchanged.
QV_WP_MARGIN_ACCESSOR(Left, 16, 1)
QV_WP_MARGIN_ACCESSOR(Right, 32, 2)
QV_WP_MARGIN_ACCESSOR(Top, 64, 4)
QV_WP_MARGIN_ACCESSOR(Bottom, 128, 8)
#undef QV_WP_MARGIN_ACCESSOR

// Height units.

void HeightUnit::SetType(HeightUnitType value) {
  if (Type() == value) {
    NotifyFakeAssign();
    return;
  }
  // Heights have no SetTypeCore hook; the field is written right here and the base supplies the
  // actions.
  SetPropertyValue(
      [this](HeightUnitInfo& info, HeightUnitType v) {
        info.SetType(v);
        return BatchUpdateChangeActions();
      },
      value);
}

void HeightUnit::SetValue(int32_t value) {
  // Tested before the comparison, so a negative height raises the error before anything is changed
  // or notified. Zero is accepted.
  if (value < 0) RaiseArgumentException(u"Value", value);
  if (Value() == value) {
    NotifyFakeAssign();
    return;
  }
  SetPropertyValue(
      [this](HeightUnitInfo& info, int32_t v) {
        info.SetValue(v);
        return BatchUpdateChangeActions();
      },
      value);
}

void HeightUnit::ApplyChanges(DocumentModelChangeActions changeActions) {
  if (owner_)
    owner_->ApplyChanges(changeActions);
  else
    RichTextIndexBasedObject::ApplyChanges(changeActions);
}

UniqueItemsCache<HeightUnitInfo>& HeightUnit::GetCache(CustomDocumentModel* documentModel) const {
  return GetDocumentCache(documentModel).GetHeightUnitInfoCache();
}

void HeightUnit::OnEndAssign() {
  if (owner_) owner_->EndChanging();
  RichTextIndexBasedObject::OnEndAssign();
}

void HeightUnit::RaiseObtainAffectedRange(ObtainAffectedRangeEventArgs& args) {
  if (owner_) owner_->RaiseObtainAffectedRange(args);
}

// Cell margins.

CellMargins::CellMargins(CustomPieceTable* pieceTable, ICellMarginsContainer* owner)
    : owner_(owner),
      top_(std::make_unique<TopMarginUnit>(pieceTable, owner)),
      left_(std::make_unique<LeftMarginUnit>(pieceTable, owner)),
      right_(std::make_unique<RightMarginUnit>(pieceTable, owner)),
      bottom_(std::make_unique<BottomMarginUnit>(pieceTable, owner)) {}

// Frees the sides in the reverse of their construction, which is also the order the members would
// be destroyed in.
CellMargins::~CellMargins() {
  bottom_.reset();
  right_.reset();
  left_.reset();
  top_.reset();
}

// Compares cache indexes, not values, so both sets must belong to the same document.
bool CellMargins::AreSame(const CellMargins& other) const {
  return left_->Index() == other.left_->Index() && right_->Index() == other.right_->Index() &&
         top_->Index() == other.top_->Index() && bottom_->Index() == other.bottom_->Index();
}

namespace {
// The owner's properties update around a body, closed also when the body throws.
template <typename Body>
void InPropertiesUpdate(IPropertiesContainer* owner, Body body) {
  // The owner is used without a null test, so CellMargins needs a real owner for copying, even
  // though a single unit can do without one.
  owner->BeginPropertiesUpdate();
  try {
    body();
  } catch (...) {
    // Ends the update before rethrowing; otherwise the owner would stay in its update after a
    // failed copy.
    owner->EndPropertiesUpdate();
    throw;
  }
  owner->EndPropertiesUpdate();
}
}  // namespace

void CellMargins::CopyFrom(const CellMargins& other) {
  InPropertiesUpdate(owner_, [&] {
    // One side is enough to compare the documents, as all four units are built on the same piece
    // table. The casts below pick the overload that takes another unit rather than a value.
    if (left_->DocumentModel() == other.left_->DocumentModel()) {
      top_->CopyFrom(static_cast<const UndoableIndexBasedObject<WidthUnitInfo>&>(*other.top_));
      left_->CopyFrom(static_cast<const UndoableIndexBasedObject<WidthUnitInfo>&>(*other.left_));
      right_->CopyFrom(static_cast<const UndoableIndexBasedObject<WidthUnitInfo>&>(*other.right_));
      bottom_->CopyFrom(
          static_cast<const UndoableIndexBasedObject<WidthUnitInfo>&>(*other.bottom_));
    } else {
      // Indexes of another document's cache mean nothing here, so the values themselves are
      // passed.
      top_->CopyFrom(other.top_->Info());
      left_->CopyFrom(other.left_->Info());
      right_->CopyFrom(other.right_->Info());
      bottom_->CopyFrom(other.bottom_->Info());
    }
  });
}

void CellMargins::CopyFrom(const CombinedCellMarginsInfo& info) {
  InPropertiesUpdate(owner_, [&] {
    top_->CopyFrom(info.Top());
    left_->CopyFrom(info.Left());
    right_->CopyFrom(info.Right());
    bottom_->CopyFrom(info.Bottom());
  });
}

// A side already in use here wins, and a side neither set uses is left alone. If this set uses
// only left and the other uses left and top, only top is copied.
void CellMargins::Merge(const CellMargins& other) {
  using Base = UndoableIndexBasedObject<WidthUnitInfo>;
  if (!UseLeftMargin() && other.UseLeftMargin())
    left_->CopyFrom(static_cast<const Base&>(*other.left_));
  if (!UseRightMargin() && other.UseRightMargin())
    right_->CopyFrom(static_cast<const Base&>(*other.right_));
  if (!UseTopMargin() && other.UseTopMargin())
    top_->CopyFrom(static_cast<const Base&>(*other.top_));
  if (!UseBottomMargin() && other.UseBottomMargin())
    bottom_->CopyFrom(static_cast<const Base&>(*other.bottom_));
}

CombinedCellMarginsInfo::CombinedCellMarginsInfo() : CombinedCellMarginsInfo(nullptr) {}

CombinedCellMarginsInfo::CombinedCellMarginsInfo(const CellMargins* margins) {
  if (margins) {
    // Clones, so later edits of the margins don't reach this object.
    top_ = CloneAs(margins->Top().Info());
    left_ = CloneAs(margins->Left().Info());
    right_ = CloneAs(margins->Right().Info());
    bottom_ = CloneAs(margins->Bottom().Info());
  } else {
    // A null set still gets four real objects, so the accessors can dereference them without a
    // test.
    top_ = std::make_unique<WidthUnitInfo>();
    left_ = std::make_unique<WidthUnitInfo>();
    right_ = std::make_unique<WidthUnitInfo>();
    bottom_ = std::make_unique<WidthUnitInfo>();
  }
}

void CombinedCellMarginsInfo::CopyFrom(const Cloneable& source) {
  if (const auto* s = AsKind<CombinedCellMarginsInfo>(source)) {
    // Copies into the existing values instead of replacing them, so references handed out by Top()
    // and the others stay valid.
    top_->CopyFrom(*s->top_);
    left_->CopyFrom(*s->left_);
    right_->CopyFrom(*s->right_);
    bottom_->CopyFrom(*s->bottom_);
  }
}

}  // namespace qv::wp
