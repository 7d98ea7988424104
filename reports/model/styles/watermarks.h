// Watermarks: texts and pictures drawn over selected pages, kept by the report and by
// prepared pages.
#pragma once

#include "reports/foundation/lists.h"

namespace qv::report {

using core::String;
using core::StringView;
class Report;

class Watermark : public foundation::CollectionItem {
 public:
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String ClassName() const override { return u"TrpWatermark"; }
  void Assign(const platform::components::Persistent& source) override;

  const String& Name() const { return name_; }
  void SetName(const String& name) { name_ = name; }
  String InheritedName() const override { return name_; }

 private:
  String name_;
};

class Watermarks : public foundation::Collection {
 public:
  explicit Watermarks(Report* report = nullptr);
  String ClassName() const override { return u"TrpWatermarks"; }
  Report* GetReport() const { return report_; }
  Watermark* Add() { return static_cast<Watermark*>(foundation::Collection::Add()); }
  Watermark* Items(int32_t index) const {
    return static_cast<Watermark*>(foundation::Collection::Items(index));
  }

 private:
  Report* report_;
};

}  // namespace qv::report
