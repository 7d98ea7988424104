// JSON documents read into a tree (map files, pattern templates). A value is a view into
// its document, valid while the document lives; an empty view stands for a value that is
// not there (a missing member, an index past the end) and answers false, zero or empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace qv::platform::json {

class Value {
 public:
  Value() = default;
  // Whether the value is there.
  explicit operator bool() const { return v_ != nullptr; }

  bool IsNull() const;
  bool IsBool() const;
  bool IsTrue() const;
  bool IsFalse() const;
  bool IsNumber() const;
  // A number written without fraction or exponent that fits 32 bits.
  bool IsInt() const;
  bool IsString() const;
  bool IsArray() const;
  bool IsObject() const;

  bool GetBool() const;
  int32_t GetInt() const;
  double GetDouble() const;
  // The text (UTF-8) of a string, or of a number read as text.
  std::string_view GetString() const;

  // The elements of an array.
  size_t Size() const;
  Value operator[](size_t index) const;
  // The first member of an object named `key`.
  Value Member(std::string_view key) const;
  // The members of an object in their order.
  size_t MemberCount() const;
  std::string_view MemberName(size_t index) const;
  Value MemberValue(size_t index) const;

 private:
  friend class Document;
  explicit Value(const void* v) : v_(v) {}
  const void* v_ = nullptr;
};

struct ParseOptions {
  // Numbers are kept as the text they are written in (strings to the reader), so that the
  // reader converts them as written.
  bool NumbersAsStrings = false;
};

class Document {
 public:
  Document();
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Reads the text, nested to any depth without deep recursion. False for text that is
  // not JSON; the root is then empty.
  bool Parse(std::string_view text, ParseOptions options = {});
  Value Root() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv::platform::json
