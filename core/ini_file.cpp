// In-memory INI files.
#include "core/ini_file.h"

#include <unordered_map>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/text_file.h"

namespace qv::core {

// Keeps an INI file as ordered sections of ordered lines, so that text is parsed once, edited in
// memory and written back whole. The constructor decodes the file and hands it to SetText, which
// fills preamble_ and sections_. Lookups go through FindSection and FindKey, while the write
// methods go through EnsureSection, which adds a missing section at the end. Changes stay in
// memory until UpdateFile encodes the text built by ToText.
IniFile::IniFile(String path) : path_(std::move(path)) {
  if (!FileExists(path_)) return;
  try {
    SetText(DecodeUtf8Text(ReadFileBytes(path_)));
  } catch (const IOException&) {
    // An unreadable file reads as empty: every key gives its default.
  }
}

// Replaces everything held but keeps path_. Headers and keys are recognised on trimmed text, while
// lines kept raw are stored untrimmed. Blank lines are not stored; ToText writes one after each
// section.
void IniFile::SetText(StringView text) {
  preamble_.clear();
  sections_.clear();
  Section* current = nullptr;
  for (const String& rawLine : SplitLines(text)) {
    const String line = Trim(rawLine);
    if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
      const String name = Trim(StringView(line).substr(1, line.size() - 2));
      // EnsureSection may grow sections_ and move its elements, which does no harm here because
      // current is set anew from the result. A header seen twice, as [A] and later [a], continues
      // the first section.
      current = &EnsureSection(name);
      continue;
    }
    const size_t eq = rawLine.find(u'=');
    // The name before the first '=' must not be blank: "a=b=c" gives key a with value b=c, while
    // "=x" stays a raw line. A name that is not blank also means that line is not empty, so
    // front() is valid.
    const bool isKey = current && eq != String::npos && !Trim(rawLine.substr(0, eq)).empty() &&
                       line.front() != u';' && line.front() != u'#';
    // Before the first header even a name=value line goes to the preamble, where the read methods
    // do not find it.
    if (!current) {
      if (!line.empty()) preamble_.push_back(rawLine);
    } else if (isKey) {
      String key = Trim(rawLine.substr(0, eq));
      String value = Trim(rawLine.substr(eq + 1));
      bool replaced = false;
      for (auto& l : current->lines) {
        if (!l.raw && AsciiEqualsIgnoreCase(l.key, key)) {
          l.value = value;  // a repeated key: the last one read wins
          replaced = true;
          break;
        }
      }
      if (!replaced) current->lines.push_back({std::move(key), std::move(value), false});
    } else if (!line.empty()) {
      current->lines.push_back({String(), rawLine, true});
    }
  }
}

const IniFile::Section* IniFile::FindSection(StringView name) const {
  for (const auto& s : sections_)
    if (AsciiEqualsIgnoreCase(s.name, name)) return &s;
  return nullptr;
}

// The reference is good only until sections_ next grows or shrinks.
IniFile::Section& IniFile::EnsureSection(StringView name) {
  for (auto& s : sections_)
    if (AsciiEqualsIgnoreCase(s.name, name)) return s;
  sections_.push_back({String(name), {}});
  return sections_.back();
}

const IniFile::Line* IniFile::FindKey(const Section& s, StringView key) const {
  for (const auto& l : s.lines)
    if (!l.raw && AsciiEqualsIgnoreCase(l.key, key)) return &l;
  return nullptr;
}

String IniFile::ReadString(StringView section, StringView key, StringView def) const {
  const Section* s = FindSection(section);
  const Line* l = s ? FindKey(*s, key) : nullptr;
  return l ? l->value : String(def);
}

int32_t IniFile::ReadInteger(StringView section, StringView key, int32_t def) const {
  const Section* s = FindSection(section);
  const Line* l = s ? FindKey(*s, key) : nullptr;
  return l ? StrToIntDef(l->value, def) : def;
}

bool IniFile::ReadBool(StringView section, StringView key, bool def) const {
  // The default passes through as 1 or 0, so a missing key gives def back.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::ValueExists(StringView section, StringView key) const {
  const Section* s = FindSection(section);
  return s && FindKey(*s, key);
}

bool IniFile::SectionExists(StringView section) const {
  return FindSection(section) != nullptr;
}

std::vector<String> IniFile::ReadSection(StringView section) const {
  std::vector<String> keys;
  if (const Section* s = FindSection(section))
    for (const auto& l : s->lines)
      if (!l.raw) keys.push_back(l.key);
  return keys;
}

std::vector<String> IniFile::ReadSections() const {
  std::vector<String> names;
  for (const auto& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::pair<String, String>> IniFile::ReadSectionPairs(StringView section) const {
  std::vector<std::pair<String, String>> pairs;
  if (const Section* s = FindSection(section))
    for (const auto& l : s->lines)
      if (!l.raw) pairs.emplace_back(l.key, l.value);
  return pairs;
}

void IniFile::WriteStrings(StringView section, std::span<const std::pair<String, String>> values) {
  Section& s = EnsureSection(section);
  // Holds indexes rather than pointers, since push_back below may move the lines. emplace leaves
  // an existing entry alone, so a new key is mapped to the line about to be appended (index 2 when
  // there are two lines), and a repeat of it in values overwrites that line.
  std::unordered_map<String, size_t> at;  // ASCII lower-case key: its (first) line
  for (size_t i = 0; i < s.lines.size(); ++i)
    if (!s.lines[i].raw) at.emplace(AsciiLower(s.lines[i].key), i);
  for (const auto& [key, value] : values) {
    auto [it, added] = at.emplace(AsciiLower(key), s.lines.size());
    if (added)
      s.lines.push_back({key, value, false});
    else
      s.lines[it->second].value = value;
  }
}

void IniFile::WriteString(StringView section, StringView key, StringView value) {
  Section& s = EnsureSection(section);
  for (auto& l : s.lines) {
    if (!l.raw && AsciiEqualsIgnoreCase(l.key, key)) {
      l.value = String(value);
      return;
    }
  }
  s.lines.push_back({String(key), String(value), false});
}

void IniFile::WriteInteger(StringView section, StringView key, int32_t value) {
  WriteString(section, key, IntToStr(value));
}

void IniFile::WriteBool(StringView section, StringView key, bool value) {
  WriteString(section, key, value ? u"1" : u"0");
}

void IniFile::DeleteKey(StringView section, StringView key) {
  for (auto& s : sections_) {
    if (!AsciiEqualsIgnoreCase(s.name, section)) continue;
    // Removes every match but spares raw lines, whose empty key could otherwise match an empty
    // name.
    std::erase_if(s.lines,
                  [&](const Line& l) { return !l.raw && AsciiEqualsIgnoreCase(l.key, key); });
  }
}

void IniFile::EraseSection(StringView section) {
  std::erase_if(sections_,
                [&](const Section& s) { return AsciiEqualsIgnoreCase(s.name, section); });
}

String IniFile::ToText() const {
  String out;
  for (const auto& p : preamble_) out += p + u"\r\n";
  for (const auto& s : sections_) {
    out += u"[" + s.name + u"]\r\n";
    for (const auto& l : s.lines) out += (l.raw ? l.value : l.key + u"=" + l.value) + u"\r\n";
    out += u"\r\n";
  }
  return out;
}

void IniFile::UpdateFile() const {
  WriteFileAtomic(path_, "\xEF\xBB\xBF" + U8(ToText()));
}

}  // namespace qv::core
