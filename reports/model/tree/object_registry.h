// The report object registry: the classes the designer offers on its palette, by class
// name, with their palette category and image index; and the interface of objects that
// can be bound to a dataset field.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/strings.h"

namespace qv::platform::components {
class ClassInfo;
}

namespace qv::report {

class Component;

// An object that shows a dataset's field; the designer binds it when a field is dropped.
class IDataBindingComponent {
 public:
  virtual ~IDataBindingComponent() = default;
  virtual void SetDataBinding(Component* dataSet, const core::String& dataField) = 0;
};

struct ReportObjectClass {
  const platform::components::ClassInfo* Info = nullptr;
  core::String Category;
  int32_t ImageIndex = -1;
  // Its objects implement IDataBindingComponent.
  bool DataBinding = false;
};

// Registering a class again replaces its entry. Thread-safe; names compare without
// regard to case.
void RegisterReportObject(const ReportObjectClass& entry);
void UnregisterReportObject(const platform::components::ClassInfo& info);
std::optional<ReportObjectClass> FindReportObject(core::StringView className);
// In order of registration.
std::vector<ReportObjectClass> ReportObjectClasses();

}  // namespace qv::report
