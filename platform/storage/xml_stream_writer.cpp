// The streaming XML writer.
#include "platform/storage/xml_stream_writer.h"

#include <charconv>

#include "core/stream.h"
#include "platform/storage/xml_writer.h"

namespace qv::platform::storage {

namespace {

// Builds XML in a memory buffer and passes it to a stream in large pieces. A start tag stays
// unfinished after StartElement, so attributes and namespace declarations can still be added until
// a child, text, markup or the element's end completes it; ones that come later are dropped. The
// stack of open elements supplies end-tag names and indentation, and a second stack of bindings,
// marked with their depth, tells which prefixes are in scope. Flush has to be the last call,
// because the destructor writes nothing.
constexpr size_t kSpillSize = 256 * 1024;

// Bytes other than these four are copied unchanged, so tabs and line breaks do not become
// references as they can in AppendXmlEscaped.
void AppendAsciiEscaped(std::string& out, std::string_view text, bool attribute) {
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        if (attribute)
          out += "&quot;";
        else
          out += c;
        break;
      default:
        out += c;
        break;
    }
  }
}

}  // namespace

XmlStreamWriter::XmlStreamWriter(core::Stream& target) : XmlStreamWriter(target, Settings{}) {}

XmlStreamWriter::XmlStreamWriter(core::Stream& target, const Settings& settings)
    : target_(target), settings_(settings) {
  // Spill tests the size only after an append, so the extra 4096 bytes leave room for the piece
  // that crosses the threshold.
  buffer_.reserve(kSpillSize + 4096);
  buffer_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"";
  if (settings_.Standalone) buffer_ += " standalone=\"yes\"";
  buffer_ += "?>";
  buffer_ += settings_.CrLf ? "\r\n" : "\n";
}

XmlStreamWriter::~XmlStreamWriter() = default;

void XmlStreamWriter::Indent() {
  if (settings_.IndentSize <= 0) return;
  // Called before the element is pushed and again after it is popped, so both its tags get the
  // same indent: with one element open and a size of 2, two spaces.
  buffer_.append(open_.size() * static_cast<size_t>(settings_.IndentSize), ' ');
}

void XmlStreamWriter::Spill() {
  // Less than 262144 bytes stays in the buffer until a later call or Flush.
  if (buffer_.size() < kSpillSize) return;
  target_.WriteBuffer(buffer_.data(), static_cast<int64_t>(buffer_.size()));
  buffer_.clear();
}

void XmlStreamWriter::CloseStartTag(bool forText) {
  // The flags are set before the test of startTagOpen_, since a second child or later text arrives
  // when the tag is already complete.
  if (!open_.empty()) {
    if (forText)
      open_.back().HasText = true;
    else
      open_.back().HasChildren = true;
  }
  if (!startTagOpen_) return;
  buffer_ += '>';
  startTagOpen_ = false;
  // No line break goes before text, as it would become part of the element's content.
  if (!forText && settings_.IndentSize > 0) buffer_ += settings_.CrLf ? "\r\n" : "\n";
}

void XmlStreamWriter::StartElement(std::string_view name) {
  // Once the parent holds text, an indent would add blanks to that text.
  const bool afterText = !open_.empty() && open_.back().HasText;
  CloseStartTag(false);
  if (!afterText) Indent();
  buffer_ += '<';
  buffer_ += name;
  open_.push_back(Open{std::string(name), false, false});
  startTagOpen_ = true;
  Spill();
}

void XmlStreamWriter::AppendQualifiedName(std::string_view prefix, std::string_view localName) {
  if (!prefix.empty()) {
    buffer_ += prefix;
    buffer_ += ':';
  }
  buffer_ += localName;
}

void XmlStreamWriter::DeclareIfUnbound(std::string_view prefix, std::string_view ns) {
  if (prefix == "xml") return;
  for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it)
    if (it->Prefix == prefix) {
      // The innermost binding of the prefix decides. If an outer element bound it to one namespace
      // and an inner one to another, asking for the outer namespace declares it again.
      if (it->Uri == ns) return;
      break;
    }
  WriteNamespace(prefix, ns);
}

void XmlStreamWriter::StartElement(std::string_view prefix, std::string_view localName,
                                   std::string_view ns) {
  const bool afterText = !open_.empty() && open_.back().HasText;
  CloseStartTag(false);
  if (!afterText) Indent();
  buffer_ += '<';
  const size_t nameStart = buffer_.size();
  AppendQualifiedName(prefix, localName);
  // The name is copied out of the buffer here because Spill may clear the buffer. The push and the
  // flag must also precede DeclareIfUnbound: WriteNamespace ignores calls without an open start
  // tag and records the stack size as the depth.
  open_.push_back(Open{buffer_.substr(nameStart), false, false});
  startTagOpen_ = true;
  DeclareIfUnbound(prefix, ns);
  Spill();
}

