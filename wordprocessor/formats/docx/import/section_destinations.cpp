// Section, header and footer destinations.
#include "wordprocessor/formats/docx/import/section_destinations.h"

#include <algorithm>

#include "core/stream.h"
#include "platform/storage/xml_reader.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/formats/docx/import/note_destinations.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace section_destinations {

// Turns the children of a sectPr element into settings of the importer's current section, and
// reads the header and footer parts it refers to into stories of that section.
// SectionDestinationBase's handler table picks a destination per element; simple properties go
// through a small reader function that writes to the section as soon as the element opens. Columns
// take two stages, since their widths come from child elements and are stored when the parent
// closes. A header or footer reference parses a whole other package part on the spot, with that
// part's relations and story made current for the duration and put back afterwards.
constexpr int32_t kUnset = DestinationAndXmlBasedImporter::kUnsetInteger;
// The layout makes one box per column: more than this many is no real document.
constexpr int32_t kMaxColumnCount = 63;

// An unchecked downcast: the destinations here may only be used with an importer that really is an
// OpenXmlImporter.
OpenXmlImporter& OpenXmlOf(RichTextDestinationAndXmlBasedImporter& importer) {
  return static_cast<OpenXmlImporter&>(importer);
}

// Measures in the file are twips, 1440 to the inch, so a page width of 12240 is 8.5 inches. Test
// for kUnset before calling this, or the marker gets scaled like a real length.
int32_t Twips(RichTextDestinationAndXmlBasedImporter& importer, int32_t value) {
  return importer.GetUnitConverter()->TwipsToModelUnits(value);
}

using SectionReader = void (*)(OpenXmlImporter&, XmlReader&, Section&);

// The reader is a template argument, not a constructor argument, so each property is a type of its
// own that NewDestination can build from the importer alone. The section is looked up when the
// element opens, not when the destination is made.
template <SectionReader Read>
class SectionPropertyDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
  void ProcessElementOpen(XmlReader& reader) override {
    Read(OpenXmlOf(*Importer()), reader, *Importer()->CurrentSection());
  }
};

// Builds on the cache's default page, not on the section's present one, so an absent width or
// height falls back to the default. The section is written once, at the end, after
// ValidatePaperKind has seen the final width, height and orientation together.
void ReadPageSize(OpenXmlImporter& i, XmlReader& r, Section& s) {
  PageInfo page;
  page.CopyFrom(i.DocumentModel()->Cache().GetPageInfoCache().DefaultItem());
  const int32_t width = i.GetWpSTIntegerValue(r, u"w");
  if (width != kUnset) page.Width = Twips(i, width);
  const int32_t height = i.GetWpSTIntegerValue(r, u"h");
  if (height != kUnset) page.Height = Twips(i, height);
  const int32_t code = i.GetWpSTIntegerValue(r, u"code");
  // The range test comes before the cast: code 9 is cast as it is, while 300 or -1 becomes Custom.
  // Without the attribute the default page's kind stays until the validation below.
  if (code != kUnset)
    page.PaperKind =
        code >= 0 && code <= 255 ? static_cast<RichTextPaperKind>(code) : RichTextPaperKind::Custom;
  page.Landscape = i.ReadAttribute(r, u"orient") == u"landscape";
  page.ValidatePaperKind(*i.GetUnitConverter());
  s.Page().CopyFrom(page);
}

// Unlike the page size, an absent attribute leaves the section's present margin alone. A new side
// needs just a row in the table of names and setters.
void ReadMargins(OpenXmlImporter& i, XmlReader& r, Section& s) {
  SectionMargins& margins = s.Margins();
  const std::pair<const char16_t*, void (SectionMargins::*)(int32_t)> kSides[] = {
      {u"left", &SectionMargins::SetLeft},
      {u"right", &SectionMargins::SetRight},
      {u"top", &SectionMargins::SetTop},
      {u"bottom", &SectionMargins::SetBottom},
      {u"header", &SectionMargins::SetHeaderOffset},
      {u"footer", &SectionMargins::SetFooterOffset},
      {u"gutter", &SectionMargins::SetGutter}};
  for (const auto& [name, set] : kSides) {
    const int32_t value = i.GetWpSTIntegerValue(r, name);
    if (value != kUnset) (margins.*set)(Twips(i, value));
  }
}

