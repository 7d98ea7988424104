// The skeleton of the main part: the document root with its background and version, the
// body and its block-level content, bookmark marks, alternative-format chunks and the
// comments part (read, but no comment is kept).
#pragma once

#include "wordprocessor/formats/docx/import/destination.h"

namespace qv::wp {

class ImportBookmarkInfo;

// w:document.
class DocumentDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
};

// w:background: the page colour.
class DocumentBackgroundDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
  void ProcessElementOpen(XmlReader& reader) override;
};

class DocumentVersionDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
};

// What holds block-level content: the body, headers, footers and notes.
class BodyDestinationBase : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  // p, tbl, bookmarks, permissions, sdt and customXml.
  static const ElementHandlerTable& ContentTable();
};

// w:body: the content table, sectPr, comment ranges and altChunk.
class BodyDestination : public BodyDestinationBase {
 public:
  using BodyDestinationBase::BodyDestinationBase;
  const ElementHandlerTable& HandlerTable() const override;
};

// w:comments.
class CommentsDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
};

// bookmarkStart and bookmarkEnd: the position into the story's pending bookmark of the id.
class BookmarkElementDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
  void ProcessElementOpen(XmlReader& reader) override;

 protected:
  virtual void AssignBookmarkPosition(ImportBookmarkInfo& bookmark, int32_t logPosition) = 0;
};

class BookmarkStartElementDestination : public BookmarkElementDestination {
 public:
  using BookmarkElementDestination::BookmarkElementDestination;

 protected:
  void AssignBookmarkPosition(ImportBookmarkInfo& bookmark, int32_t logPosition) override;
};

class BookmarkEndElementDestination : public BookmarkElementDestination {
 public:
  using BookmarkElementDestination::BookmarkElementDestination;

 protected:
  void AssignBookmarkPosition(ImportBookmarkInfo& bookmark, int32_t logPosition) override;
};

// w:altChunk: the chunk's relationship and where it goes, inserted after the body.
class AltChunkDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
  void ProcessElementOpen(XmlReader& reader) override;
  void ProcessElementClose(XmlReader& reader) override;

 private:
  core::String relationId_;
};

}  // namespace qv::wp
