// XObjects, forms, transparency groups and soft masks.
#include "pdf/model/content/xobjects.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "pdf/model/content/command_interpreter.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/file_value_object.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/imaging/functions.h"
#include "pdf/model/resources.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

namespace {

// Reads, draws and writes forms, transparency groups and soft masks. A form keeps its stream and
// parses it into commands on first use, under a lock that drawing also takes; replacing the data
// or the resources drops the parsed list. A group form adds a transparency group with its colour
// space, and a soft mask refers to such a form and a transfer function. Parts that cannot be read
// are mostly replaced by null or a default, so a damaged entry does not stop the rest from
// loading.
PDFDocumentRepository* DocumentRepositoryOf(const PDFObject& object) {
  return dynamic_cast<PDFDocumentRepository*>(object.GetRepository());
}

}  // namespace

// --- XObject -------------------------------------------------------------------------------

void PDFXObject::Draw(IPDFCommandInterpreter& interpreter) {
  // An object in optional content the interpretation hides is not drawn.
  if (PDFDictionary* dictionary = stream_ ? stream_->Dictionary() : nullptr)
    if (PDFBase* membership = dictionary->GetValue(u"OC"))
      if (!interpreter.IsOptionalContentVisible(membership, dictionary->Repository())) return;
  // Held for the whole drawing, so a thread that calls ReplaceCommands waits until it is done and
  // the commands do not change under the interpreter.
  std::lock_guard lock(lock_);
  DrawCore(interpreter);
}

void PDFXObject::ReadDictionary(PDFDictionary& dictionary) {
  // The first stream stays: reading again, or reading after SetStreamData, does not replace it.
  if (stream_) return;
  if (PDFStream* stream = dictionary.StreamRef()) {
    stream_ = stream;
    return;
  }
  // A dictionary that lost its link: the repository's stream under its number.
  if (PDFCustomRepository* repository = GetRepository(); repository && dictionary.Number() > 0) {
    PDFBase* object = nullptr;
    // A failed lookup leaves object null and the XObject without a stream; StreamData of a form
    // then returns no bytes.
    try {
      object = repository->GetObject(dictionary.Number());
    } catch (const core::Exception&) {
    }
    if (object && object->ObjectType() == PDFBaseType::Stream)
      stream_ = static_cast<PDFStream*>(object);
  }
}

void PDFXObject::SetStreamData(PDFBytesArray data) {
  // A stream of its own with plain data: the file's stream and its dictionary stay as read.
  stream_ = MakeRef<PDFStream>(std::move(data), nullptr, MakeRef<PDFDictionary>().get());
}

// --- Form ----------------------------------------------------------------------------------

PDFXForm::PDFXForm(PDFObject* parent) : PDFXObject(parent) {}

PDFXForm::PDFXForm(PDFObject* parent, const PDFRectangle& bbox)
    : PDFXObject(parent), bbox_(bbox), matrix_() {
  // A new form starts with an empty stream and resources of its own, so it can be filled and
  // written without having been read.
  SetStreamData({});
  EnsureResources();
}

PDFXForm::~PDFXForm() = default;

void PDFXForm::ReadDictionary(PDFDictionary& dictionary) {
  PDFXObject::ReadDictionary(dictionary);
  bbox_ = dictionary.GetRectangleEx(u"BBox");
  const PDFArray* matrix = dictionary.GetArray(u"Matrix");
  // An array with fewer than six numbers counts as no matrix, and GetTransformationMatrix then
  // takes the box as it stands.
  matrix_ = matrix && matrix->Count() >= 6 ? dictionary.GetMatrix(u"Matrix")
                                           : PDFTransformationMatrix::Null();
  // Cleared first, so reading again cannot keep earlier resources. If none are found below, they
  // stay null until SetListingResources or EnsureResources supplies some.
  resources_ = nullptr;
  resourcesHold_ = nullptr;
  useOwnResources_ = false;
  if (PDFDocumentRepository* repository = DocumentRepositoryOf(*this)) {
    PDFDictionary* resources = nullptr;
    try {
      resources = dictionary.GetDictionary(u"Resources");
    } catch (const core::Exception&) {
    }
    if (resources) {
      // resourcesHold_ keeps the object alive, while resources_ is the pointer the other methods
      // read. Apart from SetListingResources, the methods here change the two together.
      resourcesHold_ = repository->GetSharedResources(resources);
      resources_ = resourcesHold_.get();
    }
  }
}

void PDFXForm::SetMatrix(const PDFTransformationMatrix& matrix) {
  // An equal matrix raises no layout change.
  if (matrix == matrix_) return;
  matrix_ = matrix;
  LayoutChanged();
}

