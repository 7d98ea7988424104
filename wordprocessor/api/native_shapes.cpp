// The shape collection's empty walks and its refused insertions.
#include "wordprocessor/api/native_shapes.h"

#include "core/exception.h"
#include "wordprocessor/api/mirror_sequence.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_sub_document.h"

namespace qv::wp {

namespace {

[[noreturn]] void RaiseNoShapeObjects() {
  throw core::NotImplementedException(u"Shapes cannot be inserted through this interface yet");
}

}  // namespace

NativeShapeCollection::NativeShapeCollection(NativeSubDocument* document,
                                             std::shared_ptr<NativeDocumentRange> range)
    : document_(document), range_(std::move(range)) {}

NativeShapeCollection::~NativeShapeCollection() = default;

std::shared_ptr<IRichTextShape> NativeShapeCollection::GetItem(int32_t index) const {
  MirrorIndexCheck(index, Count() - 1);
  return nullptr;
}

std::shared_ptr<IRichTextShape> NativeShapeCollection::GetItem(const core::String&) const {
  return nullptr;
}

int32_t NativeShapeCollection::Count() const {
  return 0;
}

std::shared_ptr<IRichTextReadOnlyShapeCollection> NativeShapeCollection::Get(
    std::shared_ptr<NativeDocumentRange> range) const {
  NativeSubDocument::CheckValid(document_);
  if (range) document_->CheckDocumentRange(*range);
  return std::make_shared<NativeShapeCollection>(document_, std::move(range));
}

std::shared_ptr<IRichTextShape> NativeShapeCollection::InsertTextBox(
    const NativeDocumentPosition& position) {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentPosition(position);
  RaiseNoShapeObjects();
}

std::shared_ptr<IRichTextShape> NativeShapeCollection::InsertPicture(
    const NativeDocumentPosition& position, const platform::graphics::Graphic* image) {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentPosition(position);
  if (!image) return nullptr;
  RaiseNoShapeObjects();
}

}  // namespace qv::wp
