// The DOCX writer: hooks, package and the export registry entry.
#include "wordprocessor/formats/docx/export/openxml_exporter.h"

#include <chrono>

#include "core/base64.h"
#include "core/exception.h"
#include "core/stream.h"
#include "platform/crypto/office_crypto_container.h"
#include "platform/storage/xml_stream_writer.h"
#include "platform/storage/zip_archive.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace openxml_exporter {

// Writes a document model as a zip package of WordprocessingML parts, either straight to the
// target stream or through memory into an encrypted container. ExportPackage writes the body
// first, and that pass creates header, footer and media parts along the way. These record
// relationships and content types in shared lists, which are written out once the parts they
// describe exist. All element helpers write to one current content writer, so code that starts a
// part inside another must put the previous writer back. Pictures are tracked per part on a stack
// of scopes, and the innermost scope receives them.
constexpr std::string_view kRelationshipTypes =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr std::string_view kPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kContentTypes =
    "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::u16string_view kMainType =
    u"application/vnd.openxmlformats-officedocument.wordprocessingml.";

// A namespace declared on the root element of a part. Ignorable ones are also listed in
// mc:Ignorable, so that a reader that does not know them skips their markup instead of rejecting
// the part.
struct RootNamespace {
  std::string_view Prefix;
  std::string_view Uri;
  bool Ignorable;
};
// The position of the mc entry matters: WriteRootDeclarations takes its URI by index 2, so new
// entries go after it or that index changes too.
constexpr RootNamespace kRootNamespaces[] = {
    {"w", OpenXmlExporter::kWordProcessingNamespace, false},
    {"wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape", false},
    {"mc", "http://schemas.openxmlformats.org/markup-compatibility/2006", false},
    {"w10", "urn:schemas-microsoft-com:office:word", false},
    {"v", "urn:schemas-microsoft-com:vml", false},
    {"wp14", "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing", true},
};

// The kind is appended as it stands, so "styles+xml" gives
// "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml".
core::String WordPartContentType(std::u16string_view kind) {
  return core::String(kMainType) + core::String(kind);
}

core::String Number(int64_t value) {
  return core::U16(std::to_string(value));
}

// Extension and content type of a picture's own format; PNG for formats without one.
std::pair<core::String, core::String> PictureType(OfficeImageFormat format) {
  using F = OfficeImageFormat;
  // EMF and WMF share a content type but keep their own extensions. Content types are registered
  // by extension, so each of the two gets its own Default entry.
  switch (format) {
    case F::Bmp:
    case F::MemoryBmp:
      return {u"bmp", u"image/bitmap"};
    case F::Emf:
      return {u"emf", u"application/x-msmetafile"};
    case F::Wmf:
      return {u"wmf", u"application/x-msmetafile"};
    case F::Gif:
      return {u"gif", u"image/gif"};
    case F::Icon:
      return {u"ico", u"image/x-icon"};
    case F::Jpeg:
      return {u"jpg", u"image/jpeg"};
    case F::Tiff:
      return {u"tif", u"image/tiff"};
    default:
      return {u"png", u"image/png"};
  }
}

}  // namespace openxml_exporter

// A linear scan in insertion order, so a later pair with the same key never hides an earlier one.
bool PairStringList::TryGetValue(core::StringView key, core::String& value) const {
  for (const auto& [k, v] : items_)
    if (k == key) {
      value = v;
      return true;
    }
  // A miss empties the output, so a value left over from an earlier call cannot be taken for a
  // result.
  value.clear();
  return false;
}

// Returns an empty string for a missing key, which looks the same as a stored empty value; use
// TryGetValue where the difference matters.
core::String PairStringList::GetItems(core::StringView key) const {
  core::String value;
  TryGetValue(key, value);
  return value;
}

OpenXmlExporter::OpenXmlExporter(wp::DocumentModel* documentModel,
                                 std::shared_ptr<IExporterOptions> options)
    : WordProcessingMLBaseExporter(documentModel, std::move(options)) {}

// Defined here because destroying the package_ unique_ptr needs the complete ZipArchiveWriter
// type, which this file includes.
OpenXmlExporter::~OpenXmlExporter() = default;

// The switches come from the model's own export options, not from the options object given to the
// constructor.
const OpenXmlDocumentExporterOptions& OpenXmlExporter::Switches() const {
  return DocumentModel()->DocumentExportOptions().OpenXml();
}

