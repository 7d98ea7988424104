// The component base's template streaming: saving and loading an object (with or
// without its children) through the serializer, the Assign family built on them, and
// the prepared-page attribute text.
#include <mutex>

#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/storage/xml_items.h"
#include "platform/text/locale_format.h"
#include "reports/model/bands/band.h"
#include "reports/model/options/report_options.h"
#include "reports/model/template/report.h"
#include "reports/model/template/xml_serializer.h"
#include "reports/model/tree/component.h"

namespace qv::report {

namespace {

// Sets a serialization flag on objects for the duration of a copy or write.
class SerializeFlagScope {
 public:
  // An object that already carries the flag is left out of `marked_`, so a nested scope on the
  // same object does not strip it while the outer scope still needs it. Null pointers are skipped,
  // and the same object passed twice is recorded once.
  SerializeFlagScope(ComponentStateFlag flag, Component* a, Component* b = nullptr) : flag_(flag) {
    for (Component* c : {a, b})
      if (c && !c->RfComponentState().Has(flag)) {
        c->SetRfComponentState(c->RfComponentState().Include(flag));
        marked_[count_++] = c;
      }
  }
  // Runs during unwinding too, so a save or load that throws leaves no flag behind. The marked
  // objects must outlive the scope.
  ~SerializeFlagScope() {
    for (int i = 0; i < count_; ++i)
      marked_[i]->SetRfComponentState(marked_[i]->RfComponentState().Exclude(flag_));
  }
  SerializeFlagScope(const SerializeFlagScope&) = delete;
  SerializeFlagScope& operator=(const SerializeFlagScope&) = delete;