// The clamps take the place of kUnset tests, which works as long as kUnset lies below the lower
// bounds: a missing start gives 1, a missing countBy 0. The inner clamp of distance runs before
// the conversion, so neither the marker nor a negative length is scaled.
void ReadLineNumbering(OpenXmlImporter& i, XmlReader& r, Section& s) {
  SectionLineNumbering& numbering = s.LineNumbering();
  numbering.SetStartingLineNumber(std::max(1, i.GetWpSTIntegerValue(r, u"start")));
  numbering.SetStep(std::max(0, i.GetWpSTIntegerValue(r, u"countBy")));
  numbering.SetDistance(std::max(0, Twips(i, std::max(0, i.GetWpSTIntegerValue(r, u"distance")))));
  numbering.SetNumberingRestartType(LineNumberingRestartTable().GetKeyByStringDef(
      i.ReadAttribute(r, u"restart"), RichTextLineNumberingRestart::NewPage));
}

// A start value also ends the numbering carried over from the previous section; without one, both
// settings stay as they are. A start of -3 is stored as 0.
void ReadPageNumbering(OpenXmlImporter& i, XmlReader& r, Section& s) {
  SectionPageNumbering& numbering = s.PageNumbering();
  const int32_t start = i.GetWpSTIntegerValue(r, u"start");
  if (start != kUnset) {
    numbering.SetFirstPageNumber(std::max(0, start));
    numbering.SetContinueNumbering(false);
  }
  numbering.SetNumberingFormat(NumberingFormatTable().GetKeyByStringDef(
      i.ReadAttribute(r, u"fmt"), RichTextNumberingFormat::Decimal));
  // The result of TryGetKey is not looked at, so this value has to stand when chapSep is missing
  // or unknown.
  char16_t separator = u'.';
  ChapterSeparatorTable().TryGetKey(i.ReadAttribute(r, u"chapSep"), separator);
  numbering.SetChapterSeparator(separator);
}

void ReadPaperSource(OpenXmlImporter& i, XmlReader& r, Section& s) {
  s.GeneralSettings().SetFirstPagePaperSource(std::max(1, i.GetWpSTIntegerValue(r, u"first")));
  s.GeneralSettings().SetOtherPagePaperSource(std::max(1, i.GetWpSTIntegerValue(r, u"other")));
}

void ReadVerticalAlignment(OpenXmlImporter& i, XmlReader& r, Section& s) {
  s.GeneralSettings().SetVerticalTextAlignment(VerticalAlignmentTable().GetKeyByStringDef(
      i.ReadAttribute(r, u"val"), VerticalAlignment::Top));
}

void ReadStartType(OpenXmlImporter& i, XmlReader& r, Section& s) {
  s.GeneralSettings().SetStartType(SectionStartTypeTable().GetKeyByStringDef(
      i.ReadAttribute(r, u"val"), RichTextSectionStartType::NextPage));
}

void ReadDifferentFirstPage(OpenXmlImporter& i, XmlReader& r, Section& s) {
  s.GeneralSettings().SetDifferentFirstPage(i.GetWpSTOnOffValue(r, u"val"));
}

// cols and col.
class ColumnsDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
  // A missing equalWidth counts as false, so the destination starts collecting col children even
  // when none follow; ProcessElementClose settles that case. A num of 100 is cut to 63, and a
  // missing, zero or negative one leaves the column count alone.
  void ProcessElementOpen(XmlReader& reader) override {
    OpenXmlImporter& importer = OpenXmlOf(*Importer());
    SectionColumns& columns = importer.CurrentSection()->Columns();
    const bool equalWidth = importer.GetWpSTOnOffValue(reader, u"equalWidth", false);
    columns.SetEqualWidthColumns(equalWidth);
    columns.SetDrawVerticalSeparator(importer.GetWpSTOnOffValue(reader, u"sep", false));
    const int32_t count = importer.GetWpSTIntegerValue(reader, u"num");
    if (count > 0) columns.SetColumnCount(std::min(count, kMaxColumnCount));
    const int32_t space = importer.GetWpSTIntegerValue(reader, u"space");
    if (space != kUnset) columns.SetSpace(Twips(importer, space));
    if (!equalWidth) {
      collecting_ = true;
      columnInfos_ = columns.GetColumns();
    }
  }
  // With no usable col child there are no widths to apply, so the columns become equal: num="2"
  // space="720" without equalWidth ends as two equal columns. Otherwise the collected list
  // replaces the section's columns in one call.
  void ProcessElementClose(XmlReader&) override {
    if (!collecting_) return;
    SectionColumns& columns = Importer()->CurrentSection()->Columns();
    if (collected_ == 0)
      columns.SetEqualWidthColumns(true);
    else
      columns.SetColumns(columnInfos_);
  }
  // Called by the col children with model units. Under equalWidth the call does nothing, so stray
  // col elements are ignored. The limit counts the entries taken from the section at open as well
  // as those added here.
  void AddColumn(int32_t width, int32_t space) {
    if (!collecting_ || static_cast<int32_t>(columnInfos_.size()) >= kMaxColumnCount) return;
    columnInfos_.push_back(ColumnInfo{width, space});
    ++collected_;
  }

 private:
  bool collecting_ = false;
  // Columns added by col children alone; columnInfos_ can't tell this, since it starts from the
  // section's own columns.
  int32_t collected_ = 0;
  ColumnInfoCollection columnInfos_;
};

