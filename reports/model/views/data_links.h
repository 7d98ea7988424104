// Data links: a link from which an object loads its content (a text or a picture) while
// the report is built or when a prepared page is shown, and the process-wide registry
// of the protocols that fetch content by the link's scheme.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/components/enum_set.h"
#include "platform/components/persistent.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::components {
class ClassInfo;
}

namespace qv::report {

using core::String;
using core::StringView;

enum class DataLinkProcessing : uint8_t { String, Expression };
enum class DataLinkLoadType : uint8_t { OnGetData, OnPreview };
using DataLinkLoading = platform::components::EnumSet<DataLinkLoadType>;
// The occasions on which a link is asked for: an explicit request, the object's data
// step while the report is built, a prepared page's object loaded for display.
enum class DataLinkLoadMethod : uint8_t { GetLink, OnGetData, OnLoading };

class DataLink : public platform::components::Persistent {
 public:
  String ClassName() const override { return u"TrpDataLink"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;

  const String& Link() const { return link_; }
  void SetLink(const String& v) {
    if (v != link_) link_ = v;
  }
  DataLinkProcessing ProcessingType = DataLinkProcessing::String;
  DataLinkLoading LoadingType = DataLinkLoading{}.Include(DataLinkLoadType::OnGetData);

  // These accept a null link.
  static DataLinkLoadType GetLoadType(DataLinkLoadMethod method);
  static String GetLink(const DataLink* link, DataLinkLoadMethod method);
  // The stored test of every DataLink property: a link meant only for build time is not
  // written into a prepared report's dictionary.
  static bool IsDataLinkStored(const DataLink* link, bool serializingToDictionary);
  static bool IsExpressionLink(const DataLink* link);
  // Around printing: expanding an expression link overwrites Link, so its source text
  // is kept and put back.
  static void SaveState(DataLink* link);
  static void RestoreState(DataLink* link);

  // Link and LoadingType under `propertyName` when the link is shown on preview and
  // differs from `other`'s.
  String Diff(StringView propertyName, const DataLink& other) const;

 private:
  String link_;
  String tempLink_;
};

// What an object that loads content through a data link offers (text and picture
// objects).
class IDataLinkObject {
 public:
  virtual ~IDataLinkObject() = default;
  // Takes the content from the stream; false on any failure.
  virtual bool LoadDataLinkContent(core::Stream& stream, StringView link) = 0;
  virtual void ClearDataLinkContent() = 0;
  virtual String GetDataLink(DataLinkLoadMethod method) = 0;
  virtual bool IsExpressionDataLink() = 0;
};

// The base of the protocols: one shared instance per protocol stands for its class.
class CustomDataLinkProtocol {
 public:
  virtual ~CustomDataLinkProtocol() = default;
  virtual String ClassName() const { return u"TrpCustomDatalinkProtocol"; }
  // Writes the content for the link into the stream; the base raises the abstract
  // method error.
  virtual bool LoadBy(String& link, core::Stream& stream, void* data) const;
};

struct DataLinkProtocolItem {
  String ProtocolName;
  const CustomDataLinkProtocol* Protocol = nullptr;
  void* Data = nullptr;  // bound to the registration, handed to every load; not owned
};

// The process-wide registry. Every access to its items holds its lock; content loads
// run outside it.
class DataLinkProtocols {
 public:
  static DataLinkProtocols& Instance();

  // Ignored for a null protocol; a scheme registered twice gets a second item that is
  // never found.
  void Register(const CustomDataLinkProtocol* protocol, StringView scheme, void* data = nullptr);
  void Unregister(StringView scheme);
  int32_t Count() const;
  std::optional<DataLinkProtocolItem> GetItem(int32_t index) const;
  // The first item whose scheme equals the text before the link's first "://" (empty
  // without one), compared without regard to case.
  std::optional<DataLinkProtocolItem> GetProtocolItem(StringView link) const;
  const CustomDataLinkProtocol* GetProtocol(StringView link) const;
  bool LoadByLink(StringView link, core::Stream& stream) const;
  // Loads the link's content into the object; false without an object or protocol, when
  // the protocol declines, and when anything raises (the object is then unchanged).
  bool LoadToObject(StringView link, IDataLinkObject* object) const;

 private:
  mutable std::mutex mutex_;
  std::vector<DataLinkProtocolItem> items_;
};

}  // namespace qv::report
