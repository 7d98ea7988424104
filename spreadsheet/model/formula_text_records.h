// Formulas kept as text while a file is read, resolved once every sheet and name exists
// (references first, then the cached values); also the native record of a cell formula.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "core/variant.h"
#include "spreadsheet/formulas/like_formula_key.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class CustomSpreadSheet;
class Reader;
class Writer;
class SpreadSheetCell;
class SpreadSheetCustomFormula;
class SpreadSheetFormulaParser;
struct SpreadSheetStoredArrayResult;

// A record's formula text that does not parse: "The "%s" formula is invalid".
class SpreadSheetFormulaTextError : public SpreadSheetError {
 public:
  using SpreadSheetError::SpreadSheetError;
};

// The most cells one shared or array formula record may cover.
inline constexpr int64_t kMaxFormulaRecordCells = int64_t{1} << 24;

class SpreadSheetFormulaAsTextInfo {
 public:
  SpreadSheetFormulaAsTextInfo() = default;
  // A record for writing the formula: its text, value, anchor, array flag and area.
  explicit SpreadSheetFormulaAsTextInfo(SpreadSheetCustomFormula* formula);
  virtual ~SpreadSheetFormulaAsTextInfo() = default;

  // Parses the text for the cell, adapted from the anchor; SpreadSheetFormulaTextError
  // when it does not parse.
  virtual void ResolveReferences(SpreadSheetFormulaParser& parser);
  // The cell takes the cached value instead of the formula.
  virtual void ResolveValue();

  static void SaveFormulaToStream(SpreadSheetCustomFormula* formula, Writer& writer);
  void SaveToStream(Writer& writer) const;
  // Versions below 4: "Unsupported operation"; below 8 the value is null.
  void LoadFromStream(Reader& reader);

  core::Point Anchor;  // X the column, Y the row
  SpreadSheetCell* Cell = nullptr;
  String Formula;
  core::Variant FormulaResult = core::Variant::Null();
  bool IsArray = false;
  bool IsShared = false;
  Area Reference{0, 0, 0, 0};
  // The result the file stored with the formula (see SpreadSheetCustomFormula's
  // SetStoredResult).
  bool HasStoredResult = false;
  core::Variant StoredValue;
  SpreadSheetFormulaErrorCode StoredError = SpreadSheetFormulaErrorCode::ecNone;
  // An array's: the results its cells cached, taken with the anchor's.
  std::shared_ptr<const SpreadSheetStoredArrayResult> StoredArray;
  // The formula's key at the cell where the reader made it (SpreadSheetLikeFormulaKeys);
  // else the parser makes it.
  SpreadSheetLikeFormulaKey LikeKey;
  // Takes the cell's value as the stored result, when it has one and none was given.
  void TakeStoredResultFromCell();
  // Gives the stored result to the cell's formula.
  void ApplyStoredResult();
};

class SpreadSheetFormulaAsTextInfoList {
 public:
  explicit SpreadSheetFormulaAsTextInfoList(CustomSpreadSheet* spreadSheet);
  virtual ~SpreadSheetFormulaAsTextInfoList();
  SpreadSheetFormulaAsTextInfoList(const SpreadSheetFormulaAsTextInfoList&) = delete;
  SpreadSheetFormulaAsTextInfoList& operator=(const SpreadSheetFormulaAsTextInfoList&) = delete;

  virtual std::unique_ptr<SpreadSheetFormulaAsTextInfo> CreateItem();
  virtual std::unique_ptr<SpreadSheetFormulaParser> CreateParser();
  // Resolves every record; the cells its shared records fill together may not pass
  // MaxCells (kMaxCellsPerLoad unless lowered): past it SpreadSheetFormatError names the
  // limit before any is filled. A formula that does not parse leaves its cell with the
  // value the reader gave it, and the other records are still resolved (with their stored
  // results): the failure goes to OnInvalidFormula, or without one the first is raised
  // (SpreadSheetFormulaTextError) once the rest are done.
  virtual void ResolveReferences();
  virtual void ResolveValues();
  int64_t MaxCells;
  // The values the reader gave the cells before their formulas are the formulas' stored
  // results (files that cache each formula's result in its cell).
  bool KeepStoredResults = false;
  // Told of each formula that does not parse, with the message (a reader's warning).
  std::function<void(StringView message)> OnInvalidFormula;
  // Before the references are resolved: the cells' values as stored results. After: the
  // stored results to the formulas. ResolveReferences calls both when KeepStoredResults.
  void TakeStoredResults();
  void ApplyStoredResults();

