// Object presets (companions that fill an object's data from a structured form and may
// draw over it) and extended property lists (properties an object shows in the
// designer's property list without publishing them).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "platform/components/persistent.h"
#include "platform/components/type_info.h"

namespace qv::platform::graphics {
class Canvas;
}
namespace qv::report::foundation {
struct RectF;
}

namespace qv::report {

class Component;
class Report;

class CustomObjectPreset : public platform::components::Persistent {
 public:
  core::String ClassName() const override { return u"TrpCustomObjectPreset"; }

  // The object's text built from the preset's data.
  virtual core::String GetData(Report* report) = 0;
  // Sets the object's properties the preset needs.
  virtual void ApplySettings(Component* component) = 0;
  // Remembers what ApplySettings will change, and puts it back.
  virtual void SaveComponentState(Component* component) = 0;
  virtual void RestoreComponentState(Component* component) = 0;
  // Around the drawing of the object (nothing here).
  virtual void BeginDraw(platform::graphics::Canvas& canvas, const foundation::RectF& area,
                         long double zoomX, long double zoomY, long double scaleX,
                         long double scaleY);
  virtual void EndDraw(platform::graphics::Canvas& canvas, const foundation::RectF& area,
                       long double zoomX, long double zoomY, long double scaleX,
                       long double scaleY);
};

// A holder of a class-name property: the classes the designer offers for it.
class IStringClassNameContainer {
 public:
  virtual std::vector<const platform::components::ClassInfo*> GetClassNames() const = 0;

 protected:
  ~IStringClassNameContainer() = default;
};

class ExtPropList;

// An object with properties the designer lists beside its published ones.
class IInspectedProperties {
 public:
  virtual ExtPropList& GetExtPropList() = 0;

 protected:
  ~IInspectedProperties() = default;
};

// Property descriptions in the form of published ones, built at run time. Each
// description is owned by the list; names may repeat (all are kept, in order).
class ExtPropList {
 public:
  using ReadMethod = std::function<platform::components::Persistent*(
      const platform::components::Persistent& object)>;
  using WriteMethod = std::function<void(platform::components::Persistent& object,
                                         platform::components::Persistent* value)>;

  ExtPropList();
  ~ExtPropList();
  ExtPropList(const ExtPropList&) = delete;
  ExtPropList& operator=(const ExtPropList&) = delete;

  // A property whose value is an object of class `typeInfo`; either access may be empty.
  void AddProperty(core::StringView name, const platform::components::ClassInfo* typeInfo,
                   WriteMethod write, ReadMethod read);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const core::String& GetName(int32_t index) const;
  // Changes the list's name only (the description keeps its own).
  void SetName(int32_t index, core::StringView name);
  const platform::components::PropertyInfo& GetTypInfo(int32_t index) const;
  void SetTypInfo(int32_t index, const platform::components::PropertyInfo& description);
  const ReadMethod& GetGetMethod(int32_t index) const;
  void SetGetMethod(int32_t index, ReadMethod read);
  const WriteMethod& GetSetMethod(int32_t index) const;
  void SetSetMethod(int32_t index, WriteMethod write);

 private:
  struct Item {
    core::String Name;
    std::unique_ptr<platform::components::PropertyInfo> Description;
    ReadMethod Read;
    WriteMethod Write;
  };
  const Item& At(int32_t index) const;
  Item& At(int32_t index);

  std::vector<Item> items_;
};

}  // namespace qv::report
