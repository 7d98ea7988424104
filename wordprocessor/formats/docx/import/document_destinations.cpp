// Document, body, comments, bookmark and alternative-format chunk destinations.
#include "wordprocessor/formats/docx/import/document_destinations.h"

#include "platform/storage/xml_reader.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/formats/docx/import/section_destinations.h"
#include "wordprocessor/formats/docx/import/table_destinations.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

namespace document_destinations {

// An unchecked cast: these destinations may be used only with importers derived from
// WordProcessingMLBaseImporter.
WordProcessingMLBaseImporter& WordOf(RichTextDestinationAndXmlBasedImporter& importer) {
  return static_cast<WordProcessingMLBaseImporter&>(importer);
}

Destination* NewParagraph(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return WordOf(importer).CreateParagraphDestination();
}

// With tables disallowed by the document's capabilities, a substitute destination takes the
// element, so the handler returns a destination in both cases.
Destination* NewTable(RichTextDestinationAndXmlBasedImporter& importer, XmlReader& reader) {
  if (importer.DocumentModel()->DocumentCapabilities()->TablesAllowed())
    return CreateTableDestination(importer, reader);
  return new TableDisabledDestination(&importer);
}

Destination* NewBookmarkStart(RichTextDestinationAndXmlBasedImporter& importer, XmlReader& reader) {
  return WordOf(importer).CreateBookmarkStartElementDestination(reader);
}

Destination* NewBookmarkEnd(RichTextDestinationAndXmlBasedImporter& importer, XmlReader& reader) {
  return WordOf(importer).CreateBookmarkEndElementDestination(reader);
}

}  // namespace document_destinations

namespace docd = document_destinations;

// Built on the first call and shared by all instances, so the handlers capture nothing and work
// only with the importer and reader passed to them.
const ElementHandlerTable& DocumentDestination::HandlerTable() const {
  static const ElementHandlerTable table{
      {"body",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         // Checked as the body opens, before any of its content is read.
         static_cast<OpenXmlImporter&>(importer).CheckVersion();
         return new BodyDestination(&importer);
       }},
      {"background", NewDestination<DocumentBackgroundDestination>},
      {"version",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader& reader) -> Destination* {
         return docd::WordOf(importer).CreateVersionDestination(reader);
       }},
  };
  return table;
}

void DocumentBackgroundDestination::ProcessElementOpen(XmlReader& reader) {
  const uint32_t color = docd::WordOf(*Importer()).GetWpSTColorValue(reader, u"color");
  // Zero counts as no colour given and leaves the document's setting as it is.
  if (color != 0) DocumentModel()->GetDocumentSettings().SetPageBackColor(color);
}

// The block-level elements common to body-like containers. A container with more elements builds
// its own table on top of this one, as BodyDestination does.
const ElementHandlerTable& BodyDestinationBase::ContentTable() {
  static const ElementHandlerTable table{
      {"p", docd::NewParagraph},
      {"tbl", docd::NewTable},
      {"bookmarkStart", docd::NewBookmarkStart},
      {"bookmarkEnd", docd::NewBookmarkEnd},
      {"permStart", NewDestination<RangePermissionStartElementDestination>},
      {"permEnd", NewDestination<RangePermissionEndElementDestination>},
      {"sdt", NewDestination<StructuredDocumentDestination>},
      {"customXml", NewDestination<CustomXmlDestination>},
  };
  return table;
}

const ElementHandlerTable& BodyDestination::HandlerTable() const {
  // Extends the shared table with what is handled only directly under the body. A sectPr found
  // here describes the last section, and comment range marks go to EmptyDestination, so no
  // position is taken for them in this table.
  static const ElementHandlerTable table(
      ContentTable(), {
                          {"sectPr", NewDestination<LastSectionDestination>},
                          {"commentRangeStart", NewDestination<EmptyDestination>},
                          {"commentRangeEnd", NewDestination<EmptyDestination>},
                          {"altChunk", NewDestination<AltChunkDestination>},
                      });
  return table;
}

const ElementHandlerTable& CommentsDestination::HandlerTable() const {
  // Each comment goes to a dropped-content destination tagged with the Comment kind instead of
  // being imported.
  static const ElementHandlerTable table{
      {"comment", NewDroppedDestination<core::DroppedContentKind::Comment>}};
  return table;
}

// Start and end elements meet in one entry of the current story, found by id: a start at 10 and an
// end at 14, both with id "3", fill Start and End of the same bookmark. Whichever comes first
// creates the entry, and InsertBookmarks reads it when the story is finished.
void BookmarkElementDestination::ProcessElementOpen(XmlReader& reader) {
  RichTextDestinationAndXmlBasedImporter& importer = *Importer();
  // Trimmed so that stray blanks do not separate a start from its end. Without an id the two
  // cannot be paired, and the element is ignored.
  const core::String id = core::Trim(importer.ReadAttribute(reader, u"id"));
  if (id.empty()) return;
  auto& bookmarks = importer.PieceTableInfo().Bookmarks();
  ImportBookmarkInfo* bookmark = bookmarks.TryGetValue(id);
  if (!bookmark) {
    auto created = std::make_unique<ImportBookmarkInfo>();
    bookmark = created.get();
    bookmarks.Add(id, std::move(created));
  }
  const core::String name = importer.ReadAttribute(reader, u"name");
  // An element without a name, as bookmark ends usually are, must not wipe out the name already
  // stored.
  if (!name.empty()) bookmark->Name = core::Trim(name);
  // The virtual call picks the field: the start class writes Start and the end class writes End. A
  // repeated id overwrites the earlier position.
  AssignBookmarkPosition(*bookmark, importer.Position().LogPosition());
}

void BookmarkStartElementDestination::AssignBookmarkPosition(ImportBookmarkInfo& bookmark,
                                                             int32_t logPosition) {
  bookmark.Start = logPosition;
}

void BookmarkEndElementDestination::AssignBookmarkPosition(ImportBookmarkInfo& bookmark,
                                                           int32_t logPosition) {
  bookmark.End = logPosition;
}

const ElementHandlerTable& AltChunkDestination::HandlerTable() const {
  static const ElementHandlerTable table{{"altChunkPr", NewDestination<EmptyDestination>}};
  return table;
}

void AltChunkDestination::ProcessElementOpen(XmlReader& reader) {
  // The id lies in the relationships namespace, not the main one, and is kept in a member until
  // the element closes.
  relationId_ = Importer()->ReadAttribute(reader, u"id", OpenXmlNamespaces::Relationships());
}

// Only notes the chunk here: its relation id, the current story and the log position reached are
// handed to the importer. An element without an id adds nothing.
void AltChunkDestination::ProcessElementClose(XmlReader&) {
  if (relationId_.empty()) return;
  RichTextDestinationAndXmlBasedImporter& importer = *Importer();
  static_cast<OpenXmlImporter&>(importer).AddAltChunk(
      AltChunkInfo{relationId_, importer.PieceTable(), importer.Position().LogPosition()});
}

}  // namespace qv::wp
