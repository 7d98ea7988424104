// Document variables and the answer of one model's variable requests from another model.
#include "wordprocessor/model/fields/document_variables.h"

#include <algorithm>

#include "core/exception.h"
#include "wordprocessor/model/base/document_container.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/units/events.h"

namespace qv::wp {

core::Variant DocumentVariableCollection::GetItem(const core::String& name) const {
  const auto found = values_.find(name);
  return found == values_.end() ? core::Variant() : found->second;
}

void DocumentVariableCollection::SetItem(const core::String& name, const core::Variant& value) {
  const auto found = values_.find(name);
  if (found == values_.end())
    throw core::InvalidOperationException(
        u"Error: document variable is either missing or deleted (from Variables collection)");
  found->second = value;
}

void DocumentVariableCollection::Add(const core::String& name, const core::Variant& value) {
  const auto [position, added] = values_.insert_or_assign(name, value);
  if (added) names_.push_back(name);
}

void DocumentVariableCollection::Clear() {
  values_.clear();
  names_.clear();
}

void DocumentVariableCollection::Remove(const core::String& name) {
  if (values_.erase(name) == 0) return;
  names_.erase(std::find(names_.begin(), names_.end(), name));
}

core::Variant DocumentVariableCollection::GetCalculatedValue(const core::String& name) {
  return GetVariableValue(name, ArgumentList());
}

core::Variant DocumentVariableCollection::GetVariableValue(const core::String& name,
                                                           const ArgumentList& arguments) {
  CalculateDocumentVariableEventArgs args(name, &arguments);
  if (documentModel_ && documentModel_->RaiseCalculateDocumentVariable(args)) {
    if (args.KeepLastParagraph())
      if (std::shared_ptr<IInternalRichTextDocumentServer> server =
              TryConvertInternalRichTextDocumentServer(args.Value()))
        if (auto* model = dynamic_cast<DocumentModel*>(server->GetDocumentModel()))
          model->MailMergeOptions().SetKeepLastParagraph(true);
    return args.Value();
  }
  return GetItem(name);
}

void AnswerDocumentVariableFrom(DocumentModel& source, DocumentModel* asking,
                                CalculateDocumentVariableEventArgs& args) {
  static const ArgumentList noArguments;
  core::Variant value = source.Variables().GetVariableValue(
      args.VariableName(), args.Arguments() ? *args.Arguments() : noArguments);
  if (std::shared_ptr<IInternalRichTextDocumentServer> server =
          TryConvertInternalRichTextDocumentServer(value))
    if (asking)
      if (auto* nested = dynamic_cast<DocumentModel*>(server->GetDocumentModel()))
        asking->MailMergeOptions().SetKeepLastParagraph(
            nested->MailMergeOptions().KeepLastParagraph());
  args.SetValue(std::move(value));
  args.SetHandled(true);
}

}  // namespace qv::wp