void XmlStreamWriter::WriteAttribute(std::string_view prefix, std::string_view localName,
                                     std::string_view ns, core::StringView value) {
  if (!startTagOpen_) return;
  // This may write an xmlns attribute of its own, so it runs before any of this attribute is
  // appended. Without a prefix, ns is not used.
  if (!prefix.empty()) DeclareIfUnbound(prefix, ns);
  buffer_ += ' ';
  AppendQualifiedName(prefix, localName);
  buffer_ += "=\"";
  AppendXmlEscaped(buffer_, value, true);
  buffer_ += '"';
}

void XmlStreamWriter::WriteAttributeAscii(std::string_view prefix, std::string_view localName,
                                          std::string_view ns, std::string_view value) {
  if (!startTagOpen_) return;
  if (!prefix.empty()) DeclareIfUnbound(prefix, ns);
  buffer_ += ' ';
  AppendQualifiedName(prefix, localName);
  buffer_ += "=\"";
  AppendAsciiEscaped(buffer_, value, true);
  buffer_ += '"';
}

void XmlStreamWriter::WriteNamespace(std::string_view prefix, std::string_view uri) {
  if (!startTagOpen_) return;
  // A prefix the element declared already (by its own name) is not declared twice.
  for (auto it = bindings_.rbegin(); it != bindings_.rend() && it->Depth == open_.size(); ++it)
    if (it->Prefix == prefix) return;
  // The element is already on the stack, so a binding on the root has depth 1.
  bindings_.push_back(Binding{std::string(prefix), std::string(uri), open_.size()});
  buffer_ += prefix.empty() ? " xmlns=\"" : " xmlns:";
  if (!prefix.empty()) {
    buffer_ += prefix;
    buffer_ += "=\"";
  }
  AppendAsciiEscaped(buffer_, uri, true);
  buffer_ += '"';
}

void XmlStreamWriter::WriteAttribute(std::string_view name, core::StringView value) {
  if (!startTagOpen_) return;
  buffer_ += ' ';
  buffer_ += name;
  buffer_ += "=\"";
  AppendXmlEscaped(buffer_, value, true);
  buffer_ += '"';
}

void XmlStreamWriter::WriteAttributeAscii(std::string_view name, std::string_view value) {
  if (!startTagOpen_) return;
  buffer_ += ' ';
  buffer_ += name;
  buffer_ += "=\"";
  AppendAsciiEscaped(buffer_, value, true);
  buffer_ += '"';
}

void XmlStreamWriter::WriteAttributeInt(std::string_view name, int64_t value) {
  // The longest int64_t takes 20 characters with its sign, so the conversion cannot run out of
  // room.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  WriteAttributeAscii(name, std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
}

void XmlStreamWriter::WriteText(core::StringView text) {
  // Even empty text completes the start tag, so the element then gets a separate end tag.
  CloseStartTag(true);
  AppendXmlEscaped(buffer_, text, false);
  Spill();
}

void XmlStreamWriter::WriteTextAscii(std::string_view text) {
  CloseStartTag(true);
  AppendAsciiEscaped(buffer_, text, false);
  Spill();
}

void XmlStreamWriter::WriteMarkup(std::string_view markup) {
  // Returning before CloseStartTag lets an element with empty markup still end as an empty-element
  // tag.
  if (markup.empty()) return;
  CloseStartTag(false);
  buffer_ += markup;
  Spill();
}

void XmlStreamWriter::EndElement() {
  // A surplus call does nothing. Otherwise the element's bindings go first, while the stack size
  // still equals their depth.
  if (open_.empty()) return;
  while (!bindings_.empty() && bindings_.back().Depth >= open_.size()) bindings_.pop_back();
  const char* newline = settings_.IndentSize > 0 ? (settings_.CrLf ? "\r\n" : "\n") : "";
  if (startTagOpen_) {
    buffer_ += "/>";
    startTagOpen_ = false;
    open_.pop_back();
    buffer_ += newline;
    return;
  }
  Open element = std::move(open_.back());
  open_.pop_back();
  if (element.HasChildren && !element.HasText) Indent();
  buffer_ += "</";
  buffer_ += element.Name;
  buffer_ += '>';
  buffer_ += newline;
  Spill();
}

// Ends the elements from the innermost out, then writes the rest whatever its size. A second call
// in a row writes nothing.
void XmlStreamWriter::Flush() {
  while (!open_.empty()) EndElement();
  if (!buffer_.empty()) target_.WriteBuffer(buffer_.data(), static_cast<int64_t>(buffer_.size()));
  buffer_.clear();
}

}  // namespace qv::platform::storage