class ColumnDestination : public LeafElementDestination {
 public:
  // The parent is taken from the top of the destination stack, so this must be built while the
  // cols destination is still there. The cast is unchecked and holds because "col" is registered
  // in ColumnsDestination's table. The pointer is not owned.
  explicit ColumnDestination(RichTextDestinationAndXmlBasedImporter* importer)
      : LeafElementDestination(importer),
        columns_(static_cast<ColumnsDestination*>(importer->PeekDestination())) {}
  void ProcessElementOpen(XmlReader& reader) override {
    OpenXmlImporter& importer = OpenXmlOf(*Importer());
    const int32_t width = importer.GetWpSTIntegerValue(reader, u"w");
    // A skipped col is not counted, so a cols element whose children all lack a positive width
    // closes as equal columns.
    if (width == kUnset || width <= 0) return;
    const int32_t space = std::max(0, importer.GetWpSTIntegerValue(reader, u"space", 0));
    columns_->AddColumn(Twips(importer, width), Twips(importer, space));
  }

 private:
  ColumnsDestination* columns_;
};

// Defined after ColumnDestination because the table needs that type complete, while its
// constructor in turn needs ColumnsDestination.
const ElementHandlerTable& ColumnsDestination::HandlerTable() const {
  static const ElementHandlerTable table{{"col", NewDestination<ColumnDestination>}};
  return table;
}

// When the document's options forbid headers and footers, the reference gets an empty destination,
// so its part is neither looked up nor parsed.
template <typename Reference>
Destination* NewHeaderFooterReference(RichTextDestinationAndXmlBasedImporter& importer,
                                      XmlReader&) {
  if (!importer.DocumentModel()->DocumentCapabilities()->HeadersFootersAllowed())
    return new EmptyDestination(&importer);
  return new Reference(&importer);
}

}  // namespace section_destinations

namespace secd = section_destinations;

// The table is built on the first call and shared by both kinds of sectPr. The two text direction
// elements ask the importer for their destination, as their values are read differently.
const ElementHandlerTable& SectionDestinationBase::HandlerTable() const {
  static const ElementHandlerTable table{
      {"cols", NewDestination<secd::ColumnsDestination>},
      {"lnNumType", NewDestination<secd::SectionPropertyDestination<secd::ReadLineNumbering>>},
      {"pgNumType", NewDestination<secd::SectionPropertyDestination<secd::ReadPageNumbering>>},
      {"paperSrc", NewDestination<secd::SectionPropertyDestination<secd::ReadPaperSource>>},
      {"pgMar", NewDestination<secd::SectionPropertyDestination<secd::ReadMargins>>},
      {"pgSz", NewDestination<secd::SectionPropertyDestination<secd::ReadPageSize>>},
      {"textDirection",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return secd::OpenXmlOf(importer).CreateOpenXmlSectionTextDirectionDestination();
       }},
      {"textFlow",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return secd::OpenXmlOf(importer).CreateWordMLSectionTextDirectionDestination();
       }},
      {"vAlign", NewDestination<secd::SectionPropertyDestination<secd::ReadVerticalAlignment>>},
      {"type", NewDestination<secd::SectionPropertyDestination<secd::ReadStartType>>},
      {"headerReference", secd::NewHeaderFooterReference<HeaderReferenceDestination>},
      {"footerReference", secd::NewHeaderFooterReference<FooterReferenceDestination>},
      {"titlePg", NewDestination<secd::SectionPropertyDestination<secd::ReadDifferentFirstPage>>},
      {"footnotePr", CreateSectionFootNotePropertiesDestination},
      {"endnotePr", CreateSectionEndNotePropertiesDestination},
  };
  return table;
}

// A missing or unknown value gives left to right, top to bottom.
void SectionTextDirectionDestination::ProcessElementOpen(XmlReader& reader) {
  Importer()->CurrentSection()->GeneralSettings().SetTextDirection(
      TextDirectionTable().GetKeyByStringDef(Importer()->ReadAttribute(reader, u"val"),
                                             TextDirection::LeftToRightTopToBottom));
}

// Headers and footers.

void HeaderFooterDestinationBase::ProcessElementOpen(XmlReader&) {
  Importer()->PushCurrentPieceTable(pieceTable_);
}

// The order matters: FinishPieceTable takes no argument and works on the current story, so popping
// first would finish the outer one instead.
void HeaderFooterDestinationBase::ProcessElementClose(XmlReader&) {
  Importer()->FinishPieceTable();
  Importer()->PopCurrentPieceTable();
}

