// External objects painted by "Do": the XObject base that serializes drawing, form
// XObjects with their box, matrix, resources and lazily parsed commands, forms that are
// transparency groups, the transparency group dictionary, and the soft masks of
// graphics-state parameters.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "pdf/model/content/commands.h"
#include "pdf/objects/color.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/model_object.h"

namespace qv::pdf {

class IPDFCommandInterpreter;
class PDFCustomColorSpace;
class PDFCustomFunction;
class PDFResources;
class PDFStream;
class PDFXForm;

// A model object backed by a stream. Drawing enters the object's lock, so one form or
// image is drawn by one renderer thread at a time.
class PDFXObject : public PDFObject {
 public:
  using PDFObject::PDFObject;
  core::String GetTypeName() const override { return u"XObject"; }

  // The stream the object was read from or made; null for none.
  PDFStream* Stream() const { return stream_.get(); }
  // DrawCore under the lock, left also when it throws.
  void Draw(IPDFCommandInterpreter& interpreter);
  virtual PDFXForm* AsXForm() { return nullptr; }

 protected:
  // Hands the object to the interpreter's operation for its kind; nothing here.
  virtual void DrawCore(IPDFCommandInterpreter& interpreter) { (void)interpreter; }
  // Takes the dictionary's stream when the object holds none.
  void ReadDictionary(PDFDictionary& dictionary) override;
  // Replaces the stream's data, making a stream when there is none.
  void SetStreamData(PDFBytesArray data);

  Ref<PDFStream> stream_;
  std::recursive_mutex lock_;
};

// A form XObject: reusable content with its own bounding box, matrix and resources.
class PDFXForm : public PDFXObject {
 public:
  explicit PDFXForm(PDFObject* parent = nullptr);
  // A new empty form of the box: the identity matrix, an empty stream of its own and
  // empty resources it owns.
  PDFXForm(PDFObject* parent, const PDFRectangle& bbox);
  ~PDFXForm() override;
  core::String GetTypeName() const override { return u"Form"; }
  PDFXForm* AsXForm() override { return this; }

  const PDFRectangle& BBox() const { return bbox_; }
  void SetBBox(const PDFRectangle& bbox) { bbox_ = bbox; }
  // The null matrix when the form gives none.
  const PDFTransformationMatrix& Matrix() const { return matrix_; }
  void SetMatrix(const PDFTransformationMatrix& matrix);
  PDFResources* Resources() const { return resources_.load(); }
  // Other resources are referenced; resources the form owned are released.
  void SetResources(PDFResources* resources);
  // Resources for a form read without any: those of the list that names it, which the
  // form neither owns nor holds.
  void SetListingResources(PDFResources* resources);
  // The commands, parsed from the stream under the form's resources on first use;
  // empty without stream data.
  PDFCommandList& Commands();
  // The data becomes the form's stream data; the next Commands parses it.
  void ReplaceCommands(PDFBytesArray data);
  // New empty resources for the form, when it has none.
  void EnsureResources();
  // Replaces the resources by new empty ones the form owns; returns them.
  PDFResources* CreateResources();
  // Empties the content and drops the resources while holding a reference, which
  // breaks cycles through the form's own resources; true when that freed the form.
  bool ClearAndRelease();
  // The matrix [sx 0 0 sy tx ty] that maps the box, under the form's matrix, onto the
  // rectangle; an extent of 0 keeps scale 1 and offset 0 on its axis.
  PDFTransformationMatrix GetTransformationMatrix(const PDFRectangle& rect) const;

  // "Type", "Subtype", the commands as stream data, "BBox", "FormType" 1, "Matrix"
  // unless null or the identity, "Resources" as a reference.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void DrawCore(IPDFCommandInterpreter& interpreter) override;
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  PDFBytesArray StreamData() const;

