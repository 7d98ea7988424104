// Routing a file to an application by its content where its extension does not tell: the
// root element of an XML file, read from the file's first kilobytes.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/strings.h"

namespace qv::shell {

// The root element of an XML text: its local name and its namespace.
struct XmlRootElement {
  core::String Name;
  core::String Namespace;
};

// The root element found in the first bytes of an XML text (UTF-8, or UTF-16 with its byte
// order mark), past the declaration, comments, processing instructions and the document
// type; an empty name when the bytes hold no start tag.
XmlRootElement ReadXmlRootElement(std::string_view head);

// The application code a file's first kilobytes ask for, or 0: a "Project" root in MS
// Project's namespace goes to Project (code 6).
int32_t ApplicationCodeByContent(const core::String& path);

}  // namespace qv::shell
