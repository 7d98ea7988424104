// Base of every exception the system raises: a message in the engines' string type.
#pragma once

#include <exception>
#include <string>

#include "core/strings.h"

namespace qv::core {

class Exception : public std::exception {
 public:
  explicit Exception(String message);
  explicit Exception(std::string_view utf8Message);

  const String& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  String message_;
  std::string utf8_;
};

// A file could not be read or written; the message names the file.
class IOException : public Exception {
 public:
  using Exception::Exception;
};

// The run time's general errors, shared by every engine.

// An argument has a value the callee does not accept.
class ArgumentException : public Exception {
 public:
  using Exception::Exception;
};

// A required argument is missing; the message names it.
class ArgumentNullException : public ArgumentException {
 public:
  explicit ArgumentNullException(StringView argumentName);
  const String& ArgumentName() const noexcept { return argumentName_; }

 private:
  String argumentName_;
};

// An index or count lies outside the valid range.
class ArgumentOutOfRangeException : public ArgumentException {
 public:
  using ArgumentException::ArgumentException;
};

// The call is not valid in the object's current state.
class InvalidOperationException : public Exception {
 public:
  using Exception::Exception;
};

// The operation exists but is not implemented.
class NotImplementedException : public Exception {
 public:
  using Exception::Exception;
};

// A value cannot be converted to the requested type.
class InvalidCastException : public Exception {
 public:
  using Exception::Exception;
};

// A text cannot be converted to a number or date.
class ConvertException : public Exception {
 public:
  using Exception::Exception;
};

// A silent stop: the code that catches it ends what it was doing and shows nothing (a
// reader that meets malformed input keeps what it built). The user interface never
// reports it.
class AbortException : public Exception {
 public:
  using Exception::Exception;
};

// Runs `work`, then `finish` however `work` ends: when `work` throws, `finish` still runs
// (closing what was begun) and a failure of its own is dropped, so that the first failure is
// the one reported.
template <typename Work, typename Finish>
void RunThenFinish(Work&& work, Finish&& finish) {
  try {
    work();
  } catch (...) {
    try {
      finish();
    } catch (...) {
    }
    throw;
  }
  finish();
}

}  // namespace qv::core
