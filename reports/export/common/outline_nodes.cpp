// The export outline tree and its HTML.
#include "reports/export/common/outline_nodes.h"

#include <cmath>
#include <vector>

#include "reports/model/template/report_contracts.h"

namespace qv::report {

using core::String;

CustomOutlineNode::~CustomOutlineNode() {
  std::vector<std::unique_ptr<CustomOutlineNode>> pending;
  if (First) pending.push_back(std::move(First));
  if (Next) pending.push_back(std::move(Next));
  while (!pending.empty()) {
    std::unique_ptr<CustomOutlineNode> node = std::move(pending.back());
    pending.pop_back();
    // Both links leave the node before it is destroyed at the end of this pass, so its own
    // destructor finds nothing to queue and the call depth stays constant on a long sibling chain.
    if (node->First) pending.push_back(std::move(node->First));
    if (node->Next) pending.push_back(std::move(node->Next));
  }
}

namespace {

// A damaged prepared file may nest its outline without end; deeper levels are left out.
constexpr int kOutlineDepthLimit = 256;

// Fills node with the items of the outline's current level and calls itself for the children of
// each. Take an item A with one child B, then an item C, with number 0: A gets 1, the call for its
// children starts from 1 and gives B 2, running grows by A's CountTree to 2, and C gets 3.
void BuildLevel(CustomOutline& outline, CustomOutlineNode& node, int32_t number, int depth) {
  CustomOutlineNode* prev = nullptr;
  int32_t running = number;
  const int32_t count = outline.Count();
  for (int32_t i = 0; i < count; ++i) {
    auto child = std::make_unique<HTMLOutlineNode>();
    int32_t page = 0, top = 0;
    outline.GetItem(i, child->Title, page, top);
    child->Dest = page;
    child->Top = top;
    child->Prev = prev;
    child->Parent = &node;
    child->Number = ++running;
    CustomOutlineNode* made = child.get();
    if (prev)
      prev->Next = std::move(child);
    else
      node.First = std::move(child);
    // The items of the first call have depth 0, so at most 257 levels are built. Each LevelDown
    // needs its LevelUp, or GetItem would read the next i from the wrong level.
    if (depth < kOutlineDepthLimit) {
      outline.LevelDown(i);
      BuildLevel(outline, *made, running, depth + 1);
      outline.LevelUp();
    }
    running += made->CountTree;
    ++node.Count;
    // CountTree leaves out the node itself, hence the 1 added for the child.
    node.CountTree += made->CountTree + 1;
    prev = made;
  }
  node.Last = prev;
}

}  // namespace

void BuildHTMLOutline(CustomOutline& outline, CustomOutlineNode& node, int32_t startNumber) {
  BuildLevel(outline, node, startNumber, 0);
}

String EscapeOutlineTitle(core::StringView title) {
  String out;
  out.reserve(title.size());
  for (char16_t c : title) {
    switch (c) {
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      case u'"':
        out += u"&quot;";
        break;
      case u'\'':
        out += u"&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void OutlineToHTML(const CustomOutlineNode* node, String& text) {
  // Siblings in a loop; children one level deeper (bounded by the tree's depth limit).
  for (const CustomOutlineNode* n = node; n; n = n->Next.get()) {
    const String title = EscapeOutlineTitle(n->Title);
    text += u"<li><a class = \"outlineNode\" href=\"#" + title + u"\">" + title + u"</a>";
    if (n->First) {
      text += u"<ul>";
      OutlineToHTML(n->First.get(), text);
      text += u"</ul>";
    }
    text += u"</li>";
  }
}

void TakeOutlineAnchor(const CustomOutlineNode*& current, String& text, double y, double h,
                       double offset) {
  text.clear();
  // On a mismatch the text stays empty and current stays put, so a later object can still match
  // it. With y 25, h 10 and offset 5 the result is 10, which matches a Top of 10.
  if (!current || current->Top != static_cast<int32_t>(std::lround(y - h - offset))) return;
  text = u" id=\"" + EscapeOutlineTitle(current->Title) + u"\"";
  if (current->First)
    current = current->First.get();
  else if (current->Next)
    current = current->Next.get();
  else
    current = current->Parent ? current->Parent->Next.get() : nullptr;
}

}  // namespace qv::report
