// Data links and the protocol registry.
#include "reports/model/views/data_links.h"

#include "core/exception.h"
#include "core/stream.h"
#include "core/strings.h"
#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/model/tree/component.h"

namespace qv::report {

namespace pc = platform::components;

namespace {

// Decides when a data link yields its text, keeps an expression link's source across printing, and
// finds the protocol that loads a link's content. A lookup cuts the scheme off the link, compares
// it with the registered names under the lock and returns a copy of the item. The protocol then
// writes into a stream with the lock released, so a slow load does not hold up other users of the
// registry.
const pc::EnumInfo& DataLinkProcessingInfo() {
  static const pc::EnumInfo info{u"TrpDataLinkProcessing", {u"dpString", u"dpExpression"}};
  return info;
}

const pc::EnumInfo& DataLinkLoadingInfo() {
  static const pc::EnumInfo info{u"TrpDataLinkLoading", {u"dltOnGetData", u"dltOnPreview"}};
  return info;
}

String DataLinkScheme(StringView link) {
  const size_t at = link.find(u"://");
  return at == StringView::npos ? String() : String(link.substr(0, at));
}

}  // namespace

const pc::ClassInfo& DataLink::StaticClassInfo() {
  using D = DataLink;
  // LoadingType's default of 1 is the bit of OnGetData, matching the field's initialiser. The
  // factory ignores the component passed to it and returns a new link that it does not keep.
  static const pc::ClassInfo info(
      u"TrpDataLink", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<D>()
          .String(u"Link", &D::Link, &D::SetLink)
          .Enumeration(u"ProcessingType", DataLinkProcessingInfo(), &D::ProcessingType,
                       pc::FieldSetter<&D::ProcessingType>)
          .Default(0)
          .Set(u"LoadingType", DataLinkLoadingInfo(), &D::LoadingType,
               pc::FieldSetter<&D::LoadingType>)
          .Default(1)
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new DataLink(); });
  return info;
}

// The text kept by SaveState is not copied: it belongs to the printing of the source object.
void DataLink::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const DataLink*>(&source);
  if (!s) return;
  SetLink(s->link_);
  ProcessingType = s->ProcessingType;
  LoadingType = s->LoadingType;
}

// Everything except OnGetData maps to OnPreview, the explicit GetLink request included, which is
// why GetLink tests for that request before it calls this.
DataLinkLoadType DataLink::GetLoadType(DataLinkLoadMethod method) {
  return method == DataLinkLoadMethod::OnGetData ? DataLinkLoadType::OnGetData
                                                 : DataLinkLoadType::OnPreview;
}

// With the default LoadingType, GetLink and OnGetData receive the text while OnLoading receives an
// empty string.
String DataLink::GetLink(const DataLink* link, DataLinkLoadMethod method) {
  if (!link) return String();
  if (method == DataLinkLoadMethod::GetLink || link->LoadingType.Has(GetLoadType(method)))
    return link->link_;
  return String();
}

bool DataLink::IsDataLinkStored(const DataLink* link, bool serializingToDictionary) {
  return link && !link->link_.empty() &&
         (link->LoadingType.Has(DataLinkLoadType::OnPreview) || !serializingToDictionary);
}

bool DataLink::IsExpressionLink(const DataLink* link) {
  return link && link->ProcessingType == DataLinkProcessing::Expression;
}

// Call this before the link is expanded and RestoreState once afterwards. Both test
// ProcessingType, so it must not change in between. RestoreState writes back whatever was kept, so
// calling it without a SaveState before it empties the link.
void DataLink::SaveState(DataLink* link) {
  if (IsExpressionLink(link)) link->tempLink_ = link->link_;
}

void DataLink::RestoreState(DataLink* link) {
  if (!IsExpressionLink(link)) return;
  link->SetLink(link->tempLink_);
  link->tempLink_.clear();
}

// LoadingType is written along with a changed link but is not compared: links with equal text give
// an empty result even when their loading differs. The set is written as its bits, 2 for OnPreview
// alone and 3 for both.
String DataLink::Diff(StringView propertyName, const DataLink& other) const {
  String out;
  if (!LoadingType.Has(DataLinkLoadType::OnPreview) || link_ == other.link_) return out;
  AppendDiff(out, String(propertyName) + u".Link", foundation::XMLEscape(link_));
  AppendDiff(out, String(propertyName) + u".LoadingType",
             core::IntToStr(static_cast<int32_t>(LoadingType.Bits())));
  return out;
}

bool CustomDataLinkProtocol::LoadBy(String&, core::Stream&, void*) const {
  throw core::Exception(core::Format(u"Method LoadBy in %s", {ClassName()}));
}

DataLinkProtocols& DataLinkProtocols::Instance() {
  static DataLinkProtocols registry;
  return registry;
}

// Only the pointers are stored, so the protocol and its data must outlive the registration and any
// item copied from it.
void DataLinkProtocols::Register(const CustomDataLinkProtocol* protocol, StringView scheme,
                                 void* data) {
  if (!protocol) return;
  std::lock_guard lock(mutex_);
  items_.push_back({String(scheme), protocol, data});
}

// Removes the first match only; a second item under the same scheme is the one found from then on.
void DataLinkProtocols::Unregister(StringView scheme) {
  std::lock_guard lock(mutex_);
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (platform::text::EqualsIgnoreCase(it->ProtocolName, scheme)) {
      items_.erase(it);
      return;
    }
}

int32_t DataLinkProtocols::Count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int32_t>(items_.size());
}

// Returns a copy, since a reference into the vector could dangle once the lock is released and
// another thread registers or unregisters.
std::optional<DataLinkProtocolItem> DataLinkProtocols::GetItem(int32_t index) const {
  std::lock_guard lock(mutex_);
  if (index < 0 || index >= static_cast<int32_t>(items_.size())) return std::nullopt;
  return items_[static_cast<size_t>(index)];
}

std::optional<DataLinkProtocolItem> DataLinkProtocols::GetProtocolItem(StringView link) const {
  const String scheme = DataLinkScheme(link);
  std::lock_guard lock(mutex_);
  for (const DataLinkProtocolItem& item : items_)
    if (platform::text::EqualsIgnoreCase(item.ProtocolName, scheme)) return item;
  return std::nullopt;
}

const CustomDataLinkProtocol* DataLinkProtocols::GetProtocol(StringView link) const {
  const auto item = GetProtocolItem(link);
  return item ? item->Protocol : nullptr;
}

// Unlike LoadToObject, this lets an exception from the protocol reach the caller.
bool DataLinkProtocols::LoadByLink(StringView link, core::Stream& stream) const {
  const auto item = GetProtocolItem(link);
  if (!item) return false;
  // LoadBy takes a String it may modify, so it gets a copy of the link.
  String text(link);
  return item->Protocol->LoadBy(text, stream, item->Data);
}

bool DataLinkProtocols::LoadToObject(StringView link, IDataLinkObject* object) const {
  if (!object) return false;
  const auto item = GetProtocolItem(link);
  if (!item) return false;
  try {
    core::MemoryStream stream;
    String text(link);
    if (!item->Protocol->LoadBy(text, stream, item->Data)) return false;
    // The protocol's writing leaves the position behind the content; the object has to read from
    // the start.
    stream.SetPosition(0);
    // The object gets the link as the caller gave it, not the copy the protocol may have changed.
    return object->LoadDataLinkContent(stream, link);
  } catch (...) {
    return false;
  }
}

}  // namespace qv::report
