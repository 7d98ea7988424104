// A grammar document prepared for walking: its elements as a flat table with resolved
// rule references, error texts and interned output names, and the tokenizer settings.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "reports/script/xml_document.h"

namespace qv::script {

class Parser;

enum class GrammarOp : uint8_t {
  Rule,  // a production rule's definition (a child of the root)
  Char,
  Keyword,
  Ident,
  Number,
  String,
  FRString,
  Eol,
  Sequence,
  Switch,
  OptionalSwitch,
  Loop,
  OptionalLoop,
  Optional,
  RuleRef,  // any other element name: the rule of that name
};

// One element of the grammar with its attributes read once.
struct GrammarElement {
  GrammarOp Op = GrammarOp::Sequence;
  bool HasText = false;
  bool HasAddText = false;
  bool HasErr = false;
  bool Term = false;
  bool SkipSpaces = true;   // char: white space may precede it (skip is not "0")
  bool DropErrors = false;  // loops: skip is "1"
  int32_t Target = -1;      // RuleRef: the rule definition's element; -1: no such rule
  int32_t Node = -1;        // interned name of `node`, or -1
  int32_t AddName = -1;     // interned name of `add`, or -1
  uint32_t FirstChild = 0;  // into Grammar::Children()
  uint32_t ChildCount = 0;
  String Text;     // lower-cased
  String AddText;  // as written
  String Error;    // the message of the `err` entry
};

// Names the walk itself emits, interned first in every grammar.
enum GrammarName : int32_t {
  kNameProgram = 0,
  kNameUses,
  kNameDsgn,
  kNameNode,
  kNameExpr,
  kNameString,
};

class Grammar {
 public:
  // Reads and prepares a grammar text; throws ScriptException "Invalid file format" for
  // a text that is not a grammar document.
  static std::shared_ptr<const Grammar> Compile(StringView text);

  const std::vector<GrammarElement>& Elements() const { return elements_; }
  const GrammarElement& Element(uint32_t index) const { return elements_[index]; }
  const uint32_t* Children(const GrammarElement& e) const {
    return children_.data() + e.FirstChild;
  }
  // The start rule "program", or -1 when the document has none (it then matches nothing).
  int32_t ProgramRule() const { return program_; }
  const String& Name(int32_t index) const { return names_[static_cast<size_t>(index)]; }
  bool IsExprName(int32_t index) const { return index == kNameExpr; }
  bool IsUsesName(int32_t index) const { return index == kNameUses; }

  // Clears the tokenizer and applies the keywords and settings of the parser section.
  void Configure(Parser& tokenizer) const;
  // "declarevars" is not "0".
  bool NeedDeclareVars() const { return needDeclareVars_; }
  // The "types" element (type aliases); null when the document has none.
  const XMLItem* Types() const;
  const XMLDocument& Document() const { return document_; }

 private:
  Grammar() = default;
  void Prepare();
  int32_t Intern(StringView name);

  XMLDocument document_;
  std::vector<GrammarElement> elements_;
  std::vector<uint32_t> children_;
  std::vector<String> names_;  // lower-cased
  std::vector<String> keywords_;
  std::vector<std::pair<String, String>> settings_;  // lower-cased name, text
  bool needDeclareVars_ = true;
  int32_t program_ = -1;
};

}  // namespace qv::script
