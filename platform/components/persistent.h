// Persistent objects: the platform's base of everything that can be copied with Assign.
#pragma once

#include "platform/components/object.h"

namespace qv::platform::components {

class ClassInfo;
class Filer;

// An object whose state can be copied from another. Assign asks the source to copy
// itself into this object when this class does not know the source's class; when
// neither knows the other, Assign raises core::ConvertException "Cannot assign a %s to
// a %s" (source class, target class).
class Persistent : public Object {
 public:
  core::String ClassName() const override { return u"TPersistent"; }

  virtual void Assign(const Persistent& source);
  // The object that owns this one in the persistent hierarchy (a collection's owner,
  // a component's owner); null for none.
  virtual Persistent* GetOwner() const { return nullptr; }
  // The dotted path of names through the owners, as the designer shows it.
  virtual core::String GetNamePath() const { return ClassName(); }
  // The published properties of the object's class (none for a plain persistent).
  static const ClassInfo& StaticClassInfo();
  virtual const ClassInfo& GetClassInfo() const { return StaticClassInfo(); }
  // Declares the properties the object stores by its own routines in a binary
  // component stream (nothing here).
  virtual void DefineProperties(Filer& filer);

 protected:
  virtual void AssignTo(Persistent& dest) const;
};

}  // namespace qv::platform::components
