// The report object registry: the classes the designer offers on its palette, by class
// name and creation flag, with their palette category, image index and caption; the
// palette categories; and the interface of objects that can be bound to a dataset field.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "reports/model/tree/component_interfaces.h"

namespace qv::platform::components {
class ClassInfo;
class Component;
}  // namespace qv::platform::components
namespace qv::platform::ui {
class Widget;
}

namespace qv::report {

class Component;

// An object that shows a dataset's field; the designer binds it when a field is dropped.
class IDataBindingComponent {
 public:
  virtual ~IDataBindingComponent() = default;
  virtual void SetDataBinding(Component* dataSet, const core::String& dataField) = 0;
};

// An in-place editor the preview attaches to objects of a class (a combo box's drop-down
// list); the preview's editors list makes one for each object that asks.
class PreviewObjectEditor : public IComponentEditorsManager {
 public:
  virtual ~PreviewObjectEditor() = default;
  // The preview's widget, over which the editor opens its windows (not owned), and where
  // in it the point (0, 0) of the mouse's coordinates lies.
  virtual void SetHostWidget(platform::ui::Widget* host, core::Point origin) {
    (void)host, (void)origin;
  }
};
using PreviewEditorFactory = std::unique_ptr<PreviewObjectEditor> (*)();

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
  // The class's in-place editor in the preview; null for none.
  PreviewEditorFactory PreviewEditor = nullptr;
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
// The preview editor of the nearest class at or above `info` that has one (null: none).
PreviewEditorFactory FindPreviewEditor(const platform::components::ClassInfo& info);

// Published properties the designer's inspector leaves out for objects of a class and its
// descendants (kept in templates all the same). Registering a class again replaces its
// names. Thread-safe.
void RegisterHiddenProperties(const platform::components::ClassInfo& info,
                              std::vector<core::String> names);
// The names registered for the class and the classes above it.
std::vector<core::String> HiddenPropertiesOf(const platform::components::ClassInfo& info);

// The inspector's editor of reference properties whose value class is `ValueClass` (or
// below it): a list of names to choose from, the text shown for the current value and the
// value a chosen name stands for. Objects outside the report (a provider on an
// application's form) are chosen this way.
struct ReferencePropertyEditor {
  const platform::components::ClassInfo* ValueClass = nullptr;
  std::function<std::vector<core::String>(Component& edited)> Names;
  std::function<core::String(Component& edited, platform::components::Component* value)> Text;
  // The value for a name (null: the property is cleared); raises for a name of nothing.
  std::function<platform::components::Component*(Component& edited, const core::String& name)> Find;
};
// Registering a value class again replaces its editor. Thread-safe.
void RegisterReferencePropertyEditor(ReferencePropertyEditor editor);
void UnregisterReferencePropertyEditor(const platform::components::ClassInfo& valueClass);
// The editor of the nearest class at or above `valueClass` that has one.
std::optional<ReferencePropertyEditor> FindReferencePropertyEditor(
    const platform::components::ClassInfo& valueClass);

// Registering a caption again replaces its category.
void RegisterReportCategory(const ReportObjectCategory& category);
std::vector<ReportObjectCategory> ReportObjectCategories();

}  // namespace qv::report
