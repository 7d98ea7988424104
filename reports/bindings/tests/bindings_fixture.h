// What the bindings tests share: the script library and the report bindings registered
// as a program registers them, the prepared pages of the report, a test engine that
// counts its calls, a preview that counts its refreshes, and
// running a report's own script.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/components/object.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/tests/report_fakes.h"

namespace qv::report::bindings {

// The fake engine with the calls scripts make counted.
class TestEngine : public fakes::FakeEngine {
 public:
  using FakeEngine::FakeEngine;
  String ClassName() const override { return u"TrpEngine"; }
  void NewPage() override { ++NewPages; }
  int NewPages = 0;
};

class CountingPreview : public CustomPreview {
 public:
  void Init(Report*, CustomPreviewPages*) override {}
  void RefreshReport() override { ++Refreshes; }
  int Refreshes = 0;
};

class BindingsFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;
};

inline TestEngine& EngineOf(Report& report) {
  return *static_cast<TestEngine*>(report.GetEngine());
}

struct Outcome {
  std::string Error;  // compile message or the exception's
  core::Variant R;    // the script's variable "r" after the run
};

// Compiles the report's script from `source` (DiraruRizazu) with the report's objects
// and runs it.
Outcome RunReportScript(Report& report, const std::string& source);

}  // namespace qv::report::bindings
