// A parsed formula with its anchor, parse error, array settings and last result; the
// controller that lists a workbook's formulas, recalculates them, records circular
// chains, limits self-recursion to the iteration count, keeps each sheet's array
// formulas and reads cells for formula tokens.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/event.h"
#include "core/exception.h"
#include "core/geometry.h"
#include "core/variant.h"
#include "spreadsheet/formulas/formula_dependencies.h"
#include "spreadsheet/formulas/formula_tokens.h"
#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/spreadsheet_errors.h"

namespace qv::sheet {

class SpreadSheetAbstractFormulaParser;
class SpreadSheetFormulaResult;

// A formula beyond the limits; the message is its text.
class SpreadSheetFormulaIsTooLongError : public SpreadSheetError {
 public:
  using SpreadSheetError::SpreadSheetError;
};

// The circular reference warning.
class SpreadSheetCircularReferencesError : public SpreadSheetError {
 public:
  using SpreadSheetError::SpreadSheetError;
};

// The limits of one formula.
inline constexpr int32_t kMaxFormulaTextLength = 8192;
inline constexpr int32_t kMaxFormulaReferenceTokens = 2048;
inline constexpr int32_t kMaxFormulaChainLength = 254;
inline constexpr int32_t kMaxFormulaDepth = 64;
// Element-by-element results above this many elements give #NUM!.
inline constexpr int64_t kMaxFormulaArrayElements = int64_t{1} << 24;

// A parsed formula. Its holder (a cell, a defined name, an expression) owns it; the
// controller lists it without owning it.
// The results an array formula's cells cached in a file, row by row over its area.
struct SpreadSheetStoredArrayResult {
  int32_t Rows = 0;
  int32_t Columns = 0;
  std::vector<core::Variant> Values;
  std::vector<FormulaError> Errors;
};

class SpreadSheetCustomFormula {
 public:
  explicit SpreadSheetCustomFormula(SpreadSheetCustomFormulaController* controller = nullptr);
  virtual ~SpreadSheetCustomFormula();
  SpreadSheetCustomFormula(const SpreadSheetCustomFormula&) = delete;
  SpreadSheetCustomFormula& operator=(const SpreadSheetCustomFormula&) = delete;

  // ---- Virtual operations -----------------------------------------------------------
  virtual void ResetResult();
  virtual void CalculateResult();
  virtual SpreadSheetFormulaResult* ResultValue();
  virtual core::Variant GetValue();
  virtual bool IsLinkedToCell() const { return false; }
  virtual void UpdateAnchorAndBounds();
  virtual SpreadSheetCustomFormulaController* Controller() const { return controller_; }
  virtual core::String GetResultValueAsText();
  virtual LinkedObject* GetView() const { return nullptr; }
  virtual bool UpdateReferences(LinkedObject* sheet, const Area& area,
                                SpreadSheetFormulaUpdateReferencesMode mode,
                                const core::Point& target);
  // The controller frees the formula (a plain formula inside an array formula's area):
  // the holder drops it. The base only leaves the controller's list.
  virtual void DropByHolder();

