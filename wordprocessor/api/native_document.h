// The document interface's main document: the sub-document of the main story, which also
// hands out the document's style collections and default formatting, is rebuilt when the
// document's content is replaced, and is what its document server holds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/base/document_container.h"

#include "wordprocessor/api/native_sub_document.h"

namespace qv::wp {

class IRichTextCharacterPropertiesBase;
class NativeAbstractNumberingListCollection;
class NativeNumberingListCollection;
class IRichTextParagraphPropertiesBase;
class NativeCharacterStyleCollection;
class NativeParagraphStyleCollection;
class NativeSectionCollection;
class NativeTableStyleCollection;
class IRichTextTablePropertiesBase;

class NativeDocument : public NativeSubDocument {
 public:
  NativeDocument(PieceTable* mainPieceTable, RichTextDocumentUnit unit);
  // In the server's measurement unit; the server is not owned.
  NativeDocument(PieceTable* mainPieceTable, InnerRichTextDocumentServer* server);
  ~NativeDocument() override;

  // The document as its server holds it (sharing ownership of `document`), and back.
  static std::shared_ptr<IRichTextDocument> AsRichTextDocument(
      const std::shared_ptr<NativeDocument>& document);
  static NativeDocument* FromRichTextDocument(const IRichTextDocument* document);

  // A sub-document over another story of the document (a header, a footer or a text box),
  // valid until the document is finalized or its content replaced.
  std::shared_ptr<NativeSubDocument> CreateSubDocument(PieceTable* pieceTable);
  // Finalize, DestroyObjects, CreateObjects and Initialize: valid again, with fresh
  // collections. The replacement of the document's content runs it.
  void Rebuild();
  void UnitsChanged() override;
  // One section object per model section, in order; a new collection after a rebuild.
  const std::shared_ptr<NativeSectionCollection>& Sections() const;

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

  // The numbering lists and abstract lists, made with the document and kept.
  const std::shared_ptr<NativeNumberingListCollection>& NumberingLists() const {
    return numberingLists_;
  }
  const std::shared_ptr<NativeAbstractNumberingListCollection>& AbstractNumberingLists() const {
    return abstractNumberingLists_;
  }
  // Both list collections forget the objects they made; for the document's detachment from
  // the model.
  void InvalidateNumberingLists();
  // The server's template document, which new lists are copied from; without a server, one
  // this document makes on first use the same way and keeps.
  wp::DocumentModel* DocumentModelTemplate();

 protected:
  void CreateObjects() override;
  void DestroyObjects() override;
  void InitializeCore() override;
  void FinalizeCore() override;
  void SubscribeEventsCore() override;
  void UnsubscribeEventsCore() override;

 private:
  // What the document server holds: it reaches the document's finalization and units.
  class ServerLink : public IRichTextDocument {
   public:
    explicit ServerLink(NativeDocument* owner) : owner_(owner) {}
    CustomDocumentModel* GetDocumentModel() const override;
    void UnitsChanged() override { owner_->UnitsChanged(); }
    void Finalize() override { owner_->Finalize(); }
    NativeDocument* Owner() const { return owner_; }

   private:
    NativeDocument* owner_;
  };

  NativeDocument(PieceTable* mainPieceTable, InnerRichTextDocumentServer* server,
                 RichTextDocumentUnit unit);

  ServerLink serverLink_{this};
  std::vector<std::weak_ptr<NativeSubDocument>> subDocuments_;
  uint64_t documentReplacedToken_ = 0;
  uint64_t sectionInsertedToken_ = 0;
  uint64_t sectionRemovedToken_ = 0;
  std::shared_ptr<NativeSectionCollection> sections_;
  std::shared_ptr<NativeCharacterStyleCollection> characterStyles_;
  std::shared_ptr<NativeParagraphStyleCollection> paragraphStyles_;
  std::shared_ptr<NativeTableStyleCollection> tableStyles_;
  std::shared_ptr<IRichTextTablePropertiesBase> defaultTableProperties_;
  std::shared_ptr<NativeNumberingListCollection> numberingLists_;
  std::shared_ptr<NativeAbstractNumberingListCollection> abstractNumberingLists_;
  std::unique_ptr<wp::DocumentModel> ownTemplateDocument_;
};

}  // namespace qv::wp
