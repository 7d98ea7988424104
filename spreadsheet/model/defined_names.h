// The workbook's defined names (a caption for a reference or formula, for the workbook or
// one sheet, indexed by caption without regard to case) with their rules, renames that
// reach every formula, names made from header texts and the native record; and the
// external links formulas refer to.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"
#include "spreadsheet/formulas/sheet_data.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/workbook_infrastructure.h"
#include "spreadsheet/values/object_link.h"
#include "spreadsheet/values/spreadsheet_errors.h"

namespace qv::sheet {

class Reader;
class Writer;
class SpreadSheetDefinedName;
class SpreadSheetDefinedNames;
class SpreadSheetTableView;

// A caption that breaks the name rules or already exists in the scope.
class SpreadSheetDefinedNameError : public SpreadSheetError {
 public:
  using SpreadSheetError::SpreadSheetError;
};

// The header sides of a selection, a set of bits.
enum class SpreadSheetHeaderSide : uint8_t { bLeft = 1, bTop = 2, bRight = 4, bBottom = 8 };
using SpreadSheetHeaderSides = uint8_t;
inline constexpr bool HasSide(SpreadSheetHeaderSides set, SpreadSheetHeaderSide s) {
  return (set & static_cast<uint8_t>(s)) != 0;
}

// The parsed definition of a name: no cell, listed in the controller, with a cache of its
// value's text.
class SpreadSheetDefinedNameFormula final : public SpreadSheetFormula {
 public:
  explicit SpreadSheetDefinedNameFormula(SpreadSheetDefinedName* owner);
  SpreadSheetDefinedName* Owner() const { return owner_; }
  void ResetResult() override;
  void CalculateResult() override;
  core::String GetResultValueAsText() override;
  SpreadSheetCustomFormulaController* Controller() const override;
  LinkedObject* GetView() const override { return nullptr; }

 private:
  SpreadSheetDefinedName* owner_;
  core::Variant valueAsText_ = core::Variant::Null();
};

class SpreadSheetDefinedName final : public SpreadSheetObjectListItem, public LinkableObject {
 public:
  SpreadSheetDefinedName(SpreadSheetDefinedNames* owner, core::String caption,
                         SpreadSheetCustomView* scope = nullptr);
  ~SpreadSheetDefinedName() override;

  const core::String& Caption() const { return caption_; }
  // Checked as Add checks; formulas using the name follow.
  void SetCaption(core::StringView value);
  const core::String& Comment() const { return comment_; }
  // Line breaks become spaces; trimmed.
  void SetComment(core::StringView value);
  // The definition with its "=", "#REF!" when a reference of it is invalid, else empty.
  core::String Reference() const;
  // Parsed now; "The "%s" reference at position %d is invalid" when it does not parse.
  void SetReference(core::StringView value);
  // The sheet the name belongs to; null for the workbook.
  SpreadSheetCustomView* Scope() const { return scope_; }
  void SetScope(SpreadSheetCustomView* scope);
  SpreadSheetDefinedNameFormula* Formula() const { return formula_.get(); }
  core::String ValueAsText() const;
  // The caption, after "Sheet!" for a sheet's name; in apostrophes when it holds a space.
  core::String ToString() const;
  void EnumReferences(const SpreadSheetFormulaEnumReferenceTokensProc& proc) const;
  // Only reference, parenthesis and plain tokens.
  bool IsCellReference() const;
  // The last reference's area and sheet when the name is a valid cell reference.
  bool IsCellReference(Area& area, LinkedObject*& sheet) const;
  SpreadSheetDefinedNames& Names() const;
  CustomSpreadSheet* SpreadSheet() const;
  void SaveToStream(Writer& writer) const;

  // While the name's value is being computed (a name that uses itself).
  bool Evaluating() const { return evaluating_; }
  void SetEvaluating(bool v) { evaluating_ = v; }

 private:
  friend class SpreadSheetDefinedNames;
  // The formula, replaced (the old one freed).
  void SetFormula(std::unique_ptr<SpreadSheetDefinedNameFormula> formula);
  // Runs a change (the history's command comes with the undo commands) and reports it.
  void ChangeProtocol(const std::function<void()>& change);

  core::String caption_;
  core::String comment_;
  std::unique_ptr<SpreadSheetDefinedNameFormula> formula_;
  SpreadSheetCustomView* scope_;
  bool evaluating_ = false;
};

class SpreadSheetDefinedNames final : public SpreadSheetObjectList {
 public:
  using SpreadSheetObjectList::SpreadSheetObjectList;
  ~SpreadSheetDefinedNames() override;

  void BeginUpdate();
  void EndUpdate();
  // Checks the caption and its scope, then parses the reference.
  SpreadSheetDefinedName* Add(core::StringView caption, core::StringView reference = {},
                              SpreadSheetCustomView* scope = nullptr);
  // The name of that caption and scope gets the reference; made (unchecked) when missing.
  SpreadSheetDefinedName* AddOrSet(core::StringView caption, core::StringView reference,
                                   SpreadSheetCustomView* scope);
  SpreadSheetDefinedName* AddFromStream(Reader& reader);
  // Names from the header texts of an area on the chosen sides.
  void AddFromSelection(SpreadSheetTableView* sheet, const Area& area,
                        SpreadSheetHeaderSides headers);
  void AddFromSelection(SpreadSheetTableView* sheet, const std::vector<Area>& areas,
                        SpreadSheetHeaderSides headers);
  bool Contains(SpreadSheetCustomView* scope) const;
  bool Contains(core::StringView caption, SpreadSheetCustomView* scope) const;
  SpreadSheetDefinedName* GetItemByName(core::StringView caption,
                                        SpreadSheetCustomView* scope) const;
  // The workbook's name of the caption, else the first of any scope; -1 when none.
  int32_t IndexOf(core::StringView caption) const;
  int32_t IndexOf(core::StringView caption, SpreadSheetCustomView* scope) const;
  using SpreadSheetObjectList::IndexOf;
  SpreadSheetDefinedName* GetName(int32_t index) const {
    return static_cast<SpreadSheetDefinedName*>(SpreadSheetObjectList::GetItem(index));
  }
  SpreadSheetDefinedName* GetItem(int32_t index) const { return GetName(index); }
  void Remove(SpreadSheetObjectListItem* item) override;
  // Every name parsed again (after a load, once all sheets exist).
  void Reparse();
  // Every name of the sheet gets workbook scope.
  void ResetScope(SpreadSheetCustomView* sheet);
  // The name rules: a letter or "_" first, no break characters, no cell reference.
  bool IsValidName(core::StringView caption) const;
  // The workbook hears of every change of the list.
  void Changed() override;

