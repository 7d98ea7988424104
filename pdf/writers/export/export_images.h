// Images and tiling patterns of the export writer, each written once and shared by the pages.
#pragma once

#include <string>

#include "pdf/writers/export/pdf_file.h"

namespace qv::pdf {

// An image XObject, "/Im<index>" in the resources.
class PSPDFImage : public PSPDFObject {
 public:
  explicit PSPDFImage(int32_t index) : index_(index) {}
  std::string GetType() const override { return "/XObject"; }
  std::string GetSubType() const override { return "/Image"; }
  std::string Name() const { return "Im" + std::to_string(index_); }
  int32_t ImageIndex() const { return index_; }

 private:
  int32_t index_;
};

class PSPDFImageList : public PSPDFObjectList {
 public:
  PSPDFImageList() : PSPDFObjectList(true) {}
  PSPDFImage* GetItem(size_t index) const { return static_cast<PSPDFImage*>(Item(index)); }
};

// A tiling pattern, "/Pattern<index>" in the resources.
class PSPDFPattern : public PSPDFObject {
 public:
  explicit PSPDFPattern(int32_t index) : index_(index) {}
  std::string GetType() const override { return "/Pattern"; }
  std::string Name() const { return "/Pattern" + std::to_string(index_); }

 private:
  int32_t index_;
};

class PSPDFPatternList : public PSPDFObjectList {
 public:
  PSPDFPatternList() : PSPDFObjectList(true) {}
  PSPDFPattern* GetItem(size_t index) const { return static_cast<PSPDFPattern*>(Item(index)); }
};

}  // namespace qv::pdf