  // A record anchored at the cell itself.
  SpreadSheetFormulaAsTextInfo* Add(SpreadSheetCell* cell, StringView formula,
                                    const Area& reference, bool isShared, bool isArray);
  SpreadSheetFormulaAsTextInfo* Add(SpreadSheetCell* cell, const core::Point& anchor,
                                    const Area& reference, bool isShared, bool isArray,
                                    StringView formula);
  SpreadSheetFormulaAsTextInfo* AddFromStream(SpreadSheetCell* cell, Reader& reader);
  // Whether a record (not yet freed) is for the cell; a walk over the records.
  bool HasCell(const SpreadSheetCell* cell) const;
  // The records (the plain formulas kept without one, see AppendPlain, are not among them
  // until MakePlainRecords).
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Null for a record already resolved and freed (see ResolveEachAlone).
  SpreadSheetFormulaAsTextInfo* Items(int32_t index) const {
    return items_[static_cast<size_t>(index)].get();
  }
  void Clear();
  CustomSpreadSheet* SpreadSheet() const { return spreadSheet_; }

 protected:
  // A formula of the cell at its own place, neither shared nor an array, with its text and
  // key: kept without a record while no other record comes (a large sheet's formulas mostly),
  // its text in blocks of many, and resolved as such a record is. After another record it
  // becomes a record itself, so the list keeps its order.
  void AppendPlain(SpreadSheetCell* cell, StringView formula, SpreadSheetLikeFormulaKey&& key);
  // The plain formulas kept without records become records, in their order, before any.
  void MakePlainRecords();
  // Parses a plain formula's text into its cell as a record's ResolveReferences parses one
  // at its own cell; SpreadSheetFormulaTextError when it does not parse. A list whose
  // records resolve otherwise does the same here.
  virtual void ResolvePlainFormula(SpreadSheetCell* cell, StringView formula,
                                   const SpreadSheetLikeFormulaKey* key,
                                   SpreadSheetFormulaParser& parser);
  // Stores a record the caller made (its text and key as made), for the cell at its own
  // place, as Add stores one CreateItem gives.
  SpreadSheetFormulaAsTextInfo* Append(std::unique_ptr<SpreadSheetFormulaAsTextInfo> item,
                                       SpreadSheetCell* cell, const Area& reference, bool isShared,
                                       bool isArray);
  // Where no record is shared or an array, none reaches another's cell: each record (or
  // plain formula) then takes its cell's stored result, is resolved and freed at once, so
  // that a large sheet's records give their memory to its formulas; the stored results go
  // to the formulas as after resolving them together. False (nothing done) for other lists.
  bool ResolveEachAlone(SpreadSheetFormulaParser& parser, bool keepStoredResults);
  // Resolves one record; a formula that does not parse is reported (ReportInvalidFormula)
  // instead of ending the resolution. Other errors (areas, limits, protection) still end
  // it.
  void ResolveRecord(SpreadSheetFormulaAsTextInfo& item, SpreadSheetFormulaParser& parser);
  // To OnInvalidFormula, or kept for RaiseInvalidFormula when the first.
  void ReportInvalidFormula(String message);
  // Raises the first failure kept, once every record is resolved.
  void RaiseInvalidFormula();

 private:
  SpreadSheetFormulaAsTextInfo* Append(std::unique_ptr<SpreadSheetFormulaAsTextInfo> item);
  struct PlainFormula {
    SpreadSheetCell* Cell;
    const char16_t* Text;  // in its block's texts
    uint32_t Size;
    int32_t AnchorRow, AnchorColumn;  // the cell's place when appended
    SpreadSheetLikeFormulaKey Key;
  };
  // Plain formulas with their texts, freed together once resolved; none moves as the list
  // grows. Each part is larger than the allocator's small sizes, so that a block freed goes
  // back whole for the formulas and tokens made meanwhile (no more memory at the peak than
  // records freed one by one).
  struct PlainBlock {
    std::vector<PlainFormula> Formulas;
    std::unique_ptr<char16_t[]> Texts;
    size_t Used = 0, Room = 0;  // units of Texts
  };
  static constexpr size_t kPlainPerBlock = 8192;
  // The text room of a block: its formulas at this many units each.
  static constexpr size_t kPlainUnitsPerFormula = 24;
  // The cell's stored result, taken before its formula is resolved.
  struct CellResult {
    bool Has = false;
    core::Variant Value;
    SpreadSheetFormulaErrorCode Error = SpreadSheetFormulaErrorCode::ecNone;
  };
  // Resolves the plain formula as a record of it is resolved (it has a text and a cell).
  void ResolvePlain(const PlainFormula& plain, SpreadSheetFormulaParser& parser);
  CustomSpreadSheet* spreadSheet_;
  std::vector<std::unique_ptr<SpreadSheetFormulaAsTextInfo>> items_;
  std::vector<PlainBlock> plain_;
  std::optional<String> invalidFormula_;
};

}  // namespace qv::sheet
