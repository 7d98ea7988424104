// Copying and merging border sets by the owner's use bits, and the border snapshots.
#include "wordprocessor/model/tables/table_borders.h"

namespace qv::wp {

// All six borders get the same piece table and owner, which lets CopyBorders judge the document
// model by the top border alone.
BordersBase::BordersBase(CustomPieceTable* pieceTable, IPropertiesContainerWithMask* owner)
    : owner_(owner),
      top_(std::make_unique<wp::TopBorder>(pieceTable, owner)),
      left_(std::make_unique<wp::LeftBorder>(pieceTable, owner)),
      right_(std::make_unique<wp::RightBorder>(pieceTable, owner)),
      bottom_(std::make_unique<wp::BottomBorder>(pieceTable, owner)),
      insideHorizontal_(std::make_unique<wp::InsideHorizontalBorder>(pieceTable, owner)),
      insideVertical_(std::make_unique<wp::InsideVerticalBorder>(pieceTable, owner)) {}

BordersBase::~BordersBase() = default;

void BordersBase::CopyFrom(const BordersBase& other) {
  // The scope object lives until the function returns, so the border writes below all happen
  // inside it.
  PropertiesUpdateScope batch(*owner_);
  CopyBorders(other);
}

// When use is false the target keeps its present value; it is not reset. Within one document model
// the border object itself is copied, while between models only its BorderInfo values are handed
// over.
void BordersBase::CopyBorder(BorderBase& target, const BorderBase& source, bool sameModel,
                             bool use) {
  if (!use) return;
  if (sameModel)
    target.CopyFrom(source);
  else
    target.CopyFrom(source.Info());
}

// Only the source's use bits decide, so a used border overwrites the target's whether or not the
// target uses its own. If the source uses just top and left, the other four borders here stay as
// they were.
void BordersBase::CopyBorders(const BordersBase& other) {
  const bool same = top_->DocumentModel() == other.top_->DocumentModel();
  CopyBorder(*top_, *other.top_, same, other.UseTopBorder());
  CopyBorder(*left_, *other.left_, same, other.UseLeftBorder());
  CopyBorder(*right_, *other.right_, same, other.UseRightBorder());
  CopyBorder(*bottom_, *other.bottom_, same, other.UseBottomBorder());
  CopyBorder(*insideHorizontal_, *other.insideHorizontal_, same, other.UseInsideHorizontalBorder());
  CopyBorder(*insideVertical_, *other.insideVertical_, same, other.UseInsideVerticalBorder());
}

// Fills gaps only: a border already used here wins over the other set's. If this set uses top and
// the other uses top and left, only left is copied. Both sets must belong to the same document
// model, since true is passed without a check. Unlike CopyFrom, no update scope is opened here.
void BordersBase::Merge(const BordersBase& other) {
  CopyBorder(*left_, *other.left_, true, !UseLeftBorder() && other.UseLeftBorder());
  CopyBorder(*right_, *other.right_, true, !UseRightBorder() && other.UseRightBorder());
  CopyBorder(*top_, *other.top_, true, !UseTopBorder() && other.UseTopBorder());
  CopyBorder(*bottom_, *other.bottom_, true, !UseBottomBorder() && other.UseBottomBorder());
  CopyBorder(*insideHorizontal_, *other.insideHorizontal_, true,
             !UseInsideHorizontalBorder() && other.UseInsideHorizontalBorder());
  CopyBorder(*insideVertical_, *other.insideVertical_, true,
             !UseInsideVerticalBorder() && other.UseInsideVerticalBorder());
}

// Compares indexes rather than border values, so the answer means something only when both sets
// draw their indexes from the same numbering. Use bits are not consulted.
bool TableBorders::AreSame(const TableBorders& other) const {
  return TopBorder().Index() == other.TopBorder().Index() &&
         LeftBorder().Index() == other.LeftBorder().Index() &&
         RightBorder().Index() == other.RightBorder().Index() &&
         BottomBorder().Index() == other.BottomBorder().Index() &&
         InsideHorizontalBorder().Index() == other.InsideHorizontalBorder().Index() &&
         InsideVerticalBorder().Index() == other.InsideVerticalBorder().Index();
}

// The wp:: prefix picks the border types, whose plain names are hidden inside the class by
// accessors such as TopLeftDiagonalBorder().
TableCellBorders::TableCellBorders(CustomPieceTable* pieceTable,
                                   IPropertiesContainerWithMask* owner)
    : BordersBase(pieceTable, owner),
      topLeftDiagonal_(std::make_unique<wp::TopLeftDiagonalBorder>(pieceTable, owner)),
      topRightDiagonal_(std::make_unique<wp::TopRightDiagonalBorder>(pieceTable, owner)) {}

TableCellBorders::~TableCellBorders() = default;

void TableCellBorders::CopyBorders(const BordersBase& other) {
  BordersBase::CopyBorders(other);
  // A source of another kind, such as a table's borders, has no diagonals to give; the six shared
  // borders are copied and the diagonals here keep their values.
  const auto* cell = AsKind<TableCellBorders>(other);
  if (!cell) return;
  const bool same = LeftBorder().DocumentModel() == cell->LeftBorder().DocumentModel();
  CopyBorder(*topLeftDiagonal_, *cell->topLeftDiagonal_, same, cell->UseTopLeftDiagonalBorder());
  CopyBorder(*topRightDiagonal_, *cell->topRightDiagonal_, same, cell->UseTopRightDiagonalBorder());
}

// The diagonals follow the same rule as the six shared borders: one is taken only if unused here
// and used by a source that is also a set of cell borders.
void TableCellBorders::Merge(const BordersBase& other) {
  BordersBase::Merge(other);
  const auto* cell = AsKind<TableCellBorders>(other);
  if (!cell) return;
  CopyBorder(*topLeftDiagonal_, *cell->topLeftDiagonal_, true,
             !UseTopLeftDiagonalBorder() && cell->UseTopLeftDiagonalBorder());
  CopyBorder(*topRightDiagonal_, *cell->topRightDiagonal_, true,
             !UseTopRightDiagonalBorder() && cell->UseTopRightDiagonalBorder());
}

// Writes all eight borders whatever the use bits say, since a snapshot carries none. The values
// come as BorderInfo, so no document model check is needed.
void TableCellBorders::CopyFrom(const CombinedCellBordersInfo& info) {
  PropertiesUpdateScope batch(*Owner());
  TopBorder().CopyFrom(info.TopBorder());
  LeftBorder().CopyFrom(info.LeftBorder());
  RightBorder().CopyFrom(info.RightBorder());
  BottomBorder().CopyFrom(info.BottomBorder());
  InsideHorizontalBorder().CopyFrom(info.InsideHorizontalBorder());
  InsideVerticalBorder().CopyFrom(info.InsideVerticalBorder());
  topLeftDiagonal_->CopyFrom(info.TopLeftDiagonalBorder());
  topRightDiagonal_->CopyFrom(info.TopRightDiagonalBorder());
}

// Copies the values of all six borders, used or not, into members of its own, whereas a cell
// snapshot built from borders only points at them.
CombinedTableBordersInfo::CombinedTableBordersInfo(const TableBorders& borders) {
  BottomBorder.CopyFrom(borders.BottomBorder().Info());
  InsideVerticalBorder.CopyFrom(borders.InsideVerticalBorder().Info());
  InsideHorizontalBorder.CopyFrom(borders.InsideHorizontalBorder().Info());
  TopBorder.CopyFrom(borders.TopBorder().Info());
  LeftBorder.CopyFrom(borders.LeftBorder().Info());
  RightBorder.CopyFrom(borders.RightBorder().Info());
}

void CombinedTableBordersInfo::CopyFrom(const Cloneable& source) {
  // A source of another kind leaves this snapshot unchanged and reports nothing.
  const auto* s = AsKind<CombinedTableBordersInfo>(source);
  if (!s) return;
  BottomBorder.CopyFrom(s->BottomBorder);
  InsideVerticalBorder.CopyFrom(s->InsideVerticalBorder);
  InsideHorizontalBorder.CopyFrom(s->InsideHorizontalBorder);
  TopBorder.CopyFrom(s->TopBorder);
  LeftBorder.CopyFrom(s->LeftBorder);
  RightBorder.CopyFrom(s->RightBorder);
}

namespace table_borders_impl {
// Six sides and inner lines plus two diagonals. The slots set in the default constructor and the
// list in CopyFrom must both match this count.
constexpr size_t kCellBorders = 8;
}  // namespace table_borders_impl

// Creates an owning snapshot, whose eight pointers lead into its own array. The array is on the
// heap, so the pointers stay good when a move hands the array to another object.
CombinedCellBordersInfo::CombinedCellBordersInfo()
    : isOwner_(true), own_(std::make_unique<BorderInfo[]>(table_borders_impl::kCellBorders)) {
  const BorderInfo* infos = own_.get();
  fBottomBorder_ = &infos[0];
  fLeftBorder_ = &infos[1];
  fRightBorder_ = &infos[2];
  fTopBorder_ = &infos[3];
  fInsideHorizontalBorder_ = &infos[4];
  fInsideVerticalBorder_ = &infos[5];
  fTopLeftDiagonalBorder_ = &infos[6];
  fTopRightDiagonalBorder_ = &infos[7];
}

// Creates a view: it stores the addresses of the borders' infos and allocates nothing. It may be
// read only while those infos exist; EnsureOwner turns it into an independent copy.
CombinedCellBordersInfo::CombinedCellBordersInfo(const TableCellBorders& borders)
    : isOwner_(false),
      fBottomBorder_(&borders.BottomBorder().Info()),
      fLeftBorder_(&borders.LeftBorder().Info()),
      fRightBorder_(&borders.RightBorder().Info()),
      fTopBorder_(&borders.TopBorder().Info()),
      fInsideHorizontalBorder_(&borders.InsideHorizontalBorder().Info()),
      fInsideVerticalBorder_(&borders.InsideVerticalBorder().Info()),
      fTopLeftDiagonalBorder_(&borders.TopLeftDiagonalBorder().Info()),
      fTopRightDiagonalBorder_(&borders.TopRightDiagonalBorder().Info()) {}

void CombinedCellBordersInfo::EnsureOwner() {
  if (isOwner_) return;
  // The values are read through this view's pointers into a separate owner first, and only then is
  // the view replaced; replacing it earlier would lose the pointers to read from.
  CombinedCellBordersInfo own;
  own.CopyFrom(*this);
  *this = std::move(own);
}

void CombinedCellBordersInfo::CopyFrom(const Cloneable& source) {
  const auto* s = AsKind<CombinedCellBordersInfo>(source);
  // The self check matters for a view: the next step would swap its pointers for fresh infos, and
  // the values to copy would be gone.
  if (!s || s == this) return;
  // A view never writes into the borders it shows: it takes copies of its own first.
  if (!isOwner_) *this = CombinedCellBordersInfo();
  // Taken after the step above, because a view has no array until then.
  BorderInfo* infos = own_.get();
  // The order must match the slots of the default constructor: entry 3 is the top border because
  // fTopBorder_ points at slot 3. A swapped pair would compile and silently exchange two borders.
  const BorderInfo* values[] = {s->fBottomBorder_,
                                s->fLeftBorder_,
                                s->fRightBorder_,
                                s->fTopBorder_,
                                s->fInsideHorizontalBorder_,
                                s->fInsideVerticalBorder_,
                                s->fTopLeftDiagonalBorder_,
                                s->fTopRightDiagonalBorder_};
  for (size_t i = 0; i < table_borders_impl::kCellBorders; ++i) infos[i].CopyFrom(*values[i]);
}

}  // namespace qv::wp
