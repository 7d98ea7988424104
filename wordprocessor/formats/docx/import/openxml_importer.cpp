// The DOCX importer: decryption, the order of the parts, the services of the destinations,
// alternative-format chunks and the registry entry.
#include "wordprocessor/formats/docx/import/openxml_importer.h"

#include <algorithm>
#include <optional>
#include <span>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/crypto/office_crypto_container.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/xml_reader.h"
#include "platform/storage/zip_archive.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/formats/docx/import/body_start.h"
#include "wordprocessor/formats/docx/import/document_destinations.h"
#include "wordprocessor/formats/docx/import/note_destinations.h"
#include "wordprocessor/formats/docx/import/numbering_destinations.h"
#include "wordprocessor/formats/docx/import/paragraph_destinations.h"
#include "wordprocessor/formats/docx/import/run_destinations.h"
#include "wordprocessor/formats/docx/import/section_destinations.h"
#include "wordprocessor/formats/docx/import/settings_destinations.h"
#include "wordprocessor/formats/docx/import/style_destinations.h"
#include "wordprocessor/model/base/change_actions.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/pictures/uri_office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/styles/style_base.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

// Style infos.

OpenXmlStyleInfo& OpenXmlStyleInfoCollection::Add(OpenXmlStyleInfo info) {
  // Records are allocated one by one, so the addresses in byId_ and the reference returned survive
  // the growth of items_.
  items_.push_back(std::make_unique<OpenXmlStyleInfo>(std::move(info)));
  OpenXmlStyleInfo* added = items_.back().get();
  // A style without an id is kept for the linking passes but cannot be looked up. Of several
  // styles with one id, the first is the one found.
  if (!added->StyleId.empty()) byId_.try_emplace(added->StyleId, added);
  return *added;
}

