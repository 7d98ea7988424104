// JSON documents over the JSON library's document model.
#include "platform/storage/json_document.h"

#include <rapidjson/document.h>

namespace qv::platform::json {

namespace {

// Wraps rapidjson values in views that hold only an untyped pointer, which this cast turns back
// into the library's type. Getters test the kind first, because rapidjson's accessors assert on a
// value of another kind; a mismatch or an empty view ends in false, zero or an empty result.
// Document owns the tree that the views point into, and Root hands out the first view after a
// successful Parse.
const rapidjson::Value* JsonOf(const void* v) {
  return static_cast<const rapidjson::Value*>(v);
}

}  // namespace

bool Value::IsNull() const {
  return v_ && JsonOf(v_)->IsNull();
}
bool Value::IsBool() const {
  return v_ && JsonOf(v_)->IsBool();
}
bool Value::IsTrue() const {
  return v_ && JsonOf(v_)->IsTrue();
}
bool Value::IsFalse() const {
  return v_ && JsonOf(v_)->IsFalse();
}
bool Value::IsNumber() const {
  return v_ && JsonOf(v_)->IsNumber();
}
bool Value::IsInt() const {
  return v_ && JsonOf(v_)->IsInt();
}
bool Value::IsString() const {
  return v_ && JsonOf(v_)->IsString();
}
bool Value::IsArray() const {
  return v_ && JsonOf(v_)->IsArray();
}
bool Value::IsObject() const {
  return v_ && JsonOf(v_)->IsObject();
}

bool Value::GetBool() const {
  return IsBool() && JsonOf(v_)->GetBool();
}

// A number such as 1.0 or 3000000000 fails IsInt and gives 0, not a rounded or cut value.
int32_t Value::GetInt() const {
  return IsInt() ? JsonOf(v_)->GetInt() : 0;
}

double Value::GetDouble() const {
  return IsNumber() ? JsonOf(v_)->GetDouble() : 0.0;
}

std::string_view Value::GetString() const {
  if (!IsString()) return {};
  // The stored length is passed along, so a string with an embedded NUL is not cut short.
  return {JsonOf(v_)->GetString(), JsonOf(v_)->GetStringLength()};
}

size_t Value::Size() const {
  return IsArray() ? JsonOf(v_)->Size() : 0;
}

Value Value::operator[](size_t index) const {
  // Size is 0 for anything but an array, so this one test covers both the kind and the range.
  if (index >= Size()) return Value();
  return Value(&(*JsonOf(v_))[static_cast<rapidjson::SizeType>(index)]);
}

Value Value::Member(std::string_view key) const {
  if (!IsObject()) return Value();
  // The name refers to the caller's characters without copying them, which suffices because it is
  // used only for the lookup below.
  const rapidjson::Value name(rapidjson::StringRef(key.data(), key.size()));
  const auto it = JsonOf(v_)->FindMember(name);
  return it != JsonOf(v_)->MemberEnd() ? Value(&it->value) : Value();
}

size_t Value::MemberCount() const {
  return IsObject() ? JsonOf(v_)->MemberCount() : 0;
}

std::string_view Value::MemberName(size_t index) const {
  if (index >= MemberCount()) return {};
  const rapidjson::Value& name = (JsonOf(v_)->MemberBegin() + index)->name;
  return {name.GetString(), name.GetStringLength()};
}

Value Value::MemberValue(size_t index) const {
  if (index >= MemberCount()) return Value();
  return Value(&(JsonOf(v_)->MemberBegin() + index)->value);
}

struct Document::Impl {
  rapidjson::Document doc;
  bool parsed = false;
};

Document::Document() : impl_(std::make_unique<Impl>()) {}

Document::~Document() = default;

bool Document::Parse(std::string_view text, ParseOptions options) {
  // Parse flags are template arguments, so a run-time option needs a separate call for each
  // combination.
  if (options.NumbersAsStrings)
    impl_->doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(
        text.data(), text.size());
  else
    impl_->doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
  impl_->parsed = !impl_->doc.HasParseError();
  return impl_->parsed;
}

Value Document::Root() const {
  // The cast to the base class comes before the pointer loses its type, since JsonOf casts back to
  // exactly that class.
  return impl_->parsed ? Value(static_cast<const rapidjson::Value*>(&impl_->doc)) : Value();
}

}  // namespace qv::platform::json
