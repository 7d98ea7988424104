// Soft masks of graphics-state parameters: the empty mask ("None") and a mask read from
// a dictionary, kept as read until the transparency classes read it.
#pragma once

#include "pdf/objects/model_object.h"

namespace qv::pdf {

class PDFCustomSoftMask : public PDFObject {
 public:
  using PDFObject::PDFObject;
  // Only an empty mask answers true, and only for the very same instance.
  virtual bool IsSame(const PDFCustomSoftMask* other) const {
    (void)other;
    return false;
  }
  virtual bool IsEmpty() const { return false; }
};

class PDFEmptySoftMask : public PDFCustomSoftMask {
 public:
  using PDFCustomSoftMask::PDFCustomSoftMask;
  bool IsSame(const PDFCustomSoftMask* other) const override { return other == this; }
  bool IsEmpty() const override { return true; }
  // Written as the name "None".
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;
};

// A mask dictionary of the file, written back as read.
class PDFFileSoftMask : public PDFCustomSoftMask {
 public:
  PDFFileSoftMask(PDFObject* parent, PDFBase* value) : PDFCustomSoftMask(parent), value_(value) {}
  PDFBase* Value() const { return value_.get(); }
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;

 private:
  Ref<PDFBase> value_;
};

}  // namespace qv::pdf
