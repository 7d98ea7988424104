// The token tree of a parsed formula: the token base with its tree links and operations,
// constants, operators, array constants, parentheses, unresolved names, and the links by
// which a token names another sheet or workbook. Chains are in reverse Polish order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/variant.h"
#include "spreadsheet/formulas/sheet_data.h"
#include "spreadsheet/values/areas_and_vectors.h"
#include "spreadsheet/values/object_link.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class SpreadSheetCustomFormula;
class SpreadSheetCustomFormulaController;
class SpreadSheetFormatSettings;
class SpreadSheetFormulaResult;
class SpreadSheetFormulaToken;

using FormulaError = SpreadSheetFormulaErrorCode;

// Where an enumerated value came from.
struct SpreadSheetCellInfo {
  int32_t Column = 0;
  int32_t Row = 0;
  LinkedObject* Sheet = nullptr;
};

// The caller's data of an enumeration (the accumulators derive from it).
class SpreadSheetForEachData {
 public:
  virtual ~SpreadSheetForEachData() = default;
};

// Called for each value of an enumeration; false stops it. The callback may clear or set
// the error.
using SpreadSheetForEachCallBack =
    std::function<bool(core::Variant& value, bool canConvertStrToNumber, FormulaError& error,
                       SpreadSheetForEachData* data, const SpreadSheetCellInfo* info)>;

// Called for each area a formula refers to: the area, its sheet (null for the formula's
// own) and the token.
using SpreadSheetFormulaEnumReferenceTokensProc =
    std::function<void(const Area& area, LinkedObject* sheet, SpreadSheetFormulaToken* token)>;

// A stack of texts while a chain is written back.
using SpreadSheetFormulaTextStack = std::vector<core::String>;

// Base of every token. A token owns its children; siblings are linked both ways. The
// formula (owner) is not owned.
class SpreadSheetFormulaToken {
 public:
  SpreadSheetFormulaToken() = default;
  virtual ~SpreadSheetFormulaToken();
  // Copies CopyChain placed in one block give it back with the last of them; other tokens
  // are freed one by one.
  void operator delete(SpreadSheetFormulaToken* token, std::destroying_delete_t) noexcept;
  // The usual pair, for a constructor that throws. Out of line, so that an optimiser that
  // sees the global allocation does not take the destroying delete for a mismatch.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory) noexcept;
  SpreadSheetFormulaToken(const SpreadSheetFormulaToken&) = delete;
  SpreadSheetFormulaToken& operator=(const SpreadSheetFormulaToken&) = delete;

  // ---- Tree ------------------------------------------------------------------------
  SpreadSheetFormulaToken* FirstChild() const { return childFirst_; }
  SpreadSheetFormulaToken* LastChild() const { return childLast_; }
  SpreadSheetFormulaToken* Next() const { return next_; }
  SpreadSheetFormulaToken* Prev() const { return prev_; }
  SpreadSheetFormulaToken* Parent() const { return parent_; }
  SpreadSheetFormulaToken* Child(int32_t index) const;
  int32_t ChildCount() const;
  // The length of the whole sibling chain this token is on.
  int32_t SiblingCount() const;
  SpreadSheetFormulaToken* FirstSibling() const;
  SpreadSheetFormulaToken* LastSibling() const;
  bool HasChildren() const { return childFirst_ != nullptr; }

  SpreadSheetCustomFormula* Owner() const { return owner_; }
  // Sets the owner of this token, its following siblings and all their children.
  void SetOwner(SpreadSheetCustomFormula* owner);
  const SpreadSheetFormatSettings& FormatSettings() const;
  SpreadSheetCustomFormulaController* Controller() const;
  int32_t Priority() const { return GetPriority(); }
  LinkedObject* View() const { return GetView(); }

  uint16_t SourceStart() const { return sourceStart_; }
  uint16_t SourceFinish() const { return sourceFinish_; }
  void SetSourceRange(int32_t start, int32_t finish);

  bool IsDirty() const { return isDirty_; }
  void SetDirty(bool dirty) { isDirty_ = dirty; }
  void ClearDimensionCache() { isDimensionCalculated_ = false; }

