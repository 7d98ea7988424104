// Document variables: named values stored with a document and shown by DOCVARIABLE
// fields. A host may compute a variable's value when a field asks for it, through the
// model's CalculateDocumentVariable event; the stored value counts only when no handler
// answers.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"
#include "wordprocessor/model/fields/field_interfaces.h"

namespace qv::wp {

class CalculateDocumentVariableEventArgs;
class DocumentModel;

// The document variables as the document API sees them.
class IRichTextDocumentVariableCollection {
 public:
  virtual ~IRichTextDocumentVariableCollection() = default;
  virtual int32_t GetCount() const = 0;
  virtual core::Variant GetItem(const core::String& name) const = 0;
  virtual void SetItem(const core::String& name, const core::Variant& value) = 0;
  virtual void Add(const core::String& name, const core::Variant& value) = 0;
  virtual void Clear() = 0;
  virtual std::vector<core::String> GetVariableNames() const = 0;
  // The value a DOCVARIABLE field without further arguments shows.
  virtual core::Variant GetCalculatedValue(const core::String& name) = 0;
  virtual void Remove(const core::String& name) = 0;
};

// Owned by its model. Names are compared exactly (case matters); they are enumerated in
// the order they were first added.
class DocumentVariableCollection : public IRichTextDocumentVariableCollection {
 public:
  explicit DocumentVariableCollection(DocumentModel* documentModel)
      : documentModel_(documentModel) {}
  DocumentVariableCollection(const DocumentVariableCollection&) = delete;
  DocumentVariableCollection& operator=(const DocumentVariableCollection&) = delete;

  DocumentModel* GetDocumentModel() const { return documentModel_; }

  int32_t GetCount() const override { return static_cast<int32_t>(names_.size()); }
  // Empty when the name is not stored.
  core::Variant GetItem(const core::String& name) const override;
  // Replaces the value of a stored variable; core::InvalidOperationException for a name
  // that is not stored, and nothing changes.
  void SetItem(const core::String& name, const core::Variant& value) override;
  // Adds the variable or replaces the value of a stored one.
  void Add(const core::String& name, const core::Variant& value) override;
  void Clear() override;
  std::vector<core::String> GetVariableNames() const override { return names_; }
  core::Variant GetCalculatedValue(const core::String& name) override;
  // An absent name is ignored.
  void Remove(const core::String& name) override;

  // What a DOCVARIABLE field shows: the answer of the model's CalculateDocumentVariable
  // handler when one handles the request (a document it returns belongs to the caller and
  // takes the request's KeepLastParagraph), else the stored value, else empty. Exceptions of
  // the handler propagate.
  core::Variant GetVariableValue(const core::String& name, const ArgumentList& arguments);

 private:
  DocumentModel* documentModel_;
  std::vector<core::String> names_;
  std::unordered_map<core::String, core::Variant> values_;
};

// Answers a model's CalculateDocumentVariable request from the variables of `source` (its
// own handlers first, then its stored values) and marks it handled. When the answer is a
// document server, the asking model (the one whose event this answers; may be null) takes
// the KeepLastParagraph of the server's model into its mail-merge options.
void AnswerDocumentVariableFrom(DocumentModel& source, DocumentModel* asking,
                                CalculateDocumentVariableEventArgs& args);

}  // namespace qv::wp
