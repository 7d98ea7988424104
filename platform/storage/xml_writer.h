// Writing XML text into memory, element by element: the declaration, then every element
// on its own line indented by one tab per level, lines ended by CR LF, text escaped as
// character data and encoded as UTF-8 without a byte-order mark, and an element with
// neither text nor children written as an empty-element tag.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/strings.h"

namespace qv::platform::storage {

class XmlWriter {
 public:
  struct Settings {
    // standalone="yes" in the declaration.
    bool Standalone = false;
    // Each element on its own line, indented; otherwise nothing between the tags.
    bool Indent = true;
    // Lines end with CR LF; otherwise with LF.
    bool CrLf = true;
  };

  // Starts the text with the declaration (version 1.0, encoding UTF-8).
  XmlWriter();
  explicit XmlWriter(const Settings& settings);

  // Names are ASCII as the caller spells them; they are not checked.
  void StartElement(std::string_view name);
  // Only directly after StartElement.
  void WriteAttribute(std::string_view name, core::StringView value);
  void EndElement();
  // An element holding only text, on one line.
  void WriteElement(std::string_view name, core::StringView text);
  // The same for text that is ASCII already (numbers, codes, dates); it is escaped too.
  void WriteElementAscii(std::string_view name, std::string_view text);

  int Depth() const { return static_cast<int>(open_.size()); }
  // The text written so far; complete once every element is ended.
  const std::string& Text() const { return out_; }
  std::string TakeText() { return std::move(out_); }

 private:
  void CloseStartTag();
  void NewLine();
  void BeginLine();

  Settings settings_;
  std::string out_;
  struct Open {
    std::string Name;
    bool HasChildren = false;
  };
  std::vector<Open> open_;
  bool startTagOpen_ = false;
};

// Appends `text` as XML character data (or, with `attribute`, as the value of a quoted
// attribute): "<", "&", ">" and a carriage return as references (so the return survives
// line-end normalisation), quotes inside attributes too. Characters XML 1.0 cannot hold
// (other control characters, unpaired surrogates, U+FFFE and U+FFFF) are written as
// U+FFFD, so the document stays well-formed.
void AppendXmlEscaped(std::string& out, core::StringView text, bool attribute = false);

}  // namespace qv::platform::storage