  // Links `token` after `prev` (see the tree operations in the cpp); returns `token`.
  static SpreadSheetFormulaToken* Add(SpreadSheetFormulaToken* prev,
                                      SpreadSheetFormulaToken* token);
  // Appends `token` and its following siblings as the last children of `parent`.
  static void AddChild(SpreadSheetFormulaToken* parent, SpreadSheetFormulaToken* token);
  // Links `token` after the last sibling of `prev`'s chain; returns the chain's head.
  static SpreadSheetFormulaToken* Append(SpreadSheetFormulaToken* prev,
                                         SpreadSheetFormulaToken* token);
  // Frees the whole chain from `tokens` on and clears the variable (a shared chain: lets go
  // of one share).
  static void DestroyTokens(SpreadSheetFormulaToken*& tokens);
  // Unlinks from siblings and parent; returns the token.
  static SpreadSheetFormulaToken* ExtractFromList(SpreadSheetFormulaToken* token);
  // The deepest token of the chain whose source range holds the position.
  static SpreadSheetFormulaToken* FindToken(int32_t position, SpreadSheetFormulaToken* chain);
  // Unlinks and frees `token`, moving `head` off it.
  static void Remove(SpreadSheetFormulaToken*& head, SpreadSheetFormulaToken* token);
  // `dest` takes `source`'s place; `source` is freed and becomes `dest`.
  static void Replace(SpreadSheetFormulaToken*& head, SpreadSheetFormulaToken*& source,
                      SpreadSheetFormulaToken* dest);
  static void Replace(SpreadSheetFormulaToken*& source, SpreadSheetFormulaToken* dest);

  // The cached dimension; a dimension of 0 rows gives #VALUE!.
  SpreadSheetFormulaTokenDimension GetDimension(FormulaError& error);
  // The value at a position with single rows and columns repeated; #N/A past a longer
  // dimension.
  static void GetValueFromArray(SpreadSheetFormulaToken* token, int32_t row, int32_t column,
                                core::Variant& value, FormulaError& error);

  // ---- Virtual operations -----------------------------------------------------------
  virtual void BuildText(SpreadSheetFormulaTextStack& stack);
  virtual void Calculate(SpreadSheetFormulaResult& result);
  virtual void CalculateDimension(SpreadSheetFormulaTokenDimension& dimension, FormulaError& error);
  virtual bool CanCacheValue() { return !IsEnumeration(); }
  virtual void ClearCachedResults();
  virtual std::unique_ptr<SpreadSheetVector> ExtractColumn(int32_t index, FormulaError& error);
  virtual std::unique_ptr<SpreadSheetVector> ExtractRow(int32_t index, FormulaError& error);
  virtual std::unique_ptr<SpreadSheetVector> ExtractSingleValueVector(FormulaError& error);
  virtual bool ForEachValue(const SpreadSheetForEachCallBack& callback,
                            SpreadSheetForEachData* data, FormulaError& error);
  virtual int32_t GetPriority() const { return -1; }
  virtual LinkedObject* GetView() const;
  virtual bool IsDimensionDynamic() const { return false; }
  virtual void OffsetReferences(int32_t rowDelta, int32_t columnDelta);
  // Orders an area's corners for its formula's anchor (see the area token); other tokens
  // have no corners. Virtual so that a walk over every token of a formula needs no cast.
  virtual void OrderForAnchor() {}
  // Whether OrderForAnchor may change this token (true of every token that overrides it).
  virtual bool OrdersForAnchor() const { return false; }
  virtual bool SupportsIsect() const { return false; }
  virtual void UpdateReferences(LinkedObject* sheet, const Area& area, bool& modified,
                                SpreadSheetFormulaUpdateReferencesMode mode,
                                const core::Point& target);
  virtual bool CanConvertStrToNumber() const { return true; }
  virtual void EnumReferences(const SpreadSheetFormulaEnumReferenceTokensProc& proc,
                              bool followDefinedNames);
  virtual bool IsEnumeration() const { return false; }
  // An array constant ({1,2;3,4}): operators then work item by item.
  virtual bool IsArrayConstant() const { return false; }
  // False for what this engine cannot calculate itself (a function it only knows by
  // name, a name nobody defined); the children are asked apart.
  virtual bool IsCalculable() { return true; }
  virtual void GetCellValue(LinkedObject* sheet, int32_t row, int32_t column, core::Variant& value,
                            FormulaError& error);
  virtual void GetValueAsArrayItem(int32_t row, int32_t column, core::Variant& value,
                                   FormulaError& error);
  virtual void GetValue(core::Variant& value, FormulaError& error);
  virtual bool GetValueAsText(core::String& text);
  virtual void GetValueRelatedWithCell(const core::Point& cell, core::Variant& value,
                                       FormulaError& error);