// Returns a reference into the value, so it is valid only as long as the value itself.
const core::String& OpenXmlExporter::ValueForm(const WordProcessingMLValue& value) const {
  return value.OpenXmlValue;
}

// The export.

void OpenXmlExporter::Export(core::Stream& stream) {
  DocumentEncryptionProperties& encryption = DocumentModel()->EncryptionProperties();
  if (!encryption.IsEncrypted()) {
    // Without a password the parts go directly to the target, so a failure part way leaves
    // whatever was already written in the stream.
    package_ = std::make_unique<platform::storage::ZipArchiveWriter>(stream);
    try {
      ExportPackage();
    } catch (...) {
      // The archive writer works on the caller's stream, so it is dropped before the exception
      // leaves; Package() then returns null again.
      package_.reset();
      throw;
    }
    package_->Close();
    package_.reset();
    return;
  }
  // The container is made from a finished package, so the zip is built in memory first. The target
  // stream is not touched until Encrypt runs, and a failure while building leaves it as it was.
  core::MemoryStream memory;
  package_ = std::make_unique<platform::storage::ZipArchiveWriter>(memory);
  try {
    ExportPackage();
    package_->Close();
  } catch (...) {
    package_.reset();
    throw;
  }
  package_.reset();
  // Writing left the position at the end of the buffer; encryption has to start from the first
  // byte of the package.
  memory.Seek(0, core::SeekOrigin::Begin);
  platform::crypto::OLECryptoContainer::Encrypt(
      memory, stream, encryption.Password(),
      platform::crypto::OLECryptoContainerEncryptorStandard::Class());
}

