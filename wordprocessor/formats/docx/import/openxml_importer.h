// The DOCX reader: the WordprocessingML services every destination calls (attributes,
// colours, style lookups, destination factories, notes, table depth), the package with its
// parts and relationships, decryption, the order the parts are read in, alternative-format
// chunks, and the document importer the format registry keeps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "platform/storage/zip_archive.h"
#include "wordprocessor/formats/docx/import/destination_importer.h"
#include "wordprocessor/formats/docx/import/theme_fonts.h"

namespace qv::wp {

class FootNoteBase;
class OfficeImageReference;
class OpenXmlAbstractNumberingInfoCollection;
class OpenXmlDocumentImporterOptions;
class OpenXmlNumberingListInfoCollection;
class ParagraphFormattingBase;
class StyleCollectionBase;
struct InflatedPackagePart;
class TabFormattingInfo;
class UriOfficeImage;
enum class ShadingPattern : uint8_t;

// One style read from the styles part.
struct OpenXmlStyleInfo {
  core::String StyleId;
  core::String ParentStyleId;
  // In the model's collection of the style's kind.
  int32_t StyleIndex = -1;
  core::String LinkedStyleId;
  core::String NextStyleId;
  // -1 when the style has no numbering.
  int32_t NumberingId = -1;
  int32_t ListLevelIndex = 0;
};

// Styles in file order; lookups by id through a hash to the first of each id.
class OpenXmlStyleInfoCollection {
 public:
  OpenXmlStyleInfo& Add(OpenXmlStyleInfo info);
  // The first info whose id is the text exactly; null for an empty id.
  OpenXmlStyleInfo* LookupStyleById(core::StringView id) const;
  const std::vector<std::unique_ptr<OpenXmlStyleInfo>>& Items() const { return items_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

 private:
  // Looked up by a view of the id, without copying it.
  struct IdHash {
    using is_transparent = void;
    size_t operator()(core::StringView id) const { return std::hash<core::StringView>()(id); }
  };

  std::vector<std::unique_ptr<OpenXmlStyleInfo>> items_;
  std::unordered_map<core::String, OpenXmlStyleInfo*, IdHash, std::equal_to<>> byId_;
};

// The index of the first style of each name in one of the model's style collections, kept
// in step with the styles the import adds and renames (built again when the collection
// changed behind it).
class StyleNameIndex {
 public:
  // -1 when no style has the name (compared exactly).
  int32_t Find(const StyleCollectionBase& collection, const core::String& name);
  void Added(const StyleCollectionBase& collection, const core::String& name, int32_t index);
  void Renamed(const StyleCollectionBase& collection, const core::String& oldName,
               const core::String& newName, int32_t index);

 private:
  void Build(const StyleCollectionBase& collection);

  bool built_ = false;
  int32_t count_ = 0;
  std::unordered_map<core::String, int32_t> first_;
};

// The namespaces and relationship types the reader meets.
struct OpenXmlNamespaces {
  static const core::String& WordProcessing();
  static const core::String& Relationships();
  static const core::String& PackageRelationships();
  static const core::String& Office();
  static const core::String& WordProcessingShape2010();
  static const core::String& WordProcessingDrawing2010();
  // "http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + the kind.
  static core::String RelationType(core::StringView kind);
};

// The WordprocessingML services of the destinations.
class WordProcessingMLBaseImporter : public RichTextDestinationAndXmlBasedImporter {
 public:
  WordProcessingMLBaseImporter(wp::DocumentModel* documentModel, IImporterOptions* options);
  ~WordProcessingMLBaseImporter() override;

  virtual const core::String& OfficeNamespace() const = 0;
  core::String ReadAttribute(XmlReader& reader, core::StringView name) override;
  core::String ReadAttribute(XmlReader& reader, core::StringView name,
                             core::StringView namespaceUri) override;
  bool ReadAttributeUtf8(XmlReader& reader, core::StringView name,
                         std::string_view& value) override;
  using DestinationAndXmlBasedImporter::ReadToRootElement;
  // In the main namespace.
  bool ReadToRootElement(XmlReader& reader, core::StringView name) override;