void PDFXForm::SetResources(PDFResources* resources) {
  if (resources == resources_) return;
  resourcesHold_ = resources;
  resources_ = resources;
  useOwnResources_ = false;
  std::lock_guard lock(lock_);
  // Commands look names up while they are parsed, as the font command does with its font, so a
  // list parsed with the former resources must be parsed again.
  commands_ = nullptr;
}

void PDFXForm::SetListingResources(PDFResources* resources) {
  // Not under the form's lock: the listing resources' lock is held here, and a draw of
  // the form takes the two the other way round.
  PDFResources* none = nullptr;
  // Sets the pointer only if it is still null, in one atomic step: resources the form has already
  // are never replaced. resourcesHold_ is left alone, so the form does not keep these alive.
  if (resources) resources_.compare_exchange_strong(none, resources);
}

void PDFXForm::EnsureResources() {
  if (resources_) return;
  resourcesHold_ = MakeRef<PDFResources>(this);
  resources_ = resourcesHold_.get();
  useOwnResources_ = true;
}

PDFResources* PDFXForm::CreateResources() {
  // Unlike EnsureResources, this replaces resources that are already there.
  resourcesHold_ = MakeRef<PDFResources>(this);
  resources_ = resourcesHold_.get();
  useOwnResources_ = true;
  return resources_.load();
}

PDFBytesArray PDFXForm::StreamData() const {
  if (!stream_) return {};
  // Data the filters cannot read parses to what could be read of it: nothing.
  try {
    return stream_->UncompressedData();
  } catch (const core::Exception&) {
    return {};
  }
}

PDFCommandList& PDFXForm::Commands() {
  std::lock_guard lock(lock_);
  if (!commands_) {
    // Must come before the parse, which looks names up in the resources. From here on resources_
    // is set, so a later SetListingResources has no effect.
    EnsureResources();
    Ref<PDFCommandList> commands = MakeRef<PDFCommandList>();
    const PDFBytesArray data = StreamData();
    // Without data the list stays empty and is still stored, so the form is not parsed again at
    // each call.
    if (!data.empty()) commands->Parse(data, GetRepository(), resources_.load());
    // Stored only after the parse has returned; if it throws, the next call starts afresh.
    commands_ = std::move(commands);
  }
  return *commands_;
}

void PDFXForm::ReplaceCommands(PDFBytesArray data) {
  {
    std::lock_guard lock(lock_);
    // Dropped with the old data, so the next Commands() parses the new bytes.
    commands_ = nullptr;
    SetStreamData(std::move(data));
  }
  // Sent after the lock is released, so whatever reacts to the change does not run under it.
  DataChanged();
}

bool PDFXForm::ClearAndRelease() {
  // A temporary reference: the resources released below may hold references that lead back to this
  // form, and dropping them must not destroy it halfway through.
  Reference();
  {
    std::lock_guard lock(lock_);
    commands_ = nullptr;
    SetStreamData({});
    resources_ = nullptr;
    resourcesHold_ = nullptr;
  }
  // Read while the temporary reference still counts, so 1 means that nobody else holds the form.
  const bool last = ReferenceCount() == 1;
  // May destroy the form together with its lock, which is why the locked block has ended before
  // and the result is in a local variable.
  Release();
  return last;
}

PDFTransformationMatrix PDFXForm::GetTransformationMatrix(const PDFRectangle& rect) const {
  // All four corners are needed, as a matrix that rotates or skews can put any of them at the edge
  // of the bounds.
  const core::PointF corners[] = {bbox_.GetBottomLeft(), bbox_.GetTopLeft(), bbox_.GetTopRight(),
                                  bbox_.GetBottomRight()};
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (size_t i = 0; i < std::size(corners); ++i) {
    // A form without matrix maps its box as it stands.
    const core::PointF point = matrix_.IsNull() ? corners[i] : matrix_.Transform(corners[i]);
    // The first corner starts the bounds. Starting from the zeros above would stretch a box from
    // 10 to 60 into one from 0 to 60.
    if (i == 0) {
      minX = maxX = point.X;
      minY = maxY = point.Y;
      continue;
    }
    minX = std::min(minX, point.X);
    maxX = std::max(maxX, point.X);
    minY = std::min(minY, point.Y);
    maxY = std::max(maxY, point.Y);
  }
  float sx = 1, tx = 0, sy = 1, ty = 0;
  // Maps the bounds onto the rectangle: from 10 to 60 onto 10 to 210 gives sx = 200 / 50 = 4 and
  // tx = 10 - 10 * 4 = -30, so 10 lands on 10 and 60 on 210. Bounds without width would divide by
  // zero and keep scale 1 and no shift.
  if (maxX - minX != 0) {
    sx = (rect.Right - rect.Left) / (maxX - minX);
    tx = rect.Left - minX * sx;
  }
  if (maxY - minY != 0) {
    sy = std::fabs(rect.Top - rect.Bottom) / (maxY - minY);
    ty = rect.Bottom - minY * sy;
  }
  return {sx, 0, 0, sy, tx, ty};
}