  // GetCellValue, with text that a formula produced read as a value where it reads as
  // one (a text cell keeps its text).
  void GetCellValueAsOrdinal(LinkedObject* sheet, int32_t row, int32_t column, core::Variant& value,
                             FormulaError& error);
  // The same with the sheet's data and the controller already at hand (a loop over an
  // area's cells).
  void GetCellValueAsOrdinal(LinkedObject* sheet, ISpreadSheetViewData* viewData,
                             SpreadSheetCustomFormulaController* controller, int32_t row,
                             int32_t column, core::Variant& value, FormulaError& error);
  // The same with the cell at (row, column) found by a walk (null when there is none).
  void GetCellValueAsOrdinal(LinkedObject* sheet, ISpreadSheetViewData* viewData,
                             SpreadSheetCustomFormulaController* controller,
                             const ISpreadSheetCellData* cell, int32_t row, int32_t column,
                             core::Variant& value, FormulaError& error);

  // The text of a chain: each token adds to the stack, then the entries are joined.
  static core::String ChainText(SpreadSheetFormulaToken* first);

  // A copy of the chain from `first` on with all its children and source ranges, without
  // an owner; null when a token of it is of a kind CopyToken does not copy. Relative
  // references are offsets from the owner's anchor, so the copy means the same at any
  // formula it is given to.
  // The copies of a chain are made in one block of memory sized for them all, so that a
  // formula given a copy costs one allocation rather than one per token.
  static SpreadSheetFormulaToken* CopyChain(const SpreadSheetFormulaToken* first);
  // The room a chain's copy takes, for a chain that is copied many times as it stands:
  // Tokens is 0 when CopyChain gives no copy of it.
  struct CopyMeasure {
    std::size_t Bytes = 0;
    std::size_t Tokens = 0;
  };
  static CopyMeasure MeasureChain(const SpreadSheetFormulaToken* first);
  // CopyChain of a chain measured by MeasureChain and not changed since.
  static SpreadSheetFormulaToken* CopyChain(const SpreadSheetFormulaToken* first,
                                            const CopyMeasure& measure);

  // A chain like formulas hold together instead of a copy each: a copy of `first` (measured
  // by MeasureChain) in one block, with one share for its maker; null for a chain that
  // copies into no block (a lone token) or holds a token ordered for its anchor (an area).
  // Its tokens have no owner and never change: a formula calculates plain arithmetic on it
  // as its own, and makes its own copy before anything else reads or changes a token.
  static SpreadSheetFormulaToken* ShareChain(const SpreadSheetFormulaToken* first,
                                             const CopyMeasure& measure);
  // Whether this token heads a chain ShareChain made.
  bool IsShared() const { return isShared_; }
  // One more holder of a shared chain.
  static void AddShare(const SpreadSheetFormulaToken* shared);
  // Drops one share of a shared chain and clears the variable; the last frees the chain.
  static void ReleaseShare(SpreadSheetFormulaToken*& shared);

  // Where CopyChain makes the copies of one chain: one after another in its block, or each
  // on the heap when it has none. A token freed gives its share back; the last frees it.
  class CopyBlock {
   public:
    explicit CopyBlock(std::size_t bytes, std::size_t tokens);
    ~CopyBlock();
    CopyBlock(const CopyBlock&) = delete;
    CopyBlock& operator=(const CopyBlock&) = delete;

    template <class T, class... Args>
    T* Make(Args&&... args) {
      static_assert(alignof(T) <= kAlignment);
      if (!memory_ || used_ + Rounded(sizeof(T)) > size_) return new T(std::forward<Args>(args)...);
      T* copy = ::new (memory_ + used_) T(std::forward<Args>(args)...);
      Placed(copy, sizeof(T));
      return copy;
    }
    // The size a token of `bytes` takes in a block.
    static constexpr std::size_t Rounded(std::size_t bytes) {
      return (bytes + kAlignment - 1) / kAlignment * kAlignment;
    }

   private:
    friend class SpreadSheetFormulaToken;
    static constexpr std::size_t kAlignment = 8;
    void Placed(SpreadSheetFormulaToken* copy, std::size_t bytes);