 protected:
  void ClearCore() override;

 private:
  friend class SpreadSheetDefinedName;
  void CheckCaption(core::StringView caption, SpreadSheetCustomView* scope,
                    const SpreadSheetDefinedName* except) const;
  void IndexAdd(SpreadSheetDefinedName* name);
  void IndexRemove(SpreadSheetDefinedName* name);
  void DoChangeCaption(SpreadSheetDefinedName* name, core::StringView caption);
  void DoChangeScope(SpreadSheetDefinedName* name, SpreadSheetCustomView* scope);
  void AddFromHeaderCell(SpreadSheetTableView* sheet, int32_t row, int32_t column,
                         const Area& target);
  static core::String IndexKey(core::StringView caption);

  std::unordered_map<core::String, std::vector<SpreadSheetDefinedName*>> index_;
};

// The cells of one sheet of another workbook as they were when the file was saved (an
// external link's cache), read by formulas as they read a sheet. Values only: numbers,
// texts, Booleans and errors; nothing writes into it.
class SpreadSheetExternalSheetCache final : public LinkableObject, public ISpreadSheetViewData {
 public:
  explicit SpreadSheetExternalSheetCache(core::String name) : name_(std::move(name)) {}
  const core::String& Name() const { return name_; }
  // A number, text or Boolean value, or an error (a null value leaves no cell).
  void SetValue(int32_t row, int32_t column, const core::Variant& value);
  void SetError(int32_t row, int32_t column, SpreadSheetFormulaErrorCode error);
  size_t CellCount() const { return cells_.size(); }

  ISpreadSheetViewData* AsViewData() override { return this; }
  const ISpreadSheetCellData* GetCellData(int32_t row, int32_t column) override;
  void SetCellValue(int32_t, int32_t, SpreadSheetFormulaErrorCode, const core::Variant&) override {}
  int32_t GetNextColumnWithNonEmptyCell(int32_t row, int32_t column, bool forward) override;
  int32_t GetNextRowWithNonEmptyCell(int32_t row, int32_t column, bool forward) override;
  bool IsRowVisible(int32_t) override { return true; }
  void ForEachCell(
      const Area& area,
      const std::function<void(int32_t row, int32_t column, const ISpreadSheetCellData&)>& proc,
      bool forward) override;

 private:
  class Cell final : public ISpreadSheetCellData {
   public:
    Cell(SpreadSheetCellDataType type, SpreadSheetFormulaErrorCode error, core::Variant value)
        : type_(type), error_(error), value_(std::move(value)) {}
    bool IsEmpty() const override { return false; }
    SpreadSheetCellDataType DataType() const override { return type_; }
    SpreadSheetFormulaErrorCode ErrorCode() const override { return error_; }
    double AsDateTime() const override { return AsFloat(); }
    SpreadSheetCustomFormula* Formula() const override { return nullptr; }
    core::Variant Value() const override { return value_; }
    bool IsNumeric() const override { return type_ == SpreadSheetCellDataType::cdtFloat; }
    double AsFloat() const override;

   private:
    SpreadSheetCellDataType type_;
    SpreadSheetFormulaErrorCode error_;
    core::Variant value_;
  };
  core::String name_;
  std::map<std::pair<int32_t, int32_t>, Cell> cells_;  // by row, then column
};

class SpreadSheetExternalLink final : public SpreadSheetObjectListItem, public LinkableObject {
 public:
  SpreadSheetExternalLink(SpreadSheetObjectList* owner, core::String target)
      : SpreadSheetObjectListItem(owner), target_(std::move(target)) {}
  const core::String& Target() const { return target_; }
  const core::String& ActualTarget() const { return target_; }
  // The cached cells of one of the workbook's sheets, by its name (ignoring case); null
  // when the file cached none of it.
  SpreadSheetExternalSheetCache* CachedSheet(core::StringView name) const;
  SpreadSheetExternalSheetCache& AddCachedSheet(core::StringView name);
  // The cached sheets in the order they were added.
  const std::vector<std::unique_ptr<SpreadSheetExternalSheetCache>>& CachedSheets() const {
    return cachedSheets_;
  }

 private:
  core::String target_;
  std::vector<std::unique_ptr<SpreadSheetExternalSheetCache>> cachedSheets_;
};

class SpreadSheetExternalLinks final : public SpreadSheetObjectList {
 public:
  using SpreadSheetObjectList::SpreadSheetObjectList;
  SpreadSheetExternalLink* Add(core::String target);
  SpreadSheetExternalLink* GetItem(int32_t index) const {
    return static_cast<SpreadSheetExternalLink*>(SpreadSheetObjectList::GetItem(index));
  }
  // The first link of the target, ignoring case; null when none.
  SpreadSheetExternalLink* GetLinkByTarget(core::StringView target) const;
};

}  // namespace qv::sheet
