// The image collection's empty walks and its refused insertion.
#include "wordprocessor/api/native_images.h"

#include "core/exception.h"
#include "wordprocessor/api/mirror_sequence.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_sub_document.h"

namespace qv::wp {

NativeDocumentImageCollection::NativeDocumentImageCollection(
    NativeSubDocument* document, std::shared_ptr<NativeDocumentRange> range)
    : document_(document), range_(std::move(range)) {}

NativeDocumentImageCollection::~NativeDocumentImageCollection() = default;

std::shared_ptr<IRichTextDocumentImage> NativeDocumentImageCollection::GetItem(
    int32_t index) const {
  MirrorIndexCheck(index, Count() - 1);
  return nullptr;
}

int32_t NativeDocumentImageCollection::Count() const {
  return 0;
}

std::shared_ptr<IRichTextReadOnlyDocumentImageCollection> NativeDocumentImageCollection::Get(
    std::shared_ptr<NativeDocumentRange> range) const {
  NativeSubDocument::CheckValid(document_);
  if (range) document_->CheckDocumentRange(*range);
  return std::make_shared<NativeDocumentImageCollection>(document_, std::move(range));
}

std::shared_ptr<IRichTextDocumentImage> NativeDocumentImageCollection::Append(
    const platform::graphics::Graphic* image) {
  NativeSubDocument::CheckValid(document_);
  return Insert(*document_->EndPosition(), image);
}

std::shared_ptr<IRichTextDocumentImage> NativeDocumentImageCollection::Insert(
    const NativeDocumentPosition& position, const platform::graphics::Graphic* image) {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentPosition(position);
  if (!image) return nullptr;
  throw core::NotImplementedException(u"Pictures cannot be inserted through this interface yet");
}

}  // namespace qv::wp