void PDFXForm::DrawCore(IPDFCommandInterpreter& interpreter) {
  interpreter.DrawForm(this);
}

void PDFXForm::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  dictionary.AddName(u"Type", u"XObject");
  dictionary.AddName(u"Subtype", GetTypeName());
  // Called before resources_ is read below, as the parse gives a form without resources a set of
  // its own.
  PDFCommandList& commands = Commands();
  // Where names stay as they are, the data is written as it stands: the commands hold
  // their operands in single precision. A list the parser could not finish is not
  // written over its stream.
  const IPDFWriterContext* context = helper.Context();
  if (commands.Complete() && !(context && context->KeepsResourceNames()))
    dictionary.SetStreamData(commands.ToByteArray(helper.Context(), resources_.load()));
  else
    dictionary.SetStreamData(StreamData());
  dictionary.Add(u"BBox", bbox_, false);
  dictionary.Add(u"FormType", 1);
  dictionary.Add(u"Matrix", matrix_, true);
  dictionary.AddReference(u"Resources", static_cast<PDFObject*>(resources_.load()));
}

// --- Transparency group --------------------------------------------------------------------

PDFTransparencyGroup::PDFTransparencyGroup(PDFObject* parent) : PDFObject(parent) {}

PDFTransparencyGroup::~PDFTransparencyGroup() = default;

void PDFTransparencyGroup::ReadDictionary(PDFDictionary& dictionary) {
  // Cleared so that a second read without "CS" does not keep the former space.
  colorSpace_ = nullptr;
  if (PDFBase* space = dictionary.GetObject(u"CS")) {
    // A space that cannot be built leaves the group without one.
    try {
      colorSpace_ = CreateColorSpace(GetRepository(), space, nullptr);
    } catch (const core::Exception&) {
      colorSpace_ = nullptr;
    }
  }
  isolated_ = dictionary.GetBoolean(u"I", false);
  knockout_ = dictionary.GetBoolean(u"K", false);
}

void PDFTransparencyGroup::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFObject::Write(helper, dictionary);
  dictionary.AddName(u"S", u"Transparency");
  dictionary.AddNameOrReference(u"CS", colorSpace_.get());
  dictionary.Add(u"I", isolated_);
  dictionary.Add(u"K", knockout_);
}

PDFXFormGroup::PDFXFormGroup(PDFObject* parent, const PDFRectangle& bbox)
    : PDFXForm(parent, bbox), group_(MakeRef<PDFTransparencyGroup>(this)) {}

PDFXFormGroup::~PDFXFormGroup() = default;

void PDFXFormGroup::ReadDictionary(PDFDictionary& dictionary) {
  PDFXForm::ReadDictionary(dictionary);
  // The group made by the constructor goes too: a form read without a usable "Group" has none, and
  // GetColorSpace then returns null.
  group_ = nullptr;
  PDFDictionary* group = nullptr;
  try {
    group = dictionary.GetDictionary(u"Group");
  } catch (const core::Exception&) {
  }
  if (!group) return;
  group_ = MakeRef<PDFTransparencyGroup>(this);
  group_->Read(group);
}

PDFCustomColorSpace* PDFXFormGroup::GetColorSpace() const {
  return group_ ? group_->ColorSpace() : nullptr;
}

void PDFXFormGroup::DrawCore(IPDFCommandInterpreter& interpreter) {
  // A group is composited as a unit, so it goes to its own interpreter call and not to DrawForm.
  interpreter.DrawTransparencyGroup(this);
}

void PDFXFormGroup::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFXForm::Write(helper, dictionary);
  dictionary.AddName(u"Subtype", u"Form");
  dictionary.AddReference(u"Group", static_cast<PDFObject*>(group_.get()));
}

// --- Soft masks ----------------------------------------------------------------------------

PDFCustomSoftMask::PDFCustomSoftMask(PDFObject* parent) : PDFObject(parent) {}

PDFCustomSoftMask::~PDFCustomSoftMask() = default;

