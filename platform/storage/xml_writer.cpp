// The in-memory XML writer and character-data escaping.
#include "platform/storage/xml_writer.h"

#include "platform/storage/utf8_append.h"

namespace qv::platform::storage {

namespace {

// Builds an XML document in a string, and provides the escaping that turns UTF-16 text into UTF-8
// character data. A start tag is left unfinished until a child or the element's end follows, and
// attributes are accepted only in between. The stack of open elements gives the end-tag names and
// the indentation, so each StartElement needs its own EndElement before the text is complete.
bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

void AppendXmlEscaped(std::string& out, core::StringView text, bool attribute) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Joins a surrogate pair into one code point. A lone half stays as it is and turns into U+FFFD
    // at the end of the loop.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    switch (c) {
      case U'<':
        out += "&lt;";
        // Continues the outer loop, past the AppendUtf8 call; the cases that break reach it and
        // write the character itself.
        continue;
      case U'&':
        out += "&amp;";
        continue;
      case U'>':
        out += "&gt;";
        continue;
      case U'\r':
        out += "&#13;";
        continue;
      case U'"':
        if (attribute) {
          out += "&quot;";
          continue;
        }
        break;
      case U'\n':
        // A parser turns a literal line feed or tab in an attribute value into a space, so both
        // are written as references there.
        if (attribute) {
          out += "&#10;";
          continue;
        }
        break;
      case U'\t':
        if (attribute) {
          out += "&#9;";
          continue;
        }
        break;
      default:
        break;
    }
    AppendUtf8(out, IsXmlChar(c) ? c : char32_t{0xFFFD});
  }
}

XmlWriter::XmlWriter() : XmlWriter(Settings{}) {}

XmlWriter::XmlWriter(const Settings& settings) : settings_(settings) {
  out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"";
  if (settings_.Standalone) out_ += " standalone=\"yes\"";
  out_ += "?>";
  // The declaration ends its line even when Indent is off, which is why NewLine is not used.
  out_ += settings_.CrLf ? "\r\n" : "\n";
}

void XmlWriter::NewLine() {
  if (settings_.Indent) out_ += settings_.CrLf ? "\r\n" : "\n";
}

void XmlWriter::BeginLine() {
  // StartElement calls this before its push and EndElement after its pop, so the two tags line up.
  if (settings_.Indent) out_.append(open_.size(), '\t');
}

void XmlWriter::CloseStartTag() {
  if (!open_.empty()) open_.back().HasChildren = true;
  if (!startTagOpen_) return;
  out_ += '>';
  NewLine();
  startTagOpen_ = false;
}

void XmlWriter::StartElement(std::string_view name) {
  CloseStartTag();
  BeginLine();
  out_ += '<';
  out_ += name;
  open_.push_back(Open{std::string(name), false});
  startTagOpen_ = true;
}

void XmlWriter::WriteAttribute(std::string_view name, core::StringView value) {
  if (!startTagOpen_) return;
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
  AppendXmlEscaped(out_, value, true);
  out_ += '"';
}

void XmlWriter::EndElement() {
  if (open_.empty()) return;
  // The flag is still set only if nothing was written inside the element.
  if (startTagOpen_) {
    out_ += "/>";
    startTagOpen_ = false;
    open_.pop_back();
    NewLine();
    return;
  }
  // The name is moved out first because pop_back destroys the entry.
  const std::string name = std::move(open_.back().Name);
  open_.pop_back();
  BeginLine();
  out_ += "</";
  out_ += name;
  out_ += '>';
  NewLine();
}

// The element is never put on the stack, so it needs no EndElement, and a WriteAttribute after it
// is ignored.
void XmlWriter::WriteElement(std::string_view name, core::StringView text) {
  CloseStartTag();
  BeginLine();
  out_ += '<';
  out_ += name;
  if (text.empty()) {
    out_ += "/>";
  } else {
    out_ += '>';
    AppendXmlEscaped(out_, text);
    out_ += "</";
    out_ += name;
    out_ += '>';
  }
  NewLine();
}

void XmlWriter::WriteElementAscii(std::string_view name, std::string_view text) {
  CloseStartTag();
  BeginLine();
  out_ += '<';
  out_ += name;
  if (text.empty()) {
    out_ += "/>";
  } else {
    out_ += '>';
    // Quotes can stay as they are, since this is never an attribute value.
    for (const char c : text) {
      if (c == '<')
        out_ += "&lt;";
      else if (c == '&')
        out_ += "&amp;";
      else if (c == '>')
        out_ += "&gt;";
      else
        out_ += c;
    }
    out_ += "</";
    out_ += name;
    out_ += '>';
  }
  NewLine();
}

}  // namespace qv::platform::storage
