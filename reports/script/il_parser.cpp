// The grammar walk. Output is a list of records that only ever grows at its end: a
// matched token appends a leaf, a matched rule with a node appends a wrap record that
// names where its content starts, and a failed element takes back what it appended by
// cutting the list. Taking output back and wrapping it therefore never copies what was
// emitted; the tree is built from the records once, at the end.
#include "reports/script/il_parser.h"

#include <algorithm>

#include "core/exception.h"
#include "core/file_utils.h"
#include "platform/components/string_list.h"
#include "platform/text/case_mapping.h"
#include "reports/script/grammar.h"
#include "reports/script/languages.h"
#include "reports/script/messages.h"
#include "reports/script/script.h"

namespace qv::script {

namespace script_walk {

// Grammar elements nested in one walk (about ten per bracket in an expression), so a
// hostile source cannot exhaust the stack; the trees stay well below kMaxXMLDepth.
constexpr int32_t kMaxNesting = 4000;
// The nesting an included unit costs.
constexpr int32_t kUnitNesting = 8;
constexpr int64_t kMaxUnitFileBytes = int64_t{64} << 20;

struct NestingTooDeep {
  int32_t Position;
};

enum class RecordKind : uint8_t { Leaf, Wrap, Unit };

struct Record {
  RecordKind Kind = RecordKind::Leaf;
  int32_t Name = 0;
  int32_t Start = 0;              // Wrap: the index of the first record inside
  int32_t Pos = 0;                // a character position
  int32_t Pos1 = -1;              // Wrap of an expression: where it ended
  String Text;                    // Leaf: the value; Unit: the unit's name
  std::unique_ptr<XMLItem> Tree;  // Unit: the unit's program
};

bool SameToken(StringView token, StringView lowerText, bool caseSensitive) {
  if (caseSensitive) return token == lowerText;
  if (token.size() != lowerText.size()) return false;
  for (size_t i = 0; i < token.size(); ++i) {
    char16_t c = token[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != lowerText[i]) return false;
  }
  return true;
}

String Unquote(const String& text) {
  if (text.size() >= 2 && text.front() == u'\'' && text.back() == u'\'')
    return text.substr(1, text.size() - 2);
  return text;
}

bool IsWordChar(char16_t c) {
  return c > 126 || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
         (c >= u'A' && c <= u'Z');
}

// Unit files are text files: UTF-8 (a byte-order mark is dropped) with line ends made
// carriage return and line feed, as the lines of a script hold them.
String UnitFileText(const std::vector<uint8_t>& bytes) {
  std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
  const String text = core::U16(data);
  String out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += u"\r\n";
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace script_walk

// ---- UsesList ----

bool UsesList::Contains(StringView name) const {
  return folded_.count(platform::text::FoldCase(name)) > 0;
}

void UsesList::Add(StringView name) {
  if (folded_.insert(platform::text::FoldCase(name)).second) names_.emplace_back(name);
}

void UsesList::Clear() {
  names_.clear();
  folded_.clear();
}

// ---- the walk ----

// One walk of the grammar over the tokenizer's text, with its output and error state.
class ILWalker {
 public:
  ILWalker(ILParser& owner, bool ignoreErrors)
      : owner_(owner),
        grammar_(*owner.grammar_),
        tok_(owner.parser_),
        ignore_(ignoreErrors),
        depth_(owner.baseDepth_) {}

  bool Run() {
    const int32_t program = grammar_.ProgramRule();
    return program < 0 || Match(static_cast<uint32_t>(program));
  }
  void BuildTree(XMLItem& root);

  bool errRecorded = false;
  String errMessage;
  String errPosition;

 private:
  using Record = script_walk::Record;
  using RecordKind = script_walk::RecordKind;

  bool Match(uint32_t index) {
    if (++depth_ > script_walk::kMaxNesting) throw script_walk::NestingTooDeep{tok_.Position()};
    const bool matched = MatchElement(index);
    --depth_;
    return matched;
  }
  bool MatchElement(uint32_t index);
  bool MatchChildren(const GrammarElement& e) {
    const uint32_t* children = grammar_.Children(e);
    for (uint32_t i = 0; i < e.ChildCount; ++i)
      if (!Match(children[i])) return false;
    return true;
  }
  bool MatchToken(const GrammarElement& e, int32_t entry, size_t mark);
  bool MatchLoop(const GrammarElement& e, int32_t entry, size_t mark);
  [[gnu::noinline]] void EmitAdd(const GrammarElement& e, int32_t entry) {
    Emit(e.AddName, e.AddText, tok_.SkipFrom(entry));
  }

  void RecordError(const GrammarElement& e, int32_t entry);
  void ClearError() {
    errRecorded = false;
    errMessage.clear();
    errPosition.clear();
  }
  // The helpers below stay out of line, so the recursion's frames hold only its own state.
  [[gnu::noinline]] void Fail(const GrammarElement& e, int32_t entry, size_t mark) {
    RecordError(e, entry);
    tok_.SetPosition(entry);
    TakeBack(mark);
  }
  // With ignored errors nothing is taken back, so the tree keeps what was matched.
  void TakeBack(size_t mark) {
    if (!ignore_ && out_.size() > mark) Cut(mark);
  }
  [[gnu::noinline]] void Cut(size_t mark) {
    out_.erase(out_.begin() + static_cast<ptrdiff_t>(mark), out_.end());
  }
  [[gnu::noinline]] void Emit(int32_t name, String text, int32_t pos) {
    Record r;
    r.Name = name;
    r.Pos = pos;
    r.Text = std::move(text);
    out_.push_back(std::move(r));
  }
  [[gnu::noinline]] void Wrap(int32_t name, int32_t entry, size_t mark) {
    Record r;
    r.Kind = RecordKind::Wrap;
    r.Name = name;
    r.Start = static_cast<int32_t>(mark);
    r.Pos = tok_.SkipFrom(entry);
    if (grammar_.IsExprName(name)) r.Pos1 = tok_.Position();
    out_.push_back(std::move(r));
  }
  // A report reference: a call of "Get" with the reference text as its argument.
  void EmitReference(const String& reference, int32_t pos) {
    const auto node = out_.size();
    Emit(kNameNode, u"Get", pos);
    const auto string = out_.size();
    Emit(kNameString, u"'" + reference + u"'", pos);
    Wrap(kNameExpr, pos, string);
    Wrap(kNameDsgn, pos, node);
  }
  [[gnu::noinline]] void IncludeUnits(size_t mark);
  std::unique_ptr<XMLItem> IncludeUnit(const String& name);
  String PointText(int32_t pos) const { return Parser::FormatPoint(tok_.PointAt(pos)); }
  // name="line:column" without temporaries: the tree holds one per element.
  void AppendPointAttribute(String& out, StringView name, int32_t pos) const {
    const TextPoint point = tok_.PointAt(pos);
    out += name;
    AppendNumber(out, point.Line);
    out.push_back(u':');
    AppendNumber(out, point.Column);
    out.push_back(u'"');
  }
  static void AppendNumber(String& out, int32_t value) {
    char16_t digits[12];
    int n = 0;
    auto v = static_cast<uint32_t>(std::max(value, 0));
    do {
      digits[n++] = static_cast<char16_t>(u'0' + v % 10);
      v /= 10;
    } while (v != 0);
    while (n > 0) out.push_back(digits[--n]);
  }

  ILParser& owner_;
  const Grammar& grammar_;
  Parser& tok_;
  const bool ignore_;
  int32_t depth_;
  std::vector<Record> out_;
  bool errTerm_ = false;
  bool errSticky_ = false;  // a unit's error: never dropped by a loop
  uint64_t errSerial_ = 0;
  uint64_t serial_ = 0;
};

void ILWalker::RecordError(const GrammarElement& e, int32_t entry) {
  if (!e.HasErr || errRecorded) return;
  errRecorded = true;
  errMessage = e.Error;
  errPosition = PointText(tok_.SkipFrom(entry));
  errTerm_ = e.Term;
  errSticky_ = false;
  errSerial_ = ++serial_;
}

bool ILWalker::MatchElement(uint32_t index) {
  const GrammarElement& e = grammar_.Element(index);
  const int32_t entry = tok_.Position();
  const size_t mark = out_.size();
  switch (e.Op) {
    case GrammarOp::Rule:
      if (e.AddName >= 0) EmitAdd(e, entry);
      if (!MatchChildren(e)) {
        Fail(e, entry, mark);
        return false;
      }
      if (e.Node >= 0) {
        if (grammar_.IsUsesName(e.Node))
          IncludeUnits(mark);
        else
          Wrap(e.Node, entry, mark);
      }
      return true;
    case GrammarOp::Switch:
    case GrammarOp::OptionalSwitch: {
      const uint32_t* children = grammar_.Children(e);
      for (uint32_t i = 0; i < e.ChildCount; ++i)
        if (Match(children[i])) return true;
      if (e.Op == GrammarOp::OptionalSwitch) return true;
      Fail(e, entry, mark);
      return false;
    }
    case GrammarOp::Loop:
    case GrammarOp::OptionalLoop:
      return MatchLoop(e, entry, mark);
    case GrammarOp::Optional:
      if (!MatchChildren(e)) {
        tok_.SetPosition(entry);
        TakeBack(mark);
      }
      return true;
    case GrammarOp::Sequence:
      break;
    case GrammarOp::Eol:
      if (!tok_.GetEOL()) {
        Fail(e, entry, mark);
        return false;
      }
      break;
    case GrammarOp::RuleRef:
      if (e.Target < 0) RaiseScriptError(msg::kInvalidLanguage);
      if (!Match(static_cast<uint32_t>(e.Target))) {
        Fail(e, entry, mark);
        return false;
      }
      break;
    default:
      if (!MatchToken(e, entry, mark)) {
        Fail(e, entry, mark);
        return false;
      }
      if (MatchChildren(e)) return true;
      Fail(e, entry, mark);
      return false;
  }
  if (e.Node >= 0) Wrap(e.Node, entry, mark);
  if (e.AddName >= 0) EmitAdd(e, entry);
  if (MatchChildren(e)) return true;
  Fail(e, entry, mark);
  return false;
}

// Kept out of MatchElement so the token's text does not sit in every frame of the
// recursion.
[[gnu::noinline]] bool ILWalker::MatchToken(const GrammarElement& e, int32_t entry, size_t mark) {
  StringView token;
  String owned;
  int32_t start = entry;
  switch (e.Op) {
    case GrammarOp::Char:
      if (e.SkipSpaces) tok_.SkipSpaces();
      start = tok_.Position();
      token = tok_.ReadChar();
      break;
    case GrammarOp::Keyword:
      token = tok_.ReadWord();
      start = tok_.LastPosition();
      break;
    case GrammarOp::Ident:
      token = tok_.ReadIdent();
      start = tok_.LastPosition();
      break;
    case GrammarOp::Number:
      owned = tok_.GetNumber();
      start = tok_.LastPosition();
      token = owned;
      break;
    case GrammarOp::String:
      owned = tok_.GetString();
      start = tok_.LastPosition();
      token = owned;
      break;
    case GrammarOp::FRString:
      start = tok_.Position();
      owned = tok_.GetFRString();
      token = owned;
      break;
    default:
      return false;
  }
  if (token.empty() || (e.HasText && !script_walk::SameToken(token, e.Text, tok_.CaseSensitive())))
    return false;
  if (e.Op == GrammarOp::FRString) EmitReference(owned, start);
  if (e.Node >= 0) Wrap(e.Node, entry, mark);
  if (e.AddName >= 0) {
    if (e.HasAddText)
      Emit(e.AddName, e.AddText, start);
    else
      Emit(e.AddName, owned.empty() ? String(token) : std::move(owned), start);
  }
  return true;
}

bool ILWalker::MatchLoop(const GrammarElement& e, int32_t entry, size_t mark) {
  const uint64_t serialAtEntry = serial_;
  const uint32_t* children = grammar_.Children(e);
  int32_t started = 0;
  bool complete = false;
  for (;;) {
    const int32_t iterationStart = tok_.Position();
    ++started;
    complete = true;
    for (uint32_t i = 0; i < e.ChildCount && complete; ++i) complete = Match(children[i]);
    if (!complete) break;
    if (e.HasText) {
      tok_.SkipSpaces();
      const int32_t before = tok_.Position();
      const StringView separator = tok_.ReadChar();
      if (separator.empty() || !script_walk::SameToken(separator, e.Text, tok_.CaseSensitive())) {
        tok_.SetPosition(before);
        break;
      }
    }
    if (tok_.Position() == iterationStart) break;
  }
  if (started >= 2) {
    // The loop matched what its last iteration did; an error that iteration left is
    // dropped when the loop says so or the failing element ends loops.
    if (errRecorded && errSerial_ > serialAtEntry && !errSticky_ && (e.DropErrors || errTerm_))
      ClearError();
    return true;
  }
  if (complete) return true;
  if (e.Op == GrammarOp::Loop) {
    Fail(e, entry, mark);
    return false;
  }
  tok_.SetPosition(entry);
  TakeBack(mark);
  return true;
}

void ILWalker::IncludeUnits(size_t mark) {
  // The clause's units are taken from the last to the first, each replacing the clause's
  // lines by its tree, so they end up in reverse order.
  std::vector<String> names;
  for (size_t i = out_.size(); i-- > mark;)
    if (out_[i].Kind == RecordKind::Leaf) names.push_back(script_walk::Unquote(out_[i].Text));
  out_.erase(out_.begin() + static_cast<ptrdiff_t>(mark), out_.end());
  for (const String& name : names) {
    std::unique_ptr<XMLItem> tree = IncludeUnit(name);
    if (!tree) continue;
    Record r;
    r.Kind = RecordKind::Unit;
    r.Name = kNameUses;
    r.Text = name;
    r.Tree = std::move(tree);
    out_.push_back(std::move(r));
  }
}

std::unique_ptr<XMLItem> ILWalker::IncludeUnit(const String& name) {
  UsesList& uses = *owner_.usesList_;
  if (uses.Contains(name)) return nullptr;
  uses.Add(name);
  const String text = owner_.UnitText(name);
  ILParser unit(owner_.program_, owner_.usesList_, depth_ + script_walk::kUnitNesting);
  unit.SelectLanguage(owner_.langName_);
  unit.unitName_ = name;
  if (unit.MakeILScript(text, ignore_)) return unit.ilScript_.ReleaseRoot();
  Script& script = owner_.program_;
  errRecorded = true;
  errMessage = script.ErrorMsg();
  errPosition = script.ErrorPos();
  errTerm_ = false;
  errSticky_ = true;
  errSerial_ = ++serial_;
  if (script.ErrorUnit().empty()) script.SetErrorUnit(name);
  return nullptr;
}

void ILWalker::BuildTree(XMLItem& root) {
  root.Clear();
  root.SetName(u"program");
  root.SetText(String());
  const size_t n = out_.size();
  // Where each wrap opens: the wraps are sorted by the index they start at (counting
  // sort), and of those starting at one index the later one encloses the earlier.
  std::vector<int32_t> firstOpen(n + 2, 0);
  for (const Record& r : out_)
    if (r.Kind == RecordKind::Wrap) ++firstOpen[static_cast<size_t>(r.Start) + 2];
  for (size_t i = 2; i < firstOpen.size(); ++i) firstOpen[i] += firstOpen[i - 1];
  std::vector<int32_t> opens(static_cast<size_t>(firstOpen.back()));
  for (size_t j = 0; j < n; ++j)
    if (out_[j].Kind == RecordKind::Wrap)
      opens[static_cast<size_t>(firstOpen[static_cast<size_t>(out_[j].Start) + 1]++)] =
          static_cast<int32_t>(j);
  // firstOpen[i] .. firstOpen[i + 1] now hold the wraps that open at record i.
  std::vector<XMLItem*> open{&root};
  for (size_t i = 0; i < n; ++i) {
    for (int32_t k = firstOpen[i + 1] - 1; k >= firstOpen[i]; --k) {
      const Record& w = out_[static_cast<size_t>(opens[static_cast<size_t>(k)])];
      XMLItem* item = open.back()->Add(grammar_.Name(w.Name));
      String text;
      AppendPointAttribute(text, u"pos=\"", w.Pos);
      if (w.Pos1 >= 0) AppendPointAttribute(text, u" pos1=\"", w.Pos1);
      item->SetText(std::move(text));
      open.push_back(item);
    }
    Record& r = out_[i];
    switch (r.Kind) {
      case RecordKind::Leaf: {
        String text;
        text.reserve(r.Text.size() + 24);
        text += u"text=\"";
        AppendXMLEscaped(text, r.Text);
        text.push_back(u'"');
        AppendPointAttribute(text, u" pos=\"", r.Pos);
        open.back()->Add(grammar_.Name(r.Name))->SetText(std::move(text));
        break;
      }
      case RecordKind::Wrap:
        if (open.size() > 1) open.pop_back();
        break;
      case RecordKind::Unit: {
        XMLItem* uses = open.back()->Add(grammar_.Name(kNameUses));
        uses->SetText(u"unit=\"" + XMLEscape(r.Text) + u"\"");
        uses->AddItem(r.Tree.release());
        break;
      }
    }
  }
  out_.clear();
}

// ---- ILParser ----

ILParser::ILParser(Script& program) : program_(program), usesList_(std::make_shared<UsesList>()) {}

ILParser::ILParser(Script& program, std::shared_ptr<UsesList> uses, int32_t depth)
    : program_(program), usesList_(std::move(uses)), baseDepth_(depth) {}

ILParser::~ILParser() = default;

void ILParser::SelectLanguage(StringView langName) {
  grammar_ = FindCompiledGrammar(langName);
  langName_ = String(langName);
  grammar_->Configure(parser_);
  needDeclareVars_ = grammar_->NeedDeclareVars();
  if (program_.ExtendedCharset())
    for (size_t c = 128; c < 256; ++c) parser_.IdentifierChars().set(c);
}

bool ILParser::MakeILScript(StringView text, bool ignoreScriptErrors) {
  if (!grammar_) SelectLanguage(program_.SyntaxType());
  ilScript_.Clear();
  String source(text);
  int32_t start = 1;
  // A first line "#language Name" switches the language for the rest of the text.
  if (!source.empty() && source[0] == u'#') {
    size_t p = 1;
    while (p < source.size() && (source[p] == u' ' || source[p] == u'\t')) ++p;
    const StringView word = StringView(source).substr(p, 8);
    if (core::AsciiEqualsIgnoreCase(word, u"language") &&
        (p + 8 >= source.size() || !script_walk::IsWordChar(source[p + 8]))) {
      size_t lineEnd = source.find_first_of(u"\r\n", p + 8);
      if (lineEnd == String::npos) lineEnd = source.size();
      SelectLanguage(core::Trim(StringView(source).substr(p + 8, lineEnd - p - 8)));
      size_t next = lineEnd;
      if (next < source.size() && source[next] == u'\r') ++next;
      if (next < source.size() && source[next] == u'\n') ++next;
      start = static_cast<int32_t>(next) + 1;
    }
  }
  // Where line ends end statements, the last line needs one too.
  if (!parser_.SkipEOL() && !source.empty() && source.back() != u'\r' && source.back() != u'\n')
    source += u"\r\n";
  parser_.SetText(source);
  parser_.SetPosition(start);

  ILWalker walker(*this, ignoreScriptErrors);
  bool matched = false;
  String errorMsg, errorPos;
  bool tooDeep = false;
  try {
    matched = walker.Run();
  } catch (const script_walk::NestingTooDeep& deep) {
    tooDeep = true;
    errorMsg = ScriptMessage(msg::kNestingTooDeep);
    errorPos = Parser::FormatPoint(parser_.PointAt(parser_.SkipFrom(deep.Position)));
  }
  bool built = false;
  if (!tooDeep) {
    if ((matched && !walker.errRecorded) || ignoreScriptErrors) {
      walker.BuildTree(ilScript_.Root());
      XMLItem* types = ilScript_.Root().Add(u"types");
      if (const XMLItem* grammarTypes = grammar_->Types()) types->Assign(*grammarTypes);
      built = true;
    } else if (walker.errRecorded) {
      errorMsg = walker.errMessage;
      errorPos = walker.errPosition;
    } else {
      errorMsg = ScriptMessage(msg::kSyntaxError);
      errorPos = Parser::FormatPoint(parser_.PointAt(parser_.SkipFrom(start)));
    }
  }
  program_.SetErrorPos(errorPos);
  program_.SetErrorMsg(errorMsg);
  return built;
}

String ILParser::UnitText(const String& unitName) {
  if (program_.OnGetUnit) {
    String text;
    program_.OnGetUnit(program_, unitName, text);
    return text;
  }
  const String file = core::ReplaceAll(unitName, u"\\", u"/");
  String path = file;
  if (file.empty() || file.front() != u'/') {
    // The first folder holding the unit wins, else the last folder is used.
    const auto& folders = program_.IncludePath();
    for (int32_t i = 0; i < folders.Count(); ++i) {
      String folder = core::ReplaceAll(folders.Strings(i), u"\\", u"/");
      if (!folder.empty() && folder.back() != u'/') folder.push_back(u'/');
      path = folder + file;
      if (core::FileExists(path)) break;
    }
  }
  const auto bytes = core::ReadRegularFile(path, script_walk::kMaxUnitFileBytes);
  if (!bytes) throw core::IOException(u"Cannot read the unit file \"" + path + u"\"");
  return script_walk::UnitFileText(*bytes);
}

}  // namespace qv::script
