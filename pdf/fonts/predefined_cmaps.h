// The predefined CMaps of composite fonts read from the Adobe CMap resources installed as
// plain files (Debian's poppler-data, one folder per character collection), and the text
// of a collection's CIDs from its UCS-2 CMap read backwards.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#include "core/strings.h"
#include "pdf/objects/referenced_object.h"

namespace qv::pdf {

class PDFCharacterMapping;

class PDFPredefinedCMaps {
 public:
  // The folder the resources are read from ("/usr/share/poppler/cMap/").
  static constexpr const char16_t* kFolder = u"/usr/share/poppler/cMap/";
  // Files of a usecmap chain followed at most.
  static constexpr int32_t kMaxChain = 4;

  static PDFPredefinedCMaps& Instance();
  // The mapping of a CMap name with the CMaps it uses, parsed once; null when the name is
  // not a plain resource name or no collection's folder holds it.
  Ref<PDFCharacterMapping> Mapping(const core::String& name);
  // The length of the code at `position` by the codespace ranges of the CMap (and of those
  // it uses): the shortest range the bytes fall in, else the shortest range's length (1
  // when the CMap has none), never past the end of the bytes.
  size_t CodeLength(const core::String& name, std::span<const uint8_t> bytes, size_t position);
  // The text of a CID of the collection ("Japan1", "GB1", "CNS1", "Korea1"); empty when
  // the collection's UCS-2 CMap is not installed or does not reach the CID.
  core::String TextOfCID(const core::String& ordering, uint32_t cid);

 private:
  PDFPredefinedCMaps() = default;
  std::mutex lock_;
  // A codespace range: codes of its length whose every byte lies between those of Low
  // and High.
  struct CodespaceRange {
    std::vector<uint8_t> Low, High;
  };
  Ref<PDFCharacterMapping> MappingLocked(const core::String& name);
  std::map<core::String, Ref<PDFCharacterMapping>> mappings_;
  std::map<core::String, std::vector<CodespaceRange>> codespaces_;
  std::map<core::String, std::vector<char16_t>> texts_;
};

}  // namespace qv::pdf
