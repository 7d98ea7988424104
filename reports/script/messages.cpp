// The default texts of the interpreter's messages.
#include "reports/script/messages.h"

namespace qv::script {

// Builds the table once and hands out the same object on each call. ScriptMessage reads texts from
// it by name and RaiseScriptError throws them, so a text replaced in this repository shows up in
// later errors.
core::ResourceStringRepository& ScriptMessages() {
  static core::ResourceStringRepository repository;
  // The initializer of a local static runs once, so the defaults are registered on the first call
  // only and later calls cannot overwrite a localizer's replacement. It must stay below the
  // repository, which has to be constructed before Register is called on it.
  static const bool registered = [] {
    repository.Register({
        {msg::kLanguageNotFound, u"Language '%s' not found"},
        {msg::kInvalidLanguage, u"Invalid language definition"},
        {msg::kIdentRedeclared, u"Identifier redeclared: "},
        {msg::kUnknownType, u"Unknown type: "},
        {msg::kIncompatibleTypes, u"Incompatible types"},
        {msg::kUndeclaredIdent, u"Undeclared identifier: "},
        {msg::kClassTypeRequired, u"Class type required"},
        {msg::kIndexRequired, u"Index required"},
        {msg::kStringHasNoMembers, u"Strings doesn't have properties or methods"},
        {msg::kNoDefaultProperty, u"Class %s does not have a default property"},
        {msg::kArrayTypeRequired, u"Array type required"},
        {msg::kVariableRequired, u"Variable required"},
        {msg::kNotEnoughParams, u"Not enough actual parameters"},
        {msg::kTooManyParams, u"Too many actual parameters"},
        {msg::kLeftSideNotAssignable, u"Left side cannot be assigned to"},
        {msg::kForLoopVarNotNumeric, u"For loop variable must be numeric variable"},
        {msg::kEventHandlerNotProcedure, u"Event handler must be a procedure"},
        {msg::kCannotAssignComponentField, u"Can not assign value to component field %s"},
        {msg::kInvalidFileFormat, u"Invalid file format"},
        {msg::kOLEError, u"OLE error "},
        {msg::kNestingTooDeep, u"Nesting too deep"},
        {msg::kSyntaxError, u"Syntax error"},
        {msg::kCallDepthExceeded, u"Too many nested calls (more than %s)"},
        {msg::kExpressionTooComplex, u"Expression too complex"},
        {msg::kArrayTooLarge, u"Array too large (%s elements)"},
        {msg::kStringTooLong, u"Text too long (%s characters)"},
        {msg::kArrayIndexOutOfBounds, u"Variant or safe array index out of bounds"},
        {msg::kStringIndexOutOfBounds, u"Range check error"},
        {msg::kInvalidObject, u"Invalid object reference"},
        {msg::kNotSupported, u"%s is not supported"},
        {msg::kCannotCreate, u"Cannot create an instance of %s"},
        {msg::kCannotFree, u"Cannot free %s: it belongs to its host"},
        {msg::kInvalidItemMove,
         u"An item cannot be put into itself, its own children or another document"},
    });
    return true;
  }();
  (void)registered;
  return repository;
}

// Without arguments the text is returned as stored and Format is not run, so a "%s" in it stays
// visible. With kNotSupported and one argument "Foo" the result is "Foo is not supported".
String ScriptMessage(StringView name, std::initializer_list<StringView> args) {
  const String text = ScriptMessages().Get(name);
  return args.size() == 0 ? text : core::Format(text, args);
}

// The text is looked up at the moment of the throw, so the exception keeps the wording that was
// current then. Callers rely on this function not returning: code after a failed check uses the
// checked value directly.
void RaiseScriptError(StringView name, std::initializer_list<StringView> args) {
  throw ScriptException(ScriptMessage(name, args));
}

}  // namespace qv::script
