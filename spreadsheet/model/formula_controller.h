// Cell formulas, the workbook-bound parser (sheets, defined names, external workbooks,
// default links), the workbook's formula controller with its reference updates and token
// visits, and the locale settings it gives formulas.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "spreadsheet/formulas/formula_parser.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/item_pool.h"
#include "spreadsheet/values/format_settings.h"

namespace qv::sheet {

class CustomSpreadSheet;
class SpreadSheetCell;
class SpreadSheetFormula;

class SpreadSheetControlFormatSettings final : public SpreadSheetFormatSettings {
 public:
  explicit SpreadSheetControlFormatSettings(CustomSpreadSheet* owner);
  // The user's locale (what the workbook shows follows it, the short date of a date cell
  // say), not the invariant one the file formats read and write with.
  uint32_t GetLocaleID() const override;
  // The user's number and date conventions and separators (a list separator equal to the
  // decimal one becomes ";" or ","), the array separator from them, the workbook's
  // reference style and date system.
  // References into other workbooks show their files (the file formats write their
  // links' numbers: their settings do not expand them).
  void UpdateSettings() override;

 private:
  CustomSpreadSheet* owner_;
};

// The formula a cell holds. Detached (no cell) when a parser or Clone made it; bound to
// one cell and listed in the controller once a cell takes it. Made from a pool as cells
// are: a large sheet's formulas take memory made ready beside the load, and lie in the
// order they were read for the calculation's walks over them.
class SpreadSheetFormula : public SpreadSheetCustomFormula, public PooledItem<SpreadSheetFormula> {
 public:
  explicit SpreadSheetFormula(SpreadSheetCell* cell);
  // A cell that still holds the formula becomes blank (no history, no report).
  ~SpreadSheetFormula() override;

  SpreadSheetCell* Cell() const { return cell_; }
  // Binds a detached formula: anchor, controller, source text from its tokens.
  void Bind(SpreadSheetCell* cell);
  // The tokens given hold no area, so the next Bind has no corners to order.
  void SetTokensWithoutAreas() { tokensWithoutAreas_ = true; }
  // The formula moved to another cell (exchanging cells).
  void Rebind(SpreadSheetCell* cell);
  // Resolves relative references against a cell without binding (parsing and cloning).
  void AttachForParsing(SpreadSheetCell* cell);
  // A detached copy with the same error: its tokens copied, or parsed again from the text
  // where a token is of a kind not copied.
  std::unique_ptr<SpreadSheetFormula> Clone() const;

  void ResetResult() override;
  bool IsLinkedToCell() const override { return cell_ != nullptr && bound_; }
  void UpdateAnchorAndBounds() override;
  SpreadSheetCustomFormulaController* Controller() const override;
  LinkedObject* GetView() const override;
  void DropByHolder() override;

 private:
  // The flags first: they take the room the base class leaves at its end.
  bool bound_ = false;
  bool tokensWithoutAreas_ = false;
  SpreadSheetCell* cell_;
};

// The parser of one workbook: its sheets by caption, its defined names, its external
// links and the default sheet link of formulas that belong to no cell.
class SpreadSheetFormulaParser : public SpreadSheetCustomFormulaParser {
 public:
  explicit SpreadSheetFormulaParser(CustomSpreadSheet* spreadSheet);
  ~SpreadSheetFormulaParser() override;
  using SpreadSheetCustomFormulaParser::ParseFormula;
  // A new formula for the cell; the cell takes it (even with a parse error) unless the
  // text is no formula text or parsing raised.
  bool ParseFormula(core::StringView text, SpreadSheetCell* cell);
  // The same for the many formulas of a file being read, while the workbook's sheets and
  // names stay as they are: a text that differs from a recent one only in where its
  // relative references point (the same formula down a column) takes a copy of that
  // one's tokens instead of being parsed again. `key`, where given and made in this
  // parser's form, is the text's key at the cell (a reader may make it on another thread
  // with SpreadSheetLikeFormulaKeys); otherwise the parser makes it.
  bool ParseFormulaReusing(core::StringView text, SpreadSheetCell* cell,
                           const SpreadSheetLikeFormulaKey* key = nullptr);
  CustomSpreadSheet* SpreadSheet() const { return spreadSheet_; }