  // Colours (0xAARRGGBB, 0 for none).
  uint32_t GetWpSTColorValue(XmlReader& reader, core::StringView name, uint32_t defaultValue = 0);
  std::optional<uint32_t> GetWpSTColorOrNullValue(XmlReader& reader, core::StringView name);
  uint32_t GetColorValue(XmlReader& reader, core::StringView name);
  uint32_t GetPresetColorValue(XmlReader& reader, core::StringView name);
  uint32_t GetMSWordColorValue(XmlReader& reader, core::StringView name);
  ShadingPattern GetShadingPatternDef(XmlReader& reader, core::StringView name,
                                      ShadingPattern defaultValue);
  // "auto" and texts no colour parser reads give the default.
  virtual uint32_t ParseColor(core::StringView text, uint32_t defaultValue);
  virtual uint32_t ParsePresetColor(core::StringView text, uint32_t defaultValue);

  // Style lookups by id: the model index of the first info with the id, or -1.
  virtual int32_t LookupStyleInfoIndex(const core::String& id,
                                       const OpenXmlStyleInfoCollection& infos);
  int32_t LookupCharacterStyleIndex(const core::String& styleId) override;
  virtual int32_t LookupParagraphStyleIndex(const core::String& styleId);
  virtual int32_t LookupTableStyleIndex(const core::String& styleId);
  virtual int32_t LookupTableCellStyleIndex(const core::String& styleId);

  // The passes after the styles and numbering parts.
  virtual void LinkStyles();
  virtual void LinkParentStyles(int32_t kind, const OpenXmlStyleInfoCollection& infos);
  virtual void LinkStyleReferences();
  virtual void AddNumberingLists();
  virtual void ApplyParagraphStyleNumberings();
  virtual void LinkNumberingStyles();

  // Destination factories.
  virtual Destination* CreateOpenXmlSectionTextDirectionDestination();
  virtual Destination* CreateWordMLSectionTextDirectionDestination() { return nullptr; }
  virtual Destination* CreateBookmarkStartElementDestination(XmlReader& reader);
  virtual Destination* CreateBookmarkEndElementDestination(XmlReader& reader);
  virtual Destination* CreateRunDestination();
  virtual Destination* CreateVersionDestination(XmlReader& reader);
  virtual Destination* CreateParagraphDestination();

  // The note's index in the model's list (appended); -1 and the note dropped for an empty
  // id.
  virtual int32_t RegisterFootNote(std::unique_ptr<FootNoteBase> note, const core::String& id) = 0;
  virtual int32_t RegisterEndNote(std::unique_ptr<FootNoteBase> note, const core::String& id) = 0;

  void BeginTable() { ++tableDepth_; }
  void EndTable() { --tableDepth_; }
  bool InsideTable() const { return tableDepth_ > 0; }

  OpenXmlStyleInfoCollection& ParagraphStyleInfos() { return paragraphStyleInfos_; }
  OpenXmlStyleInfoCollection& CharacterStyleInfos() { return characterStyleInfos_; }
  OpenXmlStyleInfoCollection& NumberingStyleInfos() { return numberingStyleInfos_; }
  OpenXmlStyleInfoCollection& TableStyleInfos() { return *tableStyleInfosStack_.back(); }
  OpenXmlStyleInfoCollection& TableCellStyleInfos() { return *tableCellStyleInfosStack_.back(); }
  OpenXmlAbstractNumberingInfoCollection& AbstractListInfos() { return *abstractListInfos_; }
  OpenXmlNumberingListInfoCollection& ListInfos() { return *listInfos_; }
  // Of the character, paragraph, table, table cell and numbering styles, in this order.
  StyleNameIndex& StyleNames(int32_t kind) { return styleNames_[kind]; }
  // The package theme's fonts, through which theme run fonts find their faces.
  OpenXmlThemeFonts& ThemeFonts() { return themeFonts_; }