  // ---- Properties ------------------------------------------------------------------
  // The formula's own chain: one it shares with like formulas is copied for it first.
  SpreadSheetFormulaToken* Tokens() const {
    if (tokens_ && tokens_->IsShared()) OwnTokens();
    return tokens_;
  }
  // Takes the chain (the previous one is destroyed) and becomes its owner.
  void SetTokens(SpreadSheetFormulaToken* tokens);
  // Takes a share of a chain like formulas hold together (see ShareChain) instead: the
  // formula copies it once anything would read or change its tokens other than the plain
  // arithmetic of a calculation.
  void SetSharedTokens(SpreadSheetFormulaToken* shared);
  // The shared chain the formula holds, or null when it holds its own.
  const SpreadSheetFormulaToken* SharedTokens() const {
    return tokens_ && tokens_->IsShared() ? tokens_ : nullptr;
  }
  void DestroyTokens();
  // The text the formula was taken with: one set, or the print of its tokens (AsText) as
  // they stand once PrintSourceText made it so.
  core::String SourceText() { return sourceTextPrinted_ ? AsText() : KeptSourceText(); }
  void SetSourceText(core::String text);
  // The source text becomes the tokens' print, made when asked instead of kept with each
  // formula (a formula with an error position keeps its text).
  void PrintSourceText();
  int32_t AnchorColumn() const { return anchorColumn_; }
  int32_t AnchorRow() const { return anchorRow_; }
  core::Point Anchor() const { return core::Point{anchorColumn_, anchorRow_}; }
  void SetAnchor(int32_t row, int32_t column);
  FormulaError ErrorCode() const { return errorCode_; }
  int32_t ErrorIndex() const { return errorIndex_; }
  void SetError(FormulaError code, int32_t position);
  // Set by the parser when a text goes beyond the limits; Validate then fails.
  void SetExceedsLimits(bool value) { exceedsLimits_ = value; }
  bool IsArrayFormula() const { return isArrayFormula_; }
  void SetIsArrayFormula(bool value);
  core::Size ArrayFormulaSize() const { return extra_ ? extra_->ArraySize : core::Size{}; }
  void SetArrayFormulaSize(const core::Size& size);
  // The anchor and the size: an empty area (right and bottom before left and top) while
  // the size is empty.
  Area ArrayFormulaArea() const {
    const core::Size size = ArrayFormulaSize();
    return Area{anchorColumn_, anchorRow_, anchorColumn_ + size.Width - 1,
                anchorRow_ + size.Height - 1};
  }
  int32_t Iteration() const { return iteration_; }
  bool NeedCalculateParamsAsArray() const { return needCalculateParamsAsArray_; }
  const SpreadSheetFormatSettings& FormatSettings() const;
  LinkedObject* View() const { return GetView(); }
  bool HasResult() const { return resultValue_ != nullptr || compactResult_; }
  // The result a file stored with the formula. While the formula holds something this
  // engine cannot calculate (IsCalculable), it is the formula's result, until one of its
  // inputs changes or its text does; a save writes it back. Array formulas keep none of
  // these but the results of their cells (SetStoredArrayResult); a formula its first
  // calculation finds calculable drops it.
  void SetStoredResult(const core::Variant& value, FormulaError error = FormulaError::ecNone);
  // An array formula's stored result: its cells' cached results, kept and dropped as
  // SetStoredResult's are.
  void SetStoredArrayResult(std::shared_ptr<const SpreadSheetStoredArrayResult> cells);
  // The same without telling the controller: a reader giving many tells it once
  // (NoteStoredResult) after the last.
  void SetStoredResultUnnoted(const core::Variant& value, FormulaError error);
  bool HasStoredResult() const { return hasStoredResult_; }
  // The stored result (empty and ecNone without one).
  const core::Variant& StoredValue() const;
  FormulaError StoredError() const { return storedError_; }
  void DropStoredResult();
  // Whether every function and name the formula uses can be calculated here.
  bool IsCalculable();
  // The partial result while an array formula evaluates, else the result.
  SpreadSheetFormulaResult* CurrentResult();
  // CurrentResult's circular mark and error, none without a result; a result kept as its
  // value alone is not made whole for them.
  bool CurrentResultIsCircular();
  FormulaError CurrentResultError();

  FormulaError ActualErrorCode();
  // GetValue with empty and null as 0.
  core::Variant ActualValue();
  core::String AsText();
  // Raises SpreadSheetFormulaIsTooLongError beyond the four limits.
  void Validate();

  void EnumReferences(const SpreadSheetFormulaEnumReferenceTokensProc& proc,
                      bool followDefinedNames);
  // Moves the relative references by the deltas, then orders the areas' corners for the
  // anchor.
  void OffsetReferences(int32_t rowDelta, int32_t columnDelta);
  // Orders each area's corners for the anchor as a parse of the formula's text there does:
  // tokens copied from a formula at another cell (or moved) may have an absolute and a
  // relative end the other way round, which prints differently and goes wrong when rows or
  // columns are inserted.
  void OrderAreaCorners();
  // Drops what the tokens kept during a calculation; nothing to walk when none kept any.
  void ClearCachedResults();
  // A token of this formula kept a result for the rest of the calculation.
  void NoteCachedResults() { mayHoldCachedResults_ = true; }

