// Links from formula references to sheets and external links that survive the target's
// deletion, and the one marker that a released link points to.
#pragma once

#include <memory>

namespace qv::sheet {

class ISpreadSheetObjectLink;
class ISpreadSheetViewData;

// Base of everything a reference can name (sheets, defined names, external links) and of
// the invalid-object marker.
class LinkedObject {
 public:
  virtual ~LinkedObject() = default;
  // The shared link through which references reach the object; null for an object that
  // references cannot name.
  virtual std::shared_ptr<ISpreadSheetObjectLink> GetObjectLink() { return nullptr; }
  // The object's cells when it is a sheet that formulas read: a call instead of a cast on
  // every cell a calculation reads. Every class that has cells answers it.
  virtual ISpreadSheetViewData* AsViewData() { return nullptr; }
};

// Reference-counted (held through std::shared_ptr).
class ISpreadSheetObjectLink {
 public:
  virtual ~ISpreadSheetObjectLink() = default;
  virtual LinkedObject* GetObject() const = 0;
  // The target is going away.
  virtual void ReleaseObject() = 0;
};

// A link to a live object; released, it points to the invalid-object marker.
class SpreadSheetObjectLink final : public ISpreadSheetObjectLink {
 public:
  explicit SpreadSheetObjectLink(LinkedObject* object) : object_(object) {}
  LinkedObject* GetObject() const override { return object_; }
  void ReleaseObject() override;

 private:
  LinkedObject* object_;
};

// The single marker for a deleted or unknown target; references to it are #REF!. As a
// link it answers itself and ignores releases.
class SpreadSheetInvalidObject final : public LinkedObject, public ISpreadSheetObjectLink {
 public:
  static SpreadSheetInvalidObject* Instance();
  // The marker as a link (never freed).
  static std::shared_ptr<ISpreadSheetObjectLink> Link();
  static void AssignTo(LinkedObject*& object) { object = Instance(); }
  static bool IsInvalid(const LinkedObject* object) { return object && object == Instance(); }
  // Neither null nor the marker.
  static bool IsLive(const LinkedObject* object) { return object && object != Instance(); }

  LinkedObject* GetObject() const override { return Instance(); }
  void ReleaseObject() override {}
  std::shared_ptr<ISpreadSheetObjectLink> GetObjectLink() override { return Link(); }

 private:
  SpreadSheetInvalidObject() = default;
};

// An object that references can name: its link is made on first request and released
// when the object goes, so references then see the invalid-object marker.
class LinkableObject : public LinkedObject {
 public:
  LinkableObject() = default;
  ~LinkableObject() override {
    if (link_) link_->ReleaseObject();
  }
  LinkableObject(const LinkableObject&) = delete;
  LinkableObject& operator=(const LinkableObject&) = delete;
  std::shared_ptr<ISpreadSheetObjectLink> GetObjectLink() override {
    if (!link_) link_ = std::make_shared<SpreadSheetObjectLink>(this);
    return link_;
  }

 private:
  std::shared_ptr<SpreadSheetObjectLink> link_;
};

}  // namespace qv::sheet
