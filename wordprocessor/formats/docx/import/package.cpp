// The package of a DOCX file: its parts (inflated when first asked, found by a hash of
// the case-folded name), relationship parts and the per-part caches of related streams and
// images.
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "core/exception.h"
#include "core/memory_budget.h"
#include "core/stream.h"
#include "platform/graphics/metafile_records.h"
#include "platform/storage/xml_reader.h"
#include "platform/storage/zip_archive.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/metafile_helper.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/pictures/uri_office_image.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

namespace docx_package {

// Part names compare without regard to ASCII letter case.
core::String FoldPartName(core::StringView name) {
  // Folding is plain ASCII: "Word/Document.XML" becomes "word/document.xml", while a letter such
  // as É keeps its case. AttachPackage folds the names it stores and FindPart the names it looks
  // up, so both sides must go through this same function or lookups miss.
  core::String result(name);
  for (char16_t& c : result)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return result;
}

// Brings a name to the form the parts are stored under: forward slashes and no leading slash.
// "\word\document.xml" and "/word/document.xml" both give "word/document.xml". A single leading
// slash is removed, after the backslashes are turned, so a leading backslash goes too. An empty
// name stays empty.
core::String NormalizePartName(core::StringView name) {
  core::String result(name);
  std::replace(result.begin(), result.end(), u'\\', u'/');
  if (!result.empty() && result.front() == u'/') result.erase(0, 1);
  return result;
}

}  // namespace docx_package

namespace dpkg = docx_package;

// Parts.

PackageFile::PackageFile(core::String fileName, platform::storage::ZipArchiveReader* archive,
                         int32_t entryIndex)
    : fileName_(std::move(fileName)),
      archive_(archive),
      entryIndex_(entryIndex),
      entry_(archive->Entries()[static_cast<size_t>(entryIndex)]) {}

PackageFile::~PackageFile() = default;

// Inflates the entry on the first call and keeps the result, so later calls cost nothing and
// return the same stream with whatever position it was left at. A part that was inflated, or given
// its bytes by SetInflated, still answers once the archive pointer is gone; one that was not
// throws.
core::MemoryStream& PackageFile::Stream() {
  if (!stream_) {
    if (!archive_)
      throw core::InvalidOperationException(u"The package of \"" + fileName_ + u"\" is closed");
    stream_ = std::make_unique<core::MemoryStream>(archive_->Extract(entryIndex_));
  }
  return *stream_;
}

// Gives a size without forcing the part to inflate: the real size when the bytes are there,
// otherwise the size the archive directory states.
int64_t PackageFile::DeclaredLength() const {
  if (stream_) return stream_->Size();
  return static_cast<int64_t>(Entry().Size);
}

const platform::storage::ZipEntryInfo& PackageFile::Entry() const {
  return entry_;
}

// Fills the part without touching the archive. It replaces the stream, so it has to come before
// Bytes or GetMemoryStream hand out anything that refers to the old one; AttachPackage calls it
// straight after the parts are built.
void PackageFile::SetInflated(std::vector<uint8_t> bytes) {
  stream_ = std::make_unique<core::MemoryStream>(std::move(bytes));
}

const std::vector<uint8_t>& PackageFile::Bytes() {
  return Stream().Data();
}

// The new stream is a view over this part's bytes, not a copy, so the part must outlive its use.
// The owner list keeps the stream alive and the part remembers a bare pointer; on later calls the
// list passed in is not used. All callers share one stream and therefore one position.
core::Stream* PackageFile::GetMemoryStream(std::vector<std::unique_ptr<core::Stream>>& owner) {
  if (!memoryStream_) {
    auto stream = std::make_unique<core::ReadOnlyMemoryStream>(std::span<const uint8_t>(Bytes()));
    memoryStream_ = stream.get();
    owner.push_back(std::move(stream));
  }
  return memoryStream_;
}

// Relationships.

