// I/O transports: the objects through which templates, prepared reports and exports get
// the streams they read and write. A transport keeps a tree of containers and files,
// hands out one stream per file name, makes containers on demand, can hold a temporary
// container for intermediate files and closes everything when the operation ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/components/component.h"
#include "platform/components/enum_set.h"
#include "reports/model/template/transport_nodes.h"

namespace qv::report {

class Report;
class CustomExportFilter;

enum class FilterVisibleState : uint8_t {
  fvDesigner,
  fvPreview,
  fvExport,
  fvDesignerFileFilter,
  fvPreviewFileFilter,
  fvExportFileFilter,
  fvOther
};
using FilterVisibility = platform::components::EnumSet<FilterVisibleState>;
enum class IOTransportStream : uint8_t { tsIORead, tsIOWrite };
using IOTransportStreams = platform::components::EnumSet<IOTransportStream>;
// (full path, stream) pairs.
using TransportStreamList = std::vector<std::pair<String, core::Stream*>>;

// Paths use '/'. Streams are owned by the tree unless FreeStream is off. A stream opened
// for writing by the file transport replaces its file only when it is freed normally
// (FreeStream, CloseAllStreams, CloseFilter) and no exception is passing; otherwise, or
// after DiscardStreams, the old file stays.
class CustomIOTransport : public platform::components::Component {
 public:
  explicit CustomIOTransport(platform::components::Component* owner = nullptr);
  ~CustomIOTransport() override;
  String ClassName() const override { return u"TrpCustomIOTransport"; }

  // A new transport of the same class (not registered), with this one's settings, that
  // knows it was made from this one.
  std::unique_ptr<CustomIOTransport> CreateFilterClone(FilterVisibleState createdFrom);
  // A new, unregistered transport of the same class with default settings.
  std::unique_ptr<CustomIOTransport> NewNoRegister() const { return NewInstance(); }
  // Report, dialog and prompt flags, default path, file name, extension and its text.
  virtual void AssignFilter(const CustomIOTransport& source);
  virtual void AssignSharedProperties(const CustomIOTransport& source) { (void)source; }
  void AssignOriginalSharedProperties();

  // The stream of a file (an empty name means FileName); raises
  // "Unable to parse path : "%s" to Nodes" for a path that cannot be resolved.
  virtual core::Stream* GetStream(const String& fileName = String());
  // Frees the stream of the node that holds it (also in the internal transport's tree).
  virtual void FreeStream(core::Stream* stream, const String& fileName = String());
  // The caller reads or writes the stream itself unless a transport processes it.
  virtual bool DoFilterProcessStream(core::Stream& stream, void* processing) {
    (void)stream, (void)processing;
    return false;
  }
  virtual bool AllInOneContainer() { return false; }
  // Takes the filter's default path, extension, file name, report, description and
  // overwrite prompt; the base path becomes the file's folder (or the default path) and
  // the access faWrite.
  virtual void InitFromExport(CustomExportFilter& filter);
  virtual bool OpenFilter() { return true; }
  virtual void CloseFilter();
  virtual String GetDescription() const { return String(); }
  virtual String FilterString() const { return filterString_; }
  virtual FilterVisibility Visibility() const { return visibility_; }
  virtual void SetVisibility(FilterVisibility value) { visibility_ = value; }

  // Makes the container and its missing parents below the root ('/'-separated); with
  // setCurrent, the root becomes current for an empty name.
  void CreateContainer(const String& name, bool setCurrent = false);
  void DeleteContainer(const String& name);
  String CurrentContainer() const { return curNode_ ? curNode_->Name() : String(); }
  void SetCurrentContainer(const String& name);
  // Every file node's (full path, stream), depth first.
  void CopyStreamsNames(TransportStreamList& list, bool openedOnly = false) const;
  // Gets the stream of every name in the list.
  void LoadStreamsList(TransportStreamList& list);
  // Reopens the stream of every file node that has none.
  void LoadClosedStreams();
  // Frees every stream when the tree owns them (committing written files).
  void CloseAllStreams();
  // Frees every stream without committing: written files keep their old content.
  void DiscardStreams();
  // The first file node, depth first (of the internal transport when there is one).
  TransportNode* GetFileNode() const;

