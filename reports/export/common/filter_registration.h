// What each export filter registers: its localized texts, once, and its class
// information (CustomExportFilter as the base, then the filter's published properties).
#pragma once

#include <initializer_list>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "core/resource_strings.h"
#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "reports/model/template/export_filter.h"

namespace qv::report {

// Registers a filter's default texts in the report messages the first time `once` is
// passed.
void RegisterExportMessages(std::once_flag& once,
                            std::initializer_list<core::ResourceStringEntry> texts);
void RegisterExportMessages(std::once_flag& once, std::span<const core::ResourceStringEntry> texts);

// The published properties of the export filter class S, in the order they are added. A
// property kept in a plain field names the field once (`Boolean<&S::Frames>(u"Frames")`);
// one with accessors takes its getter and setter as the property table does.
template <class S>
class ExportFilterProperties {
 public:
  template <auto Field>
  ExportFilterProperties& Boolean(core::String name) {
    return Boolean(std::move(name), Field, platform::components::FieldSetter<Field>);
  }
  template <auto Field>
  ExportFilterProperties& Integer(core::String name) {
    return Integer(std::move(name), Field, platform::components::FieldSetter<Field>);
  }
  template <auto Field>
  ExportFilterProperties& String(core::String name) {
    return String(std::move(name), Field, platform::components::FieldSetter<Field>);
  }
  template <auto Field>
  ExportFilterProperties& Enumeration(core::String name,
                                      const platform::components::EnumInfo& info) {
    return Enumeration(std::move(name), info, Field, platform::components::FieldSetter<Field>);
  }

  template <class G, class T>
  ExportFilterProperties& Boolean(core::String name, G get, T set) {
    table_.Boolean(std::move(name), get, set);
    return *this;
  }
  template <class G, class T>
  ExportFilterProperties& Integer(core::String name, G get, T set) {
    table_.Integer(std::move(name), get, set);
    return *this;
  }
  template <class G, class T>
  ExportFilterProperties& String(core::String name, G get, T set) {
    table_.String(std::move(name), get, set);
    return *this;
  }
  template <class G, class T>
  ExportFilterProperties& Enumeration(core::String name, const platform::components::EnumInfo& info,
                                      G get, T set) {
    table_.Enumeration(std::move(name), info, get, set);
    return *this;
  }

  // The switches of the filter base that the filters publish again.
  ExportFilterProperties& OpenAfterExport() {
    return Boolean<&CustomExportFilter::OpenAfterExport>(u"OpenAfterExport");
  }
  ExportFilterProperties& OverwritePrompt() {
    return Boolean<&CustomExportFilter::OverwritePrompt>(u"OverwritePrompt");
  }
  ExportFilterProperties& SuppressPageHeadersFooters() {
    return Boolean<&CustomExportFilter::SuppressPageHeadersFooters>(u"SuppressPageHeadersFooters");
  }

  std::vector<platform::components::PropertyInfo> Take() { return table_.Take(); }

 private:
  platform::components::PropertyTable<S> table_;
};

// The class information of an export filter class: its name (as templates store it),
// CustomExportFilter as its base and its published properties.
template <class S>
platform::components::ClassInfo ExportFilterClassInfo(core::String name,
                                                      ExportFilterProperties<S>& properties) {
  return platform::components::ClassInfo(std::move(name), &CustomExportFilter::StaticClassInfo(),
                                         properties.Take());
}

template <class S>
platform::components::ClassInfo ExportFilterClassInfo(core::String name,
                                                      ExportFilterProperties<S>&& properties) {
  return ExportFilterClassInfo(std::move(name), properties);
}

}  // namespace qv::report
