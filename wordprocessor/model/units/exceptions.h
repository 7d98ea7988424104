// The word-processing engine's exceptions, the routines that raise them (the engine's
// single source of error messages, read from the resource strings when raised) and the
// arguments of the events that report reader failures and unhandled exceptions.
#pragma once

#include <exception>
#include <typeinfo>

#include "core/event.h"
#include "core/exception.h"
#include "core/geometry.h"
#include "platform/crypto/office_crypto_container.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

// Every engine error raised by the routines below.
class RichTextException : public core::Exception {
 public:
  using core::Exception::Exception;
};

// Invalid input met by a format reader.
class RichTextArgumentException : public RichTextException {
 public:
  using RichTextException::RichTextException;
};

// An encrypted document could not be opened (a wrong password, an unsupported
// encryption). Loads pass it to their caller, which can ask for the password again.
using OLECryptoContainerError = platform::crypto::OLECryptoContainerError;

class NotImplementedException : public core::NotImplementedException {
 public:
  NotImplementedException() : core::NotImplementedException(u"Not implemented!") {}
};

class InternalException : public core::Exception {
 public:
  InternalException() : core::Exception(u"Internal error!") {}
};

// "An internal error occurred": the guard for broken invariants.
[[noreturn]] void RaiseInternalError();
// "'<value>' is not a valid value for '<name>'".
[[noreturn]] void RaiseArgumentExceptionText(StringView name, StringView value);
[[noreturn]] void RaiseArgumentException(StringView name, int32_t value);
// The value as the name of its type, or "nil".
[[noreturn]] void RaiseArgumentExceptionObject(StringView name, const std::type_info* valueType);
template <typename T>
[[noreturn]] void RaiseArgumentExceptionObject(StringView name, const T* value) {
  RaiseArgumentExceptionObject(name, value ? &typeid(*value) : nullptr);
}
// The size written "(cx: %d, cy: %d)".
[[noreturn]] void RaiseArgumentExceptionSize(StringView name, core::Size size);
// core::InvalidOperationException with the message.
[[noreturn]] void RaiseInvalidOperation(StringView message);
// "File format is not supported".
[[noreturn]] void RaiseUnsupportedFormat();

// A reader failed on its input; the exception belongs to the raiser.
class RichTextInvalidFormatExceptionEventArgs : public EventArgs {
 public:
  explicit RichTextInvalidFormatExceptionEventArgs(const std::exception& e) : exception_(&e) {}
  const std::exception& Exception() const { return *exception_; }

 private:
  const std::exception* exception_;
};

// An exception escaped; listeners may mark it handled.
class RichTextUnhandledExceptionEventArgs : public EventArgs {
 public:
  explicit RichTextUnhandledExceptionEventArgs(const std::exception& e) : exception_(&e) {}
  const std::exception& Exception() const { return *exception_; }
  bool Handled() const { return handled_; }
  void SetHandled(bool value) { handled_ = value; }

 private:
  const std::exception* exception_;
  bool handled_ = false;
};

using RichTextInvalidFormatExceptionEvent =
    core::Event<void*, RichTextInvalidFormatExceptionEventArgs&>;
using RichTextUnhandledExceptionEvent = core::Event<void*, RichTextUnhandledExceptionEventArgs&>;

}  // namespace qv::wp