void PDFCustomSoftMask::ReadDictionary(PDFDictionary& dictionary) {
  transparencyGroup_ = nullptr;
  PDFDocumentRepository* repository = DocumentRepositoryOf(*this);
  PDFBase* group = nullptr;
  try {
    group = dictionary.GetObject(u"G");
  } catch (const core::Exception&) {
  }
  if (repository && group) {
    Ref<PDFXObject> object = repository->CreateXObject(group, u"Group");
    // Only a form with a transparency group can serve as a mask; any other XObject leaves the mask
    // without one.
    if (auto* form = dynamic_cast<PDFXFormGroup*>(object.get())) transparencyGroup_ = form;
  }
  transparencyFunction_ = nullptr;
  if (PDFBase* function = dictionary.GetValue(u"TR")) {
    // A function that cannot be read acts as the identity.
    try {
      transparencyFunction_ = PDFCustomFunction::Parse(GetRepository(), function);
    } catch (const core::Exception&) {
      transparencyFunction_ = nullptr;
    }
  }
  // After reading there is always a function, so users need no case for a missing "TR".
  if (!transparencyFunction_) transparencyFunction_ = MakeRef<PDFIdentityFunction>(this);
}

void PDFCustomSoftMask::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFObject::Write(helper, dictionary);
  dictionary.AddName(u"S", GetSubtypeName());
  dictionary.AddReference(u"G", static_cast<PDFObject*>(transparencyGroup_.get()));
  // Identity is what reading assumes without "TR", so the entry is left out and comes back the
  // same.
  if (transparencyFunction_ && !dynamic_cast<PDFIdentityFunction*>(transparencyFunction_.get()))
    dictionary.AddNameOrReference(u"TR", transparencyFunction_.get());
}

void PDFLuminositySoftMask::ReadDictionary(PDFDictionary& dictionary) {
  // Must run first: it reads the group, whose colour space decides below how many numbers "BC"
  // needs.
  PDFCustomSoftMask::ReadDictionary(dictionary);
  backdropColor_ = PDFColor::Null();
  const PDFArray* backdrop = dictionary.GetArray(u"BC");
  PDFXFormGroup* group = TransparencyGroup();
  PDFCustomColorSpace* space = group ? group->GetColorSpace() : nullptr;
  // A backdrop has meaning only in the group's colour space: one number for a space of three
  // components is ignored and the colour stays null.
  if (!backdrop || !space || backdrop->Count() != space->ComponentCount()) return;
  std::vector<double> components;
  for (int32_t i = 0; i < backdrop->Count(); ++i) {
    const PDFBase* element = backdrop->Elements(i);
    // One element that is no number discards the whole colour, not just that component.
    if (!element || (element->ObjectType() != PDFBaseType::Integer &&
                     element->ObjectType() != PDFBaseType::Double))
      return;
    components.push_back(static_cast<const PDFNumericObject*>(element)->AsDouble());
  }
  backdropColor_ = PDFColor(std::move(components));
}

void PDFLuminositySoftMask::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFCustomSoftMask::Write(helper, dictionary);
  if (!backdropColor_.IsNull())
    dictionary.Add(u"BC", std::span<const double>(backdropColor_.Components()), false);
}

Ref<PDFBase> PDFEmptySoftMask::CreateValue(PDFWriterHelper&) {
  return MakeRef<PDFName>(u"None");
}

Ref<PDFBase> PDFFileSoftMask::CreateValue(PDFWriterHelper& helper) {
  PDFDocumentRepository* repository = DocumentRepositoryOf(*this);
  // Without a document repository there is nothing to copy the value from, so the mask is written
  // as none.
  if (!repository) return MakeRef<PDFName>(u"None");
  return PDFFileValueObject::CopyValue(helper, *repository, value_.get());
}

Ref<PDFCustomSoftMask> CreateSoftMask(PDFObject* parent, PDFBase* raw) {
  if (!raw) return nullptr;
  // A reference is resolved through the parent's repository; without a parent, or when it leads
  // nowhere, there is no mask.
  if (raw->ObjectType() == PDFBaseType::IndirectReference) {
    PDFCustomRepository* repository = parent ? parent->GetRepository() : nullptr;
    raw = repository ? repository->ResolveReference(raw) : nullptr;
    if (!raw) return nullptr;
  }
  // Any name is taken as the empty mask, not only "None".
  if (raw->ObjectType() == PDFBaseType::Name) return MakeRef<PDFEmptySoftMask>(parent);
  if (raw->ObjectType() != PDFBaseType::Dictionary) return nullptr;
  auto* dictionary = static_cast<PDFDictionary*>(raw);
  core::String kind;
  dictionary->TryGetString(u"S", kind);
  Ref<PDFCustomSoftMask> mask;
  if (kind == u"Luminosity")
    mask = MakeRef<PDFLuminositySoftMask>(parent);
  else if (kind == u"Alpha")
    mask = MakeRef<PDFAlphaSoftMask>(parent);
  else
    return nullptr;
  // The type is chosen before reading, so that the luminosity mask can also read its backdrop.
  mask->Read(dictionary);
  return mask;
}

}  // namespace qv::pdf