// The order of the steps carries the design: parts come first, then the content type list and the
// document relationships, because writing the parts is what fills those lists.
void OpenXmlExporter::ExportPackage() {
  using namespace openxml_exporter;
  // Counters and lists start afresh, so part names begin at header1.xml and footer1.xml again and
  // no relationship from an earlier run gets into this package.
  imageCounter_ = 0;
  headerCounter_ = 0;
  footerCounter_ = 0;
  pictureScopes_.clear();
  // The bottom scope belongs to the main document. Headers and footers push their own scopes above
  // it, and the document relationships read this one through front().
  pictureScopes_.emplace_back();
  headerRelations_ = {};
  footerRelations_ = {};
  footNoteRelations_ = {};
  endNoteRelations_ = {};
  usedContentTypes_ = {};
  overriddenContentTypes_ = {};
  footNotes_.clear();
  endNotes_.clear();
  bookmarkNames_.clear();
  styleNames_.clear();
  bookmarkNumbers_.clear();
  styleNumbers_.clear();
  // Milliseconds of the steady clock cut to 32 bits, which wrap after about 49.7 days. That is
  // enough here, since the id is the only one in the root relationship part.
  const auto ticks = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now().time_since_epoch())
                                               .count());
  // The leading letter keeps the id valid, because an XML id may not start with a digit.
  documentRelationId_ = u"R" + core::U16(Hex8(ticks));
  // Relationship parts are covered by this extension default. There is no such default for xml, so
  // each XML part needs an override of its own.
  usedContentTypes_.Add(u"rels", u"application/vnd.openxmlformats-package.relationships+xml");
  AddOverriddenContentType(u"/word/document.xml", WordPartContentType(u"document.main+xml"));

  // The body is built completely before AddPackageFile is called. Header, footer and media parts
  // met on the way are therefore added to the package ahead of word\document.xml.
  AddPackageFile(u"word\\document.xml", ExportDocumentContent());
  AddPackageFile(u"word\\styles.xml", ExportPartCompressed([this](auto& w) {
                   SetDocumentContentWriter(&w);
                   WriteStyles();
                 }));
  AddPackageFile(u"word\\numbering.xml", ExportPartCompressed([this](auto& w) {
                   SetDocumentContentWriter(&w);
                   WriteNumbering();
                 }));
  AddPackageFile(u"word\\settings.xml", ExportPartCompressed([this](auto& w) {
                   SetDocumentContentWriter(&w);
                   StartWElement("settings");
                   WriteSettingsContent();
                   EndElement();
                 }));
  // Footnotes and endnotes go through the same method in two passes; each pass adds a part and a
  // relationship only when it has notes to write.
  ExportNotes(true);
  ExportNotes(false);
  const WebSettings& web = DocumentModel()->GetWebSettings();
  // The part exists only when body margins are set. The relationship further down tests the same
  // condition, and the two must stay in step or the relationship would point at nothing.
  if (web.IsBodyMarginsSet()) {
    AddPackageFile(u"word\\webSettings.xml", ExportPartCompressed([&](auto& w) {
                     SetDocumentContentWriter(&w);
                     StartWElement("webSettings");
                     StartWElement("divs");
                     StartWElement("div");
                     WriteWAttribute("id", static_cast<int64_t>(WebSettingsDivId()));
                     WriteValueElementAscii("bodyDiv", "1");
                     WriteIntValueElement("marLeft", web.LeftMargin);
                     WriteIntValueElement("marRight", web.RightMargin);
                     WriteIntValueElement("marTop", web.TopMargin);
                     WriteIntValueElement("marBottom", web.BottomMargin);
                     EndElement();
                     EndElement();
                     EndElement();
                   }));
    AddOverriddenContentType(u"/word/webSettings.xml", WordPartContentType(u"webSettings+xml"));
  }
  // The root relationship leads a reader from the package to the main document part.
  AddPackageFile(u"_rels\\.rels", ExportRelations([this] {
                   WriteRelationship(documentRelationId_, "officeDocument", u"/word/document.xml");
                 }));
  AddOverriddenContentType(u"/word/styles.xml", WordPartContentType(u"styles+xml"));
  AddOverriddenContentType(u"/word/settings.xml", WordPartContentType(u"settings+xml"));
  AddOverriddenContentType(u"/word/numbering.xml", WordPartContentType(u"numbering+xml"));
  // Must follow the last call that registers a type, since entries added later would not reach the
  // package. The relationship part written after it needs no entry, being covered by the rels
  // default.
  AddPackageFile(u"[Content_Types].xml", ExportPartCompressed([this](auto& w) {
                   w.StartElement("", "Types", kContentTypes);
                   // One Default per extension met, for example png for all PNG pictures together.
                   for (const auto& [extension, type] : usedContentTypes_.Items()) {
                     w.StartElement("Default");
                     w.WriteAttribute("Extension", extension);
                     w.WriteAttribute("ContentType", type);
                     w.EndElement();
                   }
                   for (const auto& [part, type] : overriddenContentTypes_.Items()) {
                     w.StartElement("Override");
                     w.WriteAttribute("PartName", part);
                     w.WriteAttribute("ContentType", type);
                     w.EndElement();
                   }
                   w.EndElement();
                 }));
  // Written last so that it sees the pictures, headers, footers and notes gathered above. Picture
  // targets are absolute paths in the package, while the others are relative to the word folder.
  AddPackageFile(u"word\\_rels\\document.xml.rels", ExportRelations([&] {
                   for (const auto& [id, target] : pictureScopes_.front().Relations.Items())
                     WriteRelationship(id, "image", target);
                   for (const auto& [id, target] : headerRelations_.Items())
                     WriteRelationship(id, "header", target);
                   for (const auto& [id, target] : footerRelations_.Items())
                     WriteRelationship(id, "footer", target);
                   for (const auto& [id, target] : footNoteRelations_.Items())
                     WriteRelationship(id, "footnotes", target);
                   for (const auto& [id, target] : endNoteRelations_.Items())
                     WriteRelationship(id, "endnotes", target);
                   // Fixed ids are enough for these parts, because a package holds at most one of
                   // each.
                   WriteRelationship(u"RelStyle1", "styles", u"styles.xml");
                   if (web.IsBodyMarginsSet())
                     WriteRelationship(u"RelWebSettings1", "webSettings", u"webSettings.xml");
                   WriteRelationship(u"RelNum1", "numbering", u"numbering.xml");
                   WriteRelationship(u"RelSettings1", "settings", u"settings.xml");
                 }));
}

// The list does not check for duplicates, so this must be called once per part; a second call
// would write a second Override for the same name.
void OpenXmlExporter::AddOverriddenContentType(core::String partName, core::String contentType) {
  overriddenContentTypes_.Add(std::move(partName), std::move(contentType));
}