 private:
  OpenXmlThemeFonts themeFonts_;
  StyleNameIndex styleNames_[5];
  OpenXmlStyleInfoCollection paragraphStyleInfos_;
  OpenXmlStyleInfoCollection characterStyleInfos_;
  OpenXmlStyleInfoCollection numberingStyleInfos_;
  std::vector<std::unique_ptr<OpenXmlStyleInfoCollection>> tableStyleInfosStack_;
  std::vector<std::unique_ptr<OpenXmlStyleInfoCollection>> tableCellStyleInfosStack_;
  std::unique_ptr<OpenXmlAbstractNumberingInfoCollection> abstractListInfos_;
  std::unique_ptr<OpenXmlNumberingListInfoCollection> listInfos_;
  int32_t tableDepth_ = 0;
  // The main namespace in UTF-8, made on first use.
  std::string wordProcessingNamespaceUtf8_;
};

// One part of the package: its name as stored ("\" read as "/") and its bytes, inflated
// when first asked while the archive is open.
class PackageFile {
 public:
  PackageFile(core::String fileName, platform::storage::ZipArchiveReader* archive,
              int32_t entryIndex);
  ~PackageFile();
  const core::String& FileName() const { return fileName_; }
  // The part's bytes as a stream (ZipArchiveError for a damaged entry; an
  // InvalidOperationException once the archive is closed, for a part not inflated before).
  core::MemoryStream& Stream();
  int32_t StreamLength() { return static_cast<int32_t>(Bytes().size()); }
  // The part's size as the archive declares it, without inflating it.
  int64_t DeclaredLength() const;
  // The part's record in the archive's directory.
  const platform::storage::ZipEntryInfo& Entry() const;
  // The part's bytes inflated already (by an earlier read of the same package).
  void SetInflated(std::vector<uint8_t> bytes);
  const std::vector<uint8_t>& Bytes();
  // A stream of its own over the bytes, made once and owned by the list; later calls give
  // the same one.
  core::Stream* GetMemoryStream(std::vector<std::unique_ptr<core::Stream>>& owner);
  // The archive goes: what was inflated of the part stays, with its record.
  void CloseArchive() { archive_ = nullptr; }

 private:
  core::String fileName_;
  platform::storage::ZipArchiveReader* archive_;
  int32_t entryIndex_;
  platform::storage::ZipEntryInfo entry_;
  std::unique_ptr<core::MemoryStream> stream_;
  core::Stream* memoryStream_ = nullptr;
};

struct OpenXmlRelation {
  core::String Id;
  core::String Target;
  core::String Type;
  core::String TargetMode;
};

// Relationships in document order; lookups by id and by type take the first.
class OpenXmlRelationCollection {
 public:
  void Add(OpenXmlRelation relation);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const std::vector<std::unique_ptr<OpenXmlRelation>>& Items() const { return items_; }
  const OpenXmlRelation* LookupRelationById(core::StringView id) const;
  const OpenXmlRelation* LookupRelationByType(core::StringView type) const;
  const OpenXmlRelation* LookupRelationByTargetAndType(core::StringView target,
                                                       core::StringView type) const;
  // "rId" and the count plus one.
  core::String GenerateId() const;

 private:
  std::vector<std::unique_ptr<OpenXmlRelation>> items_;
  std::unordered_map<core::String, const OpenXmlRelation*> byId_;
  std::unordered_map<core::String, const OpenXmlRelation*> byType_;
};

// An altChunk met in the body: inserted after the body, last to first.
struct AltChunkInfo {
  core::String RelationId;
  wp::PieceTable* PieceTable = nullptr;
  int32_t LogPosition = 0;
};

class OpenXmlImporter : public WordProcessingMLBaseImporter {
 public:
  // Alternative-format chunks loading chunks of their own stop at this depth.
  static constexpr int32_t kMaxAltChunkDepth = 8;
  // The header and footer bytes one import parses at most (a part named by many sections
  // is parsed once per reference).
  static constexpr int64_t kHeaderFooterByteBudget = int64_t{1} << 30;

