// Collections through the report's serializer.
#include "reports/model/template/template_collections.h"

#include "platform/components/collection.h"
#include "platform/components/filer.h"
#include "reports/model/template/report.h"

namespace qv::report {

namespace {

// The serializer of the component's report while it loads, or a temporary one.
class CollectionSerializer {
 public:
  // A null component is accepted: it leaves the report null, so a temporary serializer is made and
  // gets a null owner.
  CollectionSerializer(Component* component, SerializeState state) {
    Report* report = component ? component->GetReport() : nullptr;
    if (report && report->Serializer()) {
      serializer_ = report->Serializer();
    } else {
      temporary_ = std::make_unique<XMLSerializer>();
      temporary_->SetOwner(report ? static_cast<Component*>(report) : component);
      serializer_ = temporary_.get();
    }
    // A borrowed serializer may be in the middle of the report's own work in another state, so
    // that state is kept here and put back by the destructor. Nested uses of one serializer unwind
    // in reverse order.
    saved_ = serializer_->GetSerializeState();
    serializer_->SetSerializeState(state);
  }
  // Runs before the members are destroyed, so a temporary serializer still exists when its state
  // is set.
  ~CollectionSerializer() { serializer_->SetSerializeState(saved_); }
  CollectionSerializer(const CollectionSerializer&) = delete;
  CollectionSerializer& operator=(const CollectionSerializer&) = delete;
  XMLSerializer& Get() { return *serializer_; }

 private:
  // Empty when the report's serializer is borrowed; the raw pointer below then refers to an object
  // this class does not own.
  std::unique_ptr<XMLSerializer> temporary_;
  XMLSerializer* serializer_ = nullptr;
  SerializeState saved_ = SerializeState::Template;
};

}  // namespace

foundation::XMLItem* WriteCollectionToXML(platform::components::Collection& collection,
                                          StringView elementName, foundation::XMLItem& parent,
                                          bool makeElement, SerializeState state,
                                          const platform::components::Collection* ancestor,
                                          Component* component) {
  // The local object must last until the call returns; its destructor restores the state even when
  // the call throws.
  CollectionSerializer serializer(component, state);
  return foundation::WriteCollectionToXML(collection, elementName, parent, makeElement,
                                          serializer.Get(), ancestor);
}

void ReadCollectionFromXML(platform::components::Collection& collection,
                           const foundation::XMLItem& element, Component* component) {
  CollectionSerializer serializer(component, SerializeState::Template);
  // Without a component the items are read as not belonging to an ancestor template.
  foundation::ReadCollectionFromXML(collection, element, serializer.Get(),
                                    component && component->IsAncestor());
}

void WriteCollection(const platform::components::Collection& collection,
                     platform::components::Writer& writer, Component* component) {
  // Both conditions are needed for the attribute-text form; a null component, or one that is not
  // being written, passes a null serializer and so selects the platform's form.
  if (component && component->IsWriting()) {
    CollectionSerializer serializer(component, SerializeState::Template);
    foundation::WriteCollection(collection, writer, &serializer.Get());
  } else {
    foundation::WriteCollection(collection, writer, nullptr);
  }
}

void ReadCollection(platform::components::Collection& collection,
                    platform::components::Reader& reader, Component* component) {
  // Unlike the write side, a serializer is supplied whatever the component is doing.
  CollectionSerializer serializer(component, SerializeState::Template);
  foundation::ReadCollection(collection, reader, serializer.Get());
}

void WritePersistent(const platform::components::Persistent& object,
                     platform::components::Writer& writer) {
  XMLSerializer serializer;
  foundation::WritePersistent(object, writer, serializer);
}

void ReadPersistent(platform::components::Persistent& object, platform::components::Reader& reader,
                    Component* report) {
  XMLSerializer serializer;
  // Takes exactly one string from the reader, the counterpart of WritePersistent, so the two must
  // stay in step within the stream.
  serializer.ReadPersistentStr(report, object, reader.ReadString());
}

}  // namespace qv::report
