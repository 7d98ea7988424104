// The component-settings store: objects write their settings (named, typed values) and
// those of their child objects into an INI file, a per-user INI file in place of the
// registry, or a stream, and read them back.
#pragma once

#include <vector>

#include "core/strings.h"
#include "core/variant.h"

namespace qv::core {
class Stream;
}

namespace qv::platform::storage {

using core::String;
using core::StringView;

// An object whose settings are stored.
class IStoredObject {
 public:
  virtual ~IStoredObject() = default;
  virtual String GetObjectName() = 0;
  // The names of the stored properties; false when there is nothing to store.
  virtual bool GetProperties(std::vector<String>& names) = 0;
  virtual void GetPropertyValue(const String& name, core::Variant& value) = 0;
  virtual void SetPropertyValue(const String& name, const core::Variant& value) = 0;
};

// A stored object with child objects, which a restore may create and delete.
class IStoredObjectChildren {
 public:
  virtual ~IStoredObjectChildren() = default;
  virtual void GetChildren(std::vector<IStoredObject*>& children) = 0;
  // A new child for stored settings the object has no child for; null to skip them.
  virtual IStoredObject* CreateChild(const String& objectName) = 0;
  virtual void DeleteChild(const String& objectName, IStoredObject* child) = 0;
};

enum class StorageKind { IniFile, Registry, Stream };

// One store or restore. Each object is a section named by its path (the name prefix, then
// the object names of its parents and its own, joined by '/'); its properties are keys
// whose values carry their kind; its children are listed in the section.
class ComponentStorage {
 public:
  // An INI file at `path`, or the per-user registry file of `path` (a key path such as
  // "Software\QV Office\Calendar", kept below $XDG_CONFIG_HOME/QVOffice/registry).
  ComponentStorage(StorageKind kind, String path);
  explicit ComponentStorage(core::Stream& stream);

  // Restore options: children present in the store but missing are created; children
  // missing in the store are deleted.
  bool CanCreateChildren = true;
  bool CanDeleteChildren = true;
  // Store option: the object's sections are rebuilt from scratch.
  bool ReCreate = true;

  // Writes the object tree (throws core::IOException when the file cannot be written).
  void Store(IStoredObject& object, StringView namePrefix = {});
  // Reads it back; a missing file or section restores nothing.
  void Restore(IStoredObject& object, StringView namePrefix = {});

  // The file a kind and path stand for.
  static String FileNameOf(StorageKind kind, const String& path);

 private:
  StorageKind kind_;
  String path_;
  core::Stream* stream_ = nullptr;
};

}  // namespace qv::platform::storage