// Writes attributes on the element just opened, so it has to come right after the root start tag
// and before any child.
void OpenXmlExporter::WriteRootDeclarations() {
  std::string ignorable;
  platform::storage::XmlStreamWriter& w = *DocumentContentWriter();
  for (const auto& ns : openxml_exporter::kRootNamespaces) {
    w.WriteNamespace(ns.Prefix, ns.Uri);
    if (ns.Ignorable) {
      // mc:Ignorable is a space-separated list of prefixes; with the present table it comes out as
      // "wp14".
      if (!ignorable.empty()) ignorable += ' ';
      ignorable += ns.Prefix;
    }
  }
  if (!ignorable.empty())
    w.WriteAttributeAscii("mc", "Ignorable", openxml_exporter::kRootNamespaces[2].Uri, ignorable);
}

DeflatedPart OpenXmlExporter::ExportDocumentContent() {
  return ExportPartCompressed([this](platform::storage::XmlStreamWriter& w) {
    SetDocumentContentWriter(&w);
    StartWElement("document");
    WriteRootDeclarations();
    const AlphaColor back = DocumentModel()->GetDocumentSettings().PageBackColor();
    // A zero colour means no page background, and the element is left out.
    if (back != 0) {
      StartWElement("background");
      WriteWAttributeAscii("color", ColorText(back));
      EndElement();
    }
    StartWElement("body");
    DocumentModelExporter::Export();
    // The traversal may have written other parts meanwhile, so the current writer is set to the
    // body's again before the section properties and end tags.
    SetDocumentContentWriter(&w);
    // WordprocessingML keeps the properties of the final section as the last child of body. If the
    // traversal leaves no current section, the last one in the model stands in, and with no
    // sections at all nothing is written.
    Section* last = CurrentSection();
    if (!last) {
      CustomSectionCollection& sections = *DocumentModel()->Sections();
      if (sections.Count() > 0) last = static_cast<Section*>(sections.Items(sections.Count() - 1));
    }
    if (last) WriteSectionProperties(*last);
    EndElement();
    EndElement();
  });
}

// Runs the callback between the start and end of the Relationships element. It leaves the current
// writer on this part, so a caller in the middle of another part has to restore its own.
DeflatedPart OpenXmlExporter::ExportRelations(const std::function<void()>& content) {
  return ExportPartCompressed([&](platform::storage::XmlStreamWriter& w) {
    SetDocumentContentWriter(&w);
    w.StartElement("", "Relationships", openxml_exporter::kPackageRelationships);
    content();
    w.EndElement();
  });
}

// The type is the short last segment: "image" becomes the full relationship URI ending in
// "/relationships/image".
void OpenXmlExporter::WriteRelationship(core::StringView id, std::string_view type,
                                        core::StringView target) {
  platform::storage::XmlStreamWriter& w = *DocumentContentWriter();
  w.StartElement("Relationship");
  w.WriteAttribute("Id", id);
  w.WriteAttributeAscii("Type",
                        std::string(openxml_exporter::kRelationshipTypes) + std::string(type));
  w.WriteAttribute("Target", target);
  w.EndElement();
}

// Headers and footers.

core::String OpenXmlExporter::ExportHeaderFooter(ContentTypeBase& story, bool header) {
  using namespace openxml_exporter;
  // Relationship ids are resolved per part, so pictures in a header or footer must be recorded in
  // a relationship file of that part and not in the document's.
  pictureScopes_.emplace_back();
  // Headers and footers count separately from 1, so the first of each are header1.xml and
  // footer1.xml.
  const int32_t n = header ? ++headerCounter_ : ++footerCounter_;
  const core::String kind = header ? u"header" : u"footer";
  const core::String fileName = kind + Number(n) + u".xml";
  // The call comes while the section properties of another part are being written; its writer is
  // kept so that output can go on there.
  platform::storage::XmlStreamWriter* previous = DocumentContentWriter();
  try {
    DeflatedPart part = ExportPartCompressed([&](platform::storage::XmlStreamWriter& w) {
      SetDocumentContentWriter(&w);
      StartWElement(header ? "hdr" : "ftr");
      WriteRootDeclarations();
      ExportPieceTable(static_cast<wp::PieceTable*>(story.PieceTable()),
                       [this] { ExportPieceTableContent(); });
      EndElement();
    });
    SetDocumentContentWriter(previous);
    AddPackageFile(u"word\\" + fileName, part);
    AddOverriddenContentType(u"/word/" + fileName, WordPartContentType(kind + u"+xml"));
    // A header or footer without pictures gets no relationship file.
    if (pictureScopes_.back().Relations.Count() > 0) {
      const PictureScope& scope = pictureScopes_.back();
      AddPackageFile(u"word\\_rels\\" + fileName + u".rels", ExportRelations([&] {
                       for (const auto& [id, target] : scope.Relations.Items())
                         WriteRelationship(id, "image", target);
                     }));
      // ExportRelations has moved the current writer once more, so it is restored a second time.
      SetDocumentContentWriter(previous);
    }
  } catch (...) {
    // The writer of the abandoned part is gone by now, and an unpopped scope would collect the
    // pictures of the enclosing part, so both are put back before the exception goes on.
    SetDocumentContentWriter(previous);
    pictureScopes_.pop_back();
    throw;
  }
  pictureScopes_.pop_back();
  // For the first header this pairs "RelHdr1" with "header1.xml"; the pair is written out later
  // with the document relationships.
  const core::String id = (header ? u"RelHdr" : u"RelFtr") + Number(n);
  (header ? headerRelations_ : footerRelations_).Add(id, fileName);
  return id;
}