    char* memory_ = nullptr;
    std::size_t used_ = 0;
    std::size_t size_ = 0;
  };
  // This token alone (no links, no children, no caches) made in `block`. Only called for
  // a token whose CopySize is not 0.
  virtual SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const;
  // The size of this token's copy, or 0 for a kind not copied: each copying class answers
  // for itself only, never for a class derived from it (see ExactCopySize).
  virtual std::size_t CopySize() const;

 protected:
  // sizeof(T) when the token is exactly a T, else 0.
  template <class T>
  static std::size_t ExactCopySize(const SpreadSheetFormulaToken* token) {
    return typeid(*token) == typeid(T) ? sizeof(T) : 0;
  }

 private:
  friend class SpreadSheetFormulaTokenTreeAccess;

  // Adds the block sizes of the chain's copies and their count; false when a token of it
  // is not copied.
  static bool MeasureCopy(const SpreadSheetFormulaToken* first, std::size_t& bytes,
                          std::size_t& count);
  static SpreadSheetFormulaToken* CopyChainInto(const SpreadSheetFormulaToken* first,
                                                CopyBlock& block);

  SpreadSheetFormulaToken* childFirst_ = nullptr;
  SpreadSheetFormulaToken* childLast_ = nullptr;
  SpreadSheetFormulaToken* next_ = nullptr;
  SpreadSheetFormulaToken* prev_ = nullptr;
  SpreadSheetFormulaToken* parent_ = nullptr;
  SpreadSheetCustomFormula* owner_ = nullptr;
  SpreadSheetFormulaTokenDimension dimension_;
  uint16_t sourceStart_ = 0;
  uint16_t sourceFinish_ = 0;
  // In CopyBlock units from the start of the block holding the token; 0 for a token of
  // its own allocation.
  uint16_t blockOffset_ = 0;
  bool isDestroyingByParent_ : 1 = false;
  bool isDimensionCalculated_ : 1 = false;
  bool isDirty_ : 1 = false;
  bool isShared_ : 1 = false;
};

// An omitted argument (the middle one of IF(A1,,2)).
class SpreadSheetFormulaNullToken : public SpreadSheetFormulaToken {
  SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const override;
  std::size_t CopySize() const override;

 public:
  void BuildText(SpreadSheetFormulaTextStack& stack) override;
  void Calculate(SpreadSheetFormulaResult& result) override;
  void GetValue(core::Variant& value, FormulaError& error) override;
};

// A string constant, written in double quotes.
class SpreadSheetFormulaStringValueToken : public SpreadSheetFormulaToken {
 public:
  explicit SpreadSheetFormulaStringValueToken(core::String value) : value_(std::move(value)) {}
  SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const override;
  std::size_t CopySize() const override;
  const core::String& Text() const { return value_; }
  void BuildText(SpreadSheetFormulaTextStack& stack) override;
  void GetValue(core::Variant& value, FormulaError& error) override;

 protected:
  core::String value_;
};

// A text written as it stands, without quotes.
class SpreadSheetFormulaTextValueToken : public SpreadSheetFormulaStringValueToken {
 public:
  using SpreadSheetFormulaStringValueToken::SpreadSheetFormulaStringValueToken;
  SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const override;
  std::size_t CopySize() const override;
  void BuildText(SpreadSheetFormulaTextStack& stack) override;
};

// The base of defined-name tokens (completed by the workbook-bound parser).
class SpreadSheetFormulaCustomDefinedNameToken : public SpreadSheetFormulaStringValueToken {
 public:
  using SpreadSheetFormulaStringValueToken::SpreadSheetFormulaStringValueToken;
  bool CanCacheValue() override { return false; }
  bool SupportsIsect() const override { return true; }
  bool CanConvertStrToNumber() const override { return false; }
};

// Any value computed during evaluation.
class SpreadSheetFormulaVariantToken : public SpreadSheetFormulaToken {
 public:
  explicit SpreadSheetFormulaVariantToken(core::Variant value) : value_(std::move(value)) {}
  const core::Variant& Value() const { return value_; }
  void SetValue(core::Variant value) { value_ = std::move(value); }
  // The value, moved out (the token is then given another or freed).
  core::Variant TakeValue() { return std::move(value_); }
  void GetValue(core::Variant& value, FormulaError& error) override;
  // An empty or null value becomes the integer 0.
  void ConvertNullValueToZero();

 private:
  core::Variant value_;
};