  // A new stack (the caller frees it) with the chain evaluated on it. `plainTried` tells
  // that the chain's plain arithmetic was tried and gave no value, so it is not tried again.
  std::unique_ptr<SpreadSheetFormulaResult> EvaluateChain(SpreadSheetFormulaToken* first,
                                                          bool plainTried = false);
  std::unique_ptr<SpreadSheetFormulaResult> EvaluateChainAsArray(SpreadSheetFormulaToken* first);

 protected:
  void SetController(SpreadSheetCustomFormulaController* controller) { controller_ = controller; }
  // A result that is one computed value without error is kept as that value alone (the
  // result stack is made again when asked for): for holders whose ResultValue is the
  // base's.
  void SetKeepsValueResults(bool value) { keepsValueResults_ = value; }

 private:
  friend class SpreadSheetCustomFormulaController;
  // Replaces a shared chain by the formula's own copy of it.
  void OwnTokens() const;
  // True when the evaluation may go on; the outer count is returned for the restore.
  bool EnterIteration(int32_t& outerCount);
  void WriteArrayValues();
  void StoreResult(std::unique_ptr<SpreadSheetFormulaResult> result);
  // A result of one computed value, kept as StoreResult keeps one.
  void StoreValueResult(core::Variant value);
  // The result stack of a result kept as its value.
  void RestoreCompactResult();
  // ResultValue for the calculation's own reads: a result kept as its value stays so, and
  // null comes back for it.
  SpreadSheetFormulaResult* CalculatedResult();

  // What only some formulas hold, made when first needed: a plain cell formula has none.
  struct Extra {
    core::String SourceText;  // the kept text (none once printed from the tokens)
    core::Size ArraySize;
    // The partial result while the array formula evaluates.
    SpreadSheetFormulaResult* CalculatingSubResult = nullptr;
    // The stored result's value when cachedResultValue_ holds a result instead.
    core::Variant StoredValue;
    // An array formula's stored result.
    std::shared_ptr<const SpreadSheetStoredArrayResult> StoredArray;
    bool Empty() const {
      return SourceText.empty() && ArraySize.Width == 0 && ArraySize.Height == 0 &&
             !CalculatingSubResult && StoredValue.IsEmpty() && !StoredArray;
    }
  };
  Extra& MakeExtra();
  // Frees the side part once it holds nothing (and no array formula may need it).
  void DropEmptyExtra();
  core::String KeptSourceText() const { return extra_ ? extra_->SourceText : core::String(); }
  SpreadSheetFormulaResult* CalculatingSubResult() const {
    return extra_ ? extra_->CalculatingSubResult : nullptr;
  }
  // cachedResultValue_ takes a result: a stored value it holds moves to the side part.
  void MoveStoredValueAside();

  SpreadSheetCustomFormulaController* controller_;
  // Shared with like formulas until Tokens() gives the formula a copy of its own.
  mutable SpreadSheetFormulaToken* tokens_ = nullptr;
  std::unique_ptr<Extra> extra_;
  std::unique_ptr<SpreadSheetFormulaResult> resultValue_;
  // The result's value while cachedResultValueIsValid_; else, while storedInCache_, the
  // stored result's value (a formula read from a file holds that until it is calculated).
  core::Variant cachedResultValue_;
  int32_t anchorColumn_ = 0;
  int32_t anchorRow_ = 0;
  int32_t errorIndex_ = 0;
  int32_t iteration_ = 0;
  int32_t controllerSlot_ = -1;  // position in the controller's list, -1 when not listed
  FormulaError errorCode_ = FormulaError::ecNone;
  FormulaError storedError_ = FormulaError::ecNone;
  bool sourceTextPrinted_ = false;
  bool isArrayFormula_ = false;
  bool exceedsLimits_ = false;
  bool needCalculateParamsAsArray_ = false;
  bool cachedResultValueIsValid_ = false;
  bool pendingInWorkList_ = false;
  bool readingValue_ = false;     // its result's value is being read during a calculation
  bool arrayRegistered_ = false;  // in the controller's array formulas of its sheet
  bool hasStoredResult_ = false;
  bool storedInCache_ = false;  // the stored value is cachedResultValue_
  bool keepsValueResults_ = false;
  bool compactResult_ = false;  // the result is cachedResultValue_ alone
  // A token may keep a result since the last ClearCachedResults.
  bool mayHoldCachedResults_ = false;
};

// A formula with only a controller, to parse a text without a cell; given a sheet, the
// text's references without a sheet name read that one (else the active sheet).
class SpreadSheetFakeFormula : public SpreadSheetCustomFormula {
 public:
  explicit SpreadSheetFakeFormula(SpreadSheetCustomFormulaController* controller,
                                  LinkedObject* view = nullptr)
      : SpreadSheetCustomFormula(controller), view_(view) {}
  LinkedObject* GetView() const override { return view_; }

