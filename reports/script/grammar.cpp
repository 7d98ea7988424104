// Preparing a grammar document: element kinds, attributes, rule references and the
// tokenizer settings, read once per grammar instead of at every step of a walk.
#include "reports/script/grammar.h"

#include <unordered_map>

#include "core/stream.h"
#include "reports/script/tokenizer.h"

namespace qv::script {

namespace script_grammar {

struct OpName {
  const char16_t* Name;
  GrammarOp Op;
};

// Names are stored in lower case because OpOf compares them exactly with an already lowered
// element name. These names win over rules: a root rule called "string" is still laid out, but a
// nested `string` element resolves to GrammarOp::String and never reaches that rule.
constexpr OpName kOps[] = {
    {u"char", GrammarOp::Char},         {u"keyword", GrammarOp::Keyword},
    {u"ident", GrammarOp::Ident},       {u"number", GrammarOp::Number},
    {u"string", GrammarOp::String},     {u"frstring", GrammarOp::FRString},
    {u"eol", GrammarOp::Eol},           {u"sequence", GrammarOp::Sequence},
    {u"switch", GrammarOp::Switch},     {u"optionalswitch", GrammarOp::OptionalSwitch},
    {u"loop", GrammarOp::Loop},         {u"optionalloop", GrammarOp::OptionalLoop},
    {u"optional", GrammarOp::Optional},
};

// An unlisted name is not rejected here. It becomes a RuleRef, so a misspelt element surfaces only
// when its target cannot be resolved.
GrammarOp OpOf(StringView lowerName) {
  for (const OpName& op : kOps)
    if (lowerName == op.Name) return op.Op;
  return GrammarOp::RuleRef;
}

bool IsSection(StringView lowerName) {
  return lowerName == u"parser" || lowerName == u"types";
}

}  // namespace script_grammar

// The stream reads directly from `bytes`, so that string has to stay alive until loading ends. The
// constructor is private, hence the plain `new` rather than make_shared.
std::shared_ptr<const Grammar> Grammar::Compile(StringView text) {
  std::shared_ptr<Grammar> grammar(new Grammar());
  const std::string bytes = core::U8(text);
  core::ReadOnlyMemoryStream stream(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  grammar->document_.LoadFromStream(stream);
  grammar->Prepare();
  return grammar;
}

// Names differing only in ASCII case share one index, and the spelling seen first is the one kept.
// With "expr" already interned at 4, a `node` of "Expr" also yields 4, which is what lets
// IsExprName work by index alone.
int32_t Grammar::Intern(StringView name) {
  const String lower = core::AsciiLower(name);
  for (size_t i = 0; i < names_.size(); ++i)
    if (core::AsciiLower(names_[i]) == lower) return static_cast<int32_t>(i);
  names_.emplace_back(name);
  return static_cast<int32_t>(names_.size() - 1);
}

// The result points into document_, so it is valid only while the grammar is alive.
const XMLItem* Grammar::Types() const {
  const int32_t index = document_.Root().Find(u"types");
  return index >= 0 ? document_.Root().Items(index) : nullptr;
}

void Grammar::Prepare() {
  // The order must match the GrammarName enum, and these must be the first names added, since the
  // walk uses the enum values directly as indices into names_.
  for (const char16_t* fixed : {u"program", u"uses", u"dsgn", u"node", u"expr", u"string"})
    names_.emplace_back(fixed);

  const XMLItem& root = document_.Root();
  XMLItem* errors = nullptr;
  // The parser section is read before any rule, wherever it stands in the document, because the
  // `err` attributes below are resolved through its "errors" entry.
  if (const int32_t p = root.Find(u"parser"); p >= 0) {
    const XMLItem* parser = root.Items(p);
    for (int32_t i = 0; i < parser->Count(); ++i) {
      const XMLItem* setting = parser->Items(i);
      const String name = core::AsciiLower(setting->Name());
      if (name == u"keywords") {
        // A keyword is the child element's own name, not its text.
        for (int32_t k = 0; k < setting->Count(); ++k)
          keywords_.push_back(setting->Items(k)->Name());
      } else if (name == u"errors") {
        errors = const_cast<XMLItem*>(setting);
      } else {
        if (name == u"declarevars" && setting->Prop(u"text") == u"0") needDeclareVars_ = false;
        settings_.emplace_back(name, setting->Prop(u"text"));
      }
    }
  }

  // The rules by lower-cased name; the first of a name wins.
  std::unordered_map<String, int32_t> rules;
  // Elements are laid out breadth first, so each element's children are contiguous.
  std::vector<std::pair<const XMLItem*, uint32_t>> queue;
  // Rules take the lowest indices, ahead of all nested elements, and the name map is complete
  // before any reference is looked up.
  for (int32_t i = 0; i < root.Count(); ++i) {
    const XMLItem* rule = root.Items(i);
    const String lower = core::AsciiLower(rule->Name());
    if (script_grammar::IsSection(lower)) continue;
    const auto index = static_cast<uint32_t>(elements_.size());
    elements_.emplace_back();
    elements_.back().Op = GrammarOp::Rule;
    rules.emplace(lower, static_cast<int32_t>(index));
    if (lower == u"program" && program_ < 0) program_ = static_cast<int32_t>(index);
    queue.emplace_back(rule, index);
  }
  std::vector<std::pair<uint32_t, String>> references;
  for (size_t q = 0; q < queue.size(); ++q) {
    // Copied rather than bound by reference: the queue grows inside this loop and may reallocate.
    const auto [item, index] = queue[q];
    {
      // The reference lives only in this block, because adding the children below can reallocate
      // elements_.
      GrammarElement& e = elements_[index];
      if (e.Op != GrammarOp::Rule) {
        const String lower = core::AsciiLower(item->Name());
        e.Op = script_grammar::OpOf(lower);
        if (e.Op == GrammarOp::RuleRef) references.emplace_back(index, lower);
      }
      e.HasText = item->PropExists(u"text");
      if (e.HasText) e.Text = core::AsciiLower(item->Prop(u"text"));
      if (item->PropExists(u"node")) e.Node = Intern(item->Prop(u"node"));
      if (item->PropExists(u"add")) e.AddName = Intern(item->Prop(u"add"));
      e.HasAddText = item->PropExists(u"addtext");
      if (e.HasAddText) e.AddText = item->Prop(u"addtext");
      if (item->PropExists(u"err")) {
        e.HasErr = true;
        const String entry = item->Prop(u"err");
        const int32_t at = errors ? errors->Find(entry) : -1;
        // A grammar without that entry still fails with a text that names it.
        e.Error = at >= 0 ? errors->Items(at)->Prop(u"text") : entry;
      }
      e.Term = item->Prop(u"term") == u"1";
      // One attribute drives two flags: absent gives SkipSpaces true and DropErrors false, "0"
      // gives false and false, "1" gives true and true.
      const String skip = item->Prop(u"skip");
      e.SkipSpaces = skip != u"0";
      e.DropErrors = skip == u"1";
      // Taken before the children are pushed, so it marks where their run begins. With rules A
      // (two children) and B (one), the rules are elements 0 and 1, A's children are 2 and 3 with
      // FirstChild 0, and B's child is 4 with FirstChild 2.
      e.FirstChild = static_cast<uint32_t>(children_.size());
      e.ChildCount = static_cast<uint32_t>(item->Count());
    }
    for (int32_t c = 0; c < item->Count(); ++c) {
      const auto child = static_cast<uint32_t>(elements_.size());
      elements_.emplace_back();
      children_.push_back(child);
      queue.emplace_back(item->Items(c), child);
    }
  }
  // A name without a rule keeps Target -1. Compile still succeeds, and the walk raises the invalid
  // language error only if it reaches that element.
  for (const auto& [index, name] : references) {
    auto it = rules.find(name);
    if (it != rules.end()) elements_[index].Target = it->second;
  }
}

// Settings are applied in document order after the keywords, and a name with no branch here, such
// as "declarevars", has no effect on the tokenizer. The grammar itself is not changed, so it can
// configure several tokenizers.
void Grammar::Configure(Parser& tokenizer) const {
  tokenizer.Clear();
  for (const String& keyword : keywords_) tokenizer.AddKeyword(keyword);
  for (const auto& [name, text] : settings_) {
    if (name == u"identchars") {
      tokenizer.ConstructCharset(text);
    } else if (name == u"commentline1") {
      tokenizer.SetCommentLine1(text);
    } else if (name == u"commentline2") {
      tokenizer.SetCommentLine2(text);
    } else if (name == u"commentblock1") {
      tokenizer.SetCommentBlock1(text);
    } else if (name == u"commentblock2") {
      tokenizer.SetCommentBlock2(text);
    } else if (name == u"stringquotes") {
      tokenizer.SetStringQuotes(text);
    } else if (name == u"hexsequence") {
      tokenizer.SetHexSequence(text);
    } else if (name == u"specstrchar") {
      tokenizer.SetSpecStrChar(text == u"1");
    } else if (name == u"skipeol") {
      // This switch is on for any text but "0", even an empty one, whereas "specstrchar" and
      // "casesensitive" are on only for exactly "1".
      tokenizer.SetSkipEOL(text != u"0");
    } else if (name == u"skipchar") {
      tokenizer.SetSkipChar(text);
    } else if (name == u"casesensitive") {
      tokenizer.SetCaseSensitive(text == u"1");
    }
  }
}

}  // namespace qv::script
