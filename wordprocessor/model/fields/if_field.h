// The IF field kind: compares two expressions and shows the part of its code that the
// outcome chooses (the true or the false text, with its formatting and nested fields).
#pragma once

#include <memory>

#include "wordprocessor/model/fields/calculated_field_base.h"
#include "wordprocessor/model/fields/instruction_collection.h"

namespace qv::wp {

class IfField : public CalculatedFieldBase {
 public:
  static std::unique_ptr<CalculatedFieldBase> CreateField();

  core::String GetFieldTypeName() const override { return u"IF"; }
  FieldMailMergeTypes GetMailMergeType() const override {
    return {FieldMailMergeType::NonMailMerge, FieldMailMergeType::MailMerge};
  }
  // The \* switches' options, else DoNotApplyFieldCodeFormatting.
  FieldResultOptions GetResultOptions() const override;
  void Initialize(PieceTable* pieceTable,
                  std::unique_ptr<InstructionCollection> instructions) override;
  // A result model with a copy of the chosen stretch of the code; empty when the outcome
  // has no stretch.
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                 MailMergeDataMode mailMergeDataMode,
                                                 Field& field) override;

  // Both expressions numbers (in the user's number format, as doubles): compared as
  // numbers; else as texts, ordinally, except that "=" and "<>" against a text holding "*"
  // or "?" test plain equality. An unknown operator is false.
  bool CalculateCondition() const;

  const core::String& Expression1() const { return expression1_; }
  const core::String& CmpOperator() const { return cmpOperator_; }
  const core::String& Expression2() const { return expression2_; }
  DocumentLogInterval TrueResult() const { return trueResult_; }
  DocumentLogInterval FalseResult() const { return falseResult_; }

 private:
  core::String expression1_;
  core::String cmpOperator_;
  core::String expression2_;
  DocumentLogInterval trueResult_;
  DocumentLogInterval falseResult_;
};

}  // namespace qv::wp