void OpenXmlRelationCollection::Add(OpenXmlRelation relation) {
  // Each relation is allocated on its own because the two maps keep pointers to it, and these must
  // stay valid when the vector grows. try_emplace leaves an existing key alone, so among relations
  // with the same id or type the first one added is the one found.
  items_.push_back(std::make_unique<OpenXmlRelation>(std::move(relation)));
  const OpenXmlRelation* added = items_.back().get();
  byId_.try_emplace(added->Id, added);
  byType_.try_emplace(added->Type, added);
}

const OpenXmlRelation* OpenXmlRelationCollection::LookupRelationById(core::StringView id) const {
  if (id.empty()) return nullptr;
  auto it = byId_.find(core::String(id));
  return it == byId_.end() ? nullptr : it->second;
}

const OpenXmlRelation* OpenXmlRelationCollection::LookupRelationByType(
    core::StringView type) const {
  if (type.empty()) return nullptr;
  auto it = byType_.find(core::String(type));
  return it == byType_.end() ? nullptr : it->second;
}

// Scans the list in order, as no map covers the pair; target and type must match exactly, letter
// case included.
const OpenXmlRelation* OpenXmlRelationCollection::LookupRelationByTargetAndType(
    core::StringView target, core::StringView type) const {
  if (target.empty() || type.empty()) return nullptr;
  for (const auto& relation : items_)
    if (relation->Target == target && relation->Type == type) return relation.get();
  return nullptr;
}

// The number is one more than the count of relations held: an empty collection gives "rId1", one
// with two relations "rId3".
core::String OpenXmlRelationCollection::GenerateId() const {
  return u"rId" + core::U16(std::to_string(items_.size() + 1));
}

namespace docx_package {

// Relationships: fills the collection the importer reads into.
class RelationshipsDestination : public ElementDestination {
 public:
  RelationshipsDestination(RichTextDestinationAndXmlBasedImporter* importer,
                           OpenXmlRelationCollection* relations)
      : ElementDestination(importer), relations_(relations) {}
  const ElementHandlerTable& HandlerTable() const override;
  OpenXmlRelationCollection* Relations() const { return relations_; }

 private:
  OpenXmlRelationCollection* relations_;
};

// Relationship: one entry; those without id, type or target are dropped.
class RelationDestination : public LeafElementDestination {
 public:
  RelationDestination(RichTextDestinationAndXmlBasedImporter* importer,
                      OpenXmlRelationCollection* relations)
      : LeafElementDestination(importer), relations_(relations) {}
  void ProcessElementOpen(XmlReader& reader) override {
    OpenXmlRelation relation;
    relation.Id = reader.GetAttribute(u"Id");
    relation.Type = reader.GetAttribute(u"Type");
    relation.Target = reader.GetAttribute(u"Target");
    if (relation.Id.empty() || relation.Type.empty() || relation.Target.empty()) return;
    relation.TargetMode = reader.GetAttribute(u"TargetMode");
    relations_->Add(std::move(relation));
  }

 private:
  OpenXmlRelationCollection* relations_;
};

const ElementHandlerTable& RelationshipsDestination::HandlerTable() const {
  static const ElementHandlerTable table{
      {"Relationship",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         // The table is static and its lambda captures nothing, so the collection is reached
         // through the destination on top of the stack. That is still the Relationships element
         // here, since the new destination has not been pushed yet.
         auto* parent = static_cast<RelationshipsDestination*>(importer.PeekDestination());
         return new RelationDestination(&importer, parent->Relations());
       }}};
  return table;
}

}  // namespace docx_package

// The importer's package operations.

void OpenXmlImporter::ReleasePackage() {
  // The order follows the pointers: the name map points into the parts, and the parts point to the
  // archive, so each goes before what it refers to.
  partsByName_.clear();
  packageFiles_.clear();
  archive_.reset();
  packageAttached_ = false;
}

// Ends access to the archive but keeps the parts and the name map: the package still counts as
// attached, FindPart still finds parts, and those inflated earlier can be read. The parts are told
// first because they hold a bare pointer to the archive.
void OpenXmlImporter::CloseArchive() {
  for (const std::unique_ptr<PackageFile>& part : packageFiles_) part->CloseArchive();
  archive_.reset();
}