void OpenXmlExporter::WriteHeaderFooterReference(ContentTypeBase& story, bool linkedToPrevious,
                                                 bool header, std::string_view type) {
  // A linked header or footer is left out entirely, and a missing reference makes the section
  // inherit the one of the previous section.
  if (linkedToPrevious) return;
  // The part is written before the reference element opens, because the id for the reference comes
  // from it.
  const core::String id = ExportHeaderFooter(story, header);
  StartWElement(header ? "headerReference" : "footerReference");
  WriteWAttributeAscii("type", type);
  DocumentContentWriter()->WriteAttribute("r", "id", kRelationshipsNamespace, id);
  EndElement();
}

void OpenXmlExporter::ExportFirstPageHeader(SectionHeader& header, bool linked) {
  WriteHeaderFooterReference(header, linked, true, "first");
}
// WordprocessingML has no "odd" type: "default" serves the odd pages, and all pages when even ones
// are not set apart.
void OpenXmlExporter::ExportOddPageHeader(SectionHeader& header, bool linked) {
  WriteHeaderFooterReference(header, linked, true, "default");
}
void OpenXmlExporter::ExportEvenPageHeader(SectionHeader& header, bool linked) {
  WriteHeaderFooterReference(header, linked, true, "even");
}
void OpenXmlExporter::ExportFirstPageFooter(SectionFooter& footer, bool linked) {
  WriteHeaderFooterReference(footer, linked, false, "first");
}
void OpenXmlExporter::ExportOddPageFooter(SectionFooter& footer, bool linked) {
  WriteHeaderFooterReference(footer, linked, false, "default");
}
void OpenXmlExporter::ExportEvenPageFooter(SectionFooter& footer, bool linked) {
  WriteHeaderFooterReference(footer, linked, false, "even");
}

// Notes.

void OpenXmlExporter::ExportNotes(bool footNotes) {
  using namespace openxml_exporter;
  auto* capabilities = DocumentModel()->DocumentCapabilities();
  const FootNoteBaseCollection& collection =
      footNotes ? static_cast<const FootNoteBaseCollection&>(DocumentModel()->FootNotes())
                : DocumentModel()->EndNotes();
  std::vector<FootNoteBase*>& notes = footNotes ? footNotes_ : endNotes_;
  notes.clear();
  // Only notes that are still referenced are written; the others stay in the model but do not
  // reach the file.
  for (int32_t i = 0; i < collection.Count(); ++i)
    if (collection.GetItem(i)->IsReferenced()) notes.push_back(collection.GetItem(i));
  // Missing capabilities count as everything allowed.
  const bool allowed = !capabilities || (footNotes ? capabilities->FootNotesAllowed()
                                                   : capabilities->EndNotesAllowed());
  // Leaving here adds no part, no content type and no relationship, so the three stay consistent.
  if (notes.empty() || !allowed) return;
  noteIndexes_.clear();
  // Indexes are taken over the whole collection, not over the filtered list, because the
  // references in the text write NoteIndex() without renumbering. With notes 0, 1 and 2 of which 1
  // is unreferenced, the ids written are 0 and 2.
  for (int32_t i = 0; i < collection.Count(); ++i) noteIndexes_[collection.GetItem(i)] = i;
  const core::String name = footNotes ? u"footnotes" : u"endnotes";
  DeflatedPart part = ExportPartCompressed([&](platform::storage::XmlStreamWriter& w) {
    SetDocumentContentWriter(&w);
    StartWElement(footNotes ? "footnotes" : "endnotes");
    WriteRootDeclarations();
    for (FootNoteBase* note : notes)
      WriteNote(w, *note, noteIndexes_[note], footNotes ? "footnote" : "endnote");
    EndElement();
  });
  AddPackageFile(u"word\\" + name + u".xml", part);
  AddOverriddenContentType(u"/word/" + name + u".xml", WordPartContentType(name + u"+xml"));
  (footNotes ? footNoteRelations_ : endNoteRelations_)
      .Add(footNotes ? u"RelFnt1" : u"RelEnt1", name + u".xml");
}

