// The script object's fields and the writing of its intermediate tree.
#include "reports/script/script.h"

#include "platform/components/string_list.h"
#include "reports/script/il_parser.h"

namespace qv::script {

Script::Script(platform::components::Component* owner)
    : CustomComponent(owner),
      lines_(std::make_unique<platform::components::StringList>()),
      includePath_(std::make_unique<platform::components::StringList>()) {
  includePath_->Add(String());
}

Script::~Script() = default;

void Script::SetLines(const platform::components::StringList& lines) {
  lines_->Assign(lines);
}

bool Script::GetILCode(core::Stream& stream, bool ignoreScriptErrors) {
  errorMsg_.clear();
  ILParser parser(*this);
  parser.SelectLanguage(syntaxType_);
  const bool built = parser.MakeILScript(lines_->Text(), ignoreScriptErrors);
  if (built) {
    parser.ILScript().SaveToStream(stream);
    if (errorMsg_.empty()) errorPos_.clear();
  }
  return built;
}

}  // namespace qv::script