  PDFRectangle bbox_;
  PDFTransformationMatrix matrix_ = PDFTransformationMatrix::Null();
  Ref<PDFCommandList> commands_;
  // The resources in use; held by resourcesHold_ unless they are the listing ones.
  // Atomic: the list that names the form may set it while another thread draws it.
  std::atomic<PDFResources*> resources_ = nullptr;
  Ref<PDFResources> resourcesHold_;
  bool useOwnResources_ = false;
};

// The "Group" dictionary of a transparency group.
class PDFTransparencyGroup : public PDFObject {
 public:
  explicit PDFTransparencyGroup(PDFObject* parent = nullptr);
  ~PDFTransparencyGroup() override;
  core::String GetTypeName() const override { return u"Group"; }
  // "CS"; null when absent or unreadable.
  PDFCustomColorSpace* ColorSpace() const { return colorSpace_.get(); }
  bool Isolated() const { return isolated_; }
  bool Knockout() const { return knockout_; }
  // "Type", "S" /Transparency, "CS" when set, "I" and "K".
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  Ref<PDFCustomColorSpace> colorSpace_;
  bool isolated_ = false;
  bool knockout_ = false;
};

// A form that is a transparency group.
class PDFXFormGroup : public PDFXForm {
 public:
  explicit PDFXFormGroup(PDFObject* parent = nullptr) : PDFXForm(parent) {}
  // A new form of the box with a transparency group of its own.
  PDFXFormGroup(PDFObject* parent, const PDFRectangle& bbox);
  ~PDFXFormGroup() override;
  core::String GetTypeName() const override { return u"Group"; }
  PDFTransparencyGroup* Group() const { return group_.get(); }
  // The group's colour space; null without group.
  PDFCustomColorSpace* GetColorSpace() const;
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void DrawCore(IPDFCommandInterpreter& interpreter) override;
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  Ref<PDFTransparencyGroup> group_;
};

// A soft mask: the group ("G") it is drawn from and its transfer function ("TR", the
// identity when absent).
class PDFCustomSoftMask : public PDFObject {
 public:
  explicit PDFCustomSoftMask(PDFObject* parent = nullptr);
  ~PDFCustomSoftMask() override;
  core::String GetTypeName() const override { return u"Mask"; }
  // The name written as "S".
  virtual core::String GetSubtypeName() const { return {}; }
  // Null when "G" is missing or no group form: the renderer then draws without mask.
  PDFXFormGroup* TransparencyGroup() const { return transparencyGroup_.get(); }
  PDFCustomFunction* TransparencyFunction() const { return transparencyFunction_.get(); }
  virtual bool IsEmptySoftMask() const { return false; }
  // Only an empty mask answers true, and only for the very same instance.
  virtual bool IsSame(const PDFCustomSoftMask* mask) const {
    (void)mask;
    return false;
  }
  // "Type" /Mask, "S", "G" as a reference, "TR" unless the identity.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  Ref<PDFXFormGroup> transparencyGroup_;
  Ref<PDFCustomFunction> transparencyFunction_;
};

class PDFLuminositySoftMask : public PDFCustomSoftMask {
 public:
  using PDFCustomSoftMask::PDFCustomSoftMask;
  core::String GetSubtypeName() const override { return u"Luminosity"; }
  // "BC" when it gives one number per component of the group's colour space, else the
  // null colour.
  const PDFColor& BackdropColor() const { return backdropColor_; }
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  PDFColor backdropColor_ = PDFColor::Null();
};

class PDFAlphaSoftMask : public PDFCustomSoftMask {
 public:
  using PDFCustomSoftMask::PDFCustomSoftMask;
  core::String GetSubtypeName() const override { return u"Alpha"; }
};

// No mask ("None"), written as that name.
class PDFEmptySoftMask : public PDFCustomSoftMask {
 public:
  using PDFCustomSoftMask::PDFCustomSoftMask;
  core::String GetTypeName() const override { return u"None"; }
  bool IsEmptySoftMask() const override { return true; }
  bool IsSame(const PDFCustomSoftMask* mask) const override { return mask == this; }
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;
};

// A mask dictionary of a kind no class reads (an unknown "S"): kept and written back as
// the file has it, so saving loses nothing.
class PDFFileSoftMask : public PDFCustomSoftMask {
 public:
  PDFFileSoftMask(PDFObject* parent, PDFBase* value) : PDFCustomSoftMask(parent), value_(value) {}
  PDFBase* Value() const { return value_.get(); }
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;

 private:
  Ref<PDFBase> value_;
};

// The soft mask of a value: a name gives the empty mask, a dictionary (or a reference to
// one) whose "S" is "Luminosity" or "Alpha" that mask; anything else null.
Ref<PDFCustomSoftMask> CreateSoftMask(PDFObject* parent, PDFBase* raw);

}  // namespace qv::pdf