class SpreadSheetFormulaBooleanValueToken : public SpreadSheetFormulaToken {
 public:
  explicit SpreadSheetFormulaBooleanValueToken(bool value) : value_(value) {}
  SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const override;
  std::size_t CopySize() const override;
  void BuildText(SpreadSheetFormulaTextStack& stack) override;
  void GetValue(core::Variant& value, FormulaError& error) override;

 private:
  bool value_;
};

// A number constant that can absorb a unary sign before it.
class SpreadSheetFormulaNumericValueToken : public SpreadSheetFormulaToken {
 public:
  // True when the sign changed the value.
  virtual bool SetSign(int sign) = 0;
  bool CombineWithUnaryOperation(SpreadSheetFormulaOperation operation);
};

class SpreadSheetFormulaIntegerValueToken : public SpreadSheetFormulaNumericValueToken {
 public:
  explicit SpreadSheetFormulaIntegerValueToken(int32_t value) : value_(value) {}
  SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const override;
  std::size_t CopySize() const override;
  int32_t Value() const { return value_; }
  void BuildText(SpreadSheetFormulaTextStack& stack) override;
  void GetValue(core::Variant& value, FormulaError& error) override;
  bool SetSign(int sign) override;

 private:
  int32_t value_;
};

class SpreadSheetFormulaFloatValueToken : public SpreadSheetFormulaNumericValueToken {
 public:
  explicit SpreadSheetFormulaFloatValueToken(double value) : value_(value) {}
  SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const override;
  std::size_t CopySize() const override;
  double Value() const { return value_; }
  void BuildText(SpreadSheetFormulaTextStack& stack) override;
  void GetValue(core::Variant& value, FormulaError& error) override;
  bool SetSign(int sign) override;

 protected:
  double value_;
};

// Currency, scaled by 10000.
class SpreadSheetFormulaCurrencyValueToken : public SpreadSheetFormulaNumericValueToken {
 public:
  explicit SpreadSheetFormulaCurrencyValueToken(int64_t value) : value_(value) {}
  SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const override;
  std::size_t CopySize() const override;
  void BuildText(SpreadSheetFormulaTextStack& stack) override;
  void GetValue(core::Variant& value, FormulaError& error) override;
  bool SetSign(int sign) override;

 private:
  int64_t value_;
};

// A date-time serial.
class SpreadSheetFormulaDateTimeValueToken : public SpreadSheetFormulaFloatValueToken {
 public:
  using SpreadSheetFormulaFloatValueToken::SpreadSheetFormulaFloatValueToken;
  SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const override;
  std::size_t CopySize() const override;
  void BuildText(SpreadSheetFormulaTextStack& stack) override;
  void Calculate(SpreadSheetFormulaResult& result) override;
  void GetValue(core::Variant& value, FormulaError& error) override;
};

// An operator; how it computes is in formula_operators.cpp.
class SpreadSheetFormulaOperationToken : public SpreadSheetFormulaToken {
 public:
  explicit SpreadSheetFormulaOperationToken(SpreadSheetFormulaOperation operation)
      : operation_(operation) {}
  SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const override;
  std::size_t CopySize() const override;
  SpreadSheetFormulaOperation Operation() const { return operation_; }
  void SetOperation(SpreadSheetFormulaOperation operation) { operation_ = operation; }
  void BuildText(SpreadSheetFormulaTextStack& stack) override;
  void Calculate(SpreadSheetFormulaResult& result) override;
  int32_t GetPriority() const override;
  // Turns "+" and "-" into their unary forms where no operand precedes them; false for a
  // percent with nothing before it.
  bool CheckNeighbors();
  // Calculates a flat chain of plain operands (cell references, numbers) and binary
  // arithmetic onto `result`, leaving what the tokens' own calculation would: one value.
  // False, with `result` untouched, for any other chain or an operand that is no plain
  // number, or when an operation fails; the chain is then calculated token by token.
  static bool CalculatePlainArithmetic(SpreadSheetFormulaToken* first,
                                       SpreadSheetFormulaResult& result);
  // The same chain's value alone, calculated for `formula` (the tokens' owner when null):
  // a chain shared with like formulas has none.
  static bool ComputePlainArithmetic(SpreadSheetFormulaToken* first, core::Variant& value,
                                     SpreadSheetCustomFormula* formula = nullptr);

 private:
  void CalculateReferences(SpreadSheetFormulaResult& result);
  // The union: a list of the operands' areas, each kept apart.
  void CalculateUnion(SpreadSheetFormulaResult& result);
  void CalculateValues(SpreadSheetFormulaResult& result);