 private:
  ComponentStateFlag flag_;
  Component* marked_[2] = {};
  int count_ = 0;
};

}  // namespace

void Component::SaveToStream(core::Stream& stream, bool saveChildren, bool saveDefaultValues,
                             bool noAncestorLookup) {
  XMLSerializer serializer(&stream);
  serializer.SetHandleNestedProperties(true);
  serializer.SetSaveAncestorOnly(ancestorOnlyStream_);
  Report* report = GetReport();
  serializer.SetOwner(report);
  serializer.SetSerializeDefaultValues(saveDefaultValues);
  // A container that has an original component is written without names.
  if (originalComponent_ && style_.Has(ComponentStyleFlag::ObjectsContainer))
    serializer.SetSerializeNamesState(SerializeNamesState::NeverSerialize);
  // The hooks are set when the root is the report itself, or for any root when
  // `ancestorOnlyStream_` is on. In that second case the custom-data hook is left out.
  if (report && (report == this || ancestorOnlyStream_)) {
    if (!ancestorOnlyStream_) serializer.OnSaveCustomDataEvent = report->OnSaveCustomData;
    if (!noAncestorLookup && report->ParentReportObject())
      serializer.OnGetAncestor = [report](StringView name) { return report->FindAncestor(name); };
  }
  serializer.WriteRootComponent(*this, saveChildren);
}

void Component::LoadFromStream(core::Stream& stream) {
  ReadRoot(&stream, nullptr);
}

// Shared reader behind LoadFromStream and AssignWritten. The input is either a stream or an
// already parsed document; with a document the stream is null and reading starts at its root item.
// `rootText` counts only together with a document.
void Component::ReadRoot(core::Stream* stream, platform::storage::XMLDocument* written,
                         const PreparedAttributes* rootText) {
  Report* report = GetReport();
  // Clearing the report resets its engine options: the lock follows the ones in force.
  const bool threadSafe = report && report->GetEngineOptions().EnableThreadSafe;
  // With `ancestorOnlyStream_` set, the content is read over what the object already holds.
  if (!ancestorOnlyStream_) Clear();
  XMLSerializer serializer(stream);
  serializer.SetHandleNestedProperties(true);
  // The document was parsed before this serializer existed, so its format flag has to be handed
  // over.
  if (written) serializer.SetOldFormat(written->OldVersion());
  foundation::XMLItem* item = written ? &written->Root() : nullptr;
  serializer.SetOwner(report);
  // A parent template loads while its child is being read: the child's serializer
  // comes back afterwards.
  struct LoadScope {
    Report* Target;
    XMLSerializer& Serializer;
    XMLSerializer* Previous;
    // `scope` is declared after `serializer` and so is destroyed first: the errors can still be
    // read here, and the report does not keep a pointer to a dead serializer, even when reading
    // throws.
    ~LoadScope() {
      if (!Target) return;
      // Only when there are any: an export's worker reads pages beside the caller's thread.
      if (Serializer.Errors().Count() > 0) Target->AddErrors(Serializer.Errors());
      Target->SetSerializer(Previous);
    }
  } scope{report, serializer, report ? report->Serializer() : nullptr};
  if (report) {
    report->SetSerializer(&serializer);
    serializer.GetCustomDataEvent = report->OnGetCustomData;
  }
  const auto read = [&] {
    if (item && rootText)
      serializer.ReadRootComponent(*this, *item, *rootText);
    else
      serializer.ReadRootComponent(*this, item);
  };
  // The flag was read before Clear, and the lock covers the reading only, not the clearing.
  if (threadSafe) {
    std::lock_guard lock(ReportLibraryLock());
    read();
  } else {
    read();
  }
}

// Copies by writing the source to memory and reading it back, without children but with default
// values. A source that is not a Component, or is this object, is ignored. The cast drops const
// because SaveToStream is not a const method.
void Component::Assign(const platform::components::Persistent& source) {
  auto* other = const_cast<Component*>(dynamic_cast<const Component*>(&source));
  if (!other || other == this) return;
  // The base streaming: a copy is neither encrypted nor password-checked.
  core::MemoryStream stream;
  other->Component::SaveToStream(stream, false, true, false);
  // Writing leaves the position at the end; without the rewind the load would find nothing.
  stream.SetPosition(0);
  Component::LoadFromStream(stream);
}

// Like Assign, but with the children. `streaming` is passed on as `noAncestorLookup`: true keeps a
// report with a parent template from installing its ancestor lookup while the copy is written.
void Component::AssignAll(Component* source, bool streaming) {
  if (!source || source == this) return;
  core::MemoryStream stream;
  source->Component::SaveToStream(stream, true, true, streaming);
  stream.SetPosition(0);
  Component::LoadFromStream(stream);
}

void Component::AssignAllWithOriginals(Component* source, bool streaming) {
  AssignAll(source, streaming);
  if (!source) return;
  struct Pairs {
    static void Copy(Component& target, Component& from) {
      target.AssignOriginals(&from);
      // Children are paired by index, so both trees need the same order. With 3 children here and
      // 2 in the source, the first 2 are paired and the third is left as loaded.
      const int32_t n = std::min(target.ObjectCount(), from.ObjectCount());
      for (int32_t i = 0; i < n; ++i) Copy(*target.ObjectAt(i), *from.ObjectAt(i));
    }
  };
  Pairs::Copy(*this, *source);
}

void Component::AssignToDict(Component* source) {
  if (!source) return;
  SerializeFlagScope flag(ComponentStateFlag::SerializeToDict, source);
  Assign(*source);
}

void Component::AssignToPrepared(Component* source) {
  if (!source) return;
  SerializeFlagScope flag(ComponentStateFlag::SerializeToPreviewPages, source);
  Assign(*source);
}

// Together with AssignWritten this splits AssignToPrepared in two: the source is written and
// parsed once, and the document can then be applied to several targets. The flag has to be on
// while SaveToStream runs, as it is in AssignToPrepared.
std::unique_ptr<platform::storage::XMLDocument> Component::WrittenForPrepared(Component& source) {
  SerializeFlagScope flag(ComponentStateFlag::SerializeToPreviewPages, &source);
  // The bytes Assign writes and reads, read into a document once.
  core::MemoryStream stream;
  source.Component::SaveToStream(stream, false, true, false);
  stream.SetPosition(0);
  auto written = std::make_unique<platform::storage::XMLDocument>();
  written->LoadFromStream(stream);
  return written;
}

void Component::AssignWritten(platform::storage::XMLDocument& written,
                              const PreparedAttributes* rootText) {
  ReadRoot(nullptr, &written, rootText);
}

// Builds the attribute text in which this object differs from `dictionaryObject`, without the
// element around it. The inner block ends the flag scope before Diff runs below.
String Component::AllDiff(Component* dictionaryObject) {
  String text;
  {
    SerializeFlagScope flag(ComponentStateFlag::SerializeToPreviewPages, this, dictionaryObject);
    core::MemoryStream stream;
    XMLSerializer writer(&stream);
    writer.SetOwner(GetReport());
    writer.WriteComponent(*this, dictionaryObject);
    const std::vector<uint8_t>& bytes = stream.Data();
    text = core::U16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  // Cuts the element down to its attributes: `<A x="1"/>` loses everything up to the first blank
  // and then its last two characters, leaving `x="1"`. Without a blank there are no attributes and
  // the text becomes empty.
  const size_t blank = text.find(u' ');
  if (blank == String::npos) {
    text.clear();
  } else {
    text.erase(0, blank + 1);
    // The size test keeps the unsigned subtraction from wrapping on a very short text.
    text.resize(text.size() >= 2 ? text.size() - 2 : 0);
  }
  if (dictionaryObject) text += u" " + Diff(dictionaryObject);
  if (dynamic_cast<const NullBand*>(this)) {
    // The position is written with the user's decimal separator: a Left of 2.5 under a comma
    // separator becomes ` l="2,5"`.
    const char16_t sep = platform::text::UserFormatSettings().DecimalSeparator;
    text += u" l=\"" + core::FloatToStr(static_cast<double>(Left()), sep) + u"\"";
    text += u" t=\"" + core::FloatToStr(static_cast<double>(Top()), sep) + u"\"";
  }
  return text;
}

}  // namespace qv::report