void OpenXmlImporter::AttachPackage(core::Stream& stream, bool inPlace) {
  ReleasePackage();
  // The main part a start read of this file inflated, handed over through the options; a
  // start read inflates its own.
  std::optional<InflatedPackagePart> inflated;
  if (bodyStartBlocks_ <= 0)
    if (auto* options = dynamic_cast<OpenXmlDocumentImporterOptions*>(Options()))
      inflated = options->TakeInflatedMainPart();
  // The start is remembered because the package may be opened twice and reading the directory
  // moves the stream.
  const int64_t packageStart = stream.Position();
  const auto open = [&](uint64_t inflatedAlready) {
    ReleasePackage();
    // The parts inflate together to at most the document's memory budget, the one inflated
    // already among them.
    platform::storage::ZipReaderLimits limits;
    // The min keeps the unsigned subtraction from wrapping when the bytes handed over exceed the
    // budget; the limit is then 0. With a budget of 100 MB and a main part of 30 MB, the rest may
    // inflate to 70 MB.
    limits.MaxTotalSize =
        core::kDocumentMemoryBudget - std::min(inflatedAlready, core::kDocumentMemoryBudget);
    stream.SetPosition(packageStart);
    archive_ = inPlace ? platform::storage::ZipArchiveReader::OpenInPlace(stream, limits)
                       : platform::storage::ZipArchiveReader::Open(stream, limits);
    const auto& entries = archive_->Entries();
    packageFiles_.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      packageFiles_.push_back(std::make_unique<PackageFile>(
          dpkg::NormalizePartName(entries[i].Name), archive_.get(), static_cast<int32_t>(i)));
      // The first part of a name in directory order wins.
      partsByName_.try_emplace(dpkg::FoldPartName(packageFiles_.back()->FileName()),
                               packageFiles_.back().get());
    }
    packageAttached_ = true;
  };
  try {
    // The first opening assumes the bytes handed over will be used and charges them to the budget.
    // Whether they fit can be told only after the directory has been read, which is why the check
    // follows.
    open(inflated ? inflated->Bytes.size() : 0);
    if (inflated) {
      // The part is this package's only when its entry is recorded as the start saw it (the
      // file may have changed since); otherwise the package is read with the whole budget.
      PackageFile* part = FindPart(inflated->Name);
      const platform::storage::ZipEntryInfo* entry = part ? &part->Entry() : nullptr;
      // Name, both sizes and checksum must agree, and the bytes held must really have the recorded
      // length. The sizes are compared before the bytes are moved out, as the move leaves the
      // vector without them.
      if (entry && entry->Size == inflated->Size && entry->Size == inflated->Bytes.size() &&
          entry->CompressedSize == inflated->CompressedSize && entry->Crc32 == inflated->Crc32) {
        part->SetInflated(std::move(inflated->Bytes));
      } else {
        // The bytes are freed before the second opening, which gives the package the whole budget;
        // open itself drops the parts and archive of the first attempt.
        inflated.reset();
        open(0);
      }
    }
  } catch (...) {
    // A failure at any step leaves no half-built package, so FindPart returns null afterwards, and
    // the caller still gets the exception.
    ReleasePackage();
    throw;
  }
}

// Accepts a name in any spelling a relationship may use, with slashes of either kind, a leading
// slash or other letter case. Returns null for an unknown name or when no package is attached; the
// part stays owned by the importer.
PackageFile* OpenXmlImporter::FindPart(core::StringView name) {
  if (!packageAttached_) return nullptr;
  auto it = partsByName_.find(dpkg::FoldPartName(dpkg::NormalizePartName(name)));
  return it == partsByName_.end() ? nullptr : it->second;
}

core::MemoryStream* OpenXmlImporter::FindPartStream(core::StringView name) {
  PackageFile* part = FindPart(name);
  return part ? &part->Stream() : nullptr;
}