OpenXmlStyleInfo* OpenXmlStyleInfoCollection::LookupStyleById(core::StringView id) const {
  if (id.empty()) return nullptr;
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

// Style names.

int32_t StyleNameIndex::Find(const StyleCollectionBase& collection, const core::String& name) {
  // The number of styles is the sign of a stale index: if it differs from the last one seen, the
  // index is built again. A rename does not change the number, so it has to be reported through
  // Renamed.
  if (!built_ || count_ != collection.Count()) Build(collection);
  auto it = first_.find(name);
  return it == first_.end() ? -1 : it->second;
}

void StyleNameIndex::Added(const StyleCollectionBase& collection, const core::String& name,
                           int32_t index) {
  // Meant to be called once the style is in the collection, hence the 1: if 7 styles were indexed
  // there must now be 8. Any other number means that more has changed, and a full build takes care
  // of the new style too.
  if (!built_ || count_ + 1 != collection.Count()) {
    Build(collection);
    return;
  }
  // emplace keeps an existing entry, so an earlier style of the same name stays the one found.
  first_.emplace(name, index);
  count_ = collection.Count();
}

void StyleNameIndex::Renamed(const StyleCollectionBase& collection, const core::String& oldName,
                             const core::String& newName, int32_t index) {
  // Build reads the names from the collection, so the style must already bear its new name when
  // this is called.
  if (!built_ || count_ != collection.Count()) {
    Build(collection);
    return;
  }
  auto old = first_.find(oldName);
  // If the entry belongs to another style, that one comes earlier and still bears the old name, so
  // the entry stays.
  if (old != first_.end() && old->second == index) {
    // A later style of the old name, if any, is now the first.
    first_.erase(old);
    // The search can start after index because the renamed style was the first of its name.
    for (int32_t i = index + 1; i < collection.Count(); ++i)
      if (collection.GetItem(i)->StyleName() == oldName) {
        first_.emplace(oldName, i);
        break;
      }
  }
  auto [it, added] = first_.emplace(newName, index);
  // The lowest index wins here as well: if the style at 5 is already called "A" and the one at 2
  // is renamed to "A", the entry goes from 5 to 2.
  if (!added && index < it->second) it->second = index;
}

void StyleNameIndex::Build(const StyleCollectionBase& collection) {
  first_.clear();
  count_ = collection.Count();
  // Going upwards with emplace, which does not replace, leaves each name with its lowest index.
  for (int32_t i = 0; i < count_; ++i) first_.emplace(collection.GetItem(i)->StyleName(), i);
  built_ = true;
}

// Namespaces.

const core::String& OpenXmlNamespaces::WordProcessing() {
  // This and the other names are static locals, made on the first call and alive until the program
  // ends, so the references returned may be kept.
  static const core::String value = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main";
  return value;
}

const core::String& OpenXmlNamespaces::Relationships() {
  static const core::String value =
      u"http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  return value;
}

const core::String& OpenXmlNamespaces::PackageRelationships() {
  static const core::String value = u"http://schemas.openxmlformats.org/package/2006/relationships";
  return value;
}

const core::String& OpenXmlNamespaces::Office() {
  static const core::String value = u"urn:schemas-microsoft-com:office:office";
  return value;
}

const core::String& OpenXmlNamespaces::WordProcessingShape2010() {
  static const core::String value =
      u"http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
  return value;
}

const core::String& OpenXmlNamespaces::WordProcessingDrawing2010() {
  static const core::String value =
      u"http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing";
  return value;
}

core::String OpenXmlNamespaces::RelationType(core::StringView kind) {
  // For the kind "styles" this gives the relationships namespace followed by "/styles", the form
  // in which relation types are compared.
  return Relationships() + u"/" + core::String(kind);
}

// The WordprocessingML services.

WordProcessingMLBaseImporter::WordProcessingMLBaseImporter(wp::DocumentModel* documentModel,
                                                           IImporterOptions* options)
    : RichTextDestinationAndXmlBasedImporter(documentModel, options),
      abstractListInfos_(std::make_unique<OpenXmlAbstractNumberingInfoCollection>()),
      listInfos_(std::make_unique<OpenXmlNumberingListInfoCollection>()) {
  // Both stacks start with one collection, so a table style or cell style can be recorded before
  // anything else is pushed.
  tableStyleInfosStack_.push_back(std::make_unique<OpenXmlStyleInfoCollection>());
  tableCellStyleInfosStack_.push_back(std::make_unique<OpenXmlStyleInfoCollection>());
}

WordProcessingMLBaseImporter::~WordProcessingMLBaseImporter() {
  ReleaseDestinations(0);
}

core::String WordProcessingMLBaseImporter::ReadAttribute(XmlReader& reader, core::StringView name) {
  // The namespace comes from a virtual method, so the derived importer decides which one the
  // shared destinations read.
  return reader.GetAttribute(name, WordProcessingNamespaceConst());
}

core::String WordProcessingMLBaseImporter::ReadAttribute(XmlReader& reader, core::StringView name,
                                                         core::StringView namespaceUri) {
  return reader.GetAttribute(name, namespaceUri);
}

bool WordProcessingMLBaseImporter::ReadAttributeUtf8(XmlReader& reader, core::StringView name,
                                                     std::string_view& value) {
  // The namespace is converted on the first call and kept, which saves a conversion on every later
  // attribute.
  if (wordProcessingNamespaceUtf8_.empty())
    wordProcessingNamespaceUtf8_ = core::U8(WordProcessingNamespaceConst());
  return reader.GetAttributeUtf8(name, wordProcessingNamespaceUtf8_, value);
}

bool WordProcessingMLBaseImporter::ReadToRootElement(XmlReader& reader, core::StringView name) {
  return DestinationAndXmlBasedImporter::ReadToRootElement(reader, name,
                                                           WordProcessingNamespaceConst());
}

uint32_t WordProcessingMLBaseImporter::ParseColor(core::StringView text, uint32_t defaultValue) {
  // "auto" leaves the choice to the caller's default. A result of 0 from wp::ParseColor is
  // likewise taken as no colour.
  if (text == u"auto") return defaultValue;
  const AlphaColor color = wp::ParseColor(text);
  return color == 0 ? defaultValue : color;
}

uint32_t WordProcessingMLBaseImporter::ParsePresetColor(core::StringView text,
                                                        uint32_t defaultValue) {
  uint32_t color = 0;
  return LookupPresetColor(text, color) ? color : defaultValue;
}

// Colour values are ASCII: they are read as bytes and widened, instead of through the UTF-16
// attribute lookup.
uint32_t WordProcessingMLBaseImporter::GetWpSTColorValue(XmlReader& reader, core::StringView name,
                                                         uint32_t defaultValue) {
  // The result of the read is not tested: text starts empty, and an empty text gives the default.
  std::string_view text;
  ReadAttributeUtf8(reader, name, text);
  return text.empty() ? defaultValue : ParseColor(core::U16(text), defaultValue);
}

std::optional<uint32_t> WordProcessingMLBaseImporter::GetWpSTColorOrNullValue(
    XmlReader& reader, core::StringView name) {
  const core::String text = ReadAttribute(reader, name);
  // Keeps a missing colour apart from an automatic one: no value if the attribute is absent or
  // empty, but 0 for "auto".
  if (text.empty()) return std::nullopt;
  return ParseColor(text, 0);
}

uint32_t WordProcessingMLBaseImporter::GetColorValue(XmlReader& reader, core::StringView name) {
  // Looks the attribute up without a namespace, unlike the methods that go through ReadAttribute.
  const core::String text = reader.GetAttribute(name);
  return text.empty() ? 0 : ParseColor(text, 0);
}

uint32_t WordProcessingMLBaseImporter::GetPresetColorValue(XmlReader& reader,
                                                           core::StringView name) {
  return ParsePresetColor(reader.GetAttribute(name), 0);
}

uint32_t WordProcessingMLBaseImporter::GetMSWordColorValue(XmlReader& reader,
                                                           core::StringView name) {
  // The value may be a colour name, a hexadecimal number with or without "#", or either followed
  // by an index in brackets. The steps below reduce these to a plain name or to six digits.
  core::String text = reader.GetAttribute(name);
  if (text.empty()) return 0;
  std::erase(text, u'#');
  const size_t open = text.find(u'[');
  if (open != core::String::npos) {
    const size_t close = text.rfind(u']');
    // Cuts from the first "[" to the last "]", so "red [10]" becomes "red " and the trim below
    // leaves "red".
    if (close != core::String::npos && close > open) text.erase(open, close - open + 1);
  }
  text = core::Trim(text);
  // Names are tried before the length rules: "red" has three characters and would otherwise be
  // doubled like a short number, to "rreedd".
  for (const auto& [color, value] : HighlightColorTable().Rows())
    if (value.OpenXmlValue == text) return color;
  if (text.size() > 6) {
    // Surplus digits at the end are cut off: "FF8800AA" becomes "FF8800".
    text.resize(6);
  } else if (text.size() == 3) {
    // In the three-digit form each digit stands for two, so "F0A" becomes "FF00AA".
    text = core::String{text[0], text[0], text[1], text[1], text[2], text[2]};
  } else if (text.size() < 6) {
    // Shorter numbers have lost their leading zeros: "FF" is filled up to "0000FF".
    text.insert(0, 6 - text.size(), u'0');
  }
  return ParseColor(text, 0);
}

ShadingPattern WordProcessingMLBaseImporter::GetShadingPatternDef(XmlReader& reader,
                                                                  core::StringView name,
                                                                  ShadingPattern defaultValue) {
  const core::String text = ReadAttribute(reader, name);
  return text.empty() ? defaultValue : ShadingPatternTable().GetKeyByStringDef(text, defaultValue);
}

int32_t WordProcessingMLBaseImporter::LookupStyleInfoIndex(
    const core::String& id, const OpenXmlStyleInfoCollection& infos) {
  const OpenXmlStyleInfo* info = infos.LookupStyleById(id);
  // An unknown id gives -1, which callers such as ReadParagraphStyle test for by its sign.
  return info ? info->StyleIndex : -1;
}

int32_t WordProcessingMLBaseImporter::LookupCharacterStyleIndex(const core::String& styleId) {
  return LookupStyleInfoIndex(styleId, characterStyleInfos_);
}

int32_t WordProcessingMLBaseImporter::LookupParagraphStyleIndex(const core::String& styleId) {
  return LookupStyleInfoIndex(styleId, paragraphStyleInfos_);
}

int32_t WordProcessingMLBaseImporter::LookupTableStyleIndex(const core::String& styleId) {
  return LookupStyleInfoIndex(styleId, TableStyleInfos());
}

int32_t WordProcessingMLBaseImporter::LookupTableCellStyleIndex(const core::String& styleId) {
  return LookupStyleInfoIndex(styleId, TableCellStyleInfos());
}

// The style and numbering passes run over what the styles and numbering parts gave.

void WordProcessingMLBaseImporter::LinkStyles() {
  // The whole styles part has to be read first, since a style may be based on one that stands
  // later in the file. The first argument tells the kinds apart: 0 character, 1 paragraph, 2
  // table, 3 table cell.
  LinkParentStyles(0, characterStyleInfos_);
  LinkParentStyles(1, paragraphStyleInfos_);
  LinkParentStyles(2, TableStyleInfos());
  LinkParentStyles(3, TableCellStyleInfos());
}

void WordProcessingMLBaseImporter::LinkParentStyles(int32_t kind,
                                                    const OpenXmlStyleInfoCollection& infos) {
  LinkParentStyleInfos(*this, kind, infos);
}

void WordProcessingMLBaseImporter::LinkStyleReferences() {
  LinkStyleInfoReferences(*this);
}

void WordProcessingMLBaseImporter::AddNumberingLists() {
  AddNumberingListInfos(*this);
}

void WordProcessingMLBaseImporter::ApplyParagraphStyleNumberings() {
  ApplyParagraphStyleNumberingInfos(*this);
}

void WordProcessingMLBaseImporter::LinkNumberingStyles() {
  LinkNumberingStyleInfos(*this);
}

Destination* WordProcessingMLBaseImporter::CreateOpenXmlSectionTextDirectionDestination() {
  return new SectionTextDirectionDestination(this);
}

Destination* WordProcessingMLBaseImporter::CreateBookmarkStartElementDestination(XmlReader&) {
  return new BookmarkStartElementDestination(this);
}

Destination* WordProcessingMLBaseImporter::CreateBookmarkEndElementDestination(XmlReader&) {
  return new BookmarkEndElementDestination(this);
}

Destination* WordProcessingMLBaseImporter::CreateRunDestination() {
  return new RunDestination(this);
}

Destination* WordProcessingMLBaseImporter::CreateVersionDestination(XmlReader&) {
  return new DocumentVersionDestination(this);
}

Destination* WordProcessingMLBaseImporter::CreateParagraphDestination() {
  return new ParagraphDestination(this);
}

// The DOCX importer.

namespace openxml_importer {

// How many alternative-format chunks are being loaded on this thread, one inside another.
thread_local int32_t altChunkDepth = 0;

// ImportBodyStart found nothing to leave out, before the model changed.
struct NoBodyStart {};

}  // namespace openxml_importer

OpenXmlImporter::OpenXmlImporter(wp::DocumentModel* documentModel,
                                 OpenXmlDocumentImporterOptions* options)
    : WordProcessingMLBaseImporter(documentModel, options) {}

// The members of this class are destroyed before the base destructor's body runs, so the release
// there would come too late for what depends on them.
OpenXmlImporter::~OpenXmlImporter() {
  // Destinations and story states refer to the package's streams: they go first.
  ReleaseDestinations(0);
}

void OpenXmlImporter::ThrowInvalidFile() {
  throw core::Exception(u"Invalid OpenXml file");
}

bool OpenXmlImporter::ConvertToBool(core::StringView text) {
  // The comparison is exact: "True" or an empty text matches neither row and makes the file
  // invalid.
  if (text == u"1" || text == u"on" || text == u"true") return true;
  if (text == u"0" || text == u"off" || text == u"false") return false;
  ThrowInvalidFile();
  return false;  // not reached: the call is virtual, so the compiler cannot see it throws
}

const core::String& OpenXmlImporter::WordProcessingNamespaceConst() const {
  return OpenXmlNamespaces::WordProcessing();
}

const core::String& OpenXmlImporter::OfficeNamespace() const {
  return OpenXmlNamespaces::Office();
}

const core::String& OpenXmlImporter::GetWordProcessingMLValue(const WordProcessingMLValue& value) {
  return value.OpenXmlValue;
}

Destination* OpenXmlImporter::CreateDocumentDestination() {
  return new DocumentDestination(this);
}

void OpenXmlImporter::BeginContent() {
  DocumentModel()->BeginSetContent();
}

void OpenXmlImporter::EndContent() {
  DocumentModel()->EndSetContent(DocumentModelChangeType::LoadNewDocument, true);
}

void OpenXmlImporter::ClearContent() {
  // What the load recorded refers to stories the clearing destroys: it goes first.
  DocumentModel()->SwitchToEmptyHistory(true);
  DocumentModel()->ClearDocument();
}

int32_t OpenXmlImporter::RegisterFootNote(std::unique_ptr<FootNoteBase> note,
                                          const core::String& id) {
  // Text refers to a note by its id, so one without an id gets no place among the model's
  // footnotes. The importer keeps the object, and -1 tells the caller that there is no index.
  if (id.empty()) {
    unregisteredNotes_.push_back(std::move(note));
    return -1;
  }
  const int32_t index = DocumentModel()->FootNotes().Add(std::move(note));
  // A repeated id points to the last note read, unlike the style and numbering maps, where the
  // first one stays.
  footNotes_[id] = index;
  return index;
}

int32_t OpenXmlImporter::RegisterEndNote(std::unique_ptr<FootNoteBase> note,
                                         const core::String& id) {
  if (id.empty()) {
    unregisteredNotes_.push_back(std::move(note));
    return -1;
  }
  const int32_t index = DocumentModel()->EndNotes().Add(std::move(note));
  // Endnotes have a map of their own, so a footnote and an endnote may both have the id 2.
  endNotes_[id] = index;
  return index;
}

void OpenXmlImporter::ChargeHeaderFooterBytes(int64_t size) {
  // The sizes add up from call to call, which limits the total and not just a single part. A total
  // equal to the budget still passes; one byte more makes the file invalid.
  headerFooterBytes_ += size;
  if (headerFooterBytes_ > headerFooterByteBudget_) ThrowInvalidFile();
}

bool OpenXmlImporter::ValidateStream(core::Stream* stream) {
  // Tells whether the stream begins with the compound file signature. A null stream or one shorter
  // than 8 bytes gives false. The position ends at 0, wherever it was before.
  if (!stream) return false;
  uint8_t signature[8] = {};
  stream->SetPosition(0);
  const int64_t read = stream->Read(signature, 8);
  stream->SetPosition(0);
  static const uint8_t kCompoundFile[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  return read == 8 && std::equal(signature, signature + 8, kCompoundFile);
}

void OpenXmlImporter::CheckIsEncryptedFile(core::Stream& stream) {
  // An encrypted DOCX is no ZIP archive but a compound file that holds an EncryptionInfo stream,
  // so anything without the compound signature is passed at once.
  if (!ValidateStream(&stream)) return;
  bool encrypted = false;
  try {
    std::unique_ptr<platform::storage::CompoundFileReader> file =
        platform::storage::CompoundFileReader::Open(stream);
    // If the compound file cannot be opened or searched, encrypted stays false and the caller goes
    // on to raise its own error.
    encrypted = file->FindChild(0, u"EncryptionInfo") >= 0;
  } catch (const std::exception&) {
  }
  // Opening the compound file has moved the position, so it is set back to the start for whoever
  // reads next.
  stream.SetPosition(0);
  if (encrypted) RaiseInvalidOperation(GetResString(sqeRichTextExceptionEncryptedFile));
}

void OpenXmlImporter::ImportCore(core::Stream& stream) {
  // The document itself loads at depth 0, and InsertAltChunk adds 1 around each nested load. The
  // limit ends a chain of chunks that contain further chunks; a depth equal to it is still read.
  if (openxml_importer::altChunkDepth > kMaxAltChunkDepth) ThrowInvalidFile();
  // Use this reference only up to the import: the load replaces the properties behind it, which is
  // why they are fetched again afterwards.
  const DocumentEncryptionProperties& encryption = DocumentModel()->EncryptionProperties();
  // A copy, which can take the password that worked and outlasts the properties it came from.
  core::String password = encryption.Password();
  uint32_t encryptorID = 0;
  // Declared at this level so that the decrypted bytes live through ImportPackage, whose archive
  // reads them in place.
  std::unique_ptr<core::MemoryStream> decrypted;
  wp::DocumentModel* model = DocumentModel();
  const bool isContainer = platform::crypto::OLECryptoContainer::Decrypt(
      stream, decrypted, password,
      [model](core::String& query) { return model->QueryEncryptionPassword(query); },
      encryption.TryCount(), &encryptorID);
  if (isContainer) {
    ImportPackage(*decrypted);
    // The password that worked and its method stay with the model (in memory only) for the
    // next save; the load made the model's encryption properties anew.
    DocumentModel()->EncryptionProperties().SetPassword(password);
    DocumentModel()->EncryptionProperties().SetEncryptorID(encryptorID);
  } else {
    ImportPackage(stream);
  }
}

void OpenXmlImporter::ImportPackage(core::Stream& stream) {
  // The archive reads the stream's bytes where they are, without a copy of the file: it is
  // closed before this returns, however it returns, while the stream is still there. Every
  // part is read in here; the parts keep what was inflated of them.
  core::RunThenFinish([&] { ImportOpenPackage(stream); }, [this] { CloseArchive(); });
}

void OpenXmlImporter::ImportOpenPackage(core::Stream& stream) {
  try {
    AttachPackage(stream, true);
  } catch (const platform::storage::ZipArchiveError&) {
    // Not a package: maybe an encrypted document the container did not take.
    stream.SetPosition(0);
    // If the file does turn out to be encrypted, this raises the more telling error; otherwise the
    // general one below names the stream.
    CheckIsEncryptedFile(stream);
    RaiseArgumentExceptionObject(u"stream", &stream);
  }
  std::unique_ptr<OpenXmlRelationCollection> packageRelations = ImportRelations(u"_rels/.rels");
  // The main part is found through the package's relations; a package without such a relation is
  // tried under the default name.
  const core::String mainPart = ResolveTargetByType(
      *packageRelations, OpenXmlNamespaces::RelationType(u"officeDocument"), u"document.xml", u"");
  // A Strict package names its parts in namespaces of its own.
  const auto refuseStrict = [&] {
    // Called only where reading has already failed, so the relation type alone does not turn away
    // a package that can be read.
    for (const std::unique_ptr<OpenXmlRelation>& relation : packageRelations->Items())
      if (relation->Type.starts_with(u"http://purl.oclc.org/ooxml/"))
        throw RichTextArgumentException(GetResString(sqeRichTextExceptionStrictOpenXmlFile));
  };
  std::unique_ptr<XmlReader> reader;
  if (bodyStartBlocks_ > 0) {
    // The tests go from cheap to costly: the length in the archive's directory is looked at first,
    // and StreamLength() is asked only if that one is large enough.
    PackageFile* part = FindPart(mainPart);
    // A part too small to be worth a start is not inflated here: the whole read does that.
    if (!part || part->DeclaredLength() < bodyStartMinimumBytes_ ||
        part->StreamLength() < bodyStartMinimumBytes_)
      throw openxml_importer::NoBodyStart();
    // Remembered for ImportBodyStart, which fetches the same part again once the import is done.
    bodyStartPart_ = mainPart;
    std::optional<std::vector<uint8_t>> start =
        CutDocumentBody(part->Bytes(), bodyStartBlocks_, part->FileName());
    // Nothing could be cut off, so a partial read would gain nothing; ImportBodyStart turns this
    // into false.
    if (!start) throw openxml_importer::NoBodyStart();
    // Stored in a member because the reader works on a span over these bytes and does not own
    // them.
    bodyStart_ = std::move(*start);
    reader = std::make_unique<XmlReader>(std::span<const uint8_t>(bodyStart_), part->FileName());
  } else {
    reader = CreatePartReader(mainPart);
  }
  if (!reader) {
    // Without a main part the causes are tried from the most specific to the least: a Strict
    // package, an encrypted file, then an unsuitable stream.
    refuseStrict();
    CheckIsEncryptedFile(stream);
    RaiseArgumentExceptionObject(u"stream", &stream);
  }
  if (!ReadToRootElement(*reader, u"document")) {
    // Broken XML makes the file invalid. Well-formed XML with another root may still be a Strict
    // document, which the steps below find out.
    if (reader->ReadState() == platform::storage::XmlReadState::Error) ThrowInvalidFile();
    refuseStrict();
    // A Strict main part found by its default name: its root's namespace tells.
    bool strict = false;
    try {
      // A new reader is needed because the first one has already gone past the root.
      std::unique_ptr<XmlReader> probe = CreatePartReader(mainPart);
      // The first element met is the root; a declaration or comments before it are skipped. If the
      // probe itself fails, strict stays false and the general error follows.
      while (probe && probe->Read())
        if (probe->NodeType() == platform::storage::XmlNodeType::Element) {
          strict = probe->NamespaceUri().starts_with(u"http://purl.oclc.org/ooxml/");
          break;
        }
    } catch (const std::exception&) {
    }
    if (strict)
      throw RichTextArgumentException(GetResString(sqeRichTextExceptionStrictOpenXmlFile));
    RaiseArgumentExceptionObject(u"stream", &stream);
  }
  const core::String normalized = FindPart(mainPart)->FileName();
  const size_t slash = normalized.find_last_of(u'/');
  // The other parts are resolved against this folder: "word/document.xml" gives "word", and a name
  // without a slash gives an empty folder.
  documentRootFolder_ = slash == core::String::npos ? core::String() : normalized.substr(0, slash);
  // Must come before ImportDocument, because BeforeImportBody finds the settings, styles,
  // numbering and note parts through these relations.
  PushPartRelations(ImportRelations(RelationsPartName(normalized)));
  core::MemoryStream& mainStream = FindPart(mainPart)->Stream();
  ImportDocument(*reader, &mainStream);
}

bool OpenXmlImporter::ImportBodyStart(core::Stream& stream, int32_t blocks,
                                      int64_t minimumPartBytes,
                                      std::shared_ptr<InflatedPackagePart>* keep) {
  // An encrypted file asks for its password: it is read whole, once.
  if (blocks <= 0 || !StreamStartsWith(stream, "PK")) return false;
  // Both values are set before Import, since ImportOpenPackage reads them to choose between the
  // start and the whole body.
  bodyStartBlocks_ = blocks;
  bodyStartMinimumBytes_ = minimumPartBytes;
  try {
    Import(&stream);
  } catch (const openxml_importer::NoBodyStart&) {
    // NoBodyStart does not derive from std::exception, so handlers for that type let it through to
    // here. The model is still untouched, and the caller can read the whole file into it.
    return false;
  }
  // The start is read from its own copy: the inflated part goes to the whole read as it is,
  // with the directory record the whole read checks it against.
  if (keep) {
    // Done after the import, because the move below takes the bytes out of the part's stream.
    if (PackageFile* part = FindPart(bodyStartPart_)) {
      const platform::storage::ZipEntryInfo& entry = part->Entry();
      *keep = std::make_shared<InflatedPackagePart>(
          InflatedPackagePart{part->FileName(), entry.Size, entry.CompressedSize, entry.Crc32,
                              std::move(part->Stream().Data())});
    }
  }
  return true;
}

void OpenXmlImporter::ReadRelatedPart(core::StringView relationKind,
                                      core::StringView defaultFileName, core::StringView rootName,
                                      Destination* (*createDestination)(OpenXmlImporter&)) {
  const core::String partName =
      ResolveTargetByType(DocumentRelations(), OpenXmlNamespaces::RelationType(relationKind),
                          defaultFileName, documentRootFolder_);
  std::unique_ptr<XmlReader> reader = CreatePartReader(partName);
  // These parts are optional: a missing one, or one with an unexpected root, is passed over,
  // whereas broken XML ends the load.
  if (!reader) return;
  if (!ReadToRootElement(*reader, rootName)) {
    if (reader->ReadState() == platform::storage::XmlReadState::Error) ThrowInvalidFile();
    return;
  }
  // The destination is made only now, once the root has been found, so none is left over on the
  // early returns.
  ImportContent(*reader, createDestination(*this));
}

void OpenXmlImporter::ReadThemeFonts() {
  const core::String partName =
      ResolveTargetByType(DocumentRelations(), OpenXmlNamespaces::RelationType(u"theme"),
                          u"theme/theme1.xml", documentRootFolder_);
  std::unique_ptr<XmlReader> reader = CreatePartReader(partName);
  if (!reader) return;
  // The theme is read by the font table itself and not through destinations, so the check for
  // broken XML has to follow here.
  ThemeFonts().Read(*reader);
  if (reader->ReadState() == platform::storage::XmlReadState::Error) ThrowInvalidFile();
}

void OpenXmlImporter::BeforeImportBody() {
  // A macro project is not kept: the package writer leaves it out.
  if (DocumentRelations().LookupRelationByType(
          u"http://schemas.microsoft.com/office/2006/relationships/vbaProject"))
    DocumentModel()->GetDroppedContent().Add(core::DroppedContentKind::MacroProject);
  // The notes and chunks of an earlier import must not mix with this one: old ids would point to
  // indexes that no longer fit.
  altChunkInfos_.clear();
  footNotes_.clear();
  endNotes_.clear();
  ReadRelatedPart(
      u"settings", u"settings.xml", u"settings",
      [](OpenXmlImporter& i) -> Destination* { return new DocumentSettingsDestination(&i); });
  ReadRelatedPart(
      u"webSettings", u"webSettings.xml", u"webSettings",
      [](OpenXmlImporter& i) -> Destination* { return new DocumentWebSettingsDestination(&i); });
  ReadThemeFonts();
  ReadRelatedPart(u"styles", u"styles.xml", u"styles",
                  [](OpenXmlImporter& i) -> Destination* { return new StylesDestination(&i); });
  // Styles are complete and linked before the numbering part, whose levels and style links look up
  // style ids.
  LinkStyles();
  LinkStyleReferences();
  // The level overrides read from the numbering part are owned by the garbage list while the w:num
  // records hold bare pointers to them. AddNumberingLists therefore has to run before
  // EndCollectGarbage.
  BeginCollectGarbage();
  try {
    ReadRelatedPart(
        u"numbering", u"numbering.xml", u"numbering",
        [](OpenXmlImporter& i) -> Destination* { return new NumberingsDestination(&i); });
    AddNumberingLists();
  } catch (...) {
    // The collection is closed on failure too, so begin and end stay paired whichever way the
    // block is left.
    EndCollectGarbage();
    throw;
  }
  EndCollectGarbage();
  DocumentCapabilitiesOptions* capabilities = DocumentModel()->DocumentCapabilities();
  // Notes come after the numbering lists, so the ids that their paragraphs use can already be
  // found. If the model does not allow a kind of note, its part is not opened.
  if (capabilities->FootNotesAllowed())
    ReadRelatedPart(
        u"footnotes", u"footnotes.xml", u"footnotes",
        [](OpenXmlImporter& i) -> Destination* { return new FootNotesDestination(&i); });
  if (capabilities->EndNotesAllowed())
    ReadRelatedPart(u"endnotes", u"endnotes.xml", u"endnotes",
                    [](OpenXmlImporter& i) -> Destination* { return new EndNotesDestination(&i); });
  const core::String commentsPart =
      ResolveTargetByType(DocumentRelations(), OpenXmlNamespaces::RelationType(u"comments"),
                          u"comments.xml", documentRootFolder_);
  if (std::unique_ptr<XmlReader> reader = CreatePartReader(commentsPart)) {
    // Relation ids are unique only within a part, so while the comments are read their own
    // relations have to lie on top of the document's.
    PushPartRelations(ImportRelations(documentRootFolder_ + u"/_rels/comments.xml.rels"));
    try {
      if (ReadToRootElement(*reader, u"comments"))
        ImportContent(*reader, new CommentsDestination(this));
      else if (reader->ReadState() == platform::storage::XmlReadState::Error)
        ThrowInvalidFile();
    } catch (...) {
      // Leaving the comments' relations on the stack would make later lookups use the wrong part's
      // ids.
      PopPartRelations();
      throw;
    }
    PopPartRelations();
  }
  // Both passes look lists up by id, which works only once AddNumberingLists has made them.
  ApplyParagraphStyleNumberings();
  LinkNumberingStyles();
  RichTextDestinationAndXmlBasedImporter::BeforeImportBody();
}

void OpenXmlImporter::AfterImportBody() {
  RichTextDestinationAndXmlBasedImporter::AfterImportBody();
  // Chunks wait until the body is complete, since their recorded positions count in the body as it
  // was read.
  InsertAltChunks();
  DocumentModel()->NormalizeZOrder();
}

// Alternative-format chunks.

void OpenXmlImporter::InsertAltChunks() {
  // Goes from the last chunk to the first so that recorded positions stay right: with chunks at 10
  // and 50, inserting at 50 leaves 10 where it was, while the other order would shift 50.
  for (auto it = altChunkInfos_.rbegin(); it != altChunkInfos_.rend(); ++it) InsertAltChunk(*it);
}

// A chunk in a format the model cannot read (HTML, MHT) or one that does not load is left out
// and named among the dropped content; the rest of the document is read.
void OpenXmlImporter::InsertAltChunk(const AltChunkInfo& info) {
  const OpenXmlRelation* relation = DocumentRelations().LookupRelationById(info.RelationId);
  // An unknown relation, or one without a stream, is skipped with no entry in the dropped content,
  // as there is nothing to name.
  if (!relation) return;
  const core::String target = ResolveRelationTarget(relation, documentRootFolder_, u"");
  core::Stream* stream = LookupPackageFileStreamByRelationId(info.RelationId, documentRootFolder_);
  if (!stream) return;
  // The format is judged from the target's name; an undefined one leaves chunk null and ends in
  // the dropped content below.
  const RichTextDocumentFormat format = DocumentModel()->AutodetectDocumentFormat(target, false);
  std::unique_ptr<wp::DocumentModel> chunk;
  if (format != RichTextDocumentFormat::Undefined) {
    // The chunk is loaded into a model of its own, so a load that fails halfway leaves the
    // document as it was.
    chunk = wp::DocumentModel::CreateNew();
    ++openxml_importer::altChunkDepth;
    try {
      chunk->LoadDocument(*stream, format, target);
    } catch (const std::exception&) {
      chunk.reset();
    }
    // Reached after a caught failure as well, which keeps the depth right for the next chunk on
    // this thread.
    --openxml_importer::altChunkDepth;
  }
  if (!chunk) {
    DocumentModel()->GetDroppedContent().AddPart(target);
    return;
  }
  // What the chunk's reader left out is the document's: a save asks before it drops it.
  DocumentModel()->GetDroppedContent().Merge(chunk->GetDroppedContent());
  auto* chunkMain = static_cast<wp::PieceTable*>(chunk->MainPart());
  chunkMain->InsertParagraph(chunkMain->DocumentEndLogPosition());
  // The chunk goes into the piece table recorded with it, which need not be the main one.
  wp::PieceTable* pieceTable = info.PieceTable;
  // A chunk that was the last thing in its story points just past the end. With the end at 9 and
  // the chunk at 10, a paragraph is inserted at 9 first, so that the position exists.
  if (pieceTable->DocumentEndLogPosition() + 1 == info.LogPosition)
    pieceTable->InsertParagraph(info.LogPosition - 1);
  if (pieceTable->DocumentEndLogPosition() + 1 >= info.LogPosition)
    pieceTable->InsertDocumentModelContent(chunk.get(), info.LogPosition, false, false, false);
}

// The document importer and the registry entry.

namespace openxml_importer {

// One object answers both questions of the registry: how likely a stream is to be a DOCX file, and
// how to load it.
class OpenXmlDocumentImporter : public IDocumentImporter, public IFormatRatingCalculator {
 public:
  const FileDialogFilter& Filter() const override { return OpenXmlFileFilter(); }
  std::unique_ptr<DocumentImporterOptions> SetupLoading() override {
    return std::make_unique<OpenXmlDocumentImporterOptions>();
  }
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::OpenXml; }
  bool LoadDocument(wp::DocumentModel& documentModel, core::Stream& stream,
                    IImporterOptions& options) override {
    // The options must be of the type that SetupLoading makes; others are refused before the model
    // is touched.
    auto* openXmlOptions = dynamic_cast<OpenXmlDocumentImporterOptions*>(&options);
    if (!openXmlOptions) throw core::InvalidCastException(u"Invalid class typecast");
    OpenXmlImporter importer(&documentModel, openXmlOptions);
    importer.Import(stream);
    return true;
  }
  // The entries named ".rels" or "document.xml" anywhere, letter case ignored; 0 for a
  // stream that is no ZIP archive. The stream is left where it was.
  int32_t Calculate(core::Stream& stream) override {
    if (!StreamStartsWith(stream, "PK")) return 0;
    const int64_t position = stream.Position();
    // Sets the position back on every way out, a caught exception included. Being declared before
    // the archive, it is destroyed after it.
    struct Restore {
      core::Stream& stream;
      int64_t position;
      ~Restore() { stream.SetPosition(position); }
    } restore{stream, position};
    try {
      // The archive is gone before the stream can be: it reads the bytes where they are.
      std::unique_ptr<platform::storage::ZipArchiveReader> archive =
          platform::storage::ZipArchiveReader::OpenInPlace(stream);
      int32_t rate = 0;
      // Each entry counts once, even if it matches both names: "_rels/.rels", "word/document.xml"
      // and "word/_rels/document.xml.rels" together rate 3.
      for (const auto& entry : archive->Entries()) {
        core::String name = entry.Name;
        // Only the letters A to Z are lowered, which is enough for the two ASCII names searched
        // for.
        for (char16_t& c : name)
          if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (name.find(u".rels") != core::String::npos ||
            name.find(u"document.xml") != core::String::npos)
          ++rate;
      }
      return rate;
    } catch (const std::exception&) {
      // A stream that begins like a ZIP archive but cannot be read as one gets the lowest rating;
      // format detection does not fail over it.
      return 0;
    }
  }
};

}  // namespace openxml_importer

void RegisterOpenXmlImportFormat() {
  // Registers two factories: one for the object that rates and loads streams, and one for a bare
  // importer over a given model and options.
  ImportFileFormats::RegisterFormat(
      RichTextDocumentFormat::OpenXml,
      [] { return std::make_shared<openxml_importer::OpenXmlDocumentImporter>(); },
      [](wp::DocumentModel* documentModel,
         IImporterOptions* options) -> std::unique_ptr<DocumentModelImporter> {
        // The same check as in LoadDocument, needed again because this factory can be reached
        // without it.
        auto* openXmlOptions = dynamic_cast<OpenXmlDocumentImporterOptions*>(options);
        if (!openXmlOptions) throw core::InvalidCastException(u"Invalid class typecast");
        return std::make_unique<OpenXmlImporter>(documentModel, openXmlOptions);
      });
}

void UnregisterOpenXmlImportFormat() {
  ImportFileFormats::UnregisterFormat(RichTextDocumentFormat::OpenXml);
}

}  // namespace qv::wp