  // Holds a temporary container; made on first request.
  CustomIOTransport* TempFilter();
  void SetTempFilter(std::unique_ptr<CustomIOTransport> filter);
  // A second transport that mirrors the tree; made on first request.
  CustomIOTransport* InternalFilter();
  virtual void CreateTempContainer() {}
  virtual void FreeTempContainer() {}

  TransportNode& RootNode() const { return *dirTree_; }
  report::FilterAccess FilterAccess() const { return filterAccess_; }
  void SetFilterAccess(report::FilterAccess access) { filterAccess_ = access; }
  void SetFilterString(const String& value) { filterString_ = value; }
  report::Report* Report() const { return report_; }
  void SetReport(report::Report* report) { report_ = report; }
  bool ShowDialog() const { return showDialog_; }
  void SetShowDialog(bool on) { showDialog_ = on; }
  bool OverwritePrompt() const { return overwritePrompt_; }
  void SetOverwritePrompt(bool on) { overwritePrompt_ = on; }
  const String& DefaultPath() const { return defaultPath_; }
  void SetDefaultPath(const String& path) { defaultPath_ = path; }
  const String& FileName() const { return fileName_; }
  void SetFileName(const String& name) { fileName_ = name; }
  const String& BasePath() const { return basePath_; }
  void SetBasePath(const String& path) { basePath_ = path; }
  const String& DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const String& ext) { defaultExt_ = ext; }
  const String& ExtDescription() const { return extDescription_; }
  void SetExtDescription(const String& text) { extDescription_ = text; }
  FilterVisibleState CreatedFrom() const { return createdFrom_; }
  void SetCreatedFrom(FilterVisibleState state) { createdFrom_ = state; }
  IOTransportStreams SupportedStreams() const { return supportedStreams_; }
  void SetSupportedStreams(IOTransportStreams s) { supportedStreams_ = s; }
  bool FreeStreamsOwned() const { return freeStream_; }
  void SetFreeStreamsOwned(bool on) { freeStream_ = on; }
  CustomIOTransport* OriginalCopy() const { return originalCopy_; }
  bool Registered() const { return registered_; }

 protected:
  struct NoRegister {};
  CustomIOTransport(NoRegister, platform::components::Component* owner);
  // A new transport of this class for clones.
  virtual std::unique_ptr<CustomIOTransport> NewInstance() const = 0;
  // Hooks run for containers the tree gains or loses; false refuses the change.
  virtual bool DoCreateContainer(TransportNode& node) { return (void)node, true; }
  virtual bool DoDeleteContainer(TransportNode& node) { return (void)node, true; }
  // A new stream for the file at fullPath (which may be adjusted); none here.
  virtual std::unique_ptr<core::Stream> DoCreateStream(String& fullPath, const String& fileName);
  // The node a path names; missing segments are added when `create` is set.
  TransportNode* ResolvePath(const String& path, bool isContainer, bool create);
  // The path of a file as the file system sees it.
  String FullFileName(const String& name) const;
  // The folder a container node stands for.
  String ContainerFolder(const TransportNode& node) const;

 private:
  void Init();
  void ReleaseStream(TransportNode& node, bool commit);
  void ReleaseAll(TransportNode& node, bool commit);

