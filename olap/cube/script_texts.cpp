// Script text routines over the language templates of the engine's string repository.
#include "olap/cube/script_texts.h"

#include "core/exception.h"
#include "olap/cube/cube_errors.h"
#include "platform/components/string_list.h"
#include "platform/text/case_mapping.h"

namespace qv::olap {

using core::String;
using core::StringView;

namespace {
String Lower(StringView s) {
  return platform::text::FoldCase(s);
}

bool StartsWithNoCase(StringView text, StringView prefix) {
  return text.size() >= prefix.size() &&
         platform::text::EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool ContainsNoCase(StringView text, StringView item) {
  return Lower(text).find(Lower(item)) != String::npos;
}

[[noreturn]] void CannotFindMainProc() {
  throw core::Exception(CubeText(u"dsCantFindProc"));
}

String Template(StringView key) {
  // An unregistered key gives an empty string, which callers take to mean an unknown language or
  // handler type.
  if (!CubeResources().IsRegistered(key)) return String();
  return CubeText(key);
}
}  // namespace

// Looks for name="value" in the template and returns the value in its original case. A missing
// closing quote yields the rest of the text.
String GetLanguageItem(StringView language, StringView itemName) {
  const String text = Template(u"Tol" + String(language));
  if (text.empty()) return String();
  // Positions found in the folded copy are used in the original text, so folding must keep the
  // length.
  const String lowered = Lower(text);
  const String pattern = Lower(itemName) + u"=\"";
  for (size_t at = lowered.find(pattern); at != String::npos; at = lowered.find(pattern, at + 1)) {
    // The name must open the text or follow a space. Otherwise a search for end would stop inside
    // lastend.
    if (at != 0 && lowered[at - 1] != u' ') continue;
    const size_t from = at + pattern.size();
    const size_t to = text.find(u'"', from);
    return text.substr(from, to == String::npos ? String::npos : to - from);
  }
  return String();
}

// The template holds one language=parameters entry per CRLF-ended line, and the first match wins.
// Because the prefix includes the equals sign, a language whose name merely begins with the
// requested one does not match.
String GetHandlerParams(StringView handlerType, StringView language) {
  const String text = Template(handlerType);
  const String prefix = String(language) + u"=";
  size_t from = 0;
  while (from <= text.size()) {
    size_t to = text.find(u"\r\n", from);
    if (to == String::npos) to = text.size();
    const StringView line = StringView(text).substr(from, to - from);
    if (StartsWithNoCase(line, prefix)) return String(line.substr(prefix.size()));
    // Steps over the CRLF. After a last line without one, this passes the end of the text and
    // stops the loop.
    from = to + 2;
  }
  return String();
}

void MakeEmptyScript(ScriptLines& script, StringView language) {
  script.Clear();
  const String lastEnd = GetLanguageItem(language, u"lastend");
  // A language without a closing item leaves the script empty.
  if (lastEnd.empty()) return;
  script.Add(GetLanguageItem(language, u"begin"));
  script.Add(String());
  script.Add(lastEnd);
}

// Finds the last line holding the lastend item, then walks up to the begin that balances it. An
// empty script is filled first, so this call can change the script.
int32_t GetMainBlockLine(ScriptLines& script, StringView language) {
  if (script.Count() == 0 || (script.Count() == 1 && script.Get(0).empty()))
    MakeEmptyScript(script, language);
  const String lastEnd = GetLanguageItem(language, u"lastend");
  if (lastEnd.empty()) return script.Count() - 1;
  int32_t i = script.Count() - 1;
  while (i > 0 && !ContainsNoCase(script.Get(i), lastEnd)) --i;
  if (i <= 0) return -1;
  const String begin = GetLanguageItem(language, u"begin");
  const String end = GetLanguageItem(language, u"end");
  int32_t depth = 1;
  int32_t j = i - 1;
  for (; j >= 0; --j) {
    const String line = script.Get(j);
    const bool hasEnd = ContainsNoCase(line, end);
    const bool hasBegin = ContainsNoCase(line, begin);
    if (hasEnd && !hasBegin)
      ++depth;
    else if (hasBegin && !hasEnd)
      --depth;
    if (depth == 0) break;
  }
  // Without a balancing begin, the top of the script is used.
  return j < 0 ? 0 : j;
}

void EnumHandlers(const ScriptLines& script, StringView language, StringView handlerType,
                  ScriptLines& list) {
  list.Clear();
  const String proc = GetLanguageItem(language, u"proc");
  const String params = GetHandlerParams(handlerType, language);
  if (proc.empty()) return;
  for (int32_t i = 0; i < script.Count(); ++i) {
    const String line = script.Get(i);
    if (!StartsWithNoCase(line, proc)) continue;
    const size_t open = line.find(u'(', proc.size());
    if (open == String::npos) continue;
    // The parameter text includes its parentheses and must make up the whole rest of the line,
    // apart from outer blanks and case.
    if (!platform::text::EqualsIgnoreCase(core::Trim(StringView(line).substr(open)), params))
      continue;
    list.Add(core::Trim(StringView(line).substr(proc.size(), open - proc.size())));
  }
}

int32_t LocateHandler(const ScriptLines& script, StringView language, StringView name,
                      StringView handlerType) {
  // Expects the header at the start of the line with one space after the proc item, which is how
  // AddHandlerProc writes it.
  const String head = GetLanguageItem(language, u"proc") + u" " + String(name) + u"(";
  const String params = GetHandlerParams(handlerType, language);
  for (int32_t i = 0; i < script.Count(); ++i) {
    const String line = script.Get(i);
    if (!StartsWithNoCase(line, head)) continue;
    // The head consumed the opening parenthesis, so it is put back before comparing with the
    // parameters.
    const String rest = u"(" + line.substr(head.size());
    if (platform::text::EqualsIgnoreCase(core::Trim(rest), params)) return i;
  }
  return -1;
}

int32_t LocateHandlerEnd(const ScriptLines& script, StringView language, StringView name,
                         StringView handlerType) {
  const int32_t i = LocateHandler(script, language, name, handlerType);
  if (i < 0) return -1;
  const String procBlank = GetLanguageItem(language, u"proc") + u" ";
  const String end = GetLanguageItem(language, u"end");
  // With no further procedure below, the search starts at the second-last line and so leaves out
  // the last one, where MakeEmptyScript puts the main block's closing line.
  int32_t from = script.Count() - 2;
  for (int32_t k = i + 1; k < script.Count(); ++k) {
    if (StartsWithNoCase(script.Get(k), procBlank)) {
      from = k - 1;
      break;
    }
  }
  // Searching upwards makes the last line starting with end win, so an earlier one belonging to an
  // inner block is passed over.
  for (int32_t k = from; k > i; --k)
    if (StartsWithNoCase(script.Get(k), end)) return k;
  return -1;
}

int32_t AddEmptyHandler(ScriptLines& script, StringView language, StringView handlerType,
                        StringView name) {
  const int32_t p = GetMainBlockLine(script, language);
  if (p < 0) CannotFindMainProc();
  const String header = GetLanguageItem(language, u"proc") + u" " + String(name) +
                        GetHandlerParams(handlerType, language);
  script.Insert(p, header);
  script.Insert(p + 1, GetLanguageItem(language, u"begin"));
  script.Insert(p + 2, String());
  script.Insert(p + 3, GetLanguageItem(language, u"end"));
  script.Insert(p + 4, String());
  return p + 3;
}

int32_t AddHandlerProc(ScriptLines& script, StringView language, StringView handlerType,
                       const ScriptLines& body, const ScriptLines* declarations, StringView name) {
  int32_t p = GetMainBlockLine(script, language);
  if (p < 0) CannotFindMainProc();
  script.Insert(p++, GetLanguageItem(language, u"proc") + u" " + String(name) +
                         GetHandlerParams(handlerType, language));
  if (declarations)
    for (int32_t i = 0; i < declarations->Count(); ++i) script.Insert(p++, declarations->Get(i));
  script.Insert(p++, GetLanguageItem(language, u"begin"));
  for (int32_t i = 0; i < body.Count(); ++i) script.Insert(p++, body.Get(i));
  const int32_t endLine = p;
  script.Insert(p++, GetLanguageItem(language, u"end"));
  script.Insert(p, String());
  return endLine;
}

int32_t AddGetValueHandler(ScriptLines& script, StringView language, StringView name,
                           StringView expression) {
  ScriptLines body;
  // No spaces are added here, so any around the assignment must come from the language's assign
  // item.
  body.Add(u"Result" + GetLanguageItem(language, u"assign") + String(expression));
  return AddHandlerProc(script, language, u"TolGetValue", body, nullptr, name);
}

// A handler that is not found is no error, but a missing main block or handler end raises before
// any line is deleted.
void DeleteHandler(ScriptLines& script, StringView language, StringView handlerType,
                   StringView name) {
  if (GetMainBlockLine(script, language) < 0) CannotFindMainProc();
  const int32_t i = LocateHandler(script, language, name, handlerType);
  if (i < 0) return;
  const int32_t n = LocateHandlerEnd(script, language, name, handlerType);
  if (n < 0) CannotFindMainProc();
  // Deleting from the bottom keeps the remaining line numbers valid. The blank lines that followed
  // the handler go too, so repeated replacing does not pile them up.
  for (int32_t k = n; k >= i; --k) script.Delete(k);
  while (i < script.Count() && core::Trim(script.Get(i)).empty()) script.Delete(i);
}

// The new text goes just above the main block, not where the old handler stood. If there was none,
// this simply adds it.
int32_t ReplaceHandler(ScriptLines& script, StringView language, StringView handlerType,
                       const ScriptLines& body, const ScriptLines* declarations, StringView name) {
  DeleteHandler(script, language, handlerType, name);
  return AddHandlerProc(script, language, handlerType, body, declarations, name);
}

String GetBracketedExpression(StringView text, StringView openDelimiter, StringView closeDelimiter,
                              int32_t& start, int32_t& end) {
  // The early exits below return with end equal to start and start unchanged.
  end = start;
  const int32_t length = static_cast<int32_t>(text.size());
  if (text.empty() || start < 1 || start > length || openDelimiter.empty() ||
      closeDelimiter.empty())
    return String();
  if (text.substr(static_cast<size_t>(start - 1)).substr(0, openDelimiter.size()) != openDelimiter)
    return String();
  int32_t depth = 0, recorded = 0, pos = start;
  bool inDouble = false, inSingle = false;
  for (; pos <= length; ++pos) {
    const char16_t c = text[static_cast<size_t>(pos - 1)];
    const StringView rest = text.substr(static_cast<size_t>(pos - 1));
    // A quote mark of one kind is plain text inside the other kind. A doubled quote toggles twice
    // and so leaves the state as it was.
    if (c == u'"' && !inSingle) {
      inDouble = !inDouble;
    } else if (c == u'\'' && !inDouble) {
      inSingle = !inSingle;
    } else if (!inDouble && !inSingle) {
      if (rest.substr(0, openDelimiter.size()) == openDelimiter) {
        if (recorded == 0) recorded = pos;
        ++depth;
      } else if (rest.substr(0, closeDelimiter.size()) == closeDelimiter) {
        --depth;
      }
    }
    if (depth == 0 || pos == length) break;
  }
  // For a(b(c)) with start 2, the depth goes 1, 2, 1, 0 and pos stops at 7. That gives start 2,
  // end 7 and the four characters b(c).
  start = recorded;
  end = pos + static_cast<int32_t>(closeDelimiter.size()) - 1;
  const int32_t from = recorded + static_cast<int32_t>(openDelimiter.size()) - 1;
  const int32_t count = pos - recorded - static_cast<int32_t>(openDelimiter.size());
  // An empty pair such as () returns an empty string too, but with end past start, unlike the
  // early exits.
  if (count <= 0) return String();
  return String(text.substr(static_cast<size_t>(from), static_cast<size_t>(count)));
}

}  // namespace qv::olap
