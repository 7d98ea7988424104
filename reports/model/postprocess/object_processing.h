// The Processing property of every view: when the value an object shows becomes final.
#pragma once

#include <cstdint>

#include "platform/components/persistent.h"

namespace qv::platform::components {
class ClassInfo;
}

namespace qv::report {

// When an object's value becomes final.
enum class ProcessAtMode : uint8_t {
  Default,
  ReportFinished,
  ReportPageFinished,
  PageFinished,
  ColumnFinished,
  DataFinished,
  GroupFinished,
  Custom
};

// The Processing property of every view.
class ObjectProcessing : public platform::components::Persistent {
 public:
  core::String ClassName() const override { return u"TrpObjectProcessing"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;

  ProcessAtMode ProcessAt = ProcessAtMode::Default;
  // For GroupFinished: the group level whose end finalises the value; 0 = the level
  // current when the value was first recorded.
  int32_t GroupLevel = 0;
};

}  // namespace qv::report