// Reads the header's story at once, so header must not be null.
HeaderDestination::HeaderDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                     SectionHeader* header)
    : HeaderFooterDestinationBase(importer, static_cast<wp::PieceTable*>(header->PieceTable())) {}

FooterDestination::FooterDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                     SectionFooter* footer)
    : HeaderFooterDestinationBase(importer, static_cast<wp::PieceTable*>(footer->PieceTable())) {}

// Runs the whole import of the part inside the opening of the reference element. The checks rely
// on ThrowInvalidFile not returning: part is dereferenced and kind is used right after them. The
// byte charge comes before parsing and is repeated per reference, so a 1 MB part named by 200
// sections counts as 200 MB.
void HeaderFooterReferenceDestinationBase::ProcessElementOpen(XmlReader& reader) {
  OpenXmlImporter& importer = secd::OpenXmlOf(*Importer());
  const core::String id = importer.ReadAttribute(reader, u"id", OpenXmlNamespaces::Relationships());
  if (id.empty()) importer.ThrowInvalidFile();
  const core::String& root = importer.DocumentRootFolder();
  // Serves just as a test that the relation leads to a file; the content is read from the part's
  // bytes below.
  core::Stream* stream = importer.LookupPackageFileStreamByRelationId(id, root);
  if (!stream) importer.ThrowInvalidFile();
  const core::String target =
      importer.LookupRelationTargetById(importer.DocumentRelations(), id, u"", root);
  PackageFile* part = importer.FindPart(target);
  if (!part) importer.ThrowInvalidFile();
  // A part named by many sections is parsed once per reference.
  importer.ChargeHeaderFooterBytes(part->StreamLength());
  // A missing type means the same as "default" and is stored as Odd; a value outside the three
  // known ones makes the file invalid.
  const core::String type = importer.ReadAttribute(reader, u"type");
  RichTextHeaderFooterType kind;
  if (type.empty() || type == u"default")
    kind = RichTextHeaderFooterType::Odd;
  else if (type == u"first")
    kind = RichTextHeaderFooterType::First;
  else if (type == u"even")
    kind = RichTextHeaderFooterType::Even;
  else
    importer.ThrowInvalidFile();
  // Relation ids inside the part refer to the part's own relations, not the document's. The push
  // stands before the try so that a failure while loading them does not pop a level that was never
  // pushed.
  importer.PushPartRelations(
      importer.ImportRelations(OpenXmlImporter::RelationsPartName(part->FileName())));
  try {
    // The span does not copy: the part's bytes must stay in place until parsing ends.
    XmlReader partReader(std::span<const uint8_t>(part->Bytes()), part->FileName());
    if (!importer.ReadToRootElement(partReader, RootElementName())) importer.ThrowInvalidFile();
    // Creating the destination adds the header or footer to the section, so it waits until the
    // root element has been checked.
    Destination* destination = CreateHeaderFooterDestination(static_cast<int32_t>(kind));
    // An empty root such as <hdr/> has no content or end tag to drive the import, so open and
    // close are called by hand. The close is still needed, to finish the story and restore the
    // previous one.
    if (partReader.IsEmptyElement()) {
      try {
        destination->ProcessElementOpen(partReader);
        destination->ProcessElementClose(partReader);
      } catch (...) {
        Destination::Release(destination);
        throw;
      }
      Destination::Release(destination);
    } else {
      // Until ImportContent is called the destination belongs to this method, hence the release if
      // opening fails. From that call on it is handed over and must not be released here.
      try {
        destination->ProcessElementOpen(partReader);
      } catch (...) {
        Destination::Release(destination);
        throw;
      }
      importer.ImportContent(partReader, destination);
    }
  } catch (...) {
    importer.PopPartRelations();
    throw;
  }
  importer.PopPartRelations();
}

// Add comes first so that GetObject has an object to return; the HeaderDestination constructor
// dereferences it immediately.
Destination* HeaderReferenceDestination::CreateHeaderFooterDestination(int32_t type) {
  Section* section = Importer()->CurrentSection();
  const auto kind = static_cast<RichTextHeaderFooterType>(type);
  section->Headers().Add(kind);
  return new HeaderDestination(Importer(), section->Headers().GetObject(kind));
}

// Same order as for headers, on the section's separate footer collection.
Destination* FooterReferenceDestination::CreateHeaderFooterDestination(int32_t type) {
  Section* section = Importer()->CurrentSection();
  const auto kind = static_cast<RichTextHeaderFooterType>(type);
  section->Footers().Add(kind);
  return new FooterDestination(Importer(), section->Footers().GetObject(kind));
}

}  // namespace qv::wp
