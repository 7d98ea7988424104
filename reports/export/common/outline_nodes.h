// The outline (bookmark) tree the HTML and PDF exports build from a prepared report's
// outline, and its HTML list with the anchors the pages carry.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"

namespace qv::report {

class CustomOutline;

// A node owns its first child and its next sibling; freeing the root frees the tree,
// without recursion, however many siblings there are.
class CustomOutlineNode {
 public:
  CustomOutlineNode() = default;
  virtual ~CustomOutlineNode();
  CustomOutlineNode(const CustomOutlineNode&) = delete;
  CustomOutlineNode& operator=(const CustomOutlineNode&) = delete;

  int32_t Number = 0;
  int32_t Dest = -1;
  int32_t Top = 0;
  int32_t CountTree = 0;
  int32_t Count = 0;
  core::String Title;
  std::unique_ptr<CustomOutlineNode> First;
  CustomOutlineNode* Last = nullptr;
  std::unique_ptr<CustomOutlineNode> Next;
  CustomOutlineNode* Prev = nullptr;
  CustomOutlineNode* Parent = nullptr;
};

class HTMLOutlineNode : public CustomOutlineNode {};
class PDFOutlineNode : public CustomOutlineNode {};

// The items of the outline's current level, with their children, below `node`; numbers
// count in pre-order from `startNumber` + 1.
void BuildHTMLOutline(CustomOutline& outline, CustomOutlineNode& node, int32_t startNumber);
// Appends the node and its following siblings as list items linking to their anchors.
// Titles are report data: they are escaped for HTML, in the link text and the target alike.
void OutlineToHTML(const CustomOutlineNode* node, core::String& text);
// The anchor attribute of an object whose top (y - h - offset) is the current node's, and
// the next node in pre-order (one level up at most); empty otherwise.
void TakeOutlineAnchor(const CustomOutlineNode*& current, core::String& text, double y, double h,
                       double offset);
// A title as HTML text or attribute value.
core::String EscapeOutlineTitle(core::StringView title);

}  // namespace qv::report