  SpreadSheetFormulaOperation operation_;
};

// An error constant: evaluating it sets its error.
class SpreadSheetFormulaErrorValueToken : public SpreadSheetFormulaToken {
 public:
  explicit SpreadSheetFormulaErrorValueToken(FormulaError code) : errorCode_(code) {}
  SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const override;
  std::size_t CopySize() const override;
  FormulaError ErrorCode() const { return errorCode_; }
  void BuildText(SpreadSheetFormulaTextStack& stack) override;
  void Calculate(SpreadSheetFormulaResult& result) override;
  void GetValue(core::Variant& value, FormulaError& error) override;

 private:
  FormulaError errorCode_;
};

// A token whose children are a list of items (array elements, arguments, a union).
class SpreadSheetListToken : public SpreadSheetFormulaToken {
  SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const override;
  std::size_t CopySize() const override;

 public:
  void BuildText(SpreadSheetFormulaTextStack& stack) override;
  // A list of its own ("(A1,B2)", a name's areas) is the union of its items' references:
  // a reference list, or #VALUE! when an item is no reference.
  void Calculate(SpreadSheetFormulaResult& result) override;
  bool IsEnumeration() const override { return true; }
  virtual void BuildListText(core::String& text);
};

// The separator between two rows of an array constant.
class SpreadSheetFormulaArrayRowSeparator : public SpreadSheetFormulaToken {};

// An array constant: element containers in row-major order with row separators between
// rows. Also the result of element-by-element evaluation.
class SpreadSheetFormulaArrayToken : public SpreadSheetListToken {
 public:
  void BuildText(SpreadSheetFormulaTextStack& stack) override;
  bool IsArrayConstant() const override { return true; }
  void Calculate(SpreadSheetFormulaResult& result) override {
    SpreadSheetFormulaToken::Calculate(result);
  }
  void CalculateDimension(SpreadSheetFormulaTokenDimension& dimension,
                          FormulaError& error) override;
  std::unique_ptr<SpreadSheetVector> ExtractColumn(int32_t index, FormulaError& error) override;
  std::unique_ptr<SpreadSheetVector> ExtractRow(int32_t index, FormulaError& error) override;
  bool ForEachValue(const SpreadSheetForEachCallBack& callback, SpreadSheetForEachData* data,
                    FormulaError& error) override;
  bool CanConvertStrToNumber() const override { return false; }
  void GetValueAsArrayItem(int32_t row, int32_t column, core::Variant& value,
                           FormulaError& error) override;
  void GetValue(core::Variant& value, FormulaError& error) override;

  // A new array token with one column (row) of this one.
  std::unique_ptr<SpreadSheetFormulaArrayToken> ExtractColumnAsArray(int32_t index,
                                                                     FormulaError& error);
  std::unique_ptr<SpreadSheetFormulaArrayToken> ExtractRowAsArray(int32_t index,
                                                                  FormulaError& error);
  // The elements as a two-dimensional array value.
  bool GetArray(FormulaError& error, core::Variant& value);

  // Building: appends an element (a new container holding `element`), or a row separator.
  void AddElement(SpreadSheetFormulaToken* element);
  void AddRowSeparator();

 private:
  std::unique_ptr<SpreadSheetVector> ExtractVector(int32_t index, bool column, FormulaError& error);
  void EnsureIndex();

  std::vector<SpreadSheetFormulaToken*> index_;  // element containers, null for a gap
  SpreadSheetFormulaTokenDimension size_;
};

// A parenthesised sub-expression: its children are the inner chain.
class SpreadSheetFormulaParenthesesToken : public SpreadSheetFormulaToken {
  SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const override;
  std::size_t CopySize() const override;

 public:
  void BuildText(SpreadSheetFormulaTextStack& stack) override;
  void Calculate(SpreadSheetFormulaResult& result) override;
};

// ---- Links ---------------------------------------------------------------------------

// The sheet, name scope or workbook a token names. The object is reached through its
// shared link, so a deleted target leaves the invalid-object marker behind.
class SpreadSheet3DReferenceCustomLink {
 public:
  explicit SpreadSheet3DReferenceCustomLink(LinkedObject* data);
  virtual ~SpreadSheet3DReferenceCustomLink() = default;
  SpreadSheet3DReferenceCustomLink(const SpreadSheet3DReferenceCustomLink&) = delete;
  SpreadSheet3DReferenceCustomLink& operator=(const SpreadSheet3DReferenceCustomLink&) = delete;

