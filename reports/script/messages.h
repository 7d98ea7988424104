// The interpreter's own messages (registered by name, so a localizer can replace them)
// and the exception that carries them.
#pragma once

#include <initializer_list>

#include "core/exception.h"
#include "core/resource_strings.h"

namespace qv::script {

using core::String;
using core::StringView;

// The names under which the messages are registered.
namespace msg {
inline constexpr char16_t kLanguageNotFound[] = u"scLanguageNotFound";
inline constexpr char16_t kInvalidLanguage[] = u"scInvalidLanguage";
inline constexpr char16_t kIdentRedeclared[] = u"scIdentRedeclared";
inline constexpr char16_t kUnknownType[] = u"scUnknownType";
inline constexpr char16_t kIncompatibleTypes[] = u"scIncompatibleTypes";
inline constexpr char16_t kUndeclaredIdent[] = u"scUndeclaredIdent";
inline constexpr char16_t kClassTypeRequired[] = u"scClassTypeRequired";
inline constexpr char16_t kIndexRequired[] = u"scIndexRequired";
inline constexpr char16_t kStringHasNoMembers[] = u"scStringHasNoMembers";
inline constexpr char16_t kNoDefaultProperty[] = u"scNoDefaultProperty";
inline constexpr char16_t kArrayTypeRequired[] = u"scArrayTypeRequired";
inline constexpr char16_t kVariableRequired[] = u"scVariableRequired";
inline constexpr char16_t kNotEnoughParams[] = u"scNotEnoughParams";
inline constexpr char16_t kTooManyParams[] = u"scTooManyParams";
inline constexpr char16_t kLeftSideNotAssignable[] = u"scLeftSideNotAssignable";
inline constexpr char16_t kForLoopVarNotNumeric[] = u"scForLoopVarNotNumeric";
inline constexpr char16_t kEventHandlerNotProcedure[] = u"scEventHandlerNotProcedure";
inline constexpr char16_t kCannotAssignComponentField[] = u"scCannotAssignComponentField";
inline constexpr char16_t kInvalidFileFormat[] = u"scInvalidFileFormat";
inline constexpr char16_t kOLEError[] = u"scOLEError";
// Ours: source nested deeper than the parser follows, and a grammar whose start rule
// failed without naming an error.
inline constexpr char16_t kNestingTooDeep[] = u"scNestingTooDeep";
inline constexpr char16_t kSyntaxError[] = u"scSyntaxError";
// Ours: the limits that stop hostile scripts, bad indexes and object references.
inline constexpr char16_t kCallDepthExceeded[] = u"scCallDepthExceeded";
inline constexpr char16_t kExpressionTooComplex[] = u"scExpressionTooComplex";
inline constexpr char16_t kArrayTooLarge[] = u"scArrayTooLarge";
inline constexpr char16_t kStringTooLong[] = u"scStringTooLong";
inline constexpr char16_t kArrayIndexOutOfBounds[] = u"scArrayIndexOutOfBounds";
inline constexpr char16_t kStringIndexOutOfBounds[] = u"scStringIndexOutOfBounds";
inline constexpr char16_t kInvalidObject[] = u"scInvalidObject";
inline constexpr char16_t kNotSupported[] = u"scNotSupported";
// Ours: the library's objects made and freed by scripts, and items that cannot move.
inline constexpr char16_t kCannotCreate[] = u"scCannotCreate";
inline constexpr char16_t kCannotFree[] = u"scCannotFree";
inline constexpr char16_t kInvalidItemMove[] = u"scInvalidItemMove";
}  // namespace msg

// The repository of the interpreter's messages, filled when first used.
core::ResourceStringRepository& ScriptMessages();

// The current text of a message, with "%s" filled in order from `args`.
String ScriptMessage(StringView name, std::initializer_list<StringView> args = {});

// A compile or run-time error of the interpreter.
class ScriptException : public core::Exception {
 public:
  using core::Exception::Exception;
};

// Throws ScriptException with the message's current text.
[[noreturn]] void RaiseScriptError(StringView name, std::initializer_list<StringView> args = {});

}  // namespace qv::script