// The reader works on the part's own bytes, so it must not outlive the package. Null means there
// is no such part; asking for a reader inflates the part if need be.
std::unique_ptr<XmlReader> OpenXmlImporter::CreatePartReader(core::StringView name) {
  PackageFile* part = FindPart(name);
  if (!part) return nullptr;
  return std::make_unique<XmlReader>(std::span<const uint8_t>(part->Bytes()), part->FileName());
}

// A part without a relationship file is normal, so a missing one gives an empty collection and
// callers need no null check.
std::unique_ptr<OpenXmlRelationCollection> OpenXmlImporter::ImportRelations(
    core::StringView partName) {
  std::unique_ptr<XmlReader> reader = CreatePartReader(partName);
  if (!reader) return std::make_unique<OpenXmlRelationCollection>();
  return ReadRelations(*reader);
}

std::unique_ptr<OpenXmlRelationCollection> OpenXmlImporter::ReadRelations(XmlReader& reader) {
  auto relations = std::make_unique<OpenXmlRelationCollection>();
  // A well-formed file with another root yields an empty collection, whereas a reader in its error
  // state means broken XML and stops the import.
  if (ReadToRootElement(reader, u"Relationships", OpenXmlNamespaces::PackageRelationships()))
    ImportContent(reader, new dpkg::RelationshipsDestination(this, relations.get()));
  else if (reader.ReadState() == platform::storage::XmlReadState::Error)
    ThrowInvalidFile();
  return relations;
}

// With the root folder "word", the target "media/image1.png" gives "word/media/image1.png", while
// "/word/media/image1.png" is absolute and returned as it is; FindPart later strips its slash.
// Without a relation the default name takes the target's place, so "styles.xml" gives
// "word/styles.xml".
core::String OpenXmlImporter::ResolveRelationTarget(const OpenXmlRelation* relation,
                                                    core::StringView rootFolder,
                                                    core::StringView defaultFileName) {
  if (relation) {
    if (rootFolder.empty() || relation->Target.starts_with(u'/')) return relation->Target;
    return core::String(rootFolder) + u"/" + relation->Target;
  }
  if (rootFolder.empty()) return core::String(defaultFileName);
  return core::String(rootFolder) + u"/" + core::String(defaultFileName);
}

core::String OpenXmlImporter::ResolveTargetByType(const OpenXmlRelationCollection& relations,
                                                  core::StringView type,
                                                  core::StringView defaultFileName,
                                                  core::StringView rootFolder) {
  return ResolveRelationTarget(relations.LookupRelationByType(type), rootFolder, defaultFileName);
}

core::String OpenXmlImporter::LookupRelationTargetById(const OpenXmlRelationCollection& relations,
                                                       core::StringView id,
                                                       core::StringView defaultFileName,
                                                       core::StringView rootFolder) {
  return ResolveRelationTarget(relations.LookupRelationById(id), rootFolder, defaultFileName);
}

// "word/document.xml" gives "word/_rels/document.xml.rels". A name without a folder,
// "document.xml", gives "/_rels/document.xml.rels", whose leading slash FindPart removes.
core::String OpenXmlImporter::RelationsPartName(core::StringView partName) {
  const size_t slash = partName.find_last_of(u'/');
  const core::StringView folder =
      slash == core::StringView::npos ? core::StringView() : partName.substr(0, slash);
  const core::StringView file =
      slash == core::StringView::npos ? partName : partName.substr(slash + 1);
  return core::String(folder) + u"/_rels/" + core::String(file) + u".rels";
}

// Relationship ids are unique only within one part, so "rId1" of a header and of the body may name
// different targets. The caches are keyed by id and must therefore be pushed and popped together
// with the relations they belong to.
void OpenXmlImporter::PushPartRelations(std::unique_ptr<OpenXmlRelationCollection> relations) {
  documentRelationsStack_.push_back(std::move(relations));
  packageFileStreamsStack_.emplace_back();
  packageImagesStack_.emplace_back();
}

// Must match one PushPartRelations. Images cached for the part go with its cache, so pointers
// obtained from the image lookups must not be kept past this call.
void OpenXmlImporter::PopPartRelations() {
  documentRelationsStack_.pop_back();
  packageFileStreamsStack_.pop_back();
  packageImagesStack_.pop_back();
}

