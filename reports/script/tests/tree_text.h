// Helpers of the script interpreter's tests: parsing a source and a compact text form
// of intermediate trees.
#pragma once

#include <string>

#include "platform/components/string_list.h"
#include "reports/script/il_parser.h"
#include "reports/script/script.h"
#include "reports/script/xml_document.h"

namespace qv::script::test {

// name, ":" and the text attribute (a unit's name) when it is not empty, then the
// children in brackets: "assignstmt(dsgn(node:x) expr(number:1))".
inline std::string TreeText(const XMLItem& item) {
  std::string s = core::U8(item.Name());
  const String text = item.PropExists(u"unit") ? item.Prop(u"unit") : item.Prop(u"text");
  if (!text.empty()) s += ":" + core::U8(text);
  if (item.Count() > 0) {
    s += "(";
    for (int32_t i = 0; i < item.Count(); ++i) {
      if (i) s += " ";
      s += TreeText(*item.Items(i));
    }
    s += ")";
  }
  return s;
}

// The children of a program, without the types element that always comes last.
inline std::string ProgramText(const XMLItem& program) {
  std::string s;
  const int32_t n =
      program.Count() -
      (program.Count() > 0 && program.Items(program.Count() - 1)->Name() == u"types" ? 1 : 0);
  for (int32_t i = 0; i < n; ++i) {
    if (i) s += " ";
    s += TreeText(*program.Items(i));
  }
  return s;
}

struct ParseOutcome {
  bool Built = false;
  std::string Tree;  // ProgramText of the tree when built
  std::string Message;
  std::string Position;
};

// Parses `source` (given as the script's lines) in `language`.
inline ParseOutcome ParseSource(Script& script, const char16_t* language, std::string_view source,
                                bool ignoreErrors = false) {
  script.SetSyntaxType(language);
  script.Lines().SetText(core::U16(source));
  ILParser parser(script);
  parser.SelectLanguage(language);
  ParseOutcome out;
  out.Built = parser.MakeILScript(script.Lines().Text(), ignoreErrors);
  if (out.Built) out.Tree = ProgramText(parser.ILScript().Root());
  out.Message = core::U8(script.ErrorMsg());
  out.Position = core::U8(script.ErrorPos());
  return out;
}

inline ParseOutcome ParseSource(const char16_t* language, std::string_view source,
                                bool ignoreErrors = false) {
  Script script;
  return ParseSource(script, language, source, ignoreErrors);
}

}  // namespace qv::script::test
