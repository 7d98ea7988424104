// I/O transports: the container tree, stream hand-out, temporary containers, clones,
// the file transport and the compressed-save transport.
#include "reports/model/template/io_transports.h"
#include "reports/model/template/export_filter.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "core/atomic_file_stream.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "core/temp_files.h"
#include "reports/foundation/path_utils.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/text_functions.h"
#include "reports/model/options/report_options.h"
#include "reports/model/template/report.h"

namespace qv::report {

namespace {

// State shared by the whole program. The mutex guards the list and the three factories, and an
// empty factory means that none was set.
struct TransportRegistryState {
  std::mutex Mutex;
  std::vector<CustomIOTransport*> Transports;
  IOTransportFactory DefaultClass;
  IOTransportFactory TempClass;
  IOTransportFactory DialogClass;
};

// Built on first use, so a transport or factory can be registered even while other static objects
// are still being constructed.
TransportRegistryState& TransportRegistry() {
  static TransportRegistryState state;
  return state;
}

std::unique_ptr<CustomIOTransport> MakeFileTransport() {
  return IOTransportFile::CreateNoRegister();
}

// Splits at '/', dropping empty segments.
std::vector<String> TransportSegments(StringView path) {
  std::vector<String> out;
  size_t start = 0;
  // The loop also accepts start == size, and stepping past the end stops it. "/a//b/" gives "a"
  // and "b"; an empty path gives no segments.
  while (start <= path.size()) {
    size_t end = path.find(u'/', start);
    if (end == StringView::npos) end = path.size();
    if (end > start) out.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// "/out" and "a.txt" give "/out/a.txt", and a slash already there is not doubled by the inserted
// one. An empty name still adds the slash: "/out" becomes "/out/".
String TransportJoin(StringView folder, StringView name) {
  if (folder.empty()) return String(name);
  String out(folder);
  if (out.back() != u'/' && (name.empty() || name.front() != u'/')) out += u'/';
  out += name;
  return out;
}

}  // namespace

std::vector<CustomIOTransport*> IOTransports() {
  TransportRegistryState& r = TransportRegistry();
  std::lock_guard lock(r.Mutex);
  // The caller gets a copy taken under the lock. Its pointers own nothing: a destroyed transport
  // leaves the registry but not the copies handed out earlier.
  return r.Transports;
}

IOTransportFactory DefaultIOTransportClass() {
  TransportRegistryState& r = TransportRegistry();
  std::lock_guard lock(r.Mutex);
  // Falls back to an unregistered file transport, so the factory returned can be called without a
  // test.
  return r.DefaultClass ? r.DefaultClass : IOTransportFactory(MakeFileTransport);
}

void SetDefaultIOTransportClass(IOTransportFactory factory) {
  TransportRegistryState& r = TransportRegistry();
  std::lock_guard lock(r.Mutex);
  r.DefaultClass = std::move(factory);
}

IOTransportFactory DialogIOTransportClass() {
  TransportRegistryState& r = TransportRegistry();
  std::lock_guard lock(r.Mutex);
  // Unlike the default and temporary classes this one has no fallback: the result is empty until a
  // dialog transport is set, and callers must test it.
  return r.DialogClass;
}

void SetDialogIOTransportClass(IOTransportFactory factory) {
  TransportRegistryState& r = TransportRegistry();
  std::lock_guard lock(r.Mutex);
  r.DialogClass = std::move(factory);
}

IOTransportFactory TempIOTransportClass() {
  TransportRegistryState& r = TransportRegistry();
  std::lock_guard lock(r.Mutex);
  return r.TempClass ? r.TempClass : IOTransportFactory(MakeFileTransport);
}

void SetTempIOTransportClass(IOTransportFactory factory) {
  TransportRegistryState& r = TransportRegistry();
  std::lock_guard lock(r.Mutex);
  r.TempClass = std::move(factory);
}

// ---- CustomIOTransport ----

CustomIOTransport::CustomIOTransport(platform::components::Component* owner)
    : platform::components::Component(owner) {
  Init();
}

CustomIOTransport::CustomIOTransport(NoRegister, platform::components::Component* owner)
    : platform::components::Component(owner), noRegister_(true) {
  Init();
}

void CustomIOTransport::Init() {
  SetVisibility({FilterVisibleState::fvDesigner, FilterVisibleState::fvPreview,
                 FilterVisibleState::fvExport, FilterVisibleState::fvDesignerFileFilter,
                 FilterVisibleState::fvPreviewFileFilter, FilterVisibleState::fvExportFileFilter,
                 FilterVisibleState::fvOther});
  // Both constructors come through here, and noRegister_ is already set in the initializer list by
  // then. registered_ records what was done, so that the destructor removes just those that were
  // entered.
  if (!noRegister_) {
    TransportRegistryState& r = TransportRegistry();
    std::lock_guard lock(r.Mutex);
    r.Transports.push_back(this);
    registered_ = true;
  }
  dirTree_ = std::make_unique<TransportNode>();
  curNode_ = dirTree_.get();
}

CustomIOTransport::~CustomIOTransport() {
  if (registered_) {
    TransportRegistryState& r = TransportRegistry();
    std::lock_guard lock(r.Mutex);
    std::erase(r.Transports, this);
  }
  // Leaving normally commits what was written; unwinding keeps the old files.
  try {
    // If a commit throws, the walk stops there, and the handler's second pass discards the streams
    // still open. Nothing may escape from a destructor, so the error itself is dropped.
    ReleaseAll(*dirTree_, std::uncaught_exceptions() == 0);
  } catch (const std::exception&) {
    ReleaseAll(*dirTree_, false);
  }
}

std::unique_ptr<CustomIOTransport> CustomIOTransport::CreateFilterClone(
    FilterVisibleState createdFrom) {
  std::unique_ptr<CustomIOTransport> clone = NewInstance();
  clone->createdFrom_ = createdFrom;
  clone->AssignFilter(*this);
  // A plain pointer to the source: the original must outlive the clone for as long as
  // AssignOriginalSharedProperties may be called on it.
  clone->originalCopy_ = this;
  clone->AssignSharedProperties(*this);
  return clone;
}

// Takes over settings only. Open streams, the container tree, the base path and the access mode
// stay those of the receiving transport.
void CustomIOTransport::AssignFilter(const CustomIOTransport& source) {
  report_ = source.report_;
  showDialog_ = source.showDialog_;
  overwritePrompt_ = source.overwritePrompt_;
  defaultPath_ = source.defaultPath_;
  fileName_ = source.fileName_;
  defaultExt_ = source.defaultExt_;
  extDescription_ = source.extDescription_;
}

void CustomIOTransport::InitFromExport(CustomExportFilter& filter) {
  defaultPath_ = filter.DefaultPath;
  defaultExt_ = filter.DefaultExt();
  fileName_ = filter.FileName();
  report_ = filter.Report();
  filterString_ = filter.FilterDesc;
  overwritePrompt_ = filter.OverwritePrompt;
  // A folder in the file name wins over DefaultPath: "/out/r.html" is based on its own folder,
  // while a bare "r.html" is based on DefaultPath.
  const String folder = core::ExtractFilePath(filter.FileName());
  basePath_ = folder.empty() ? filter.DefaultPath : folder;
  filterAccess_ = report::FilterAccess::faWrite;
}

void CustomIOTransport::AssignOriginalSharedProperties() {
  if (originalCopy_) AssignSharedProperties(*originalCopy_);
}

std::unique_ptr<core::Stream> CustomIOTransport::DoCreateStream(String&, const String&) {
  return nullptr;
}

// A name starting with "/" is taken as it is. Otherwise the base path goes in front, then the
// default path if there is no base, and with neither the name stays relative.
String CustomIOTransport::FullFileName(const String& name) const {
  if (!name.empty() && name.front() == u'/') return name;
  if (!basePath_.empty()) return TransportJoin(basePath_, name);
  if (!defaultPath_.empty()) return TransportJoin(defaultPath_, name);
  return name;
}

String CustomIOTransport::ContainerFolder(const TransportNode& node) const {
  std::vector<const TransportNode*> chain;
  // The walk goes from the node up to the root, which has no parent and adds no name, and the
  // names are then joined in reverse. Node "b" within "a" gives "/a/b", and with base "/out" it
  // gives "/out/a/b".
  for (const TransportNode* n = &node; n && n->Parent(); n = n->Parent()) chain.push_back(n);
  String path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += u"/" + (*it)->Name();
  if (basePath_.empty()) return path.empty() ? String(u"/") : path;
  return TransportJoin(basePath_, path.empty() ? StringView() : StringView(path).substr(1));
}

// Walks the tree segment by segment from the root, not from the current container. An empty path
// is the root itself. Null means that a segment is missing and create is off, or that a container
// was refused.
TransportNode* CustomIOTransport::ResolvePath(const String& path, bool isContainer, bool create) {
  if (path.empty()) return dirTree_.get();
  // With base "/out", "/out/a/b" is shortened to "/a/b", while "/outer/x" keeps its full text
  // because the base ends in the middle of a folder name.
  String rest = path;
  // A path inside the base folder is taken relative to it (at a folder boundary).
  if (!basePath_.empty() && rest.starts_with(basePath_) &&
      (basePath_.back() == u'/' || rest.size() == basePath_.size() ||
       rest[basePath_.size()] == u'/'))
    rest.erase(0, basePath_.size());
  // The internal filter gets the path unshortened, since it has a base path of its own. Its node
  // is ignored; the result comes from this tree.
  if (internalFilter_) internalFilter_->ResolvePath(path, isContainer, create);
  const std::vector<String> segments = TransportSegments(rest);
  TransportNode* node = dirTree_.get();
  for (size_t i = 0; i < segments.size(); ++i) {
    TransportNode* next = node->Find(segments[i]);
    if (!next) {
      if (!create) return nullptr;
      next = node->Add(segments[i]);
      // For the file "img/1.png", "img" is created as a container and "1.png" only gets a node;
      // its stream is opened later by GetStream. A refused container is taken out again so that no
      // node stands for it.
      const bool isFile = !isContainer && i + 1 == segments.size();
      if (!isFile && !DoCreateContainer(*next)) {
        node->RemoveNode(next);
        return nullptr;
      }
    }
    node = next;
  }
  return node;
}

// Returns the stream of a name, opening it at need; an empty name means the transport's own file
// name. The result is null when DoCreateStream makes none, and the node then keeps its name
// without a stream.
core::Stream* CustomIOTransport::GetStream(const String& fileName) {
  const String name = fileName.empty() ? fileName_ : fileName;
  const String filePart = core::ExtractFileName(name);
  TransportNode* node = ResolvePath(name, false, true);
  if (!node) throw core::Exception(core::Format(u"Unable to parse path : \"%s\" to Nodes", {name}));
  // An open stream is handed out again if its access mode still fits, or if this transport does
  // not free streams.
  if (node->ObjectData() && (node->FilterAccess == filterAccess_ || !freeStream_))
    return node->ObjectData();
  // A stream open in another mode is committed and closed first, so that going from writing to
  // reading finds the finished file in its place.
  ReleaseStream(*node, true);
  String fullPath = FullFileName(name);
  std::unique_ptr<core::Stream> stream = DoCreateStream(fullPath, filePart);
  // A name that leads to the root, such as an empty one or the base path itself, gets a child node
  // to hold its stream.
  if (node == dirTree_.get()) node = dirTree_->Add(filePart.empty() ? name : filePart);
  // The full path is stored after DoCreateStream, which takes it by reference and may change it.
  // The tree walks below recognise a file by this name being non-empty.
  node->SetOriginalName(fullPath);
  node->OwnObject = freeStream_;
  node->FilterAccess = filterAccess_;
  core::Stream* raw = stream.release();
  node->SetObjectData(raw);
  return raw;
}

// Only an owned atomic stream that is not yet committed needs the commit; any other goes straight
// to FreeObject. Without commit the atomic stream is freed as it is, and the old file stays.
void CustomIOTransport::ReleaseStream(TransportNode& node, bool commit) {
  core::Stream* stream = node.ObjectData();
  if (!stream) return;
  if (node.OwnObject) {
    if (auto* atomic = dynamic_cast<core::AtomicFileStream*>(stream);
        atomic && commit && !atomic->Committed()) {
      // Committing may fail; the stream goes either way, and the failure reaches the
      // caller with the old file kept.
      struct FreeAfter {
        TransportNode& Node;
        ~FreeAfter() { Node.FreeObject(); }
      } freeAfter{node};
      atomic->Commit();
      return;
    }
  }
  node.FreeObject();
}

// Children come before the node itself. An exception from a commit ends the walk, leaving the
// streams not yet reached open for the caller to deal with.
void CustomIOTransport::ReleaseAll(TransportNode& node, bool commit) {
  for (int32_t i = 0; i < node.Count(); ++i) ReleaseAll(*node.GetNode(i), commit);
  ReleaseStream(node, commit);
}

void CustomIOTransport::FreeStream(core::Stream* stream, const String&) {
  if (!stream) return;
  if (TransportNode* node = dirTree_->Find(stream, true)) ReleaseStream(*node, true);
  // The stream may already be freed here, so the pointer serves merely as a key to search the
  // internal filter's tree.
  if (internalFilter_) internalFilter_->FreeStream(stream);
}

void CustomIOTransport::CloseAllStreams() {
  // Does nothing when the transport does not free its streams; DiscardStreams has no such
  // condition.
  if (freeStream_) ReleaseAll(*dirTree_, true);
}

void CustomIOTransport::DiscardStreams() {
  ReleaseAll(*dirTree_, false);
}

// The helper filters go first, together with their temporary containers, and then this transport's
// own streams are committed. A failed commit leaves through here before the tree is cleared.
void CustomIOTransport::CloseFilter() {
  if (internalFilter_) {
    internalFilter_->FreeTempContainer();
    internalFilter_.reset();
  }
  if (tempFilter_) {
    tempFilter_->FreeTempContainer();
    tempFilter_.reset();
  }
  CloseAllStreams();
  dirTree_->Clear();
  // Clearing the tree destroys the node that curNode_ may point to, so it has to return to the
  // root.
  curNode_ = dirTree_.get();
}

void CustomIOTransport::CreateContainer(const String& name, bool setCurrent) {
  // "a/b" splits into parent "a", created if missing, and last part "b". The path counts from the
  // root, not from the current container.
  const size_t cut = name.rfind(u'/');
  const String parentPath = cut == String::npos ? String() : name.substr(0, cut);
  const String last = cut == String::npos ? name : name.substr(cut + 1);
  TransportNode* parent = ResolvePath(parentPath, true, true);
  if (!parent) return;
  if (last.empty()) {
    // An empty name creates nothing; with setCurrent it makes the root the current container.
    if (setCurrent) curNode_ = dirTree_.get();
    return;
  }
  if (parent->Find(last)) return;
  TransportNode* node = parent->Add(last);
  if (!DoCreateContainer(*node)) parent->RemoveNode(node);
}

void CustomIOTransport::DeleteContainer(const String& name) {
  // The name is looked up in the current container, and nothing changes when it is unknown or the
  // deletion is refused. The streams below the node are committed before it is removed, as they
  // would be lost with it.
  TransportNode* node = curNode_->Find(name);
  if (node && DoDeleteContainer(*node)) {
    if (curNode_ == node) curNode_ = dirTree_.get();
    ReleaseAll(*node, true);
    curNode_->RemoveNode(node);
  }
}

void CustomIOTransport::SetCurrentContainer(const String& name) {
  if (name.empty()) {
    curNode_ = dirTree_.get();
    return;
  }
  // The search starts at the current container even if the name begins with "/", because empty
  // segments are dropped. curNode_ is set only after the last segment is found, so an unknown name
  // leaves it unchanged.
  TransportNode* node = curNode_;
  for (const String& segment : TransportSegments(name)) {
    node = node->Find(segment);
    if (!node) return;
  }
  curNode_ = node;
}

// Appends to the list without emptying it. Files whose stream is already closed are listed too,
// with a null stream.
void CustomIOTransport::CopyStreamsNames(TransportStreamList& list, bool) const {
  std::function<void(const TransportNode&)> walk = [&](const TransportNode& n) {
    for (int32_t i = 0; i < n.Count(); ++i) {
      const TransportNode& child = *n.GetNode(i);
      if (!child.OriginalName().empty())
        list.emplace_back(child.OriginalName(), child.ObjectData());
      walk(child);
    }
  };
  walk(*dirTree_);
}

void CustomIOTransport::LoadStreamsList(TransportStreamList& list) {
  for (auto& [name, stream] : list) stream = GetStream(name);
}

// The names are gathered first and opened afterwards, because GetStream can add nodes to the tree
// while it is being walked.
void CustomIOTransport::LoadClosedStreams() {
  TransportStreamList missing;
  std::function<void(const TransportNode&)> walk = [&](const TransportNode& n) {
    for (int32_t i = 0; i < n.Count(); ++i) {
      const TransportNode& child = *n.GetNode(i);
      if (!child.OriginalName().empty() && !child.ObjectData())
        missing.emplace_back(child.OriginalName(), nullptr);
      walk(child);
    }
  };
  walk(*dirTree_);
  LoadStreamsList(missing);
}

// The first node with a file name, depth first, or null if there is none. Once an internal filter
// exists, its tree is searched in place of this one.
TransportNode* CustomIOTransport::GetFileNode() const {
  if (internalFilter_) return internalFilter_->GetFileNode();
  std::function<TransportNode*(const TransportNode&)> walk =
      [&](const TransportNode& n) -> TransportNode* {
    for (int32_t i = 0; i < n.Count(); ++i) {
      TransportNode* child = n.GetNode(i);
      if (!child->OriginalName().empty()) return child;
      if (TransportNode* found = walk(*child)) return found;
    }
    return nullptr;
  };
  return walk(*dirTree_);
}

CustomIOTransport* CustomIOTransport::TempFilter() {
  if (!tempFilter_) {
    tempFilter_ = TempIOTransportClass()();
    // The access mode is passed on before the container is made, since a file transport consults
    // it when creating folders and streams.
    tempFilter_->filterAccess_ = filterAccess_;
    tempFilter_->CreateTempContainer();
  }
  return tempFilter_.get();
}

void CustomIOTransport::SetTempFilter(std::unique_ptr<CustomIOTransport> filter) {
  // Null is ignored, so this call cannot remove the present filter. A replaced one gives up its
  // temporary container first.
  if (!filter) return;
  if (tempFilter_) tempFilter_->FreeTempContainer();
  tempFilter_ = std::move(filter);
}

// Made on first request like the temporary filter, but without a temporary container: a caller
// that needs one has to create it.
CustomIOTransport* CustomIOTransport::InternalFilter() {
  if (!internalFilter_) {
    internalFilter_ = TempIOTransportClass()();
    internalFilter_->filterAccess_ = filterAccess_;
  }
  return internalFilter_.get();
}

// ---- IOTransportFile ----

std::unique_ptr<IOTransportFile> IOTransportFile::CreateNoRegister() {
  return std::unique_ptr<IOTransportFile>(new IOTransportFile(NoRegister{}, nullptr));
}

IOTransportFile::~IOTransportFile() {
  // This runs before the base destructor, which would commit whatever is still open; temporary
  // parts are discarded here instead.
  FreeTempContainer();
}

std::unique_ptr<CustomIOTransport> IOTransportFile::NewInstance() const {
  return CreateNoRegister();
}

String IOTransportFile::GetDescription() const {
  return foundation::ResourceString(u"163");
}

bool IOTransportFile::DoCreateContainer(TransportNode& node) {
  const String folder = ContainerFolder(node);
  // Folders are created only for writing. In other modes a missing folder passes here, and opening
  // a file in it fails later.
  if (FilterAccess() == FilterAccess::faWrite && !core::DirectoryExists(folder) &&
      !core::ForceDirectories(folder))
    throw core::IOException(core::Format(u"Cannot create folder \"%s\"", {folder}));
  return true;
}

std::unique_ptr<core::Stream> IOTransportFile::DoCreateStream(String& fullPath, const String&) {
  // The parts of a private temporary folder replace nothing: they are written plainly,
  // without the flush to disk that keeps a user's file whole (a package of a thousand
  // parts would wait on a thousand flushes).
  if (FilterAccess() == FilterAccess::faWrite && tempFolderCreated_)
    return std::make_unique<core::FileStream>(fullPath, core::FileMode::CreateReadWrite);
  // Outside a temporary folder the output goes to an atomic stream, which replaces the old file
  // only on commit. That is why ReleaseStream looks for this type.
  if (FilterAccess() == FilterAccess::faWrite)
    return std::make_unique<core::AtomicFileStream>(fullPath);
  return std::make_unique<core::FileStream>(fullPath, core::FileMode::OpenRead);
}

void IOTransportFile::CreateTempContainer() {
  // A second call keeps the existing folder. The flag set below also makes DoCreateStream write
  // plain files from then on.
  if (tempFolderCreated_) return;
  SetBasePath(core::CreatePrivateTempFolder(u"rp"));
  tempFolderCreated_ = true;
  CreateContainer(String(), true);
}

void IOTransportFile::FreeTempContainer() {
  if (!tempFolderCreated_) return;
  // The order matters: the streams are closed before their files are deleted, the names are read
  // before the tree is cleared, and the base path is emptied only after its folder is gone.
  DiscardStreams();
  TransportStreamList files;
  CopyStreamsNames(files);
  for (const auto& [name, stream] : files) core::DeleteFileAt(name);
  RootNode().Clear();
  foundation::DeleteFolder(BasePath());
  SetBasePath(String());
  tempFolderCreated_ = false;
}

// ---- SaveToCompressedFilter ----

SaveToCompressedFilter::SaveToCompressedFilter(platform::components::Component* owner)
    : IOTransportFile(owner) {
  // Runs after the base constructors, so the visibility set here replaces the full set given by
  // CustomIOTransport.
  Init();
}

SaveToCompressedFilter::SaveToCompressedFilter(NoRegister tag,
                                               platform::components::Component* owner)
    : IOTransportFile(tag, owner) {
  Init();
}

void SaveToCompressedFilter::Init() {
  SetVisibility(
      {FilterVisibleState::fvDesignerFileFilter, FilterVisibleState::fvPreviewFileFilter});
  SetDefaultExt(u".zrp");
}

std::unique_ptr<SaveToCompressedFilter> SaveToCompressedFilter::CreateNoRegister() {
  return std::unique_ptr<SaveToCompressedFilter>(new SaveToCompressedFilter(NoRegister{}, nullptr));
}

std::unique_ptr<CustomIOTransport> SaveToCompressedFilter::NewInstance() const {
  return std::unique_ptr<CustomIOTransport>(new SaveToCompressedFilter(NoRegister{}, nullptr));
}

String SaveToCompressedFilter::GetDescription() const {
  return foundation::ResourceString(u"dsComprRepFilter");
}

String SaveToCompressedFilter::FilterString() const {
  // An explicit template flag decides; only without one does the place of creation count. False
  // means prepared pages, and so does an unset flag on a clone made for the preview.
  const bool prepared =
      templateFile_ ? !*templateFile_ : CreatedFrom() == FilterVisibleState::fvPreview;
  if (prepared) return foundation::ResourceString(u"clComprPreparedRepFilter");
  return foundation::ResourceString(u"dsComprRepFilter");
}

void SaveToCompressedFilter::UpdateDefaultExt() {
  const String filter = FilterString();
  const size_t bar = filter.find(u'|');
  // Skips the bar and the asterisk after it: "Files|*.abc" gives ".abc". The length test keeps
  // substr within the text when the bar comes last.
  if (bar != String::npos && bar + 2 <= filter.size()) SetDefaultExt(filter.substr(bar + 2));
}

void SaveToCompressedFilter::SetIsTemplateFile(bool on) {
  templateFile_ = on;
  // FilterString depends on the flag, so the extension is worked out again after the flag is set.
  UpdateDefaultExt();
}

bool SaveToCompressedFilter::OpenFilter() {
  // The transport does no compression here; it switches on the report's own option, which stays on
  // afterwards. Without a report the filter still opens.
  if (report::Report* r = Report()) r->GetReportOptions().Compressed = true;
  return true;
}

}  // namespace qv::report
