// The RTF fragment reader: parse arbitrary bytes, read both tables, search, regroup the
// nodes after the first "pard" and serialise the tree.
#include <string>

#include "reports/export/rtf/rtf_fragments.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace rp = qv::report;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  try {
    rp::GmlRtf doc(std::string(reinterpret_cast<const char*>(data), size));
    for (int32_t i = 0; i < doc.FontsCount(); ++i) {
      const rp::GmlRtfFont* font = doc.Font(i);
      try {
        font->Index();
        font->Charset();
      } catch (const rp::GmlRtfError&) {
        // a font word without a number
      }
      font->Name();
    }
    for (int32_t i = 0; i < doc.ColorsCount(); ++i) {
      try {
        doc.Color(i)->Serialize();
      } catch (const rp::GmlRtfError&) {
        // a component without a number
      }
    }
    std::string out;
    doc.Serialize(out);
    doc.Root().FindAll("", 64);
    if (rp::GmlRtfNode* pard = doc.Root().Find("pard")) {
      rp::GmlRtfNode* parent = pard->Parent();
      const int32_t first = pard->SelfSubIndex();
      rp::GmlRtfGroup group(&doc);
      while (parent->NodesCount() > first) group.Append(parent->Node(first)->Remove(false));
      for (rp::GmlRtfNode* node : group.FindAll("pard")) node->Remove(true);
      out.clear();
      group.Serialize(out);
    }
  } catch (const rp::GmlRtfError&) {
    // a range, colour table or nesting error: what the reader promises
  }
  return 0;
}
