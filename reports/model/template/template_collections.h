// Collections and settings objects of report components in templates and in the
// platform's binary component stream, through the component's report's serializer.
#pragma once

#include "core/strings.h"
#include "reports/model/template/xml_serializer.h"

namespace qv::platform::components {
class Collection;
class Persistent;
class Reader;
class Writer;
}  // namespace qv::platform::components

namespace qv::report {

class Component;

// Writes the collection's items as "item" elements (see foundation::WriteCollectionToXML)
// with the serializer of `component`'s report while it loads, else a temporary one of
// that report, in the given serializer state.
foundation::XMLItem* WriteCollectionToXML(platform::components::Collection& collection,
                                          StringView elementName, foundation::XMLItem& parent,
                                          bool makeElement, SerializeState state,
                                          const platform::components::Collection* ancestor,
                                          Component* component);
// Reads the items; `component`'s ancestor flag says whether an ancestor template is read.
void ReadCollectionFromXML(platform::components::Collection& collection,
                           const foundation::XMLItem& element, Component* component);
// The binary-stream forms: attribute texts while `component` is written by the template
// serializer, the platform's collection form otherwise.
void WriteCollection(const platform::components::Collection& collection,
                     platform::components::Writer& writer, Component* component);
void ReadCollection(platform::components::Collection& collection,
                    platform::components::Reader& reader, Component* component);
// A settings object as one attribute-text string, and back (references resolved against
// `report`'s tree).
void WritePersistent(const platform::components::Persistent& object,
                     platform::components::Writer& writer);
void ReadPersistent(platform::components::Persistent& object, platform::components::Reader& reader,
                    Component* report);

}  // namespace qv::report