 private:
  LinkedObject* view_;
};

// The workbook's list of formulas (not owned) and their calculation.
class SpreadSheetCustomFormulaController {
 public:
  SpreadSheetCustomFormulaController();
  virtual ~SpreadSheetCustomFormulaController();
  SpreadSheetCustomFormulaController(const SpreadSheetCustomFormulaController&) = delete;
  SpreadSheetCustomFormulaController& operator=(const SpreadSheetCustomFormulaController&) = delete;

  // ---- Virtual operations -----------------------------------------------------------
  virtual void ResetResults();
  virtual std::unique_ptr<SpreadSheetAbstractFormulaParser> CreateParser() = 0;
  // Parses the text into the formula with the parser this controller keeps for its parses
  // (made on first use, and again after the format settings it reads by changed or the
  // settings were updated); a parse started while that one is busy gets one of its own.
  bool ParseWithKeptParser(core::StringView text, SpreadSheetCustomFormula* formula);
  virtual SpreadSheetFormatSettings& FormatSettings() = 0;
  virtual bool IsWriting() const { return false; }
  virtual void UpdateFormatSettings();
  virtual void Calculate();
  // Recalculates what the cells noted since the last calculation change: the formulas
  // depending on them and the volatile ones; everything (Calculate) after a change it
  // cannot follow cell by cell (a formula entered or removed, cells inserted, ...).
  virtual void CalculateChanges();

  // ---- What changed since the last calculation --------------------------------------
  // A value (not a formula) of a cell changed. Inline for what a load mostly meets: nothing
  // to note.
  void NoteChangedCell(LinkedObject* sheet, int32_t row, int32_t column) {
    if (!NotingChangedCellChangesNothing()) NoteChangedCellCore(sheet, row, column);
  }
  // Whether NoteChangedCell would leave everything as it is: no kept sum, no stored result
  // to follow (or the list of inputs overflowed already), and a whole calculation coming
  // (or the calculation's own write).
  bool NotingChangedCellChangesNothing() const {
    return rangeSums_.empty() && (fullCalculationPending_ || calculationInProcess_) &&
           (!followStoredResults_ || calculationInProcess_ ||
            (storedResultInputsOverflow_ && storedResultInputs_.size() >= kMaxStoredResultInputs));
  }
  // A change that only a whole calculation follows.
  void NoteFullCalculation();
  // A formula took a stored result: from now on changed cells are followed for the
  // formulas holding one, also where a whole calculation comes next.
  void NoteStoredResult() { followStoredResults_ = true; }
  // A file was read: the cells it set are no changes to the results it stored.
  void ForgetStoredResultInputs() {
    storedResultInputs_.clear();
    storedResultInputsOverflow_ = false;
  }
  // Whether the formula was added since the last calculation, which calculates it.
  bool IsFreshFormula(const SpreadSheetCustomFormula* formula) const;
  // The workbook's data-change signals that are the noted cells' own (a cell's change,
  // a sheet handing its changes on, the calculation's notice) are given inside these, so
  // that any other one asks for a whole calculation.
  void BeginNotedDataChange() { ++notedDataChangeDepth_; }
  void EndNotedDataChange() { --notedDataChangeDepth_; }
  bool InNotedDataChange() const { return notedDataChangeDepth_ > 0; }
  // The formulas the last calculation started from: every listed one for a whole
  // calculation, the dependents of the changes otherwise.
  int32_t LastCalculatedCount() const { return lastCalculatedCount_; }