  OpenXmlImporter(wp::DocumentModel* documentModel, OpenXmlDocumentImporterOptions* options);
  ~OpenXmlImporter() override;

  [[noreturn]] void ThrowInvalidFile() override;
  bool ConvertToBool(core::StringView text) override;
  const core::String& WordProcessingNamespaceConst() const override;
  const core::String& OfficeNamespace() const override;
  const core::String& GetWordProcessingMLValue(const WordProcessingMLValue& value) override;
  Destination* CreateDocumentDestination() override;
  void BeforeImportBody() override;
  void AfterImportBody() override;
  void BeginContent() override;
  void EndContent() override;
  void ClearContent() override;
  int32_t RegisterFootNote(std::unique_ptr<FootNoteBase> note, const core::String& id) override;
  int32_t RegisterEndNote(std::unique_ptr<FootNoteBase> note, const core::String& id) override;
  virtual void CheckVersion() {}

  // The file read with the body stopped after its first `blocks` blocks (CutDocumentBody);
  // false, before anything of the model changed, when the stream is no plain package, its
  // main part is smaller than `minimumPartBytes` or the body cannot be cut. With `keep`, the
  // inflated main part is left there for the whole read (the DOCX import options' inflated
  // main part).
  bool ImportBodyStart(core::Stream& stream, int32_t blocks, int64_t minimumPartBytes,
                       std::shared_ptr<InflatedPackagePart>* keep = nullptr);

  // The package. With `inPlace`, the archive reads a memory stream's bytes where they are
  // instead of a copy of them: the stream must stay, unchanged, until CloseArchive.
  void ReleasePackage();
  void AttachPackage(core::Stream& stream, bool inPlace = false);
  // Closes the archive and keeps the parts: what was inflated of them stays readable.
  void CloseArchive();
  // A part by name: "\" read as "/", one leading "/" dropped, letter case ignored; the
  // first in directory order. Null when none.
  PackageFile* FindPart(core::StringView name);
  core::MemoryStream* FindPartStream(core::StringView name);
  std::unique_ptr<XmlReader> CreatePartReader(core::StringView name);
  // An empty collection when the part is missing.
  std::unique_ptr<OpenXmlRelationCollection> ImportRelations(core::StringView partName);
  std::unique_ptr<OpenXmlRelationCollection> ReadRelations(XmlReader& reader);
  static core::String ResolveRelationTarget(const OpenXmlRelation* relation,
                                            core::StringView rootFolder,
                                            core::StringView defaultFileName);
  core::String ResolveTargetByType(const OpenXmlRelationCollection& relations,
                                   core::StringView type, core::StringView defaultFileName,
                                   core::StringView rootFolder);
  core::String LookupRelationTargetById(const OpenXmlRelationCollection& relations,
                                        core::StringView id, core::StringView defaultFileName,
                                        core::StringView rootFolder);
  // The current part's related streams and images, cached per part (not owned by the
  // caller); null when the part is missing or undecodable.
  core::Stream* ExtractRelatedPartStream(core::StringView id, core::StringView rootFolder);
  core::Stream* LookupPackageFileStreamByRelationId(core::StringView id,
                                                    core::StringView rootFolder);
  OfficeImageReference* LookupImageByRelationId(core::StringView id, core::StringView rootFolder);
  OfficeImageReference* LookupMetafileByRelationId(core::StringView id, core::StringView rootFolder,
                                                   int32_t pictureHeight, int32_t pictureWidth);
  // A clone of the document's one image of the URI (the caller owns it).
  std::unique_ptr<OfficeImageReference> LookupExternalImageByRelationId(
      core::StringView id, core::StringView rootFolder);

