// What the document interface inserts into a story: plain text, one line of text, RTF text,
// a document read from a stream, or a range of another story. An inserter knows what to
// insert; the sub-document knows where, and turns the move of the caller's position into the
// range it hands back. In append mode the content becomes a paragraph of its own after the
// story's last one.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"

namespace qv::core {
class Stream;
}

namespace qv::wp {

class DocumentModel;
class NativeDocumentRange;
class PieceTable;
class PieceTablePasteRtfTextCommand;
enum class RichTextDocumentFormat : uint8_t;
enum class RichTextInsertOptions : uint8_t;

class DocumentContentInserter {
 public:
  // With `resetMerging` the inserted text never joins the run before it.
  explicit DocumentContentInserter(bool resetMerging = false) : resetMerging_(resetMerging) {}
  virtual ~DocumentContentInserter() = default;
  DocumentContentInserter(const DocumentContentInserter&) = delete;
  DocumentContentInserter& operator=(const DocumentContentInserter&) = delete;

  bool Append() const { return append_; }
  void SetAppend(bool value) { append_ = value; }
  // After an insertion in append mode: how far after the given position the content begins.
  // 1 when the content ended with a paragraph mark (the empty final paragraph joined it), 0
  // when the content joined the paragraph that was last before.
  int32_t AppendOffset() const { return appendOffset_; }

  // False, touching nothing, when there is nothing to insert. Otherwise inside one model
  // update (closed also when the insertion raises): in append mode a paragraph mark goes
  // before the story's final mark, the content into the new empty last paragraph, the final
  // paragraph takes the formatting of the one before it, and the mark that ends the
  // paragraph before the last one goes, joining the content to its neighbour. When the
  // content fails to go in, the added paragraph mark goes again.
  bool InsertContent(PieceTable* pieceTable, int32_t logPosition);

 protected:
  virtual bool CanInsertContent() const = 0;
  // Whether content was inserted.
  virtual bool InsertContentCore(PieceTable* pieceTable, int32_t logPosition) = 0;
  // The story's last run takes the character formatting and style of the run before it,
  // its last paragraph the paragraph formatting and style of the paragraph before it.
  static void CopyFormatting(PieceTable* pieceTable);

 private:
  bool append_ = false;
  bool resetMerging_;
  int32_t appendOffset_ = 0;
};

// CR, LF and CR LF each end a paragraph; later lines take the first line's formatting.
class DocumentTextContentInserter : public DocumentContentInserter {
 public:
  DocumentTextContentInserter(core::String text, bool resetMerging = false)
      : DocumentContentInserter(resetMerging), text_(std::move(text)) {}

 protected:
  bool CanInsertContent() const override { return !text_.empty(); }
  bool InsertContentCore(PieceTable* pieceTable, int32_t logPosition) override;

 private:
  core::String text_;
};

// The text as given, breaks included, as the model's text insertion takes it.
class DocumentSingleLineTextContentInserter : public DocumentContentInserter {
 public:
  explicit DocumentSingleLineTextContentInserter(core::String text) : text_(std::move(text)) {}

 protected:
  bool CanInsertContent() const override { return !text_.empty(); }
  bool InsertContentCore(PieceTable* pieceTable, int32_t logPosition) override;

 private:
  core::String text_;
};

// Text in a document format, pasted through the format's paste command, which reads it into
// an intermediate model and inserts that model at the position.
class FormattedDocumentContentInserter : public DocumentContentInserter {
 public:
  FormattedDocumentContentInserter(core::String text, RichTextInsertOptions insertOptions)
      : text_(std::move(text)), insertOptions_(insertOptions) {}

 protected:
  bool CanInsertContent() const override { return !text_.empty(); }
  bool InsertContentCore(PieceTable* pieceTable, int32_t logPosition) override;
  virtual std::unique_ptr<PieceTablePasteRtfTextCommand> CreatePasteCommand(
      PieceTable* pieceTable, RichTextInsertOptions insertOptions) = 0;

 private:
  core::String text_;
  RichTextInsertOptions insertOptions_;
};

class DocumentRtfTextContentInserter : public FormattedDocumentContentInserter {
 public:
  using FormattedDocumentContentInserter::FormattedDocumentContentInserter;

 protected:
  std::unique_ptr<PieceTablePasteRtfTextCommand> CreatePasteCommand(
      PieceTable* pieceTable, RichTextInsertOptions insertOptions) override;
};

// Inserts the main story of a source model made for the insertion (freed afterwards).
class DocumentModelContentInserter : public DocumentContentInserter {
 public:
  explicit DocumentModelContentInserter(RichTextInsertOptions insertOptions)
      : insertOptions_(insertOptions) {}
  RichTextInsertOptions InsertOptions() const { return insertOptions_; }

 protected:
  bool CanInsertContent() const override { return true; }
  // False when no source model comes of the content.
  bool InsertContentCore(PieceTable* pieceTable, int32_t logPosition) override;
  // Whether the source's final paragraph mark is inserted too.
  virtual bool ShouldCopyLastParagraph() const = 0;
  // Null for no content.
  virtual std::unique_ptr<DocumentModel> CreateSourceModel(DocumentModel* target) = 0;

 private:
  RichTextInsertOptions insertOptions_;
};

// A document in a stream, read by the target model's importer of the format into a new
// intermediate model; the target's before-import handlers see the import.
class DocumentStreamContentInserter : public DocumentModelContentInserter {
 public:
  // The stream is not owned and must outlive the insertion.
  DocumentStreamContentInserter(core::Stream& stream, RichTextDocumentFormat format,
                                core::String sourceUri, RichTextInsertOptions insertOptions)
      : DocumentModelContentInserter(insertOptions),
        stream_(stream),
        format_(format),
        sourceUri_(std::move(sourceUri)) {}

 protected:
  bool ShouldCopyLastParagraph() const override { return true; }
  // The target's importer errors pass on; "An internal error occurred" when the target has
  // no import service. The services lent to the new model are taken back also on failure.
  std::unique_ptr<DocumentModel> CreateSourceModel(DocumentModel* target) override;

 private:
  core::Stream& stream_;
  RichTextDocumentFormat format_;
  core::String sourceUri_;
};

// A range of a story (of this or another document), copied into a new model as the copy
// to the clipboard does: numbering only of wholly selected paragraphs.
class DocumentRangeContentInserter : public DocumentModelContentInserter {
 public:
  DocumentRangeContentInserter(const NativeDocumentRange& sourceRange,
                               RichTextInsertOptions insertOptions)
      : DocumentModelContentInserter(insertOptions), sourceRange_(sourceRange) {}

 protected:
  bool ShouldCopyLastParagraph() const override { return false; }
  // Null for a range that selects nothing.
  std::unique_ptr<DocumentModel> CreateSourceModel(DocumentModel* target) override;

 private:
  const NativeDocumentRange& sourceRange_;
};

// While an intermediate model imports, passes its before-import event on to the target.
class DocumentStreamContentInserterEventRouter {
 public:
  explicit DocumentStreamContentInserterEventRouter(DocumentModel* documentModel)
      : documentModel_(documentModel) {}
  void SubscribeEvents(DocumentModel* source);
  void UnsubscribeEvents(DocumentModel* source);

 private:
  DocumentModel* documentModel_;
  uint64_t subscription_ = 0;
};

}  // namespace qv::wp
