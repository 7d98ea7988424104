// The fields of a story in the document interface: one object per model field, made when it
// is first asked for and kept in step with the story's field insertions and removals; the
// detached lists a range query answers; creation of fields from text and their update.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/api/api_lists.h"
#include "wordprocessor/api/mirror_sequence.h"

namespace qv::wp {

class Field;
class NativeDocumentPosition;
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
  // A new object over the field this one is nested in; none at the top level and for a
  // field that is gone.
  virtual std::shared_ptr<IRichTextField> Parent() const = 0;
  // A change of either flag is one undo step; the value the field has already records
  // nothing.
  virtual void SetLocked(bool value) = 0;
  virtual void SetShowCodes(bool value) = 0;
  // The field and the fields nested in it, in one model update.
  virtual void Update() = 0;
};

class IRichTextReadOnlyFieldCollection : public virtual IReadOnlyList<IRichTextField> {
 public:
  // New objects over the story's fields that lie wholly between the runs of the range's
  // ends, in field order.
  virtual std::shared_ptr<IRichTextReadOnlyFieldCollection> Get(
      const NativeDocumentRange& range) const = 0;
};

class IRichTextFieldCollection : public virtual IRichTextReadOnlyFieldCollection {
 public:
  // The range's text becomes the code of a new field with an empty result, shown as code;
  // the answer is the collection's object for it.
  virtual std::shared_ptr<IRichTextField> CreateField(const NativeDocumentRange& codeRange) = 0;
  // The code is inserted as text (line breaks ending paragraphs) and becomes a field, in one
  // undo step.
  virtual std::shared_ptr<IRichTextField> CreateField(const NativeDocumentPosition& start,
                                                      const core::String& code) = 0;
  // Every field of the story, in one model update; none, nothing changes.
  virtual void Update() = 0;
};

// Over a model field it does not own; once the field is gone every call but Parent raises
// "Error: using field paragraph". An object of the mirror is marked invalid by it; any other
// object over the same field (from Get or Parent) shares the mirror object's validity, so it
// never reads a field the model has freed.
class NativeField : public IRichTextField {
 public:
  NativeField(NativeSubDocument* document, Field* field) : document_(document), field_(field) {}
  NativeField(NativeSubDocument* document, Field* field, std::shared_ptr<NativeField> mirrored)
      : document_(document), field_(field), mirrored_(std::move(mirrored)) {}

  std::shared_ptr<NativeDocumentRange> CodeRange() const override;
  bool Locked() const override;
  std::shared_ptr<NativeDocumentRange> Range() const override;
  std::shared_ptr<NativeDocumentRange> ResultRange() const override;
  bool ShowCodes() const override;
  std::shared_ptr<IRichTextField> Parent() const override;
  void SetLocked(bool value) override;
  void SetShowCodes(bool value) override;
  void Update() override;

  Field* ModelField() const { return field_; }
  bool IsValid() const { return isValid_ && (!mirrored_ || mirrored_->IsValid()); }
  void SetIsValid(bool value) { isValid_ = value; }

 private:
  Field& Inner() const;
  // From the start of one run to the start of another.
  std::shared_ptr<NativeDocumentRange> RunRange(int32_t firstRun, int32_t endRun) const;

  NativeSubDocument* document_;
  Field* field_;
  std::shared_ptr<NativeField> mirrored_;
  bool isValid_ = true;
};

// The sub-document's mirror of its story's fields (slot i is model field i), or a detached
// read-only list of new field objects that a range query answers.
class NativeFieldCollection : public IRichTextFieldCollection {
 public:
  explicit NativeFieldCollection(NativeSubDocument* document);

  std::shared_ptr<IRichTextField> GetItem(int32_t index) const override;
  int32_t Count() const override;
  std::shared_ptr<IRichTextReadOnlyFieldCollection> Get(
      const NativeDocumentRange& range) const override;
  // A detached list offers no creation: "An internal error occurred".
  std::shared_ptr<IRichTextField> CreateField(const NativeDocumentRange& codeRange) override;
  std::shared_ptr<IRichTextField> CreateField(const NativeDocumentPosition& start,
                                              const core::String& code) override;
  void Update() override;
  // Appends to a detached list; the same as CreateField for the other two.
  void Add(std::shared_ptr<IRichTextField> value);
  std::shared_ptr<IRichTextField> Add(const NativeDocumentRange& codeRange) {
    return CreateField(codeRange);
  }
  std::shared_ptr<IRichTextField> Add(const NativeDocumentPosition& start,
                                      const core::String& code) {
    return CreateField(start, code);
  }
  bool IsDetached() const { return detached_; }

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
  struct DetachedTag {};
  NativeFieldCollection(NativeSubDocument* document, DetachedTag);
  void CheckMirror() const;

  NativeSubDocument* document_;
  ApiObjectMirror<NativeField> mirror_;
  bool detached_ = false;
  std::vector<std::shared_ptr<IRichTextField>> items_;
};

}  // namespace qv::wp
