// The registry of spreadsheet functions: each entry tells the parser that a name is a
// function, the evaluator which procedure computes it and how to prepare its arguments,
// the binary formats its BIFF number and "_xlfn." prefix, and the interface its
// category and signature. Names that are only recognised have no procedure.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"

namespace qv::sheet {

class SpreadSheetFormatSettings;
class SpreadSheetFormulaResult;
class SpreadSheetFormulaToken;

enum class SpreadSheetFunctionParamKind : uint8_t {
  fpkValue,
  fpkArray,
  fpkUnlimited,
  fpkNonRequiredValue,
  fpkNonRequiredArray,
  fpkNonRequiredUnlimited,
};
using SpreadSheetFunctionParamKindInfo = std::vector<SpreadSheetFunctionParamKind>;

enum class SpreadSheetFunctionResultKind : uint8_t {
  frkValue,
  frkArray,
  frkNonArrayValue,
  frkParamValue
};

enum class SpreadSheetFunctionType : uint8_t {
  ftCommon,
  ftCompatibility,
  ftDateTime,
  ftMath,
  ftFinancial,
  ftInformation,
  ftLookupAndReference,
  ftLogical,
  ftStatistical,
  ftText,
  ftCube,
  ftDatabase,
  ftEngineering,
};

// A function procedure: reads its arguments from the first argument's container through
// the stack's extractors and pushes one value or sets an error.
using SpreadSheetFunction =
    std::function<void(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params)>;
using SpreadSheetFunctionParamInfo = void (*)(int32_t& paramCount,
                                              SpreadSheetFunctionParamKindInfo& paramKind);

inline constexpr uint16_t kNoBiffFunctionToken = 255;

struct SpreadSheetFunctionInfo {
  bool AvailableInContainerControls = true;
  core::String DescriptionPtr;  // resource name of the description
  core::String NamePtr;         // resource name of the name; empty for unknown names
  core::String Name;            // in capitals
  int32_t PrefixID = 0;         // 1: "_xlfn."
  SpreadSheetFunction Proc;
  SpreadSheetFunctionParamInfo ParamInfo = nullptr;
  SpreadSheetFunctionResultKind ResultKind = SpreadSheetFunctionResultKind::frkValue;
  uint16_t Token = kNoBiffFunctionToken;
  SpreadSheetFunctionType TypeID = SpreadSheetFunctionType::ftCommon;

  bool IsValid() const { return static_cast<bool>(Proc); }
  core::String GetPrefix() const;
  // The signature: SUM(value1, ...), IF(value1, [value2], [value3]).
  core::String ToString() const;
  // The name from its resource, through the settings' function-name lookup when given.
  void UpdateInfo(const SpreadSheetFormatSettings* settings);
};

// The category text of a type.
core::String SpreadSheetFunctionTypeText(SpreadSheetFunctionType type);

// One per process, created on first use; entries keep their addresses until removed.
class SpreadSheetFunctionsRepository {
 public:
  static SpreadSheetFunctionsRepository& Instance();

  // Replaces the fields of the entry of that name, or appends a new entry.
  SpreadSheetFunctionInfo* Add(core::StringView nameResource, SpreadSheetFunction proc,
                               SpreadSheetFunctionParamInfo paramInfo,
                               SpreadSheetFunctionResultKind resultKind, uint16_t token,
                               SpreadSheetFunctionType type,
                               core::StringView descriptionResource = {}, int32_t prefixId = 0,
                               bool availableInContainerControls = true);
  // An entry with only a name (the binary reader's unknown external names).
  SpreadSheetFunctionInfo* AddUnknown(core::StringView name, SpreadSheetFunctionType type);
  // Without regard to case; leading "_xlfn." prefixes are stripped.
  SpreadSheetFunctionInfo* GetInfoByName(core::StringView name);
  // The first entry with this BIFF number in the list's current order.
  SpreadSheetFunctionInfo* GetInfoByID(int32_t id) const;
  void Remove(core::StringView nameResource);
  // Renames every entry through the settings and sorts.
  void TranslationChanged(const SpreadSheetFormatSettings* settings);
  bool HasFunctions(SpreadSheetFunctionType type) const;
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  SpreadSheetFunctionInfo* Item(int32_t index) const { return items_[index].get(); }

 private:
  SpreadSheetFunctionsRepository();
  void Sort();

  std::vector<std::unique_ptr<SpreadSheetFunctionInfo>> items_;
  bool sorted_ = false;
};

}  // namespace qv::sheet
