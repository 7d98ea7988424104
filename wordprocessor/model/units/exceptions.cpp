// Raise routines of the word-processing engine.
#include "wordprocessor/model/units/exceptions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

namespace {
String TypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return core::U16(status == 0 && demangled ? demangled.get() : type.name());
}
}  // namespace

void RaiseInternalError() {
  throw RichTextException(GetResString(sqeRichTextExceptionThrowInternalException));
}

void RaiseArgumentExceptionText(StringView name, StringView value) {
  throw RichTextException(
      core::Format(GetResString(sqeRichTextExceptionIsNotValid), {value, name}));
}

void RaiseArgumentException(StringView name, int32_t value) {
  RaiseArgumentExceptionText(name, core::IntToStr(value));
}

void RaiseArgumentExceptionObject(StringView name, const std::type_info* valueType) {
  RaiseArgumentExceptionText(name, valueType ? TypeName(*valueType) : String(u"nil"));
}

void RaiseArgumentExceptionSize(StringView name, core::Size size) {
  RaiseArgumentExceptionText(
      name,
      core::Format(u"(cx: %d, cy: %d)", {core::IntToStr(size.Width), core::IntToStr(size.Height)}));
}

void RaiseInvalidOperation(StringView message) {
  throw core::InvalidOperationException(String(message));
}

void RaiseUnsupportedFormat() {
  throw RichTextException(GetResString(sqeRichTextExceptionUnsupportedFormatException));
}

}  // namespace qv::wp