  virtual std::unique_ptr<SpreadSheet3DReferenceCustomLink> Clone() const = 0;
  virtual core::String ToString() const = 0;

  // The linked object, or null.
  LinkedObject* Data() const { return link_ ? link_->GetObject() : nullptr; }
  // Data, or null for the invalid-object marker.
  LinkedObject* ActualData() const;
  // What a reference through the link reads its cells from: the linked sheet (a link into
  // another workbook gives that sheet's cached cells); null when there is none.
  virtual LinkedObject* ViewData() const { return ActualData(); }
  // Whether references through the link can be calculated here: not those into another
  // workbook of which the file cached no cells, whose formulas keep the results stored
  // with them.
  virtual bool IsCalculable() const { return true; }
  // Null clears the link; an object without a link raises SpreadSheetError.
  void SetData(LinkedObject* data);
  SpreadSheetFormulaToken* Owner() const { return owner_; }
  void SetOwner(SpreadSheetFormulaToken* owner) { owner_ = owner; }

 protected:
  SpreadSheet3DReferenceCustomLink() = default;
  std::shared_ptr<ISpreadSheetObjectLink> link_;
  SpreadSheetFormulaToken* owner_ = nullptr;
};

// A sheet in another workbook: the link names the external link, `Name` the sheet.
class SpreadSheet3DReferenceCustomExternalLink : public SpreadSheet3DReferenceCustomLink {
 public:
  SpreadSheet3DReferenceCustomExternalLink(LinkedObject* data, core::String name)
      : SpreadSheet3DReferenceCustomLink(data), name_(std::move(name)) {}
  const core::String& Name() const { return name_; }

 protected:
  core::String name_;
};

// A sheet of this workbook; its text is the sheet prefix ("Sheet2!").
class SpreadSheet3DReferenceLink : public SpreadSheet3DReferenceCustomLink {
 public:
  using SpreadSheet3DReferenceCustomLink::SpreadSheet3DReferenceCustomLink;
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> Clone() const override;
  core::String ToString() const override;
};

// A sheet link the parser supplied by default rather than one written in the text.
class SpreadSheet3DReferenceAutoLink : public SpreadSheet3DReferenceLink {
 public:
  using SpreadSheet3DReferenceLink::SpreadSheet3DReferenceLink;
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> Clone() const override;
};

// A name or function the parser could not resolve; evaluates to #NAME?.
class SpreadSheetFormulaUnknownToken : public SpreadSheetListToken {
 public:
  SpreadSheetFormulaUnknownToken(core::String name,
                                 std::unique_ptr<SpreadSheet3DReferenceCustomLink> link);
  ~SpreadSheetFormulaUnknownToken() override;
  const core::String& Name() const { return name_; }
  SpreadSheet3DReferenceCustomLink* Link() const { return link_.get(); }
  void BuildText(SpreadSheetFormulaTextStack& stack) override;
  void Calculate(SpreadSheetFormulaResult& result) override;
  bool IsEnumeration() const override { return false; }
  bool IsCalculable() override { return false; }

 protected:
  core::String LinkPrefix() const;

  std::unique_ptr<SpreadSheet3DReferenceCustomLink> link_;
  core::String name_;
};

class SpreadSheetFormulaUnknownFunctionToken : public SpreadSheetFormulaUnknownToken {
 public:
  using SpreadSheetFormulaUnknownToken::SpreadSheetFormulaUnknownToken;
  void BuildText(SpreadSheetFormulaTextStack& stack) override;
};

class SpreadSheetFormulaUnknownNameToken : public SpreadSheetFormulaUnknownToken {
 public:
  using SpreadSheetFormulaUnknownToken::SpreadSheetFormulaUnknownToken;
};

// A plain container token (an argument, an array element).
std::unique_ptr<SpreadSheetFormulaToken> MakeContainerToken(SpreadSheetFormulaToken* chain);

// The number text of formulas and concatenations: integers as digits, other numbers
// with up to 15 significant digits and the settings' decimal separator.
core::String FormulaNumberText(double value, char16_t decimalSeparator);
// A value as text the way operators and functions turn values into text: Booleans as
// TRUE and FALSE, numbers as FormulaNumberText, empty and null as the empty text.
core::String FormulaValueToText(const core::Variant& value, char16_t decimalSeparator);

}  // namespace qv::sheet
