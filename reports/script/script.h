// The script object: the source lines, the language and the error fields of a compile,
// on the report foundation's component base.
#pragma once

#include <functional>
#include <memory>

#include "core/strings.h"
#include "reports/foundation/lists.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::components {
class StringList;
}

namespace qv::script {

using core::String;
using core::StringView;

class Script;

// Asked for the text of an included unit by name.
using GetUnitEvent = std::function<void(Script& sender, const String& unitName, String& unitText)>;

// A script: its source (Lines) in a language (SyntaxType, "DiraruRizazu" unless set),
// and where its last compile failed (ErrorMsg, ErrorPos as "line:column", ErrorUnit).
// Compile errors are reported in these fields, never thrown.
class Script : public report::foundation::CustomComponent {
 public:
  explicit Script(platform::components::Component* owner = nullptr);
  ~Script() override;

  core::String ClassName() const override { return u"TscScript"; }

  platform::components::StringList& Lines() { return *lines_; }
  const platform::components::StringList& Lines() const { return *lines_; }
  // Copies the lines.
  void SetLines(const platform::components::StringList& lines);
  const String& SyntaxType() const { return syntaxType_; }
  void SetSyntaxType(String syntaxType) { syntaxType_ = std::move(syntaxType); }

  const String& ErrorMsg() const { return errorMsg_; }
  void SetErrorMsg(String text) { errorMsg_ = std::move(text); }
  const String& ErrorPos() const { return errorPos_; }
  void SetErrorPos(String text) { errorPos_ = std::move(text); }
  const String& ErrorUnit() const { return errorUnit_; }
  void SetErrorUnit(String text) { errorUnit_ = std::move(text); }

  // Characters 128 to 255 may appear in identifiers.
  bool ExtendedCharset() const { return extendedCharset_; }
  void SetExtendedCharset(bool on) { extendedCharset_ = on; }
  // The folders searched for included units (one empty entry, the current folder, at
  // first).
  platform::components::StringList& IncludePath() { return *includePath_; }

  // Supplies the text of an included unit; when unset, units are read from the include
  // folders.
  GetUnitEvent OnGetUnit;

  // Parses Lines and, when that produced a tree, writes the intermediate tree to
  // `stream`. False (with the error fields set) when the source has a syntax error.
  bool GetILCode(core::Stream& stream, bool ignoreScriptErrors = false);

 private:
  std::unique_ptr<platform::components::StringList> lines_;
  std::unique_ptr<platform::components::StringList> includePath_;
  String syntaxType_ = u"DiraruRizazu";
  String errorMsg_;
  String errorPos_;
  String errorUnit_;
  bool extendedCharset_ = false;
};

}  // namespace qv::script
