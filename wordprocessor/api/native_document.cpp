// The main document's collections and defaults.
#include "wordprocessor/api/native_document.h"

#include "wordprocessor/api/native_properties.h"
#include "wordprocessor/api/styles.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

NativeDocument::NativeDocument(PieceTable* mainPieceTable, RichTextDocumentUnit unit)
    : NativeSubDocument(mainPieceTable, unit),
      characterStyles_(std::make_shared<NativeCharacterStyleCollection>(this)),
      paragraphStyles_(std::make_shared<NativeParagraphStyleCollection>(this)),
      tableStyles_(std::make_shared<NativeTableStyleCollection>(this)) {
  SetMainDocument(this);
  defaultTableProperties_ = NativeProperties::GetDefaultTableProperties(
      this, &GetDocumentModel()->GetDefaultTableProperties());
}

NativeDocument::~NativeDocument() = default;

std::shared_ptr<IRichTextCharacterPropertiesBase> NativeDocument::DefaultCharacterProperties() {
  return NativeProperties::GetDefaultCharacterProperties(
      &GetDocumentModel()->DefaultCharacterProperties());
}

std::shared_ptr<IRichTextParagraphPropertiesBase> NativeDocument::DefaultParagraphProperties() {
  return NativeProperties::GetDefaultParagraphProperties(
      this, &GetDocumentModel()->DefaultParagraphProperties());
}

}  // namespace qv::wp
