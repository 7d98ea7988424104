// The formula token of a defined name (resolved by caption at every use, in the scope its
// link names or its formula's sheet, then the workbook) and the link of a reference into
// another workbook.
#pragma once

#include <memory>

#include "spreadsheet/formulas/formula_tokens.h"

namespace qv::sheet {

class SpreadSheetDefinedName;
class SpreadSheetDefinedNames;
class SpreadSheetFormulaResult;

class SpreadSheetFormulaDefinedNameToken final : public SpreadSheetFormulaCustomDefinedNameToken {
 public:
  SpreadSheetFormulaDefinedNameToken(core::String name, SpreadSheetDefinedNames* names,
                                     std::unique_ptr<SpreadSheet3DReferenceCustomLink> link);
  ~SpreadSheetFormulaDefinedNameToken() override;

  // The name the token refers to now, or null.
  SpreadSheetDefinedName* ResolveDefinedName() const;
  SpreadSheet3DReferenceCustomLink* Link() const { return link_.get(); }
  // A rename of the name of that scope; true when this token followed it.
  bool UpdateValue(core::StringView oldName, core::StringView newName, LinkedObject* scope);
  // The name moved from one scope to another (null: the workbook).
  bool UpdateScope(core::StringView name, LinkedObject* oldScope, LinkedObject* newScope);

  void BuildText(SpreadSheetFormulaTextStack& stack) override;
  void Calculate(SpreadSheetFormulaResult& result) override;
  void CalculateDimension(SpreadSheetFormulaTokenDimension& dimension,
                          FormulaError& error) override;
  std::unique_ptr<SpreadSheetVector> ExtractColumn(int32_t index, FormulaError& error) override;
  std::unique_ptr<SpreadSheetVector> ExtractRow(int32_t index, FormulaError& error) override;
  void EnumReferences(const SpreadSheetFormulaEnumReferenceTokensProc& proc,
                      bool followDefinedNames) override;
  void GetValue(core::Variant& value, FormulaError& error) override;
  // A name defined by a formula this engine can calculate.
  bool IsCalculable() override;

 private:
  // The name's value on a stack of its own.
  std::unique_ptr<SpreadSheetFormulaResult> Evaluate();
  SpreadSheetDefinedNames* names_;
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> link_;
};

// A sheet of another workbook: the linked object is the workbook's external link (or the
// invalid object), the name the sheet inside it.
class SpreadSheet3DExternalReferenceLink final : public SpreadSheet3DReferenceCustomExternalLink {
 public:
  SpreadSheet3DExternalReferenceLink(LinkedObject* link, core::String sheetName,
                                     SpreadSheetDefinedNames* names);
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> Clone() const override;
  core::String ToString() const override;
  // The sheet's cells as the file cached them, when it did.
  LinkedObject* ViewData() const override;
  // Only with a cache that holds cells of the sheet.
  bool IsCalculable() const override;

 private:
  SpreadSheetDefinedNames* names_;  // the workbook's lists are reached through it
};

}  // namespace qv::sheet
