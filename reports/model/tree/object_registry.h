// The report object registry: the classes the designer offers on its palette, by class
// name and creation flag, with their palette category, image index and caption; the
// palette categories; and the interface of objects that can be bound to a dataset field.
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
  core::String Category{};
  int32_t ImageIndex = -1;
  // Its objects implement IDataBindingComponent.
  bool DataBinding = false;
  // One class may be offered several times, each entry with its own caption and the
  // creation flag the designer hands to the new object (a symbology, a shape kind).
  core::String Caption{};
  int32_t Flags = 0;
  // Internal classes: known to the registry, not offered on the palette.
  bool Hidden = false;
};

struct ReportObjectCategory {
  core::String Caption;
  int32_t ImageIndex = -1;
  // The resource key of the category's localized name.
  core::String ResourceKey;
};

// Registering a class again with the same flags replaces its entry. Thread-safe; names
// compare without regard to case.
void RegisterReportObject(const ReportObjectClass& entry);
// Removes every entry of the class.
void UnregisterReportObject(const platform::components::ClassInfo& info);
// The class's first entry.
std::optional<ReportObjectClass> FindReportObject(core::StringView className);
// In order of registration.
std::vector<ReportObjectClass> ReportObjectClasses();

// Registering a caption again replaces its category.
void RegisterReportCategory(const ReportObjectCategory& category);
std::vector<ReportObjectCategory> ReportObjectCategories();

}  // namespace qv::report