void OpenXmlExporter::WriteFootNoteReference(FootNoteRun& run) {
  StartWElement("footnoteReference");
  WriteWAttribute("id", static_cast<int64_t>(run.NoteIndex()));
  EndElement();
}

void OpenXmlExporter::WriteEndNoteReference(EndNoteRun& run) {
  StartWElement("endnoteReference");
  WriteWAttribute("id", static_cast<int64_t>(run.NoteIndex()));
  EndElement();
}

// Names.

core::String OpenXmlExporter::ShortenName(const core::String& name, size_t limit,
                                          std::unordered_set<core::String>& names,
                                          std::unordered_map<core::String, int32_t>& nextNumbers) {
  // The first name with a given beginning is simply cut; numbers appear only when that result is
  // already taken.
  core::String candidate = name.substr(0, limit);
  if (names.count(candidate)) {
    // The next number is remembered per cut name, so a long run of equal beginnings does not try
    // 2, 3, 4 and so on again each time.
    int32_t& n = nextNumbers.try_emplace(candidate, 2).first->second;
    do {
      const core::String digits = core::U16(std::to_string(n));
      // The digits replace the end of the name to keep the limit. With limit 40, the second name
      // sharing its first 40 characters becomes 39 characters plus "2", and the tenth becomes 38
      // characters plus "10".
      candidate = name.substr(0, limit > digits.size() ? limit - digits.size() : 0) + digits;
      ++n;
    } while (names.count(candidate));
  }
  // Numbered results are recorded as well, so a later name that cuts to exactly such a result is
  // numbered in its turn.
  names.insert(candidate);
  return candidate;
}

core::String OpenXmlExporter::FontName(const core::String& name) {
  // A plain cut without the numbering of ShortenName; a name of exactly 31 characters passes
  // whole.
  if (Switches().LimitFontNameTo31Chars() && name.size() > 31) return name.substr(0, 31);
  return name;
}

const MLDictionary<RichTextShapeRelativeHorizontalPosition>&
OpenXmlExporter::VmlHorizontalPositionTypeTable() const {
  // The namespace qualifier is needed: without it the name would find this member function and
  // call itself without end.
  return wp::VmlHorizontalPositionTypeTable();
}

const MLDictionary<RichTextShapeRelativeVerticalPosition>&
OpenXmlExporter::VmlVerticalPositionTypeTable() const {
  return wp::VmlVerticalPositionTypeTable();
}

void OpenXmlExporter::WriteStyleName(const core::String& name) {
  const OpenXmlDocumentExporterOptions& switches = Switches();
  // With both switches off the name is written as it is, commas included.
  if (!switches.AllowAlternateStyleNames() && !switches.LimitStyleNameTo253Chars()) {
    WriteValueElement("name", name);
    return;
  }
  const core::String result = switches.LimitStyleNameTo253Chars() && name.size() > 253
                                  ? ShortenName(name, 253, styleNames_, styleNumbers_)
                                  : name;
  if (result.find(u',') == core::String::npos) {
    WriteValueElement("name", result);
    return;
  }
  // Outer commas are stripped first, so they produce no empty pieces at either end.
  const size_t first = result.find_first_not_of(u',');
  const size_t last = result.find_last_not_of(u',');
  const core::String trimmed =
      first == core::String::npos ? core::String() : result.substr(first, last - first + 1);
  std::vector<core::String> pieces;
  // Splits at each comma and keeps empty pieces in the middle. ",Heading,Title,,Big," is trimmed
  // to "Heading,Title,,Big" and gives the name "Heading" and the aliases "Title,,Big".
  for (size_t start = 0;;) {
    const size_t comma = trimmed.find(u',', start);
    pieces.push_back(
        trimmed.substr(start, comma == core::String::npos ? core::String::npos : comma - start));
    if (comma == core::String::npos) break;
    start = comma + 1;
  }
  // The first piece is empty only when the name consisted of nothing but commas; then neither a
  // name nor aliases are written.
  if (!pieces.front().empty()) WriteValueElement("name", pieces.front());
  if (pieces.size() > 1) {
    core::String aliases;
    for (size_t i = 1; i < pieces.size(); ++i) {
      if (i > 1) aliases += u',';
      aliases += pieces[i];
    }
    WriteValueElement("aliases", aliases);
  }
}