core::Stream* OpenXmlImporter::ExtractRelatedPartStream(core::StringView id,
                                                        core::StringView rootFolder) {
  const OpenXmlRelation* relation = DocumentRelations().LookupRelationById(id);
  if (!relation) return nullptr;
  PackageFile* part = FindPart(ResolveRelationTarget(relation, rootFolder, u""));
  return part ? part->GetMemoryStream(contentStreams_) : nullptr;
}

core::Stream* OpenXmlImporter::LookupPackageFileStreamByRelationId(core::StringView id,
                                                                   core::StringView rootFolder) {
  auto& cache = packageFileStreamsStack_.back();
  const core::String key(id);
  auto it = cache.find(key);
  if (it != cache.end()) {
    // The stream is shared and an earlier user has usually read it to its end, so it is rewound on
    // each lookup.
    it->second->SetPosition(0);
    return it->second;
  }
  core::Stream* stream = ExtractRelatedPartStream(id, rootFolder);
  if (!stream) return nullptr;
  stream->SetPosition(0);
  cache.emplace(key, stream);
  return stream;
}

OfficeImageReference* OpenXmlImporter::LookupImageByRelationId(core::StringView id,
                                                               core::StringView rootFolder) {
  auto& cache = packageImagesStack_.back();
  const core::String key(id);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  // A picture that cannot be read or decoded costs just that picture: the exception ends here and
  // the caller sees null. Failures are not cached, so the next lookup of the id tries again.
  try {
    core::Stream* stream = LookupPackageFileStreamByRelationId(id, rootFolder);
    if (!stream) return nullptr;
    std::unique_ptr<OfficeImageReference> image = DocumentModel()->CreateImage(*stream);
    if (!image) return nullptr;
    return cache.emplace(key, std::move(image)).first->second.get();
  } catch (const std::exception&) {
    return nullptr;
  }
}

OfficeImageReference* OpenXmlImporter::LookupMetafileByRelationId(core::StringView id,
                                                                  core::StringView rootFolder,
                                                                  int32_t pictureHeight,
                                                                  int32_t pictureWidth) {
  // Metafiles share the image cache and its key, the id alone. An id already loaded is returned as
  // it is, and the size given now has no effect on it.
  auto& cache = packageImagesStack_.back();
  const core::String key(id);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  try {
    core::Stream* stream = LookupPackageFileStreamByRelationId(id, rootFolder);
    if (!stream) return nullptr;
    core::MemoryStream bytes(stream->ReadToEnd());
    std::unique_ptr<OfficeImage> metafile = MetafileHelper::CreateMetafile(
        bytes, platform::graphics::MapMode::Anisotropic, pictureWidth, pictureHeight);
    if (!metafile) return nullptr;
    std::unique_ptr<OfficeImageReference> image = DocumentModel()->CreateImage(std::move(metafile));
    if (!image) return nullptr;
    return cache.emplace(key, std::move(image)).first->second.get();
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::unique_ptr<OfficeImageReference> OpenXmlImporter::LookupExternalImageByRelationId(
    core::StringView id, core::StringView /*rootFolder*/) {
  const OpenXmlRelation* relation = DocumentRelations().LookupRelationById(id);
  if (!relation) return nullptr;
  if (dpkg::FoldPartName(relation->TargetMode) == u"external") return nullptr;
  const core::String& uri = relation->Target;
  auto it = uniqueUriBasedImages_.find(uri);
  // One image per address is made on first use and kept outside the per-part stacks, so parts
  // naming the same address share it. Callers own the clone they get, never the kept image.
  if (it == uniqueUriBasedImages_.end()) {
    auto image = std::make_unique<UriOfficeImage>(DocumentModel()->GetImageCache(), DocumentModel(),
                                                  std::vector<core::String>{uri}, 0, 0, false, 0);
    it = uniqueUriBasedImages_.emplace(uri, std::move(image)).first;
  }
  return it->second->Clone();
}

}  // namespace qv::wp
