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

}  // namespace qv::core