  report::Report* report_ = nullptr;
  bool showDialog_ = false;
  bool overwritePrompt_ = false;
  String defaultPath_, basePath_, fileName_, defaultExt_, extDescription_, filterString_;
  report::FilterAccess filterAccess_ = FilterAccess::faRead;
  std::unique_ptr<CustomIOTransport> tempFilter_;
  TransportNode* curNode_ = nullptr;
  bool noRegister_ = false;
  bool registered_ = false;
  FilterVisibility visibility_;
  FilterVisibleState createdFrom_ = FilterVisibleState::fvOther;
  bool freeStream_ = true;
  bool closedLoadLock_ = false;
  std::unique_ptr<CustomIOTransport> internalFilter_;
  std::unique_ptr<TransportNode> dirTree_;
  IOTransportStreams supportedStreams_{IOTransportStream::tsIORead, IOTransportStream::tsIOWrite};
  CustomIOTransport* originalCopy_ = nullptr;
};

// Maps the tree onto the file system. Never offered in the lists of transports.
class IOTransportFile : public CustomIOTransport {
 public:
  using CustomIOTransport::CustomIOTransport;
  // Not entered in the program-wide transport list.
  static std::unique_ptr<IOTransportFile> CreateNoRegister();
  ~IOTransportFile() override;
  String ClassName() const override { return u"TrpIOTransportFile"; }
  String GetDescription() const override;
  FilterVisibility Visibility() const override { return {}; }
  // Once: a new private folder (made with mkdtemp) becomes the base path and the root.
  void CreateTempContainer() override;
  // Closes the streams, deletes the files and the folder (links are not followed).
  void FreeTempContainer() override;
  bool TempFolderCreated() const { return tempFolderCreated_; }

 protected:
  std::unique_ptr<CustomIOTransport> NewInstance() const override;
  // Makes the folder when writing; a failure raises the platform's I/O error.
  bool DoCreateContainer(TransportNode& node) override;
  // Reading: the file, others may not write it. Writing: a committing stream that
  // replaces the file when it is freed after a successful write.
  std::unique_ptr<core::Stream> DoCreateStream(String& fullPath, const String& fileName) override;

 private:
  bool tempFolderCreated_ = false;
};

// Offers saving a report or prepared report in compressed form from the file dialogs of
// the designer and the preview.
class SaveToCompressedFilter : public IOTransportFile {
 public:
  explicit SaveToCompressedFilter(platform::components::Component* owner = nullptr);
  // Not entered in the program-wide transport list.
  static std::unique_ptr<SaveToCompressedFilter> CreateNoRegister();
  String ClassName() const override { return u"TrpSaveToCompressedFilter"; }
  String GetDescription() const override;
  // The prepared-report filter when made from the preview, else the template one.
  String FilterString() const override;
  FilterVisibility Visibility() const override { return CustomIOTransport::Visibility(); }
  bool IsTemplateFile() const { return templateFile_.value_or(false); }
  // Chooses the template or the prepared-report filter (and its extension).
  void SetIsTemplateFile(bool on);
  // Asks the report to write compressed.
  bool OpenFilter() override;

 protected:
  SaveToCompressedFilter(NoRegister tag, platform::components::Component* owner);
  std::unique_ptr<CustomIOTransport> NewInstance() const override;

 private:
  void Init();
  void UpdateDefaultExt();
  // Unset: the filter follows where the transport was made from.
  std::optional<bool> templateFile_;
};

// The transports that exist (those not made unregistered), in order of creation.
std::vector<CustomIOTransport*> IOTransports();
// The transport classes: the default one export filters take, and the one of temporary
// and internal transports (both the file transport unless set).
using IOTransportFactory = std::function<std::unique_ptr<CustomIOTransport>()>;
IOTransportFactory DefaultIOTransportClass();
void SetDefaultIOTransportClass(IOTransportFactory factory);
IOTransportFactory TempIOTransportClass();
void SetTempIOTransportClass(IOTransportFactory factory);
// The transport that asks for the file in a save dialog (a user-interface library
// registers it); empty when none is.
IOTransportFactory DialogIOTransportClass();
void SetDialogIOTransportClass(IOTransportFactory factory);

}  // namespace qv::report
