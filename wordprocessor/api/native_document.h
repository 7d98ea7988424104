// The document interface's main document: the sub-document of the main story, which also
// hands out the document's style collections and default formatting.
#pragma once

#include <memory>

#include "wordprocessor/api/native_sub_document.h"

namespace qv::wp {

class IRichTextCharacterPropertiesBase;
class IRichTextParagraphPropertiesBase;
class NativeCharacterStyleCollection;
class NativeParagraphStyleCollection;
class NativeTableStyleCollection;
class IRichTextTablePropertiesBase;

class NativeDocument : public NativeSubDocument {
 public:
  NativeDocument(PieceTable* mainPieceTable, RichTextDocumentUnit unit);
  ~NativeDocument() override;

  // The same collection objects every time.
  const std::shared_ptr<NativeCharacterStyleCollection>& CharacterStyles() const {
    return characterStyles_;
  }
  const std::shared_ptr<NativeParagraphStyleCollection>& ParagraphStyles() const {
    return paragraphStyles_;
  }
  const std::shared_ptr<NativeTableStyleCollection>& TableStyles() const { return tableStyles_; }
  // The document's defaults, which cannot be reset.
  std::shared_ptr<IRichTextCharacterPropertiesBase> DefaultCharacterProperties();
  std::shared_ptr<IRichTextParagraphPropertiesBase> DefaultParagraphProperties();
  // Made once and kept.
  const std::shared_ptr<IRichTextTablePropertiesBase>& DefaultTableProperties() const {
    return defaultTableProperties_;
  }

 private:
  std::shared_ptr<NativeCharacterStyleCollection> characterStyles_;
  std::shared_ptr<NativeParagraphStyleCollection> paragraphStyles_;
  std::shared_ptr<NativeTableStyleCollection> tableStyles_;
  std::shared_ptr<IRichTextTablePropertiesBase> defaultTableProperties_;
};

}  // namespace qv::wp