  // The relationships, stream cache and image cache of the part being read move together.
  void PushPartRelations(std::unique_ptr<OpenXmlRelationCollection> relations);
  void PopPartRelations();
  OpenXmlRelationCollection& DocumentRelations() const { return *documentRelationsStack_.back(); }
  const core::String& DocumentRootFolder() const { return documentRootFolder_; }
  // The relationships part of a part: its folder, "/_rels/", its file name, ".rels".
  static core::String RelationsPartName(core::StringView partName);

  // The bytes of a header or footer part to be parsed; the invalid-file error past the
  // import's budget.
  void ChargeHeaderFooterBytes(int64_t size);
  void SetHeaderFooterByteBudget(int64_t value) { headerFooterByteBudget_ = value; }

  void AddAltChunk(AltChunkInfo info) { altChunkInfos_.push_back(std::move(info)); }

  // A note id's index in the model's list (the later note of a repeated id).
  const std::unordered_map<core::String, int32_t>& FootNoteIds() const { return footNotes_; }
  const std::unordered_map<core::String, int32_t>& EndNoteIds() const { return endNotes_; }

 protected:
  void ReadContent(core::Stream& stream) override { ImportCore(stream); }
  virtual void ImportCore(core::Stream& stream);
  virtual void ImportPackage(core::Stream& stream);
  // Compound files holding "EncryptionInfo": "Encrypted files are not currently supported".
  void CheckIsEncryptedFile(core::Stream& stream);
  static bool ValidateStream(core::Stream* stream);
  // The theme part's font scheme (a theme part that is no XML fails the load).
  void ReadThemeFonts();
  // One related part read through its root element and destination; skipped when missing.
  void ReadRelatedPart(core::StringView relationKind, core::StringView defaultFileName,
                       core::StringView rootName,
                       Destination* (*createDestination)(OpenXmlImporter&));
  virtual void InsertAltChunks();
  virtual void InsertAltChunk(const AltChunkInfo& info);

 private:
  // The package's parts read in while the archive is open (ImportPackage closes it).
  void ImportOpenPackage(core::Stream& stream);
  std::unique_ptr<platform::storage::ZipArchiveReader> archive_;
  std::vector<std::unique_ptr<PackageFile>> packageFiles_;
  std::unordered_map<core::String, PackageFile*> partsByName_;
  bool packageAttached_ = false;
  std::vector<std::unique_ptr<core::Stream>> contentStreams_;
  std::vector<std::unique_ptr<OpenXmlRelationCollection>> documentRelationsStack_;
  std::vector<std::unordered_map<core::String, core::Stream*>> packageFileStreamsStack_;
  std::vector<std::unordered_map<core::String, std::unique_ptr<OfficeImageReference>>>
      packageImagesStack_;
  core::String documentRootFolder_;
  std::unordered_map<core::String, std::unique_ptr<UriOfficeImage>> uniqueUriBasedImages_;
  std::vector<AltChunkInfo> altChunkInfos_;
  std::unordered_map<core::String, int32_t> footNotes_;
  std::unordered_map<core::String, int32_t> endNotes_;
  // Notes without an id: kept until the import ends, because what the load recorded in the
  // history while their stories were read refers to them.
  std::vector<std::unique_ptr<FootNoteBase>> unregisteredNotes_;
  int64_t headerFooterBytes_ = 0;
  int64_t headerFooterByteBudget_ = kHeaderFooterByteBudget;
  // ImportBodyStart's limits, and the main part's start it reads instead of the part.
  int32_t bodyStartBlocks_ = 0;
  int64_t bodyStartMinimumBytes_ = 0;
  std::vector<uint8_t> bodyStart_;
  core::String bodyStartPart_;
};

// Registers the "Word Document" entry of the import registry (and its reader).
void RegisterOpenXmlImportFormat();
void UnregisterOpenXmlImportFormat();

}  // namespace qv::wp