  // ---- Kept block sums -------------------------------------------------------------------
  // A sum over a range adds each column's numbers a block of 1 << kRangeSumBlockShift rows
  // at a time. The subtotal of a whole block is kept until a cell of the block changes its
  // value or style, a formula of the block is calculated again, a calculation meets a
  // circular reference, or a change comes that is not followed cell by cell; so after an
  // edit a sum reads the changed blocks alone.
  static constexpr int32_t kRangeSumBlockShift = 8;
  bool FindRangeSum(LinkedObject* sheet, int32_t column, int32_t block, long double& sum) const;
  void KeepRangeSum(LinkedObject* sheet, int32_t column, int32_t block, long double sum);
  // The cell's value or style changed.
  void DropRangeSum(LinkedObject* sheet, int32_t row, int32_t column) {
    if (!rangeSums_.empty()) DropRangeSumCore(sheet, row, column);
  }
  bool KeepsRangeSums() const { return !rangeSums_.empty(); }
  void DropRangeSums();
  void EndRangeSumsOfCalculation();

  // ---- The list ------------------------------------------------------------------------
  // Lists the formula (it takes this controller).
  void Add(SpreadSheetCustomFormula* formula);
  // Unlists the formula (and its array registration) without freeing it.
  void Remove(SpreadSheetCustomFormula* formula);
  int32_t Count();
  SpreadSheetCustomFormula* GetItem(int32_t index);

  bool CalculationInProcess() const { return calculationInProcess_; }
  // Changes with every calculation and with each restart after a circular reference: what
  // a function keeps for one pass is valid while this stays and the calculation runs.
  uint64_t CalculationPass() const { return calculationPass_; }
  int32_t MaxIterationCount() const { return maxIterationCount_; }
  // At least 1; counts whose nested evaluations would not fit the native stack are cut.
  void SetMaxIterationCount(int32_t count);
  // The formula being calculated met a circular reference.
  bool CircularReferenceDetected() const { return circularReference_; }
  // The chains of the last calculation, each "The " and its nodes joined by " -> ",
  // lines joined by CR LF.
  core::String CircularReferencePathsAsString() const;
  const std::vector<std::unique_ptr<SpreadSheetReferencePath>>& CircularReferencePaths() const {
    return circularReferencePaths_;
  }
  // Raises SpreadSheetCircularReferencesError once per set of chains.
  void CheckCircularReferences();

  // ---- Array formulas ----------------------------------------------------------------
  void AddArrayFormula(SpreadSheetCustomFormula* formula);
  void EnumArrayFormulas(LinkedObject* sheet,
                         const std::function<bool(SpreadSheetCustomFormula*)>& func);
  bool HasArrayFormulas() const { return !arrayFormulas_.empty(); }
  // 1 at an array formula's anchor, 2 elsewhere in its area, 0 outside (the area then
  // kInvalidArea). The first-added formula whose area holds the cell answers.
  int32_t FindArrayFormulaCell(LinkedObject* sheet, int32_t row, int32_t column,
                               SpreadSheetCustomFormula** formula, Area& area);
  // The array formulas' areas changed.
  void ArrayFormulaAreasChanged() { arrayIndexDirty_ = true; }
  bool UpdatingSlaveCells() const { return updatingSlaveCells_; }

  // ---- Cell reads for formula tokens ------------------------------------------------
  void GetCellValue(ISpreadSheetViewData* viewData, int32_t row, int32_t column,
                    core::Variant& value, FormulaError& error);
  void GetCellValueCore(ISpreadSheetViewData* viewData, LinkedObject* sheet, int32_t row,
                        int32_t column, core::Variant& value, FormulaError& error);
  // The same for the cell at (row, column) already at hand (null when there is none).
  void GetCellDataValue(const ISpreadSheetCellData* cell, LinkedObject* sheet, int32_t row,
                        int32_t column, core::Variant& value, FormulaError& error);
  // Whether any array formula covers cells of the sheet.
  bool HasArrayFormulas(LinkedObject* sheet);
  void GetArrayFormulaCellValue(SpreadSheetCustomFormula* formula, int32_t row, int32_t column,
                                core::Variant& value, FormulaError& error);

  void UpdateAnchorsAndBounds();
  // Updates every listed formula's references; true when any changed.
  bool UpdateReferences(LinkedObject* sheet, const Area& area,
                        SpreadSheetFormulaUpdateReferencesMode mode, const core::Point& target);

 protected:
  int32_t maxIterationCount_ = 1;

