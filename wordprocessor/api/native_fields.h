// The fields of a story in the document interface: one object per model field, made when it
// is first asked for and kept in step with the story's field insertions and removals.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/api/api_lists.h"
#include "wordprocessor/api/mirror_sequence.h"

namespace qv::wp {

class Field;
class NativeDocumentRange;
class NativeSubDocument;

class IRichTextField {
 public:
  virtual ~IRichTextField() = default;
  // The code without its marks.
  virtual std::shared_ptr<NativeDocumentRange> CodeRange() const = 0;
  virtual bool Locked() const = 0;
  // The whole field, its marks included.
  virtual std::shared_ptr<NativeDocumentRange> Range() const = 0;
  // The result without its end mark.
  virtual std::shared_ptr<NativeDocumentRange> ResultRange() const = 0;
  virtual bool ShowCodes() const = 0;
};

class IRichTextReadOnlyFieldCollection : public virtual IReadOnlyList<IRichTextField> {};

class IRichTextFieldCollection : public virtual IRichTextReadOnlyFieldCollection {};

// Over a model field it does not own; once the field is gone every call raises "Error: using
// field paragraph".
class NativeField : public IRichTextField {
 public:
  NativeField(NativeSubDocument* document, Field* field) : document_(document), field_(field) {}

  std::shared_ptr<NativeDocumentRange> CodeRange() const override;
  bool Locked() const override;
  std::shared_ptr<NativeDocumentRange> Range() const override;
  std::shared_ptr<NativeDocumentRange> ResultRange() const override;
  bool ShowCodes() const override;

  Field* ModelField() const { return field_; }
  bool IsValid() const { return isValid_; }
  void SetIsValid(bool value) { isValid_ = value; }

 private:
  const Field& Inner() const;
  // From the start of one run to the start of another.
  std::shared_ptr<NativeDocumentRange> RunRange(int32_t firstRun, int32_t endRun) const;

  NativeSubDocument* document_;
  Field* field_;
  bool isValid_ = true;
};

// The sub-document's mirror of its story's fields: slot i is model field i.
class NativeFieldCollection : public IRichTextFieldCollection {
 public:
  explicit NativeFieldCollection(NativeSubDocument* document);

  std::shared_ptr<IRichTextField> GetItem(int32_t index) const override;
  int32_t Count() const override;

  // The mirror's bookkeeping: one empty slot per model field, a slot for a field inserted
  // at an index, the slot of a removed field taken out (its object, if made, marked
  // invalid), and every object marked invalid when the mirror is emptied.
  void Populate();
  void FieldInserted(int32_t index);
  void FieldRemoved(int32_t index);
  void InvalidateAndClear();
  // The object of model field `index`, made when missing.
  const std::shared_ptr<NativeField>& Item(int32_t index) const { return mirror_.Get(index); }
  // Objects made since the last Populate.
  int32_t MadeCount() const { return mirror_.MadeCount(); }

 private:
  NativeSubDocument* document_;
  ApiObjectMirror<NativeField> mirror_;
};

}  // namespace qv::wp