// The id is the bookmark's index in the current story's collection, so the start and end elements
// agree without sharing any state between them.
int32_t OpenXmlExporter::BookmarkId(Bookmark& bookmark) {
  wp::PieceTable* story = PieceTable();
  auto [it, made] = bookmarkIds_.try_emplace(story);
  // The index map is built on the first request for a story and not refreshed, so the story's
  // bookmarks must not change while the exporter is in use. It replaces a search through the
  // collection for every start and end.
  if (made) {
    const BookmarkCollection& bookmarks = story->Bookmarks();
    it->second.reserve(static_cast<size_t>(bookmarks.Count()));
    for (int32_t i = 0; i < bookmarks.Count(); ++i) it->second.emplace(bookmarks.GetItem(i), i);
  }
  auto found = it->second.find(&bookmark);
  // A bookmark that is not in the current story's collection gets -1.
  return found == it->second.end() ? -1 : found->second;
}

void OpenXmlExporter::ExportBookmarkStart(Bookmark& bookmark) {
  const core::String& name = bookmark.Name();
  StartWElement("bookmarkStart");
  WriteWAttribute("id", static_cast<int64_t>(BookmarkId(bookmark)));
  // Only the start element carries the name. The end is matched by id, so shortening does not have
  // to be repeated there.
  WriteWAttribute("name", Switches().LimitBookmarkNameTo40Chars() && name.size() > 40
                              ? ShortenName(name, 40, bookmarkNames_, bookmarkNumbers_)
                              : name);
  EndElement();
}

void OpenXmlExporter::ExportBookmarkEnd(Bookmark& bookmark) {
  StartWElement("bookmarkEnd");
  WriteWAttribute("id", static_cast<int64_t>(BookmarkId(bookmark)));
  EndElement();
}

// Index -2 stands for numbering switched off, and other negative indexes for no list given. With a
// list index of -1 and level 0 there is nothing to say, and no element is written.
void OpenXmlExporter::WriteStyleNumbering(int32_t listIndex, int32_t levelIndex) {
  const bool list = listIndex >= 0 || listIndex == -2;
  if (!list && levelIndex <= 0) return;
  StartWElement("numPr");
  if (levelIndex > 0) WriteIntValueElement("ilvl", levelIndex);
  // Since numId 0 means no numbering, real lists are shifted by one: index 0 is written as 1, and
  // -2 as 0.
  if (list) WriteIntValueElement("numId", listIndex == -2 ? 0 : listIndex + 1);
  EndElement();
}

