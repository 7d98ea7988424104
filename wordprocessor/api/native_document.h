// The document interface's main document: the sub-document of the main story, which also
// hands out the document's style collections and default formatting, is rebuilt when the
// document's content is replaced, and is what its document server holds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/document_container.h"
#include "wordprocessor/model/units/utils_types.h"

#include "wordprocessor/api/native_sub_document.h"

namespace qv::core {
class Stream;
}

namespace qv::wp {

class DocumentVariableCollection;
class IRichTextControl;
class IRichTextMailMergeOptions;
class NativeSection;
class NativeSelectionCollection;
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

  // The story being edited: this document for the main story; for a header, a footer, a
  // text box or a note a new sub-document over it on every call.
  std::shared_ptr<NativeSubDocument> ActiveSubDocument();
  // The caret (the end of the selection) and the selection, as new objects of the story
  // being edited. Setting them checks the story first; the caret goes no further than the
  // story's last paragraph mark, and any multi-selection is dropped.
  std::unique_ptr<NativeDocumentPosition> CaretPosition();
  void SetCaretPosition(const NativeDocumentPosition& position);
  std::unique_ptr<NativeDocumentRange> Selection();
  void SetSelection(const NativeDocumentRange& range);
  // In one update: the start clamped to the selection's story and the end to just past it.
  void SetSelectionCore(int32_t start, int32_t end, bool forceUpdateTableSelection);
  // The multi-selection, made on the first read and kept until a rebuild.
  const std::shared_ptr<NativeSelectionCollection>& Selections();

  // A section break at the position: the section that ends at it. AppendSection breaks at
  // the end and answers the last section.
  std::shared_ptr<NativeSection> InsertSection(const NativeDocumentPosition& position);
  std::shared_ptr<NativeSection> AppendSection();
  // The section of a position of the main story, or the section that owns a header or
  // footer. Without a position: the section of the header or footer being edited, else the
  // caret's section in the main story, and none in a text box or a note.
  std::shared_ptr<NativeSection> GetSection(const NativeDocumentPosition* position = nullptr);

  // The whole document's content. The Doc format has no reader or writer: its accessors
  // raise "File format is not supported" and change nothing. Setting a content replaces the
  // document, which rebuilds this object's collections.
  std::vector<uint8_t> DocBytes();
  std::vector<uint8_t> OpenXmlBytes();
  core::String RtfText();
  core::String Text();
  void SetDocBytes(const std::vector<uint8_t>& value);
  void SetOpenXmlBytes(const std::vector<uint8_t>& value);
  void SetRtfText(const core::String& value);
  void SetText(const core::String& value);

  void CreateNewDocument();
  // With format Undefined the format comes from the file name's extension (plain text when
  // none fits). The source URI is the file name unless given. Import errors pass on.
  void LoadDocument(const core::String& fileName, RichTextDocumentFormat format);
  void LoadDocument(const core::String& fileName, RichTextDocumentFormat format,
                    const core::String& sourceUri);
  void LoadDocument(core::Stream& stream, RichTextDocumentFormat format);
  void LoadDocument(core::Stream& stream, RichTextDocumentFormat format,
                    const core::String& sourceUri);
  // In the format given (never one guessed from the name). A file is replaced only once the
  // whole export has succeeded, so a failed save keeps the previous file.
  void SaveDocument(const core::String& fileName, RichTextDocumentFormat format);
  void SaveDocument(core::Stream& stream, RichTextDocumentFormat format);

  // The clipboard and the active story need the control that owns the document's server;
  // without one these calls do nothing. Copy and Cut of a range work in any case, Cut as
  // one undo step that deletes the range (never the final mark) after copying it.
  void Copy();
  void Copy(const NativeDocumentRange& range);
  void Cut();
  void Cut(const NativeDocumentRange& range);
  void Paste();
  void Paste(RichTextDocumentFormat format);
  void ChangeActiveDocument(const NativeSubDocument& document);

  bool IsEmpty() const;
  bool IsDocumentProtected() const;
  // Protection with the password's hashes; Unprotect needs no password (the interface acts
  // with the owner's rights).
  void Protect(const core::String& password);
  void Unprotect();
  // The password the package writer encrypts with; empty for none.
  void SetEncryptionPassword(const core::String& password);
  bool HasEncryptionPassword() const;
  DocumentVariableCollection& DocumentVariables() const;

  // Forwarded to the server (nothing without one).
  std::shared_ptr<IRichTextMailMergeOptions> CreateMailMergeOptions();
  void MailMerge(const core::String& fileName, RichTextDocumentFormat format);
  void MailMerge(core::Stream& stream, RichTextDocumentFormat format);
  void MailMerge(const std::shared_ptr<IRichTextMailMergeOptions>& options,
                 const core::String& fileName, RichTextDocumentFormat format);
  void MailMerge(const std::shared_ptr<IRichTextMailMergeOptions>& options, core::Stream& stream,
                 RichTextDocumentFormat format);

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

  // This document as a sub-document, not owning it.
  std::shared_ptr<NativeSubDocument> Self();
  // The control that owns the server; null without one.
  IRichTextControl* OwningControl() const;
  // The story being edited, as a sub-document kept until the story changes, for the caret
  // and the selection to refer to.
  NativeSubDocument* HeldActiveSubDocument();
  void LoadDocumentCore(core::Stream& stream, RichTextDocumentFormat format,
                        const core::String& sourceUri);
  // Runs a replacement of the content with the section notifications held; when no rebuild
  // followed (the replacement failed before it), the section list is brought back in step.
  template <typename Action>
  void ReplaceContent(Action replace);
  void PopulateSections();

  ServerLink serverLink_{this};
  std::vector<std::weak_ptr<NativeSubDocument>> subDocuments_;
  uint64_t documentReplacedToken_ = 0;
  uint64_t sectionInsertedToken_ = 0;
  uint64_t sectionRemovedToken_ = 0;
  uint64_t documentClearedToken_ = 0;
  // Above zero while a whole-content setter runs: the section notifications are ignored.
  int32_t sectionEventsHeld_ = 0;
  // Counts the rebuilds, so a setter sees whether one followed.
  uint64_t rebuilds_ = 0;
  std::shared_ptr<NativeSubDocument> heldActiveSubDocument_;
  std::shared_ptr<NativeSelectionCollection> selections_;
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
