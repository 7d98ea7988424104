// The dependency index: each formula's static references as entries in blocks of rows,
// and a walk from the changed cells through the formulas reading them.
#include "spreadsheet/formulas/formula_dependencies.h"

#include <algorithm>
#include <typeinfo>

#include "spreadsheet/formulas/formula_tokens.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/formulas/function_repository.h"
#include "spreadsheet/formulas/function_token.h"
#include "spreadsheet/formulas/reference_tokens.h"

namespace qv::sheet {

namespace {

// Functions whose result changes without any of their inputs changing, or whose inputs
// are computed while they run.
bool IsVolatileFunctionName(const core::String& name) {
  static const char16_t* const kVolatile[] = {u"NOW",         u"TODAY",     u"RAND",
                                              u"RANDBETWEEN", u"RANDARRAY", u"OFFSET",
                                              u"INDIRECT",    u"INFO",      u"CELL"};
  // The names are compared exactly, so an entry must be spelled as the function's Information
  // gives it. A match makes StaticReferences give up on the whole formula.
  for (const char16_t* v : kVolatile)
    if (name == v) return true;
  return false;
}

// Edges are inclusive: rows 0 to 5 and rows 5 to 9 meet in row 5 if their columns overlap as well.
bool AreasMeet(const Area& a, const Area& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// Whether every reference of the chain is a cell of the formula's own sheet.
bool OnlyPlainCellReferences(const SpreadSheetFormulaToken* chain) {
  for (const SpreadSheetFormulaToken* t = chain; t; t = t->Next()) {
    // The cast accepts derived reference types and the typeid test then rejects them, so one such
    // token anywhere in the tree rules out the shared chain.
    if (dynamic_cast<const SpreadSheetFormulaReferenceToken*>(t) &&
        typeid(*t) != typeid(SpreadSheetFormulaReferenceToken))
      return false;
    if (!OnlyPlainCellReferences(t->FirstChild())) return false;
  }
  return true;
}

// The formula's references (sheet and area), false when its inputs cannot be told.
bool StaticReferences(SpreadSheetCustomFormula& formula,
                      std::vector<std::pair<LinkedObject*, Area>>& out) {
  // A chain shared with like formulas is read as it stands when its references are cells
  // of the formula's sheet: each is the formula's anchor moved by its parts, as its own
  // copy would give. Other chains are read from the formula's own.
  auto* shared = const_cast<SpreadSheetFormulaToken*>(formula.SharedTokens());
  if (shared && !OnlyPlainCellReferences(shared)) shared = nullptr;
  // Each entry is the head of a chain of siblings still to be read, which replaces recursion into
  // nested arguments.
  std::vector<SpreadSheetFormulaToken*> stack;
  if (SpreadSheetFormulaToken* chain = shared ? shared : formula.Tokens()) stack.push_back(chain);
  while (!stack.empty()) {
    SpreadSheetFormulaToken* t = stack.back();
    stack.pop_back();
    for (; t; t = t->Next()) {
      // Children are queued before the token's own kind is looked at, because the branches below
      // continue the loop; otherwise the arguments of a function would be missed.
      if (t->FirstChild()) stack.push_back(t->FirstChild());
      // A shared token is not tied to this formula's position, so its area is worked out from the
      // anchor passed in. OnlyPlainCellReferences has already excluded the other reference types
      // from a shared chain.
      if (shared && typeid(*t) == typeid(SpreadSheetFormulaReferenceToken)) {
        Area area;
        if (!static_cast<SpreadSheetFormulaReferenceToken*>(t)->AreaAt(
                formula.AnchorRow(), formula.AnchorColumn(), area))
          continue;  // #REF!: reads nothing
        LinkedObject* sheet = formula.View();
        if (!sheet) return false;
        out.emplace_back(sheet, Area{area.Left, area.Top, std::min(area.Right, kMaxColumnIndex),
                                     std::min(area.Bottom, kMaxRowIndex)});
        continue;
      }
      if (auto* reference = dynamic_cast<SpreadSheetFormulaReferenceToken*>(t)) {
        // Two links to different data span several sheets, which a single sheet and area entry
        // cannot express.
        if (auto* area3d = dynamic_cast<SpreadSheetFormula3DAreaReferenceToken*>(reference))
          if (area3d->Link2() && area3d->Link() &&
              area3d->Link2()->Data() != area3d->Link()->Data())
            return false;  // a range of sheets
        LinkedObject* sheet = nullptr;
        Area area;
        if (!reference->GetArea(sheet, area)) continue;  // #REF!: reads nothing
        if (!sheet) sheet = reference->ReferencedView();
        if (!sheet) return false;
        // Clamping keeps the rows within the sheet, so Index never derives a negative block from
        // the top row.
        out.emplace_back(sheet, Area{std::max(0, area.Left), std::max(0, area.Top),
                                     std::min(area.Right, kMaxColumnIndex),
                                     std::min(area.Bottom, kMaxRowIndex)});
        continue;
      }
      if (auto* function = dynamic_cast<SpreadSheetFormulaFunctionToken*>(t)) {
        // A function without Information is unknown, so what it reads is unknown too. For a known
        // one only its arguments matter, and they are already on the stack.
        if (!function->Information() || IsVolatileFunctionName(function->Information()->Name))
          return false;
        continue;
      }
      if (dynamic_cast<SpreadSheetFormulaCustomDefinedNameToken*>(t) ||
          dynamic_cast<SpreadSheetFormulaUnknownToken*>(t))
        return false;
    }
  }
  return true;
}

// The cells a formula's result lies in.
Area OutputArea(SpreadSheetCustomFormula& formula) {
  // An array formula fills its whole area, so readers of any cell in it depend on the formula. An
  // area with Right below Left counts as unset, and the anchor cell stands in.
  if (formula.IsArrayFormula() &&
      formula.ArrayFormulaArea().Right >= formula.ArrayFormulaArea().Left)
    return formula.ArrayFormulaArea();
  return Area{formula.AnchorColumn(), formula.AnchorRow(), formula.AnchorColumn(),
              formula.AnchorRow()};
}

}  // namespace

// Everything goes together because the containers refer to each other by position in formulas_ and
// entries_. The formulas themselves are not owned and are left alone.
void SpreadSheetFormulaDependencies::Clear() {
  built_ = false;
  formulas_.clear();
  entries_.clear();
  wide_.clear();
  blocks_.clear();
  sheetIds_.clear();
  volatile_.clear();
  slots_.clear();
}

uint32_t SpreadSheetFormulaDependencies::SheetId(LinkedObject* sheet) {
  // The size is taken before the insertion, so new sheets are numbered 0, 1, 2 and so on; a known
  // sheet keeps its number.
  const auto [it, added] = sheetIds_.emplace(sheet, static_cast<uint32_t>(sheetIds_.size()));
  return it->second;
}

void SpreadSheetFormulaDependencies::Index(
    size_t i, std::vector<std::pair<LinkedObject*, Area>>& references) {
  SpreadSheetCustomFormula* formula = formulas_[i];
  // A null formula keeps its position, so the indexes of the others still agree with formulas_,
  // but it gets no slot or entries.
  if (!formula) return;
  // Recorded before the references are read, so that Contains and the fresh formulas of Dependents
  // also find volatile formulas.
  slots_[formula] = static_cast<int32_t>(i);
  // The buffer is shared between calls, and a formula that failed may have left some of its
  // references in it.
  references.clear();
  if (!StaticReferences(*formula, references)) {
    // No entries are made even if some references were found, so Reach never marks this formula;
    // only seeding in Dependents does.
    volatile_.push_back(static_cast<int32_t>(i));
    return;
  }
  for (const auto& [sheet, area] : references) {
    const int32_t index = static_cast<int32_t>(entries_.size());
    entries_.push_back({sheet, area, static_cast<int32_t>(i)});
    const int32_t first = area.Top >> kBlockShift, last = area.Bottom >> kBlockShift;
    // Rows 0 to 1023 lie in blocks 0 to 15 and are filed under each; rows 0 to 1024 reach block 16
    // and go to the wide list instead. That skips SheetId, so a sheet read only through wide areas
    // has no id.
    if (last - first >= kWideBlocks) {
      wide_.push_back(index);
      continue;
    }
    const uint32_t id = SheetId(sheet);
    for (int32_t b = first; b <= last; ++b) blocks_[BlockKey(id, b)].push_back(index);
  }
}

// The pointers are kept and later dereferenced, so each formula must outlive the index or its next
// Clear or Build.
void SpreadSheetFormulaDependencies::Build(const std::vector<SpreadSheetCustomFormula*>& formulas) {
  Clear();
  formulas_ = formulas;
  std::vector<std::pair<LinkedObject*, Area>> references;
  for (size_t i = 0; i < formulas_.size(); ++i) Index(i, references);
  built_ = true;
}

void SpreadSheetFormulaDependencies::Add(SpreadSheetCustomFormula* formula) {
  // A formula already indexed is not read again, so changed references are not picked up this way;
  // that takes a new Build.
  if (!built_ || !formula || slots_.count(formula)) return;
  formulas_.push_back(formula);
  std::vector<std::pair<LinkedObject*, Area>> references;
  Index(formulas_.size() - 1, references);
}

void SpreadSheetFormulaDependencies::Reach(LinkedObject* sheet, const Area& area,
                                           std::vector<char>& dirty,
                                           std::vector<std::pair<LinkedObject*, Area>>& queue) {
  const auto visit = [&](int32_t index) {
    const Entry& e = entries_[static_cast<size_t>(index)];
    // The dirty test lets each formula be queued only once. This ends the walk when formulas refer
    // to each other in a circle, and makes it harmless to meet an entry in several blocks.
    if (dirty[static_cast<size_t>(e.Formula)] || e.Sheet != sheet || !AreasMeet(e.Cells, area))
      return;
    dirty[static_cast<size_t>(e.Formula)] = 1;
    SpreadSheetCustomFormula* formula = formulas_[static_cast<size_t>(e.Formula)];
    queue.emplace_back(formula->View(), OutputArea(*formula));
  };
  // Must come before the id lookup, which returns early for a sheet known only from wide entries.
  for (int32_t index : wide_) visit(index);
  const auto id = sheetIds_.find(sheet);
  if (id == sheetIds_.end()) return;
  const int32_t first = area.Top >> kBlockShift, last = area.Bottom >> kBlockShift;
  // With 40 blocks filed, an area of rows 0 to 6399 spans blocks 0 to 99; 99 exceeds 40, so the
  // entries are scanned instead of making 100 lookups.
  if (last - first > static_cast<int32_t>(blocks_.size())) {
    // A tall area: every entry once rather than every block it spans.
    for (size_t index = 0; index < entries_.size(); ++index) visit(static_cast<int32_t>(index));
    return;
  }
  for (int32_t b = first; b <= last; ++b) {
    // Looked up with find, since operator[] would add an empty block for each miss. Sharing a
    // block is not enough: an entry for rows 10 to 20 is found for a change in row 40, and visit
    // then rejects it.
    const auto it = blocks_.find(BlockKey(id->second, b));
    if (it == blocks_.end()) continue;
    for (int32_t index : it->second) visit(index);
  }
}

std::vector<SpreadSheetCustomFormula*> SpreadSheetFormulaDependencies::Dependents(
    const std::vector<SpreadSheetChangedCell>& cells,
    const std::vector<SpreadSheetCustomFormula*>& fresh, bool withVolatile) {
  std::vector<char> dirty(formulas_.size(), 0);
  std::vector<std::pair<LinkedObject*, Area>> queue;
  // Changed cells enter only as areas; a formula standing in one is not marked unless it is also
  // fresh, volatile or reached by the walk.
  for (const SpreadSheetChangedCell& c : cells)
    queue.emplace_back(c.Sheet, Area{c.Column, c.Row, c.Column, c.Row});
  const auto seed = [&](int32_t index) {
    if (dirty[static_cast<size_t>(index)]) return;
    dirty[static_cast<size_t>(index)] = 1;
    SpreadSheetCustomFormula* formula = formulas_[static_cast<size_t>(index)];
    queue.emplace_back(formula->View(), OutputArea(*formula));
  };
  if (withVolatile)
    for (int32_t index : volatile_) seed(index);
  for (SpreadSheetCustomFormula* formula : fresh) {
    const auto it = slots_.find(formula);
    // A fresh formula that was never indexed is passed over, so Add has to come before this call.
    if (it != slots_.end()) seed(it->second);
  }
  while (!queue.empty()) {
    // Copied, not referenced: the entry is popped next, and Reach appends to the same vector.
    const auto [sheet, area] = queue.back();
    queue.pop_back();
    Reach(sheet, area, dirty, queue);
  }
  std::vector<SpreadSheetCustomFormula*> out;
  // Collecting by position makes the result independent of the walk's order. It is not a
  // calculation order: a formula may come before one it reads.
  for (size_t i = 0; i < formulas_.size(); ++i)
    if (dirty[i] && formulas_[i]) out.push_back(formulas_[i]);
  return out;
}

}  // namespace qv::sheet