// Adds attributes only, so the caller must have the protection element open with no child written
// yet. Without a stored hash it writes none of them.
void OpenXmlExporter::WriteDocumentProtectionHash() {
  const DocumentProtectionProperties& protection = DocumentModel()->ProtectionProperties();
  const ProtectionBytes& hash = protection.PasswordHash();
  if (!hash || hash->empty()) return;
  auto base64 = [](const std::vector<uint8_t>& bytes) {
    return core::Base64Encode(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  };
  WriteWAttributeAscii("cryptProviderType", "rsaFull");
  WriteWAttributeAscii("cryptAlgorithmClass", "hash");
  WriteWAttributeAscii("cryptAlgorithmType", "typeAny");
  WriteWAttribute("cryptAlgorithmSid", static_cast<int64_t>(protection.HashAlgorithmType()));
  // The count is raised to at least 1, so a stored 0 is written as 1.
  WriteWAttribute("cryptSpinCount",
                  static_cast<int64_t>(std::max(protection.HashIterationCount(), 1)));
  WriteWAttributeAscii("hash", base64(*hash));
  const ProtectionBytes& salt = protection.PasswordPrefix();
  // The salt is optional and left out when absent or empty; the hash is written either way.
  if (salt && !salt->empty()) WriteWAttributeAscii("salt", base64(*salt));
}

// Pictures.

core::String OpenXmlExporter::GetImageRelationId(OfficeImage& picture) {
  using namespace openxml_exporter;
  // A reference wrapper is looked through to the image behind it, so several references to one
  // image share a single media part.
  auto* reference = dynamic_cast<OfficeImageReference*>(&picture);
  const OfficeImage* key = reference && reference->GetImage() ? reference->GetImage() : &picture;
  PictureScope& scope = pictureScopes_.back();
  // Reuse works within one scope only: a picture used in both the body and a header is stored
  // twice, each time with a relationship in the part that uses it.
  if (auto it = scope.Exported.find(key); it != scope.Exported.end()) return it->second;
  const core::String imageId = NextImageId();
  const OfficeImageFormat format = picture.GetRawFormat();
  auto [extension, contentType] = PictureType(format);
  std::vector<uint8_t> bytes;
  // These two formats have no file form of their own here and go straight to the PNG path.
  bool own = format != OfficeImageFormat::None && format != OfficeImageFormat::Exif;
  if (own) {
    try {
      bytes = std::move(picture.GetImageBytesStream(format)->Data());
    } catch (const std::exception&) {
      // A failure to produce the original bytes is not fatal; the picture is converted to PNG
      // instead.
      own = false;
    }
  }
  if (!own) {
    // Bytes that are not of the raw format go under the PNG name and type.
    bytes = picture.GetImageBytesSafe(OfficeImageFormat::Png);
    // Name and type must follow the bytes: a JPEG whose own bytes could not be had is stored with
    // the extension png.
    extension = u"png";
    contentType = u"image/png";
  }
  core::String known;
  // The list accepts duplicates, but a package may declare only one Default per extension, so the
  // type is added just the first time.
  if (!usedContentTypes_.TryGetValue(extension, known))
    usedContentTypes_.Add(extension, contentType);
  // The switch chooses between word/media and a media folder at the package root. The relationship
  // target is absolute, so it has to change together with the part name.
  const bool alternate = Switches().AlternateImageFolder();
  const core::String file = imageId + u"." + extension;
  AddPackageFile((alternate ? u"word\\media\\" : u"media\\") + file, bytes);
  const core::String relationId = ImageRelationId(imageId);
  scope.Relations.Add(relationId, (alternate ? u"/word/media/" : u"/media/") + file);
  scope.Exported.emplace(key, relationId);
  return relationId;
}

// The registry entry.

const FileDialogFilter& OpenXmlDocumentExporter::Filter() const {
  return OpenXmlFileFilter();
}

std::unique_ptr<DocumentExporterOptions> OpenXmlDocumentExporter::SetupSaving() {
  return std::make_unique<OpenXmlDocumentExporterOptions>();
}

// The options are wrapped in a shared_ptr with an empty owner, which points at the caller's object
// without ever deleting it. The caller's object must outlive the exporter, and it does, since the
// exporter is local to this call.
bool OpenXmlDocumentExporter::SaveDocument(DocumentModel& documentModel, core::Stream& stream,
                                           IExporterOptions& options) {
  // The model's OpenXml save reaches this exporter through its export service, so the
  // writer runs here rather than calling back into the model.
  OpenXmlExporter exporter(&documentModel,
                           std::shared_ptr<IExporterOptions>(std::shared_ptr<void>(), &options));
  exporter.Export(stream);
  // The result is true whenever Export returns; failures reach the caller as exceptions.
  return true;
}

// Registers two factories for the format: one makes the registry exporter with its filter and
// options, the other makes the writer itself for a given model and shared options.
void RegisterOpenXmlExportFormat() {
  ExportFileFormats::RegisterFormat(
      RichTextDocumentFormat::OpenXml, [] { return std::make_shared<OpenXmlDocumentExporter>(); },
      [](DocumentModel* model, std::shared_ptr<IExporterOptions> options) {
        return std::make_unique<OpenXmlExporter>(model, std::move(options));
      });
}

void UnregisterOpenXmlExportFormat() {
  ExportFileFormats::UnregisterFormat(RichTextDocumentFormat::OpenXml);
}

}  // namespace qv::wp