 private:
  friend class SpreadSheetCustomFormula;
  struct SheetArrayFormulas;
  class NativeDepthGuard;

  void Compact();
  // The formulas reading the cells changed since the last calculation lose their stored
  // results (they are calculated by it).
  void DropStoredResultsOfChangedInputs();
  void CalculateFormula(SpreadSheetCustomFormula* formula);
  void RunWorkList(SpreadSheetCustomFormula* formula);
  void NoteIterationCircle(SpreadSheetCustomFormula* formula);
  SheetArrayFormulas* ArrayFormulasOf(LinkedObject* sheet);
  void NoteChangedCellCore(LinkedObject* sheet, int32_t row, int32_t column);
  void DropRangeSumCore(LinkedObject* sheet, int32_t row, int32_t column);
  // The changed cells kept for the stored results; past them, every stored result goes.
  static constexpr size_t kMaxStoredResultInputs = 4096;
  void RebuildArrayIndex(SheetArrayFormulas& list);

  std::vector<SpreadSheetCustomFormula*> items_;  // null for a removed formula
  int32_t holes_ = 0;
  std::unique_ptr<SpreadSheetAbstractFormulaParser> keptParser_;
  bool keptParserBusy_ = false;
  bool calculationInProcess_ = false;
  uint64_t calculationPass_ = 0;
  bool circularReference_ = false;
  std::unique_ptr<SpreadSheetReferencePath> circularPath_;
  // A stack a formula's evaluation gave back (its result kept as one value), for the next.
  std::unique_ptr<SpreadSheetFormulaResult> spareResult_;
  std::vector<std::unique_ptr<SpreadSheetReferencePath>> circularReferencePaths_;
  bool hasCircularReferences_ = false;
  bool updatingSlaveCells_ = false;
  std::unordered_map<LinkedObject*, std::unique_ptr<SheetArrayFormulas>> arrayFormulas_;
  bool arrayIndexDirty_ = false;
  // Depth of nested formula reads and whether a work list drives the calculation.
  int32_t nativeDepth_ = 0;
  bool workListActive_ = false;
  std::vector<SpreadSheetCustomFormula*> workList_;  // the running work list
  uint64_t languageToken_ = 0;
  uint64_t regionalToken_ = 0;
  // The cells changed since the last calculation, unless only a whole one will do.
  std::vector<SpreadSheetChangedCell> changedCells_;
  // The formulas added since the last calculation (unless only a whole one will do).
  std::vector<SpreadSheetCustomFormula*> freshFormulas_;
  bool fullCalculationPending_ = true;
  bool followStoredResults_ = false;
  // The cells changed since the last calculation, for the formulas with stored results;
  // past the limit every stored result goes.
  std::vector<SpreadSheetChangedCell> storedResultInputs_;
  bool storedResultInputsOverflow_ = false;
  int32_t notedDataChangeDepth_ = 0;
  int32_t lastCalculatedCount_ = 0;
  std::unique_ptr<SpreadSheetFormulaDependencies> dependencies_;
  struct RangeSumKey {
    LinkedObject* Sheet;
    int32_t Column;
    int32_t Block;
    bool operator==(const RangeSumKey&) const = default;
  };
  struct RangeSumKeyHash {
    size_t operator()(const RangeSumKey& k) const {
      return std::hash<const void*>()(k.Sheet) ^
             (static_cast<size_t>(static_cast<uint32_t>(k.Column)) * 0x9E3779B97F4A7C15ull) ^
             (static_cast<size_t>(static_cast<uint32_t>(k.Block)) << 20);
    }
  };
  std::unordered_map<RangeSumKey, long double, RangeSumKeyHash> rangeSums_;
  bool circleMet_ = false;  // by the running calculation
};

// Parses a text ("=" added when missing) into the formula with the controller's parser;
// on failure the formula is freed and SpreadSheetError is raised.
void ParseFormulaOrRaise(core::StringView text, std::unique_ptr<SpreadSheetCustomFormula>& formula);
// A reference text such as Sheet2!B3: its sheet (null for none) and area.
bool TryParseReference(core::StringView text, SpreadSheetCustomFormulaController* controller,
                       LinkedObject*& sheet, Area& area);

}  // namespace qv::sheet
