// The IF field kind.
#include "wordprocessor/model/fields/if_field.h"

#include <utility>

#include "platform/text/locale_format.h"
#include "wordprocessor/model/editing/document_model_copy_command.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace {

// Negative, zero or positive as `a` is below, equal to or above `b`.
template <typename T>
int CompareIfOperands(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Looks only at the sign of the difference, so it serves numbers and texts alike. An empty
// operator, as from a code with one argument, matches no case and gives false.
bool ApplyIfOperator(core::StringView op, int difference) {
  if (op == u"=") return difference == 0;
  if (op == u"<>") return difference != 0;
  if (op == u">=") return difference >= 0;
  if (op == u">") return difference > 0;
  if (op == u"<") return difference < 0;
  if (op == u"<=") return difference <= 0;
  return false;
}

}  // namespace

std::unique_ptr<CalculatedFieldBase> IfField::CreateField() {
  return std::make_unique<IfField>();
}

FieldResultOptions IfField::GetResultOptions() const {
  // Options from the base class win whenever there are any; the IF default is not merged into
  // them.
  const FieldResultOptions options = CalculatedFieldBase::GetResultOptions();
  if (!options.Empty()) return options;
  return {FieldResultOption::DoNotApplyFieldCodeFormatting};
}

void IfField::Initialize(PieceTable* pieceTable,
                         std::unique_ptr<InstructionCollection> instructions) {
  // The instructions are moved away here, so the arguments below are read back through Switches()
  // and this call has to come first.
  CalculatedFieldBase::Initialize(pieceTable, std::move(instructions));
  // Arguments go by position: left operand, operator, right operand, true part, false part. A
  // missing one reads as an empty string or as the null interval, so a short code does not fail
  // here.
  expression1_ = Switches()->GetArgumentAsString(0);
  cmpOperator_ = Switches()->GetArgumentAsString(1);
  expression2_ = Switches()->GetArgumentAsString(2);
  // The two results are kept as log positions, not as text, so that GetCalculatedValueCore can
  // copy the document content itself. They hold only as long as the code keeps its place.
  trueResult_ = Switches()->GetArgumentAsDocumentInterval(3);
  falseResult_ = Switches()->GetArgumentAsDocumentInterval(4);
}

bool IfField::CalculateCondition() const {
  // Doubles, not single floats: 16777217 and 16777216 are different numbers. A text beyond
  // the double range is no number and compares as text.
  double first = 0;
  double second = 0;
  // Both sides must parse, or neither counts as a number. "10" against "9" is greater as numbers,
  // but "10" against "9a" is compared as text, where "1" comes before "9", and so is less.
  if (platform::text::TryStrToFloatLocale(expression1_, first) &&
      platform::text::TryStrToFloatLocale(expression2_, second))
    return ApplyIfOperator(cmpOperator_, CompareIfOperands(first, second));
  if ((cmpOperator_ == u"=" || cmpOperator_ == u"<>") &&
      expression2_.find_first_of(u"*?") != core::String::npos)
    return (expression1_ == expression2_) == (cmpOperator_ == u"=");
  return ApplyIfOperator(cmpOperator_, CompareIfOperands(expression1_, expression2_));
}

CalculatedFieldValuePtr IfField::GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                        MailMergeDataMode /*mailMergeDataMode*/,
                                                        Field& /*field*/) {
  DocumentModel* model = sourcePieceTable->DocumentModel();
  std::unique_ptr<DocumentModel> result = model->GetFieldResultModel();
  const DocumentLogInterval chosen = CalculateCondition() ? trueResult_ : falseResult_;
  // The null interval of a missing argument starts at -1 and is skipped, which leaves the result
  // model without copied content. A present but empty part, such as (12, 0), is valid and still
  // goes through the copy.
  if (chosen.IsValid()) {
    DocumentModelCopyOptions options(chosen.Start, chosen.Length);
    options.SetCopyDocumentVariables(true);
    // The command only borrows the result model, so it has to run before the model is moved into
    // the field value.
    model->CreateDocumentModelCopyCommand(sourcePieceTable, result.get(), options)->Execute();
  }
  return CalculatedFieldValuePtr(new CalculatedFieldValue(std::move(result)));
}

}  // namespace qv::wp
