// The grammar interpreter: walks the selected language's production rules over a script
// text with full backtracking and builds the intermediate tree.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/strings.h"
#include "reports/script/items.h"
#include "reports/script/tokenizer.h"
#include "reports/script/xml_document.h"

namespace qv::script {

class Grammar;
class Script;
class Designator;
class Expression;
class Statement;
class CustomVariable;
class ProcVariable;
class WithStmt;

// What a designator of a new or delete expression appends: the class's constructor or
// the destructor.
enum class EmitOp : uint8_t { emNone, emCreate, emFree };

// Names of the units already included into one compile, shared by the parsers of the
// main text and of its units, so each unit is included once.
class UsesList {
 public:
  bool Contains(StringView name) const;
  void Add(StringView name);
  void Clear();
  const std::vector<String>& Names() const { return names_; }

 private:
  std::vector<String> names_;
  std::unordered_set<String> folded_;
};

// Turns a script's source into the intermediate tree (ILScript) by walking the grammar
// of the selected language; a fresh parser serves each compile and each included unit.
// Syntax errors are not thrown: they go to the script's ErrorMsg and ErrorPos.
class ILParser {
 public:
  explicit ILParser(Script& program);
  ~ILParser();
  ILParser(const ILParser&) = delete;
  ILParser& operator=(const ILParser&) = delete;

  // Sets up the tokenizer for a registered language; throws ScriptException "Language
  // '%s' not found".
  void SelectLanguage(StringView langName);
  // Parses `text` into ILScript. True when the tree was built: the start rule matched
  // and no error was recorded, or always with `ignoreScriptErrors` (the tree then holds
  // what was matched). The error message and position (empty on success) are stored in
  // the script. A grammar naming a missing rule throws "Invalid language definition";
  // a unit file that cannot be read throws core::IOException.
  bool MakeILScript(StringView text, bool ignoreScriptErrors = false);
  // Builds the program from ILScript into the script: items and statements. A failure
  // is stored in the script's error fields (not thrown); false then.
  bool ParseILScript();
  // Resolves a designator element for scope `prog` (also used at run time by late-bound
  // designators); throws ScriptException.
  std::unique_ptr<Designator> DoDesignator(const XMLItem& xi, Script& prog, EmitOp emitOp);
  // A finalized expression; throws ScriptException.
  std::unique_ptr<Expression> BuildExpression(const XMLItem& element, Script& scope);

  XMLDocument& ILScript() { return ilScript_; }
  Parser& Tokenizer() { return parser_; }
  Script& Program() { return program_; }
  const String& LangName() const { return langName_; }
  bool NeedDeclareVars() const { return needDeclareVars_; }
  const String& UnitName() const { return unitName_; }
  UsesList& Uses() { return *usesList_; }

 private:
  friend class ILWalker;
  struct StatementBuilders;  // the builder of each statement element (program_builder.cpp)
  // A parser for a unit of this one: same script, language, uses list and nesting.
  ILParser(Script& program, std::shared_ptr<UsesList> uses, int32_t depth);
  // The unit's text from the script's OnGetUnit, else from the include folders.
  String UnitText(const String& unitName);

  // The builder (program_builder.cpp).
  void BuildProgram(const XMLItem& element, Script& scope);
  void DeclareHeads(const XMLItem& element, Script& scope);
  void DeclareHead(const XMLItem& element, Script& scope);
  void BuildStatement(const XMLItem& element, Script& scope, Statement& list);
  void BuildVar(const XMLItem& element, Script& scope, Statement* list, ProcVariable* params,
                bool varParams);
  void BuildWith(const XMLItem& element, Script& scope, Statement& list);
  void BuildUses(const XMLItem& element, Script& scope);
  void BuildAssignment(const XMLItem* dsgn, const XMLItem* modificator, const XMLItem& expr,
                       Script& scope, Statement& list);
  std::unique_ptr<Statement> BuildBlock(const XMLItem* element, Script& scope);
  CustomVariable* FindOrDeclare(const String& name, Script& scope);
  VarType KindOfTypeName(const String& typeName, Script& scope, String& resolved);
  void TypeTest(const CustomVariable& target, const CustomVariable& source);
  bool WithResolve(const XMLItem& node, Script& prog, Designator& d, const XMLItem& xi);
  void NoteStatement(Statement& s);
  String SourceBetween(const String& pos, const String& pos1) const;
  void SetErrorPos(const XMLItem& element);

  Script& program_;
  Parser parser_;
  std::shared_ptr<const Grammar> grammar_;
  XMLDocument ilScript_;
  String langName_;
  bool needDeclareVars_ = true;
  std::shared_ptr<UsesList> usesList_;
  String unitName_;
  // Builder state.
  const XMLItem* progRoot_ = nullptr;
  String errorPos_;
  struct WithEntry {
    String Name;
    CustomVariable* Variable;
    WithStmt* Stmt;
  };
  std::vector<WithEntry> withList_;
  const XMLItem* typesOfTree_ = nullptr;
  int32_t baseDepth_ = 0;  // nesting already used by the parsers that include this unit
};

}  // namespace qv::script
