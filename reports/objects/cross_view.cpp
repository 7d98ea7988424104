// The cross-tab object: template memo lists that only grow, the "Memos" document, the
// level setters, visibility after a new matrix, memo naming, and the dataset fill.
#include "reports/objects/cross_view.h"

#include <algorithm>

#include "core/stream.h"
#include "core/strings.h"
#include "platform/components/field_setter.h"
#include "platform/components/filer.h"
#include "platform/components/type_info.h"
#include "platform/graphics/color.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/styles.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/template/xml_serializer.h"
#include "reports/model/tree/object_registry.h"
#include "reports/model/views/dmp_objects.h"
#include "reports/model/views/memo_view.h"
#include "reports/objects/cross_layout.h"
#include "reports/script/bindings.h"
#include "reports/script/script.h"

namespace qv::report {

namespace pc = platform::components;
namespace pf = platform::fonts;
using foundation::XMLItem;

namespace {

// The four strings are registered as a side effect of initialising this constant. The (void)
// mentions in GetData and GetDescription refer to it by name and do nothing else.
const bool kCrossMessages = [] {
  foundation::ReportMessages().Register({{u"obCross", u"Cross-tab object"},
                                         {u"obDBCross", u"DB Cross-tab object"},
                                         {u"crFillMx", u"Filling the cross-tab..."},
                                         {u"crBuildMx", u"Building the cross-tab..."}});
  return true;
}();

// The script event prototypes: one parameter list per script language, CR LF between.
const core::ResourceStringEntry kCrossPrototypes[] = {
    {u"TrpPrintCellEvent",
     u"DiraruRizazu=(Memo: TrpMemoView; RowIndex, ColumnIndex, CellIndex: Integer; RowValues, "
     u"ColumnValues, Value: Variant);\r\n"
     u"R++Ivozor=(TrpMemoView Memo, int RowIndex, int ColumnIndex, int CellIndex, variant "
     u"RowValues, variant ColumnValues, variant Value)\r\n"
     u"RurazAzazoz=(Memo, RowIndex, ColumnIndex, CellIndex, RowValues, ColumnValues, Value)\r\n"
     u"JScript=(Memo, RowIndex, ColumnIndex, CellIndex, RowValues, ColumnValues, Value)"},
    {u"TrpPrintHeaderEvent",
     u"DiraruRizazu=(Memo: TrpMemoView; HeaderIndexes, HeaderValues, Value: Variant);\r\n"
     u"R++Ivozor=(TrpMemoView Memo, variant HeaderIndexes, variant HeaderValues, variant "
     u"Value)\r\n"
     u"RurazAzazoz=(Memo, HeaderIndexes, HeaderValues, Value)\r\n"
     u"JScript=(Memo, HeaderIndexes, HeaderValues, Value)"},
    {u"TrpCalcWidthEvent",
     u"DiraruRizazu=(ColumnIndex: Integer; ColumnValues: Variant; var Width: Extended);\r\n"
     u"R++Ivozor=(int ColumnIndex, variant ColumnValues, float &Width)\r\n"
     u"RurazAzazoz=(ColumnIndex, ColumnValues, byref Width)\r\n"
     u"JScript=(ColumnIndex, ColumnValues, &Width)"},
    {u"TrpCalcHeightEvent",
     u"DiraruRizazu=(RowIndex: Integer; RowValues: Variant; var Height: Extended);\r\n"
     u"R++Ivozor=(int RowIndex, variant RowValues, float &Height)\r\n"
     u"RurazAzazoz=(RowIndex, RowValues, byref Height)\r\n"
     u"JScript=(RowIndex, RowValues, &Height)"},
};

core::Variant CrossTuple(const std::vector<core::Variant>& values) {
  return core::Variant::FromArray(values);
}

const FrameTypes kAllSides{FrameType::Left, FrameType::Right, FrameType::Top, FrameType::Bottom};

using CrossMemoList = std::vector<std::unique_ptr<CustomMemoView>>;

// A free memo for the object's lists and printed pieces: a dot-matrix text object when
// the object lies on a dot-matrix page.
std::unique_ptr<CustomMemoView> CrossFreeMemo(bool dotMatrix) {
  // No owner component is passed, so the returned unique_ptr is what keeps the memo alive.
  if (dotMatrix) return std::make_unique<DMPMemoView>(nullptr);
  return std::make_unique<MemoView>(nullptr);
}

// Adds to a free memo what makes it a template: the Contained flag, the given restrictions and
// alignment, and a frame on four sides. Copies made through NewTemplateMemo skip this step and
// take their look from Assign instead.
std::unique_ptr<CustomMemoView> NewMemo(bool dotMatrix, Restrictions restrictions, HAlign h,
                                        VAlign v) {
  auto memo = CrossFreeMemo(dotMatrix);
  memo->SetRfComponentStyle(memo->RfComponentStyle().Include(ComponentStyleFlag::Contained));
  memo->SetRestrictions(restrictions);
  memo->SetHAlign(h);
  memo->SetVAlign(v);
  memo->GetFrame().SetTyp(kAllSides);
  // Expressions start switched off. GrowPairs turns them on for totals, and NameMemos turns them
  // off again for the run.
  memo->SetAllowExpressions(false);
  return memo;
}

// Appends up to `count` and never touches or removes what is already there, so lowering a level
// and raising it again finds the earlier memos with their settings intact.
void GrowTo(CrossMemoList& list, size_t count, HAlign h, bool dotMatrix) {
  while (list.size() < count)
    list.push_back(NewMemo(dotMatrix, Restrictions{Restriction::DontDelete}, h, VAlign::vaCenter));
}

// Header and total memos are created in pairs; a total is bold, index 0 the grand total.
void GrowPairs(CrossMemoList& headers, CrossMemoList& totals, size_t count, bool dotMatrix) {
  // Only the header list is tested. The two lists stay equally long because each pass adds one
  // memo to both, so nothing else may append to just one of them.
  while (headers.size() < count) {
    // Headers get DontEdit as well as DontDelete; the totals below can be edited.
    headers.push_back(NewMemo(dotMatrix,
                              Restrictions{Restriction::DontDelete, Restriction::DontEdit},
                              HAlign::haCenter, VAlign::vaCenter));
    auto total = NewMemo(dotMatrix, Restrictions{Restriction::DontDelete}, HAlign::haCenter,
                         VAlign::vaCenter);
    total->SetAllowExpressions(true);
    // The total list is empty only on the very first pass, so "Grand Total" lands at index 0 and
    // later growth adds plain "Total" captions.
    total->SetText(totals.empty() ? u"Grand Total" : u"Total");
    total->Font().SetStyle(pf::FontStyles{pf::FontStyle::Bold});
    totals.push_back(std::move(total));
  }
}

// The state a memo read from the document starts from.
void ResetMemo(CustomMemoView& memo) {
  // Undoes what NewMemo and GrowPairs set, such as the four-sided frame and the bold total font.
  // Without it, a property absent from the document would keep that creation value instead of the
  // neutral one.
  memo.SetColor(platform::graphics::kColorNone);
  memo.GetFrame().SetColor(0);
  memo.GetFrame().SetWidth(1);
  memo.GetFrame().SetTyp({});
  memo.Font().SetStyle({});
  memo.SetHAlign(HAlign::haLeft);
  memo.SetVAlign(VAlign::vaTop);
  // DontSize and DontMove are lifted here; the other restrictions, such as DontDelete, stay until
  // the reader replaces them.
  memo.SetRestrictions(
      memo.GetRestrictions().Exclude(Restriction::DontSize).Exclude(Restriction::DontMove));
}

// The ordinal text of item `index` of the element; `fallback` when the item is missing,
// unreadable or outside the enumeration's `count` members.
int32_t OrdinalItem(const XMLItem* list, int32_t index, int32_t count, int32_t fallback) {
  // A null list is accepted, so the result of Child can be passed straight in. The index has no
  // lower check: callers count up from 0.
  if (list == nullptr || index >= list->Count()) return fallback;
  int32_t value = 0;
  if (!core::TryStrToInt(list->GetItems(index)->Value(), value)) return fallback;
  // With a count of 6, the text "5" is accepted while "6" and "-1" give the fallback, so the
  // caller's cast to the enumeration stays within its members.
  return value >= 0 && value < count ? value : fallback;
}

// Returns null when there is no such element. ReadList and OrdinalItem both treat that as "nothing
// stored".
const XMLItem* Child(const XMLItem& root, StringView name) {
  const int32_t i = root.Find(name);
  return i < 0 ? nullptr : root.GetItems(i);
}

// Writes one child per memo in list order. Position is what ties an element to its memo on
// reading, so the order of a list must not change between versions of a template.
void WriteList(XMLItem& root, StringView name, const CrossMemoList& list) {
  XMLItem* element = root.Add(name);
  for (const auto& memo : list) {
    XMLSerializer serializer;
    serializer.WriteRootComponent(*memo, true, element->Add());
  }
}

void ReadList(const XMLItem& root, StringView name, CrossMemoList& list) {
  const XMLItem* element = Child(root, name);
  if (element == nullptr) return;
  // Reading never grows a list. If the document holds 8 memos and the list has 4, the first four
  // are read and the rest are ignored; in the opposite case the surplus memos keep their state.
  // The level properties must therefore be in place before the memos are read.
  const size_t n = std::min(list.size(), static_cast<size_t>(element->Count()));
  for (size_t i = 0; i < n; ++i) {
    ResetMemo(*list[i]);
    XMLSerializer serializer;
    serializer.ReadRootComponent(*list[i], element->GetItems(static_cast<int32_t>(i)));
  }
}

// Stores enumeration values as decimal text under "item" children, the form OrdinalItem reads
// back. Renumbering an enumeration would change the meaning of stored templates.
void WriteOrdinals(XMLItem& root, StringView name, size_t count, auto ordinalOf) {
  XMLItem* element = root.Add(name);
  for (size_t i = 0; i < count; ++i)
    element->Add(u"item")->SetValue(core::IntToStr(static_cast<int32_t>(ordinalOf(i))));
}

// Replaces the whole list with generated names. One level gives "Row", two levels give "Row1" and
// "Row2", and zero levels leave the list empty.
void FillFieldList(pc::StringList& list, StringView base, int32_t levels) {
  list.Clear();
  if (levels == 1) {
    list.Add(String(base));
    return;
  }
  for (int32_t i = 1; i <= levels; ++i) list.Add(String(base) + core::IntToStr(i));
}

}  // namespace

// Sets the look and the matrix defaults, then creates the first template memos, so the lists are
// usable as soon as the constructor returns.
CustomCrossView::CustomCrossView(pc::Component* owner) : View(owner) {
  GetFrame().SetTyp(kAllSides);
  SetColor(0xFFFFFF);
  SetRfComponentStyle(RfComponentStyle()
                          .Include(ComponentStyleFlag::Container)
                          .Exclude(ComponentStyleFlag::PreviewVisible));
  // The whole array is filled, beyond the levels in use, so a level added later already has a
  // function and a sort order.
  matrix_.CellFunctions.fill(CrossFunction::cfSum);
  matrix_.RowSort.fill(CrossSortOrder::soAscending);
  matrix_.ColumnSort.fill(CrossSortOrder::soAscending);
  // The page type has to be known before GrowMemos, because the flag decides the class of the
  // memos it creates. Nothing here converts existing memos if the object later moves to another
  // kind of page.
  if (dynamic_cast<const DMPPage*>(GetPage())) {
    dotMatrix_ = true;
    GapX = GapY = 0;
  }
  GrowMemos();
}

CustomCrossView::~CustomCrossView() = default;

// The three level properties go through their setters, so assigning them also grows the memo
// lists; most other properties write their field directly. The base class is registered without a
// factory, unlike the two concrete classes below.
const ClassInfo& CustomCrossView::StaticClassInfo() {
  using C = CustomCrossView;
  static const ClassInfo info(
      u"TrpCustomCrossView", &View::StaticClassInfo(),
      pc::PropertyTable<C>()
          .Float(u"AddHeight", &C::AddHeight, pc::FieldSetter<&C::AddHeight>)
          .Float(u"AddWidth", &C::AddWidth, pc::FieldSetter<&C::AddWidth>)
          .Boolean(u"AllowDuplicates", &C::AllowDuplicates, pc::FieldSetter<&C::AllowDuplicates>)
          .Default(1)
          .Boolean(u"AutoSize", &C::AutoSize, pc::FieldSetter<&C::AutoSize>)
          .Default(1)
          .Boolean(u"Border", &C::Border, pc::FieldSetter<&C::Border>)
          .Default(1)
          .Integer(u"CellLevels", &C::CellLevels, &C::SetCellLevels)
          .Default(1)
          .Integer(u"ColumnLevels", &C::ColumnLevels, &C::SetColumnLevels)
          .Default(1)
          .Integer(u"DefHeight", &C::DefHeight, pc::FieldSetter<&C::DefHeight>)
          .Boolean(u"DownThenAcross", &C::DownThenAcross, pc::FieldSetter<&C::DownThenAcross>)
          .Default(-1)
          .Integer(u"GapX", &C::GapX, pc::FieldSetter<&C::GapX>)
          .Default(3)
          .Integer(u"GapY", &C::GapY, pc::FieldSetter<&C::GapY>)
          .Default(3)
          .Boolean(u"JoinEqualCells", &C::JoinEqualCells, pc::FieldSetter<&C::JoinEqualCells>)
          .Boolean(u"KeepTogether", &C::KeepTogether, pc::FieldSetter<&C::KeepTogether>)
          .Boolean(u"KeepRowsTogether", &C::KeepRowsTogether, pc::FieldSetter<&C::KeepRowsTogether>)
          .Integer(u"MaxWidth", &C::MaxWidth, pc::FieldSetter<&C::MaxWidth>)
          .Default(200)
          .Integer(u"MinWidth", &C::MinWidth, pc::FieldSetter<&C::MinWidth>)
          .Reference<C>(u"NextCross", &C::NextCross, &C::SetNextCross)
          .Float(u"NextCrossGap", &C::NextCrossGap, pc::FieldSetter<&C::NextCrossGap>)
          .Boolean(u"PlainCells", &C::PlainCells, pc::FieldSetter<&C::PlainCells>)
          .Boolean(u"RepeatHeaders", &C::RepeatHeaders, pc::FieldSetter<&C::RepeatHeaders>)
          .Default(1)
          .Integer(u"RowLevels", &C::RowLevels, &C::SetRowLevels)
          .Default(1)
          .Boolean(u"ShowColumnHeader", &C::ShowColumnHeader, pc::FieldSetter<&C::ShowColumnHeader>)
          .Default(1)
          .Boolean(u"ShowColumnTotal", &C::ShowColumnTotal, pc::FieldSetter<&C::ShowColumnTotal>)
          .Default(1)
          .Boolean(u"ShowCorner", &C::ShowCorner, pc::FieldSetter<&C::ShowCorner>)
          .Default(1)
          .Boolean(u"ShowCellBreak", &C::ShowCellBreak, pc::FieldSetter<&C::ShowCellBreak>)
          .Default(1)
          .Boolean(u"ShowRowHeader", &C::ShowRowHeader, pc::FieldSetter<&C::ShowRowHeader>)
          .Default(1)
          .Boolean(u"ShowRowTotal", &C::ShowRowTotal, pc::FieldSetter<&C::ShowRowTotal>)
          .Default(1)
          .Boolean(u"ShowTitle", &C::ShowTitle, pc::FieldSetter<&C::ShowTitle>)
          .Default(1)
          .Boolean(u"SuppressNullRecords", &C::SuppressNullRecords,
                   pc::FieldSetter<&C::SuppressNullRecords>)
          .Default(1)
          .String(u"OnCalcHeight", &C::OnCalcHeight, pc::FieldSetter<&C::OnCalcHeight>)
          .String(u"OnCalcWidth", &C::OnCalcWidth, pc::FieldSetter<&C::OnCalcWidth>)
          .String(u"OnPrintCell", &C::OnPrintCell, pc::FieldSetter<&C::OnPrintCell>)
          .String(u"OnPrintColumnHeader", &C::OnPrintColumnHeader,
                  pc::FieldSetter<&C::OnPrintColumnHeader>)
          .String(u"OnPrintRowHeader", &C::OnPrintRowHeader, pc::FieldSetter<&C::OnPrintRowHeader>)
          .Take(),
      nullptr);
  return info;
}

void CustomCrossView::DefineProperties(pc::Filer& filer) {
  View::DefineProperties(filer);
  // The template memos travel as one binary property holding an XML document. Because ReadMemos
  // fills existing memos only, the level properties have to be applied before this one is read.
  filer.DefineBinaryProperty(
      u"Memos",
      [this](core::Stream& s) {
        // The stream is consumed to its end, so the property's stream must hold the document and
        // nothing after it.
        core::MemoryStream memos(s.ReadToEnd());
        ReadMemos(memos);
      },
      [this](core::Stream& s) {
        core::MemoryStream memos;
        WriteMemos(memos);
        s.WriteBytes(memos.Data());
      },
      true);
}

// Links another cross-tab without owning it. The free notification is what lets Notification drop
// the pointer when the other object is destroyed; passing null just unlinks.
void CustomCrossView::SetNextCross(CustomCrossView* view) {
  // Setting the same view again must not register for its notification a second time.
  if (nextCross_ == view) return;
  if (nextCross_ != nullptr) RemoveFreeNotification(nextCross_);
  nextCross_ = view;
  if (nextCross_ != nullptr) FreeNotification(nextCross_);
}

void CustomCrossView::Notification(pc::Component* component, pc::Operation operation) {
  View::Notification(component, operation);
  // Clears the link before it can dangle. Other operations and other components are left to the
  // base class.
  if (operation == pc::Operation::Remove && component == nextCross_) nextCross_ = nullptr;
}

// Brings the lists up to the size the current levels need. With one level of each kind that is 4
// cell memos, 2 cell headers, one header and one total per axis, and 4 corner memos. It must run
// after any change of a level, since later code indexes the lists by level.
void CustomCrossView::GrowMemos() {
  const auto cells = static_cast<size_t>(cellLevels_);
  const auto rows = static_cast<size_t>(rowLevels_), columns = static_cast<size_t>(columnLevels_);
  // One memo for each combination of cell level, row total index and column total index, with one
  // extra index per axis. Draw computes the position from cellLevels_ and rowLevels_, so changing
  // those levels gives existing memos another role: with one cell level, row index 0 and column
  // index 1 means memo 2 at one row level but memo 3 at two.
  GrowTo(cellMemos_, cells * (rows + 1) * (columns + 1), HAlign::haRight, dotMatrix_);
  GrowTo(cellHeaderMemos_, cells * (std::max(rows, columns) + 1), HAlign::haLeft, dotMatrix_);
  // At least one pair is kept even with zero levels, because UpdateVisibility touches index 0 of
  // these lists unconditionally.
  GrowPairs(columnMemos_, columnTotalMemos_, std::max<size_t>(columns, 1), dotMatrix_);
  GrowPairs(rowMemos_, rowTotalMemos_, std::max<size_t>(rows, 1), dotMatrix_);
  // The fixed part of 3 guarantees corner memos 0 to 2, which UpdateVisibility addresses directly.
  // The further ones grow with the row levels.
  GrowTo(cornerMemos_, rows + 3, HAlign::haCenter, dotMatrix_);
}

// Gives the caller a blank memo of the right class, outside the template lists; Draw uses it for
// its placed copies.
std::unique_ptr<CustomMemoView> CustomCrossView::NewTemplateMemo() const {
  return CrossFreeMemo(dotMatrix_);
}

void CustomCrossView::SetCellLevels(int32_t value) {
  // An out-of-range value is ignored without an error and the old level stays. Cells need at least
  // one level, whereas rows and columns may have none.
  if (value < 1 || value > kMaxLevels) return;
  cellLevels_ = value;
  GrowMemos();
}

void CustomCrossView::SetColumnLevels(int32_t value) {
  // Zero is valid and means a table without column keys. UpdateVisibility then hides the first
  // column header and the column grand total.
  if (value < 0 || value > kMaxLevels) return;
  columnLevels_ = value;
  GrowMemos();
}

void CustomCrossView::SetRowLevels(int32_t value) {
  // Same range as for columns; zero row levels also hide the corner and the row header tree.
  if (value < 0 || value > kMaxLevels) return;
  rowLevels_ = value;
  GrowMemos();
}

namespace {
// Guards the per-level arrays of matrix_. The bound is kMaxLevels and not the current level count,
// so a level can be configured before it is in use.
bool InLevels(int32_t level) {
  return level >= 0 && level < CustomCrossView::kMaxLevels;
}
}  // namespace

CrossFunction CustomCrossView::GetCellFunctions(int32_t level) const {
  // Reading beyond the limit yields cfNone, and the setter below ignores such a level, so a bad
  // index never reaches the array.
  return InLevels(level) ? matrix_.CellFunctions[static_cast<size_t>(level)]
                         : CrossFunction::cfNone;
}
void CustomCrossView::SetCellFunctions(int32_t level, CrossFunction value) {
  if (InLevels(level)) matrix_.CellFunctions[static_cast<size_t>(level)] = value;
}
CrossSortOrder CustomCrossView::GetColumnSort(int32_t level) const {
  // The sort getters fall back to soAscending, the same order the constructor gives to all levels.
  return InLevels(level) ? matrix_.ColumnSort[static_cast<size_t>(level)]
                         : CrossSortOrder::soAscending;
}
void CustomCrossView::SetColumnSort(int32_t level, CrossSortOrder value) {
  if (InLevels(level)) matrix_.ColumnSort[static_cast<size_t>(level)] = value;
}
CrossSortOrder CustomCrossView::GetRowSort(int32_t level) const {
  return InLevels(level) ? matrix_.RowSort[static_cast<size_t>(level)]
                         : CrossSortOrder::soAscending;
}
void CustomCrossView::SetRowSort(int32_t level, CrossSortOrder value) {
  if (InLevels(level)) matrix_.RowSort[static_cast<size_t>(level)] = value;
}

// Saves the seven memo lists and the per-level settings under one "cross" root. The lists go out
// in full, including memos beyond the current levels, so settings made at a higher level count are
// stored too.
void CustomCrossView::WriteMemos(core::Stream& stream) const {
  foundation::XMLDocument doc;
  XMLItem& root = doc.Root();
  root.SetName(u"cross");
  WriteList(root, u"cellmemos", cellMemos_);
  WriteList(root, u"cellheadermemos", cellHeaderMemos_);
  WriteList(root, u"columnmemos", columnMemos_);
  WriteList(root, u"columntotalmemos", columnTotalMemos_);
  WriteList(root, u"cornermemos", cornerMemos_);
  WriteList(root, u"rowmemos", rowMemos_);
  WriteList(root, u"rowtotalmemos", rowTotalMemos_);
  // Functions are written for the current cell levels, while the sort orders below follow the
  // length of the memo lists, which may exceed the current row or column levels.
  WriteOrdinals(root, u"cellfunctions", static_cast<size_t>(cellLevels_),
                [&](size_t i) { return matrix_.CellFunctions[i]; });
  WriteOrdinals(root, u"columnsort", columnMemos_.size(), [&](size_t i) {
    // The count comes from the memo list and not from the array, so the index is checked and
    // anything past the array is written as ascending.
    return i < matrix_.ColumnSort.size() ? matrix_.ColumnSort[i] : CrossSortOrder::soAscending;
  });
  WriteOrdinals(root, u"rowsort", rowMemos_.size(), [&](size_t i) {
    return i < matrix_.RowSort.size() ? matrix_.RowSort[i] : CrossSortOrder::soAscending;
  });
  doc.SaveToStream(stream);
}

// Counterpart of WriteMemos. It changes the existing memos and settings in place and relies on the
// lists having been sized by the level setters beforehand.
void CustomCrossView::ReadMemos(core::Stream& stream) {
  foundation::XMLDocument doc;
  doc.LoadFromStream(stream);
  const XMLItem& root = doc.Root();
  // Ordinals from a damaged template may lie outside their enumerations.
  const XMLItem* functions = Child(root, u"cellfunctions");
  // Levels from cellLevels_ upward keep their function. For the levels in use, a missing element
  // or an ordinal outside 0 to 5 becomes ordinal 0, not the cfSum the constructor chose.
  for (int32_t i = 0; i < cellLevels_; ++i)
    matrix_.CellFunctions[static_cast<size_t>(i)] =
        static_cast<CrossFunction>(OrdinalItem(functions, i, 6, 0));
  ReadList(root, u"cellmemos", cellMemos_);
  ReadList(root, u"cellheadermemos", cellHeaderMemos_);
  ReadList(root, u"columnmemos", columnMemos_);
  ReadList(root, u"columntotalmemos", columnTotalMemos_);
  ReadList(root, u"cornermemos", cornerMemos_);
  ReadList(root, u"rowmemos", rowMemos_);
  ReadList(root, u"rowtotalmemos", rowTotalMemos_);
  const XMLItem* columnSort = Child(root, u"columnsort");
  const XMLItem* rowSort = Child(root, u"rowsort");
  // The loop is bounded by the array size and by the memo lists, matching what WriteMemos stores.
  // Sort levels without a memo keep their order; those with one fall back to ordinal 0 when the
  // text is missing or outside 0 to 3.
  for (int32_t i = 0; i < kMaxLevels; ++i) {
    if (static_cast<size_t>(i) < columnMemos_.size())
      matrix_.ColumnSort[static_cast<size_t>(i)] =
          static_cast<CrossSortOrder>(OrdinalItem(columnSort, i, 4, 0));
    if (static_cast<size_t>(i) < rowMemos_.size())
      matrix_.RowSort[static_cast<size_t>(i)] =
          static_cast<CrossSortOrder>(OrdinalItem(rowSort, i, 4, 0));
  }
}

// Turns the Show switches and levels into visibility flags on the header trees and on the leading
// template memos. It overwrites the earlier flags of those memos, so a direct change to one of
// them lasts until the next BeginMatrix.
void CustomCrossView::UpdateVisibility() {
  const bool hasRows = rowLevels_ > 0, hasColumns = columnLevels_ > 0;
  // The corner sits where both headers meet, so it needs both of them shown and at least one row
  // level; ShowCorner alone is not enough.
  const bool corner = ShowCorner && ShowColumnHeader && ShowRowHeader && hasRows;
  // The corner tree stands in for all three: when it exists, the column and row trees are
  // dereferenced without a test of their own.
  if (matrix_.Corner()) {
    matrix_.Corner()->Visible = corner;
    matrix_.ColumnHeader()->Visible = ShowColumnHeader;
    matrix_.RowHeader()->Visible = hasRows && ShowRowHeader;
  }
  cornerMemos_[0]->SetVisible(corner && hasColumns && ShowTitle);
  // This corner memo matters only with several cell levels listed down the rows. One level, or
  // PlainCells, hides it.
  cornerMemos_[2]->SetVisible(corner && cellLevels_ >= 2 && !PlainCells);
  // Tested without `corner`, so this memo stays visible when there are no row levels, as long as
  // the title and the column header are shown.
  cornerMemos_[1]->SetVisible(ShowTitle && ShowColumnHeader);
  columnMemos_[0]->SetVisible(ShowColumnHeader && hasColumns);
  // Only the grand total at index 0 follows ShowColumnTotal. The totals of inner levels keep their
  // own visibility.
  columnTotalMemos_[0]->SetVisible(ShowColumnTotal && hasColumns);
  rowMemos_[0]->SetVisible(hasRows && ShowRowHeader);
  rowTotalMemos_[0]->SetVisible(ShowRowTotal && hasRows);
}

// Starts a matrix from the object's current settings. Levels and switches are copied, so changing
// a property afterwards has no effect on the matrix until the next call.
void CustomCrossView::BeginMatrix() {
  matrix_.RowLevels = rowLevels_;
  matrix_.ColumnLevels = columnLevels_;
  matrix_.CellLevels = cellLevels_;
  matrix_.AllowDuplicates = AllowDuplicates;
  matrix_.SuppressNullRecords = SuppressNullRecords;
  matrix_.PlainCells = PlainCells;
  // The matrix receives bare pointers while the object's lists keep ownership. They stay valid
  // when a list grows, since growth moves the unique_ptr and not the memo, but memos added later
  // are unknown to the matrix until this runs again.
  auto raw = [](const MemoList& list) {
    std::vector<CustomMemoView*> out;
    out.reserve(list.size());
    for (const auto& m : list) out.push_back(m.get());
    return out;
  };
  matrix_.RowMemos = raw(rowMemos_);
  matrix_.RowTotalMemos = raw(rowTotalMemos_);
  matrix_.ColumnMemos = raw(columnMemos_);
  matrix_.ColumnTotalMemos = raw(columnTotalMemos_);
  matrix_.CornerMemos = raw(cornerMemos_);
  // Runs after the levels and memo lists are set, and before UpdateVisibility, whose flags must
  // land on the header trees of the new matrix.
  matrix_.InitMatrix();
  UpdateVisibility();
}

// Entry point for application code and for DBCrossView::FillMatrix. It belongs between BeginMatrix
// and EndMatrix, and it throws when the object is not valid, so tuples of the wrong shape are
// stopped before they reach the matrix.
void CustomCrossView::AddValue(std::span<const core::Variant> rows,
                               std::span<const core::Variant> columns,
                               std::span<const core::Variant> cells) {
  if (!IsCrossValid()) throw core::Exception(u"Cross-tab is not valid");
  matrix_.AddValue(rows, columns, cells);
}

// Closes the filling phase. The headers are built from the collected keys, then the totals, and
// the layout comes last because it measures the finished table.
void CustomCrossView::EndMatrix() {
  matrix_.BuildHeaders();
  matrix_.CalcTotals();
  CalcLayout();
}

// Gives each template memo a name built from the object's name, a role and the index: an object
// "Cross1" gets "Cross1Cell0", "Cross1ColumnTotal1" and so on. With registerInScript false, or
// without a report, the names are set but no script object is added.
void CustomCrossView::NameMemos(bool registerInScript) {
  Report* report = registerInScript ? GetReport() : nullptr;
  // `free` lifts the size and move restrictions, and `show` makes memos visible from index
  // showFrom onward. Memos below that index, and lists with `show` off, keep the visibility they
  // have.
  auto name = [this, report](MemoList& list, StringView role, bool free, bool show,
                             size_t showFrom) {
    for (size_t i = 0; i < list.size(); ++i) {
      CustomMemoView& memo = *list[i];
      memo.SetGapX(GapX);
      memo.SetGapY(GapY);
      memo.SetAllowMirrorMode(AllowMirrorMode());
      if (free)
        memo.SetRestrictions(
            memo.GetRestrictions().Exclude(Restriction::DontSize).Exclude(Restriction::DontMove));
      if (show && i >= showFrom) memo.SetVisible(true);
      memo.SetName(Name() + String(role) + core::IntToStr(static_cast<int32_t>(i)));
      // Objects inside a memo are named after their Tag and not their position, so Tag 7 becomes
      // "Cross1Object7". The name carries no memo role, so tags have to be distinct across all
      // lists of this object.
      for (int32_t k = 0; k < memo.ObjectCount(); ++k) {
        Component* inner = memo.ObjectAt(k);
        inner->SetName(Name() + u"Object" + core::IntToStr(static_cast<int32_t>(inner->Tag())));
        if (report) report->GetScript().AddObject(inner->Name(), inner);
      }
      // The script table is keyed by name, so registration has to follow SetName.
      if (report) report->GetScript().AddObject(memo.Name(), &memo);
    }
  };
  name(cellHeaderMemos_, u"CellHeader", true, true, 0);
  name(cellMemos_, u"Cell", true, false, 0);
  name(columnMemos_, u"Column", true, true, 0);
  name(columnTotalMemos_, u"ColumnTotal", false, false, 0);
  name(rowMemos_, u"Row", true, true, 0);
  name(rowTotalMemos_, u"RowTotal", false, false, 0);
  // Corner memos 0 to 2 are skipped by the forced showing because UpdateVisibility decides on
  // them.
  name(cornerMemos_, u"Corner", true, true, 3);
  // GrowPairs creates totals with expressions enabled; for the run their text is taken literally.
  for (auto* list : {&columnTotalMemos_, &rowTotalMemos_})
    for (auto& memo : *list) memo->SetAllowExpressions(false);
}

// ---- the report run

void CustomCrossView::BeforeStartReport() {
  View::BeforeStartReport();
  // Names and script objects must exist before the run, so that event handlers can refer to the
  // template memos.
  NameMemos(true);
}

void CustomCrossView::BeforePrint() {
  View::BeforePrint();
  // With ClearBeforePrint off, the matrix keeps the values added earlier and GetData adds to them.
  // The caller must then have called BeginMatrix itself.
  if (ClearBeforePrint) BeginMatrix();
}

// Drives one printing of the object: fill, close the matrix, print. BeforePrint has normally
// started the matrix by then.
void CustomCrossView::GetData() {
  View::GetData();
  (void)kCrossMessages;
  Report* report = GetReport();
  if (report) report->SetProgressMessage(foundation::ResourceString(u"crFillMx"));
  // An invalid object, such as a DBCrossView without a dataset, is not filled, but the steps below
  // still run on whatever the matrix already holds.
  if (IsCrossValid()) FillMatrix();
  if (report) report->SetProgressMessage(foundation::ResourceString(u"crBuildMx"));
  EndMatrix();
  PrintCross();
}

// Registers the templates with the preview's source page in a fixed order: cell headers, cells,
// columns, corners, rows. The pages get bare pointers, and ownership stays with the lists.
void AddCrossTemplatesToSourcePage(CustomPreviewPages& pages, const CrossTemplateLists& lists) {
  auto add = [&pages](const CrossMemoTemplates& list) {
    for (const auto& m : list) pages.AddToSourcePage(m.get());
  };
  auto pairs = [&pages](const CrossMemoTemplates& plain, const CrossMemoTemplates& totals) {
    // Each header is followed by the total of the same index, giving the order header 0, total 0,
    // header 1, total 1. A shorter total list is tolerated; totals beyond the header count are
    // left out.
    for (size_t i = 0; i < plain.size(); ++i) {
      pages.AddToSourcePage(plain[i].get());
      if (i < totals.size()) pages.AddToSourcePage(totals[i].get());
    }
  };
  add(lists.CellHeaders);
  add(lists.Cells);
  pairs(lists.Columns, lists.ColumnTotals);
  add(lists.Corners);
  pairs(lists.Rows, lists.RowTotals);
}

void CustomCrossView::AddSourceObjects() {
  Report* report = GetReport();
  CustomPreviewPages* pages = report ? report->PreviewPages() : nullptr;
  if (!pages) return;
  // The lists are matched to CrossTemplateLists by position. They share one type, so a swapped
  // pair would compile and silently mix up roles.
  AddCrossTemplatesToSourcePage(
      *pages, {cellHeaderMemos_, cellMemos_, columnMemos_, columnTotalMemos_, cornerMemos_,
               rowMemos_, rowTotalMemos_});
}

bool CustomCrossView::IsAcceptAsChild(Component* parent) const {
  // A cross-tab may lie on a band or directly on a page. A null parent fails both casts and is
  // refused.
  return dynamic_cast<Band*>(parent) != nullptr || dynamic_cast<Page*>(parent) != nullptr;
}

// ---- styles by role

namespace {

// Applies one style to memos `from` up to but not including `to`; the defaults cover the whole
// list. When the style set has no such role, the memos keep their look.
void CrossApplyRole(Styles& styles, StringView role, const CrossMemoList& list, size_t from = 0,
                    size_t to = SIZE_MAX) {
  StyleItem* style = styles.Find(role);
  if (!style) return;
  for (size_t i = from; i < list.size() && i < to; ++i) list[i]->ApplyStyle(style);
}

void CrossTakeRole(Styles& styles, StringView role, CustomMemoView* memo) {
  // Without a sample memo the role is left as it is in the style set, and no empty style is
  // created for it.
  if (!memo) return;
  StyleItem* style = styles.Find(role);
  // An existing style is updated in place, so taking styles twice into one set does not produce
  // duplicates.
  if (!style) {
    style = styles.Add();
    style->SetName(String(role));
  }
  // Only colour, font and frame are taken over; other settings of the memo, such as alignment, are
  // not copied to the style here.
  style->SetColor(memo->Color());
  style->SetFont(memo->Font());
  style->SetFrame(memo->GetFrame());
}

}  // namespace

// Role names must match those in GetStyle. Totals are split by index: 0 takes the grand total
// style, and 1 onward take the ordinary total style.
void CustomCrossView::ApplyStyle(Styles& styles) {
  CrossApplyRole(styles, u"cellheader", cellHeaderMemos_);
  CrossApplyRole(styles, u"cell", cellMemos_);
  CrossApplyRole(styles, u"column", columnMemos_);
  CrossApplyRole(styles, u"colgrand", columnTotalMemos_, 0, 1);
  CrossApplyRole(styles, u"coltotal", columnTotalMemos_, 1);
  CrossApplyRole(styles, u"row", rowMemos_);
  CrossApplyRole(styles, u"rowgrand", rowTotalMemos_, 0, 1);
  CrossApplyRole(styles, u"rowtotal", rowTotalMemos_, 1);
  CrossApplyRole(styles, u"corner", cornerMemos_);
}

// Reverse of ApplyStyle. One memo stands for each role, so differences between memos of the same
// role are not preserved when the styles are applied again.
void CustomCrossView::GetStyle(Styles& styles) {
  CrossTakeRole(styles, u"cellheader", GetCellHeaderMemos(0));
  CrossTakeRole(styles, u"cell", GetCellMemos(0));
  CrossTakeRole(styles, u"column", GetColumnMemos(0));
  CrossTakeRole(styles, u"colgrand", GetColumnTotalMemos(0));
  CrossTakeRole(styles, u"coltotal", GetColumnTotalMemos(1));
  CrossTakeRole(styles, u"row", GetRowMemos(0));
  CrossTakeRole(styles, u"rowgrand", GetRowTotalMemos(0));
  CrossTakeRole(styles, u"rowtotal", GetRowTotalMemos(1));
  CrossTakeRole(styles, u"corner", GetCornerMemos(0));
}

// ---- events

namespace {

// Returns the keys of one row or column as a variant array. An index outside the matrix gives
// Null, so handlers must be prepared for a value that is not an array.
core::Variant CrossKeysOf(const CrossMatrix& matrix, int32_t index, bool columns) {
  const int32_t count = columns ? matrix.ColCount() : matrix.RowCount();
  if (index < 0 || index >= count) return core::Variant::Null();
  return CrossTuple(columns ? matrix.GetColumnIndexes(index) : matrix.GetRowIndexes(index));
}

// Runs the named script procedure with the parameters; element `back` is read back.
void CrossSizeEvent(Report* report, const String& handler, int32_t index, const core::Variant& keys,
                    long double& size) {
  // Without a handler or a report the size stays as it was.
  if (handler.empty() || !report) return;
  // The size passes through the script as a double, so a long double may lose some precision even
  // if the handler does not change it.
  core::Variant params = core::Variant::FromArray(
      {core::Variant(index), keys, core::Variant(static_cast<double>(size))});
  report->DoParamEvent(handler, params);
  // The handler's result is looked up at element 2. If the handler replaced the array, shortened
  // it or left something that is not a number there, the previous size is kept.
  if (params.IsArray() && params.AsArray().size() > 2) {
    double v = 0;
    if (params.AsArray()[2].TryAsDouble(v)) size = v;
  }
}

}  // namespace

// The script handler runs first and the application callback second. The callback therefore sees
// the script's width and has the final say.
void CustomCrossView::FireCalcWidth(int32_t columnIndex, long double& width) {
  const core::Variant keys = CrossKeysOf(matrix_, columnIndex, true);
  CrossSizeEvent(GetReport(), OnCalcWidth, columnIndex, keys, width);
  if (OnBeforeCalcWidth) OnBeforeCalcWidth(columnIndex, keys, width);
}

// Works as FireCalcWidth does, with the row keys in place of the column keys.
void CustomCrossView::FireCalcHeight(int32_t rowIndex, long double& height) {
  const core::Variant keys = CrossKeysOf(matrix_, rowIndex, false);
  CrossSizeEvent(GetReport(), OnCalcHeight, rowIndex, keys, height);
  if (OnBeforeCalcHeight) OnBeforeCalcHeight(rowIndex, keys, height);
}

// Nothing is read back after the handlers run. They influence the output by changing the memo, not
// by assigning to the value.
void CustomCrossView::FirePrintCell(CustomMemoView& memo, int32_t rowIndex, int32_t columnIndex,
                                    int32_t cellIndex, const core::Variant& value) {
  const core::Variant rows = CrossKeysOf(matrix_, rowIndex, false);
  const core::Variant columns = CrossKeysOf(matrix_, columnIndex, true);
  Report* report = GetReport();
  if (!OnPrintCell.empty() && report) {
    // The order of the elements must follow the TrpPrintCellEvent prototype, because the handler
    // receives them by position.
    core::Variant params = core::Variant::FromArray(
        {script::ValueOfObject(&memo), core::Variant(rowIndex), core::Variant(columnIndex),
         core::Variant(cellIndex), rows, columns, value});
    report->DoParamEvent(OnPrintCell, params);
  }
  if (OnBeforePrintCell)
    OnBeforePrintCell(memo, rowIndex, columnIndex, cellIndex, rows, columns, value);
}

namespace {

void CrossHeaderEvent(Report* report, const String& handler, CustomMemoView& memo,
                      const CrossHeader& node, const auto& appEvent) {
  const core::Variant indexes = CrossTuple(node.GetIndexes());
  const core::Variant values = CrossTuple(node.GetValues());
  if (!handler.empty() && report) {
    core::Variant params =
        core::Variant::FromArray({script::ValueOfObject(&memo), indexes, values, node.Value});
    report->DoParamEvent(handler, params);
  }
  if (appEvent) appEvent(memo, indexes, values, node.Value);
}

}  // namespace

void CustomCrossView::FirePrintColumnHeader(CustomMemoView& memo, const CrossHeader& node) {
  CrossHeaderEvent(GetReport(), OnPrintColumnHeader, memo, node, OnBeforePrintColumnHeader);
}

void CustomCrossView::FirePrintRowHeader(CustomMemoView& memo, const CrossHeader& node) {
  CrossHeaderEvent(GetReport(), OnPrintRowHeader, memo, node, OnBeforePrintRowHeader);
}

// ---- design time

void CustomCrossView::SampleKeys(std::vector<core::Variant>& rows,
                                 std::vector<core::Variant>& columns,
                                 std::vector<core::Variant>& cells) const {
  // Supplies one placeholder per level, so the tuples have the length the matrix expects. Zero
  // levels give an empty tuple.
  rows.assign(static_cast<size_t>(rowLevels_), core::Variant(String(u"[Row]")));
  columns.assign(static_cast<size_t>(columnLevels_), core::Variant(String(u"[Column]")));
  cells.assign(static_cast<size_t>(cellLevels_), core::Variant(0));
}

namespace {

// Shows the field names in brackets, so a field "Year" appears as "[Year]" in the designer.
void CrossSampleOf(const pc::StringList& list, std::vector<core::Variant>& out) {
  out.clear();
  for (int32_t i = 0; i < list.Count(); ++i)
    out.emplace_back(String(u"[") + list.Strings(i) + u"]");
}

}  // namespace

void CrossView::SampleKeys(std::vector<core::Variant>& rows, std::vector<core::Variant>& columns,
                           std::vector<core::Variant>& cells) const {
  // The base call is still needed for the cell values; its row and column placeholders are then
  // replaced.
  CustomCrossView::SampleKeys(rows, columns, cells);
  CrossSampleOf(RowFields, rows);
  CrossSampleOf(ColumnFields, columns);
}

void DBCrossView::SampleKeys(std::vector<core::Variant>& rows, std::vector<core::Variant>& columns,
                             std::vector<core::Variant>& cells) const {
  CustomCrossView::SampleKeys(rows, columns, cells);
  CrossSampleOf(RowFields, rows);
  CrossSampleOf(ColumnFields, columns);
}

// Draws the designer view by running the normal build on a single sample value. This discards the
// current matrix contents and may resize the object, so it must not be called between filling and
// printing.
void CustomCrossView::Draw(platform::graphics::Canvas& canvas, long double scaleX,
                           long double scaleY, long double offsetX, long double offsetY) {
  std::vector<core::Variant> rows, columns, cells;
  SampleKeys(rows, columns, cells);
  BeginMatrix();
  // Goes to the matrix directly, because CustomCrossView::AddValue would throw for an object that
  // is not yet valid, such as a DBCrossView without a dataset.
  matrix_.AddValue(rows, columns, cells);
  EndMatrix();
  // designMemos_ owns the drawn copies, while allMemos_ and the two grids refer to them. All four
  // are emptied together so that no reference to a deleted memo is left.
  designMemos_.clear();
  allMemos_.clear();
  gridX_.Clear();
  gridY_.Clear();
  // The offsets come from the layout and are therefore read after EndMatrix.
  const long double rowW = RowHeaderWidth(), colH = ColumnHeaderHeight();
  auto place = [&](CustomMemoView& source, const CrossHeader::BoundsF& b, const String& text,
                   long double dx, long double dy) {
    // Pieces with no width or height and hidden templates produce no memo, so they cannot be hit
    // in the designer grid either.
    if (b.Width == 0 || b.Height == 0 || !source.Visible()) return;
    // A copy is placed because text and bounds are specific to one position, while the same
    // template may be used for several.
    std::unique_ptr<CustomMemoView> memo = NewTemplateMemo();
    memo->Assign(source);
    memo->SetText(text);
    memo->SetBounds(b.Left + dx, b.Top + dy, b.Width, b.Height);
    allMemos_.push_back(memo.get());
    designMemos_.push_back(std::move(memo));
  };
  auto placeTree = [&](CrossHeader& tree, bool skipTitle, long double dx, long double dy) {
    if (!tree.Visible) return;
    std::vector<CrossHeader*> all = tree.AllItems();
    for (size_t i = 0; i < all.size(); ++i) {
      // With ShowTitle off, the first item of the column tree, which holds the title, is left out.
      // The other two trees pass false and are placed whole.
      if (i == 0 && skipTitle && !ShowTitle) continue;
      place(*all[i]->Memo, all[i]->Bounds, all[i]->Memo->FormatData(all[i]->Value), dx, dy);
    }
  };
  if (matrix_.Corner()) {
    placeTree(*matrix_.Corner(), false, Left(), Top());
    placeTree(*matrix_.ColumnHeader(), true, Left() + rowW, Top());
    placeTree(*matrix_.RowHeader(), false, Left(), Top() + colH);
    const std::vector<CrossHeader*> columnLeaves = matrix_.ColumnHeader()->TerminalItems();
    const std::vector<CrossHeader*> rowLeaves = matrix_.RowHeader()->TerminalItems();
    for (CrossHeader* r : rowLeaves)
      for (CrossHeader* c : columnLeaves) {
        // PlainCells puts the cell levels side by side, so the level comes from the column leaf;
        // otherwise the levels are stacked and it comes from the row leaf.
        const int32_t level = PlainCells ? c->CellIndex : r->CellIndex;
        // Picks the template for this crossing. With 2 cell levels and 1 row level, row total
        // index 1, column total index 0 and level 1 give 2 * (1 + 0 * 2) + 1 = 3. This formula and
        // the list size in GrowMemos must be changed together.
        CustomMemoView* source =
            GetCellMemos(cellLevels_ * (r->TotalIndex + c->TotalIndex * (rowLevels_ + 1)) + level);
        if (!source) continue;
        const CrossHeader::BoundsF b{c->Bounds.Left, r->Bounds.Top, c->Bounds.Width,
                                     r->Bounds.Height};
        // The sample value 0 is formatted with the display format of cell memo `level`, so total
        // cells share the number format of the ordinary cells of their level.
        place(*source, b,
              source->FormatData(core::Variant(0), &GetCellMemos(level)->DisplayFormat()),
              Left() + rowW, Top() + colH);
      }
    const long double width = rowW + ExtentWidth(*matrix_.ColumnHeader());
    const long double height = colH + ExtentHeight(*matrix_.RowHeader());
    // The object takes the size of the sample table, with its left and top corner unchanged. An
    // empty layout keeps the old size, so the object does not vanish from the page.
    if (width > 0 && height > 0) SetBounds(Left(), Top(), width, height);
  }
  // The object's own background goes first, as the memos are painted over it.
  View::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  for (Component* c : allMemos_) {
    // The cast holds because `place` is what fills allMemos_, and it adds nothing but
    // CustomMemoView objects.
    auto* memo = static_cast<CustomMemoView*>(c);
    memo->Draw(canvas, scaleX, scaleY, offsetX, offsetY);
    // The grids record the right and bottom edge of each placed memo, in the same coordinates as
    // the object's own Left and Top.
    gridX_.Add(memo, memo->Left() + memo->Width());
    gridY_.Add(memo, memo->Top() + memo->Height());
  }
}

CrossView::CrossView(pc::Component* owner) : CustomCrossView(owner) {
  // The base constructor does not go through the level setters, so the field names for the initial
  // levels are generated here.
  FillFieldList(CellFields, u"Cell", CellLevels());
  FillFieldList(ColumnFields, u"Column", ColumnLevels());
  FillFieldList(RowFields, u"Row", RowLevels());
}

const ClassInfo& CrossView::StaticClassInfo() {
  static const ClassInfo info(u"TrpCrossView", &CustomCrossView::StaticClassInfo(),
                              pc::PropertyTable<CrossView>().Take(),
                              pc::ComponentFactory<CrossView>());
  return info;
}

String CrossView::GetDescription() const {
  (void)kCrossMessages;
  return foundation::ResourceString(u"obCross");
}

void CrossView::SetCellLevels(int32_t value) {
  CustomCrossView::SetCellLevels(value);
  // The level is read back and not taken from `value`, because the base setter may have refused
  // it. The list is regenerated in either case, so names put there by hand are lost.
  FillFieldList(CellFields, u"Cell", CellLevels());
}
void CrossView::SetColumnLevels(int32_t value) {
  CustomCrossView::SetColumnLevels(value);
  FillFieldList(ColumnFields, u"Column", ColumnLevels());
}
void CrossView::SetRowLevels(int32_t value) {
  CustomCrossView::SetRowLevels(value);
  FillFieldList(RowFields, u"Row", RowLevels());
}

bool CrossView::IsCrossValid() const {
  // The level setters already enforce these bounds, so assigning a level cannot make this object
  // invalid. Its data comes through AddValue and not from a dataset.
  return CellLevels() >= 1 && RowLevels() >= 0 && ColumnLevels() >= 0;
}

DBCrossView::DBCrossView(pc::Component* owner) : CustomCrossView(owner) {}

const ClassInfo& DBCrossView::StaticClassInfo() {
  using D = DBCrossView;
  static const ClassInfo info(
      u"TrpDBCrossView", &CustomCrossView::StaticClassInfo(),
      pc::PropertyTable<D>()
          .Object(u"CellFields", [](D& v) -> pc::Persistent* { return &v.CellFields; })
          .Object(u"ColumnFields", [](D& v) -> pc::Persistent* { return &v.ColumnFields; })
          .Object(u"RowFields", [](D& v) -> pc::Persistent* { return &v.RowFields; })
          .Reference<DataSet>(u"DataSet", &View::GetDataSet, &View::SetDataSet)
          .String(u"DataSetName", &View::DataSetName, &View::SetDataSetName)
          .Take(),
      pc::ComponentFactory<DBCrossView>());
  return info;
}

String DBCrossView::GetDescription() const {
  (void)kCrossMessages;
  return foundation::ResourceString(u"obDBCross");
}

bool DBCrossView::IsCrossValid() const {
  // The field counts must equal the levels, because each list supplies one tuple for AddValue. Two
  // row levels with a single row field make the object invalid, and GetData then skips the fill.
  return GetDataSet() != nullptr && CellLevels() > 0 && RowFields.Count() == RowLevels() &&
         ColumnFields.Count() == ColumnLevels() && CellFields.Count() == CellLevels();
}

// Walks the dataset once and adds one tuple set per record. BeginMatrix must have run before.
void DBCrossView::FillMatrix() {
  DataSet* data = GetDataSet();
  if (data == nullptr) return;
  Report* report = GetReport();
  // A query knows its fields once open.
  data->Open();
  // Each entry is a field name or an expression; decided once, before the walk.
  struct Entry {
    String Text;
    bool IsField;
  };
  auto entriesOf = [data](const pc::StringList& list) {
    std::vector<Entry> out;
    // HasField is asked after Open, since the answer depends on the fields being known. Any name
    // the dataset does not recognise is treated as an expression.
    for (int32_t i = 0; i < list.Count(); ++i)
      out.push_back({list.Strings(i), data->HasField(list.Strings(i))});
    return out;
  };
  const std::vector<Entry> rowEntries = entriesOf(RowFields),
                           columnEntries = entriesOf(ColumnFields),
                           cellEntries = entriesOf(CellFields);
  auto fill = [&](const std::vector<Entry>& entries, std::vector<core::Variant>& values) {
    // The three value vectors are reused from record to record; resizing them to the entry count
    // keeps each tuple at the length IsCrossValid checked.
    values.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
      values[i] = entries[i].IsField  ? data->GetValue(entries[i].Text)
                  : report != nullptr ? report->Calc(entries[i].Text)
                                      : core::Variant();
  };
  std::vector<core::Variant> rows, columns, cells;
  data->First();
  CustomEngine* engine = report != nullptr ? report->GetEngine() : nullptr;
  while (!data->Eof()) {
    // Pending messages are handled before the Terminated test, so a cancel request made during a
    // long fill takes effect at the next record. The values added so far stay in the matrix.
    if (engine != nullptr) engine->ProcessMessages();
    if (report != nullptr && report->Terminated()) break;
    fill(rowEntries, rows);
    fill(columnEntries, columns);
    fill(cellEntries, cells);
    // Must come before Next, because the tuples were read from the current record.
    AddValue(rows, columns, cells);
    data->Next();
  }
}

// Finds the parameter list of an event for one script language. "TrpCalcWidthEvent" with "JScript"
// gives "(ColumnIndex, ColumnValues, &Width)"; an unknown event or language gives an empty string.
String CrossEventPrototype(StringView prototype, StringView language) {
  if (!foundation::ReportMessages().IsRegistered(prototype)) return String();
  const String text = foundation::ReportMessages().Get(prototype);
  const String key = String(language) + u"=";
  size_t at = 0;
  // After the last line `at` becomes size + 2, which ends the loop before compare could throw for
  // a position past the end.
  while (at <= text.size()) {
    size_t end = text.find(u"\r\n", at);
    if (end == String::npos) end = text.size();
    // The key includes the equals sign and is compared at the start of a line, so a language name
    // occurring inside a parameter list, or as the beginning of a longer name, does not match.
    if (text.compare(at, key.size(), key) == 0)
      return text.substr(at + key.size(), end - at - key.size());
    at = end + 2;
  }
  return String();
}

// Has to run before templates with cross-tabs are loaded or prototypes are requested: unlike the
// messages at the top, the prototypes and both classes are registered by this call and not during
// static initialisation.
void RegisterCrossObjects() {
  foundation::ReportMessages().Register(kCrossPrototypes, std::size(kCrossPrototypes));
  pc::RegisterClass(CrossView::StaticClassInfo());
  pc::RegisterClass(DBCrossView::StaticClassInfo());
  RegisterReportObject({.Info = &CrossView::StaticClassInfo(), .Category = u"Other"});
  RegisterReportObject({.Info = &DBCrossView::StaticClassInfo(), .Category = u"Other"});
}

}  // namespace qv::report