 protected:
  bool TryGetSheetByName(const core::String& name, LinkedObject*& sheet) override;
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> GetDefaultLink() override;
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> CreateExternalLink(
      int32_t bookIndex, const core::String& sheetName) override;
  SpreadSheetFormulaToken* TryCreateDefinedNameToken(
      const core::String& name, std::unique_ptr<SpreadSheet3DReferenceCustomLink>& link) override;

 private:
  // A recent text's relative form at its sheet, and its tokens once the form came twice.
  struct ReusedParse {
    LinkedObject* View = nullptr;
    std::shared_ptr<const core::String> Key;
    SpreadSheetFormulaToken* Tokens = nullptr;
    SpreadSheetFormulaToken::CopyMeasure Measure;  // of Tokens
    bool Areas = true;                             // whether Tokens hold an area
    bool Copyable = true;
  };
  static constexpr size_t kReusedParseSlots = 64;
  // Whether a defined name reads as a cell reference (a file may bring one), which a
  // text's relative form cannot tell from the cell.
  bool HasReferenceLikeName() const;

  CustomSpreadSheet* spreadSheet_;
  std::vector<ReusedParse> reused_;
  int8_t reuseAllowed_ = -1;  // -1 until the names are looked at
  // The keys this parser makes, and each column's last key with its slot: the same key
  // object again (a column of like formulas) has the same slot.
  SpreadSheetLikeFormulaKeys keys_;
  struct KeySlot {
    std::shared_ptr<const core::String> Key;
    size_t Slot = 0;
  };
  static constexpr size_t kKeySlotColumns = 8;
  std::array<KeySlot, kKeySlotColumns> keySlots_;
};

class SpreadSheetFormulaController final : public SpreadSheetCustomFormulaController {
 public:
  explicit SpreadSheetFormulaController(CustomSpreadSheet* spreadSheet)
      : spreadSheet_(spreadSheet) {}
  std::unique_ptr<SpreadSheetAbstractFormulaParser> CreateParser() override;
  SpreadSheetFormatSettings& FormatSettings() override;
  bool IsWriting() const override;
  // The iteration limit from the workbook's options, then the calculation; the workbook
  // hears of new data when formulas exist.
  void Calculate() override;
  // The same for the changes since the last calculation.
  void CalculateChanges() override;
  CustomSpreadSheet* SpreadSheet() const { return spreadSheet_; }
  SpreadSheetFormula* GetItemAsCellFormula(int32_t index) {
    return dynamic_cast<SpreadSheetFormula*>(GetItem(index));
  }
  // Calculate inside a workbook batch when automatic calculation is on.
  void AutomaticCalculate();
  // One formula's references after cells were inserted, deleted or moved; true when the
  // formula changed. A deletion or move records the formula's old text for undo.
  bool UpdateReferences(SpreadSheetCustomFormula* formula, LinkedObject* sheet,
                        SpreadSheetFormulaUpdateReferencesMode mode, const core::Point& target,
                        const Area& area);
  // Every listed formula (the target is the new top-left of an insertion, -1 on the axis
  // of a deletion, the top-left of a move's target).
  bool UpdateReferences(LinkedObject* sheet, const Area& area,
                        SpreadSheetFormulaUpdateReferencesMode mode, const core::Point& target);
  // Walks every token of every listed formula (token, children, next sibling); a formula
  // for which the visitor answered true has its cell's display refreshed.
  void VisitTokens(const std::function<bool(SpreadSheetFormulaToken*)>& visitor);

 private:
  void NotifyCalculated();
  CustomSpreadSheet* spreadSheet_;
};

}  // namespace qv::sheet
