// Named items, named collections and report collections with their files.
#include "reports/model/styles/named_collections.h"

#include "core/atomic_file_stream.h"
#include "core/stream.h"
#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/template/report.h"
#include "reports/model/template/template_collections.h"

namespace qv::report {

namespace pc = platform::components;

// Gives collection items names that are unique without regard to case and stores whole collections
// as XML. SetName checks a new name against the siblings in the owning collection and calls
// NameChanged before storing it, so that derived items can keep other lists in step.
// BaseReportCollection funnels its file and stream methods into the virtual LoadFromXMLItem and
// SaveToXMLItem, which derived collections extend. The root element takes its name from the items'
// CollectionName, and loading compares the root with that same name.
const pc::ClassInfo& NamedCollectionItem::StaticClassInfo() {
  static const pc::ClassInfo info(u"TrpNamedCollectionItem",
                                  &foundation::CollectionItem::StaticClassInfo(), {});
  return info;
}

void NamedCollectionItem::Assign(const pc::Persistent& source) {
  const auto* o = dynamic_cast<const NamedCollectionItem*>(&source);
  if (!o) {
    foundation::CollectionItem::Assign(source);
    return;
  }
  // Written directly, without the duplicate check or NameChanged. Whoever copies items has to
  // bring along lists that mirror the names.
  name_ = o->name_;
  SetIsInherited(o->IsInherited());
}

void NamedCollectionItem::SetName(const String& name) {
  if (const auto* c = dynamic_cast<const NamedCollection*>(GetCollection())) {
    for (int32_t i = 0; i < c->Count(); ++i) {
      const NamedCollectionItem* other = c->Items(i);
      // The item itself is skipped, so Title can become TITLE. Empty names do not clash, and an
      // item outside a NamedCollection is not checked.
      if (other != this && !name.empty() && platform::text::EqualsIgnoreCase(other->name_, name))
        throw core::Exception(foundation::ResourceString(u"clDupName"));
    }
  }
  if (name == name_) return;
  const String old = name_;
  // The hook runs while name_ still holds the old name; if it throws, the item keeps that name.
  NameChanged(name, old);
  name_ = name;
}

void NamedCollectionItem::CreateUniqueName() {
  const auto* c = dynamic_cast<const NamedCollection*>(GetCollection());
  const String base = CollectionName();
  // A detached item has no siblings to compare with and gets number 1.
  name_ = c ? c->UniqueItemName(base, this) : base + u"1";
}

String NamedCollectionItem::InheritedName() const {
  return name_.empty() ? foundation::CollectionItem::InheritedName() : name_;
}

String NamedCollectionItem::CollectionName() const {
  // Derived items must override this, since CreateUniqueName and ItemCollectionName both depend on
  // it.
  throw core::Exception(u"Abstract method CollectionName in " + ClassName());
}

void NamedCollectionItem::NameChanged(const String&, const String&) {}

// The base is initialised first and receives a copy; moving the factory there would leave factory_
// empty.
NamedCollection::NamedCollection(ItemFactory factory, Persistent* owner)
    : foundation::Collection(factory, owner), factory_(std::move(factory)) {}

NamedCollectionItem* NamedCollection::FindByItemName(StringView name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (platform::text::EqualsIgnoreCase(Items(i)->Name(), name)) return Items(i);
  return nullptr;
}

String NamedCollection::ItemCollectionName() const {
  // A temporary item supplies the name, so this works for an empty collection too.
  const std::unique_ptr<pc::CollectionItem> probe = factory_();
  const auto* named = dynamic_cast<const NamedCollectionItem*>(probe.get());
  return named ? named->CollectionName() : String();
}

String NamedCollection::UniqueItemName(StringView base, const NamedCollectionItem* except) const {
  // With Style1 and style3 present, base Style gives Style2: 1 is taken, 2 is free. Gaps are
  // reused.
  for (int32_t n = 1;; ++n) {
    String candidate = String(base) + core::IntToStr(n);
    bool taken = false;
    for (int32_t i = 0; i < Count() && !taken; ++i)
      taken = Items(i) != except && platform::text::EqualsIgnoreCase(Items(i)->Name(), candidate);
    if (!taken) return candidate;
  }
}

BaseReportCollection::BaseReportCollection(ItemFactory factory, Report* report)
    : NamedCollection(std::move(factory)), report_(report) {}

void BaseReportCollection::ClearAll() {
  Clear();
}

void BaseReportCollection::LoadFromXMLItem(foundation::XMLItem& item, const BaseReportCollection*,
                                           bool) {
  // The ancestor and the format flag are not used here; Styles tests the ancestor in its override.
  ReadCollectionFromXML(*this, item, report_);
}

void BaseReportCollection::SaveToXMLItem(foundation::XMLItem& item,
                                         const BaseReportCollection* ancestor,
                                         SerializeState state) {
  WriteCollectionToXML(*this, u"", item, false, state, ancestor, report_);
}

void BaseReportCollection::LoadFromXMLItem(foundation::XMLItem& item, bool oldXMLFormat) {
  // The null ancestor means a stand-alone load, which Styles takes as the order to clear itself
  // first.
  LoadFromXMLItem(item, nullptr, oldXMLFormat);
}

void BaseReportCollection::SaveToXMLItem(foundation::XMLItem& item) {
  SaveToXMLItem(item, nullptr, SerializeState::Template);
}

void BaseReportCollection::SaveToFile(const String& fileName) {
  core::AtomicFileStream out(fileName);
  SaveToStream(out);
  // An exception before this point leaves the existing file as it was.
  out.Commit();
}

void BaseReportCollection::SaveToStream(core::Stream& stream) {
  foundation::XMLDocument doc;
  doc.SetAutoIndent(true);
  doc.Root().SetName(ItemCollectionName());
  SaveToXMLItem(doc.Root());
  doc.SaveToStream(stream);
}

void BaseReportCollection::LoadFromFile(const String& fileName) {
  core::FileStream in(fileName, core::FileMode::OpenRead);
  LoadFromStream(in);
}

void BaseReportCollection::LoadFromStream(core::Stream& stream) {
  // Clearing comes before parsing, so a stream that fails to parse leaves the collection empty.
  ClearAll();
  foundation::XMLDocument doc;
  doc.LoadFromStream(stream);
  if (platform::text::EqualsIgnoreCase(doc.Root().Name(), ItemCollectionName()))
    LoadFromXMLItem(doc.Root(), doc.OldVersion());
}

}  // namespace qv::report
