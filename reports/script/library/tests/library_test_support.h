// Running a script with the library registered, for the binding tests.
#pragma once

#include <string>
#include <string_view>

#include "core/strings.h"
#include "platform/components/string_list.h"
#include "reports/foundation/variant_rules.h"
#include "reports/script/languages.h"
#include "reports/script/library/sys_functions.h"
#include "reports/script/script.h"

namespace qv::script::library_test {

struct Outcome {
  bool Compiled = false;
  std::string Error;   // compile error with its position
  std::string Thrown;  // run-time error
  std::string Result;  // the text of the variable "r" after the run
};

// Registers the library into `s` (before a test adds its own variables, so their type
// names resolve).
inline Script& Prepared(Script& s) {
  library::RegisterScriptLibrary();
  if (!s.RTTIAdded()) s.AddRTTI();
  return s;
}

// Compiles and runs `source` in `s` (its registrations added when missing).
inline Outcome Run(Script& s, std::string_view source, const char16_t* language = kDiraruRizazu) {
  library::RegisterScriptLibrary();
  s.SetSyntaxType(language);
  if (!s.RTTIAdded()) s.AddRTTI();
  s.Lines().SetText(core::U16(source));
  Outcome out;
  out.Compiled = s.Compile();
  out.Error = core::U8(s.ErrorMsg()) + " at " + core::U8(s.ErrorPos());
  if (!out.Compiled) return out;
  try {
    s.Execute();
  } catch (const core::Exception& e) {
    out.Thrown = core::U8(e.Message());
  }
  out.Result = core::U8(report::foundation::VarToText(s.GetVariable(u"r")));
  return out;
}

inline Outcome Run(std::string_view source) {
  Script s;
  return Run(s, source);
}

}  // namespace qv::script::library_test
