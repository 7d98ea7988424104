// Graphics-state parameters.
#include "pdf/model/graphics_state_parameters.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/file_value_object.h"
#include "pdf/model/imaging/functions.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

// Holds the graphics-state values of a PDF dictionary next to a bit set, assignedValues_, that
// tells which of them were set explicitly. ReadDictionary fills the values and marks a bit for
// each key it takes, and Write emits only marked entries, so defaults stay out of the output.
// Assign overlays another instance on this one, optionally limited to what that instance has
// marked, and records whether the soft mask changed. The constructor installs an empty soft mask
// because Assign and Write dereference softMask_ without a null test.
PDFGraphicsStateParameters::PDFGraphicsStateParameters(PDFObject* parent)
    : PDFObject(parent), softMask_(MakeRef<PDFEmptySoftMask>(this)) {}

PDFGraphicsStateParameters::~PDFGraphicsStateParameters() = default;

void PDFGraphicsStateParameters::SetFont(PDFCustomFont* font) {
  font_ = font;
}

// The bit is what makes Write emit the entry. A null style is accepted: Write then puts out an
// empty pattern with phase 0.
void PDFGraphicsStateParameters::SetLineStyle(PDFLineStyle* style) {
  lineStyle_ = style;
  assignedValues_ |= kLineStyle;
}

void PDFGraphicsStateParameters::SetLineWidth(double width) {
  lineWidth_ = width;
  assignedValues_ |= kLineWidth;
}

// The raw integer is kept in lineCap_ and only mapped here. A file value of 7 is reported as Butt,
// yet Write still puts out 7.
PDFLineCapStyle PDFGraphicsStateParameters::LineCapStyle() const {
  return lineCap_ >= 0 && lineCap_ <= 2 ? static_cast<PDFLineCapStyle>(lineCap_)
                                        : PDFLineCapStyle::Butt;
}

PDFLineJoinStyle PDFGraphicsStateParameters::LineJoinStyle() const {
  return lineJoin_ >= 0 && lineJoin_ <= 2 ? static_cast<PDFLineJoinStyle>(lineJoin_)
                                          : PDFLineJoinStyle::Miter;
}

// Only the bits are reset. A value whose key is absent keeps what it held before the call, but
// Write no longer emits it unless it is set again.
void PDFGraphicsStateParameters::ReadDictionary(PDFDictionary& dictionary) {
  assignedValues_ = 0;
  // The current field value is passed as the fallback. The bit follows the presence of the key,
  // not the kind of value found under it.
  const auto number = [&](core::StringView key, double& field, AssignedValue flag) {
    if (!dictionary.Contains(key)) return;
    field = dictionary.GetDouble(key, field);
    assignedValues_ |= flag;
  };
  if (dictionary.Contains(u"LC")) {
    lineCap_ = dictionary.GetInteger(u"LC", 0);
    assignedValues_ |= kLineCapStyle;
  }
  if (dictionary.Contains(u"LJ")) {
    lineJoin_ = dictionary.GetInteger(u"LJ", 0);
    assignedValues_ |= kLineJoinStyle;
  }
  if (PDFArray* dash = dictionary.GetArray(u"D")) {
    // The pattern and phase with their references followed, in a copy: the dictionary's
    // array keeps what it holds.
    Ref<PDFArray> resolved = MakeRef<PDFArray>();
    PDFCustomRepository* repository = dictionary.Repository();
    for (int32_t i = 0; i < dash->Count(); ++i) {
      PDFBase* element = dash->Elements(i);
      resolved->Add(repository && element ? repository->ResolveReference(element) : element);
    }
    // A dash array that the line style rejects must not stop the rest of the dictionary from being
    // read. It becomes an empty pattern with phase 0, which is a solid line, and still counts as
    // assigned.
    try {
      lineStyle_ = MakeRef<PDFLineStyle>(resolved.get());
    } catch (const core::Exception&) {
      lineStyle_ = MakeRef<PDFLineStyle>(std::vector<double>{}, 0);
    }
    assignedValues_ |= kLineStyle;
  }
  if (dictionary.Contains(u"LW")) SetLineWidth(dictionary.GetDouble(u"LW", lineWidth_));
  number(u"FL", flatnessTolerance_, kFlatnessTolerance);
  number(u"SM", smoothnessTolerance_, kSmoothnessTolerance);
  number(u"CA", strokingColorAlpha_, kStrokingColorAlpha);
  number(u"ca", nonStrokingColorAlpha_, kNonStrokingColorAlpha);
  number(u"ML", miterLimit_, kMiterLimit);
  if (dictionary.Contains(u"TK")) {
    textKnockout_ = dictionary.GetBoolean(u"TK", textKnockout_);
    assignedValues_ |= kTextKnockout;
  }
  if (dictionary.Contains(u"BM")) {
    // An array lists modes in order of preference: the first one known is used.
    PDFBase* value = dictionary.GetObject(u"BM");
    // Reset first, so that a value that is neither a name nor an array gives Normal rather than
    // the mode of an earlier read.
    blendMode_ = PDFBlendMode::Normal;
    if (value && value->ObjectType() == PDFBaseType::Array) {
      auto* modes = static_cast<PDFArray*>(value);
      PDFCustomRepository* repository = dictionary.Repository();
      for (int32_t i = 0; i < modes->Count(); ++i) {
        PDFBase* mode = modes->Elements(i);
        // Entries may be references, so each is resolved before its type is tested. With [/Foo
        // /Multiply], the unknown first name is passed over and Multiply ends the loop.
        if (repository && mode) mode = repository->ResolveReference(mode);
        if (mode && mode->ObjectType() == PDFBaseType::Name &&
            PDFBlendModeDictionary::TryGetValue(static_cast<PDFName*>(mode)->Value(), blendMode_))
          break;
      }
    } else if (value && value->ObjectType() == PDFBaseType::Name) {
      blendMode_ = PDFBlendModeDictionary::ToValue(static_cast<PDFName*>(value)->Value());
    }
    assignedValues_ |= kBlendMode;
  }
  // TR2 takes precedence: when that key is present, TR is not looked at.
  if (PDFBase* transfer = dictionary.GetObject(dictionary.Contains(u"TR2") ? u"TR2" : u"TR")) {
    // A name ("Identity", "Default") is the identity; so is a function that cannot be read.
    PDFCustomRepository* repository = dictionary.Repository();
    // Null stands for the identity here, both for a single function and for an entry of an array.
    // Catching the exception keeps one bad function from ending the whole read.
    const auto parse = [&](PDFBase* value) -> Ref<PDFCustomFunction> {
      if (!value || value->ObjectType() == PDFBaseType::Name) return nullptr;
      try {
        return PDFCustomFunction::Parse(repository, value);
      } catch (const core::Exception&) {
        return nullptr;
      }
    };
    transfer_.clear();
    if (transfer->ObjectType() == PDFBaseType::Array) {
      auto* array = static_cast<PDFArray*>(transfer);
      // Only an array of exactly four is taken, one function per colour component; another length
      // leaves the list empty, which means identity. Null results are pushed too, since the
      // position tells which component a function belongs to.
      if (array->Count() == 4)
        for (int32_t i = 0; i < 4; ++i) {
          PDFBase* element = array->Elements(i);
          transfer_.push_back(
              parse(repository && element ? repository->ResolveReference(element) : element));
        }
    } else if (Ref<PDFCustomFunction> one = parse(transfer)) {
      transfer_.push_back(std::move(one));
    }
    // Four identities collapse to the empty list, so Write puts out one name instead of an array.
    // A mix such as one function and three nulls keeps all four slots. An already empty list
    // passes the test as well, harmlessly.
    if (std::all_of(transfer_.begin(), transfer_.end(), [](const auto& f) { return !f; }))
      transfer_.clear();
    assignedValues_ |= kTransferFunction;
  }
  if (PDFBase* mask = dictionary.GetObject(u"SMask")) {
    // A mask of a kind no class reads is kept as the file has it.
    Ref<PDFCustomSoftMask> read;
    try {
      read = CreateSoftMask(this, mask);
    } catch (const core::Exception&) {
      read = nullptr;
    }
    // A null result and an exception both end in the fallback, so softMask_ is never null
    // afterwards.
    softMask_ = read ? read : MakeRef<PDFFileSoftMask>(this, dictionary.GetValue(u"SMask"));
    assignedValues_ |= kSoftMask;
  }
}

// Without checkAssignedValues the values below are copied whether or not the other instance has
// marked them. The soft mask and the transfer functions are shared with the other instance, not
// cloned.
void PDFGraphicsStateParameters::Assign(const PDFGraphicsStateParameters& other,
                                        bool checkAssignedValues) {
  const auto take = [&](AssignedValue flag) {
    return !checkAssignedValues || other.IsAssigned(flag);
  };
  if (take(kStrokingColorAlpha)) strokingColorAlpha_ = other.strokingColorAlpha_;
  if (take(kNonStrokingColorAlpha)) nonStrokingColorAlpha_ = other.nonStrokingColorAlpha_;
  if (take(kLineCapStyle)) lineCap_ = other.lineCap_;
  if (take(kLineJoinStyle)) lineJoin_ = other.lineJoin_;
  if (take(kLineStyle)) lineStyle_ = other.lineStyle_;
  if (take(kLineWidth)) SetLineWidth(other.lineWidth_);
  if (take(kMiterLimit)) miterLimit_ = other.miterLimit_;
  if (take(kSmoothnessTolerance)) smoothnessTolerance_ = other.smoothnessTolerance_;
  if (take(kTextKnockout)) textKnockout_ = other.textKnockout_;
  if (take(kRenderingIntent)) renderingIntent_ = other.renderingIntent_;
  if (take(kBlendMode)) blendMode_ = other.blendMode_;
  if (take(kTransferFunction)) transfer_ = other.transfer_;
  // Must be computed before softMask_ is replaced, since it compares the old mask with the new
  // one. The flag is rewritten on every call: it is true for an unchecked copy, and false when the
  // other instance has no mask assigned or an equal one.
  softMaskChanged_ = !checkAssignedValues ||
                     (other.IsAssigned(kSoftMask) && !softMask_->IsSame(other.softMask_.get()));
  if (softMaskChanged_) softMask_ = other.softMask_;
}

// Numbers match within 0.0004, so widths 1 and 1.0003 are equal while 1 and 1.0005 are not. Such
// equality is not transitive: 1, 1.0003 and 1.0006 match pairwise in sequence, but the first and
// last differ. The typeid test keeps an instance of a derived class from equalling one of the
// base.
bool PDFGraphicsStateParameters::Equals(const PDFGraphicsStateParameters& other) const {
  const auto near = [](double a, double b) { return std::fabs(a - b) < 0.0004; };
  return typeid(*this) == typeid(other) && blendMode_ == other.blendMode_ &&
         near(flatnessTolerance_, other.flatnessTolerance_) && near(fontSize_, other.fontSize_) &&
         lineCap_ == other.lineCap_ && lineJoin_ == other.lineJoin_ &&
         near(lineWidth_, other.lineWidth_) && near(miterLimit_, other.miterLimit_) &&
         near(nonStrokingColorAlpha_, other.nonStrokingColorAlpha_) &&
         renderingIntent_ == other.renderingIntent_ &&
         near(smoothnessTolerance_, other.smoothnessTolerance_) &&
         near(strokingColorAlpha_, other.strokingColorAlpha_) &&
         textKnockout_ == other.textKnockout_;
}

void PDFGraphicsStateParameters::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFObject::Write(helper, dictionary);
  if (IsAssigned(kLineCapStyle)) dictionary.Add(u"LC", lineCap_);
  if (IsAssigned(kLineJoinStyle)) dictionary.Add(u"LJ", lineJoin_);
  if (IsAssigned(kLineStyle)) {
    Ref<PDFArray> dash = lineStyle_ ? lineStyle_->CreateArray() : nullptr;
    // Builds [[] 0], a solid line, when there is no style or it yields no array.
    if (!dash) {
      dash = MakeRef<PDFArray>();
      dash->Add(MakeRef<PDFArray>().get());
      dash->Add(int32_t{0});
    }
    dictionary.Add(u"D", dash.get());
  }
  if (IsAssigned(kLineWidth)) dictionary.Add(u"LW", lineWidth_);
  if (IsAssigned(kFlatnessTolerance)) dictionary.Add(u"FL", flatnessTolerance_);
  if (IsAssigned(kSmoothnessTolerance)) dictionary.Add(u"SM", smoothnessTolerance_);
  if (IsAssigned(kStrokingColorAlpha)) dictionary.Add(u"CA", strokingColorAlpha_);
  if (IsAssigned(kNonStrokingColorAlpha)) dictionary.Add(u"ca", nonStrokingColorAlpha_);
  if (IsAssigned(kMiterLimit)) dictionary.Add(u"ML", miterLimit_);
  if (IsAssigned(kTextKnockout)) dictionary.Add(u"TK", textKnockout_);
  if (IsAssigned(kBlendMode))
    dictionary.AddName(u"BM", PDFBlendModeDictionary::ToString(blendMode_));
  if (IsAssigned(kTransferFunction)) {
    if (transfer_.empty()) {
      dictionary.AddName(u"TR", u"Identity");
    } else if (transfer_.size() == 1) {
      dictionary.AddNameOrReference(u"TR", transfer_[0].get());
    } else {
      Ref<PDFWriterArray> array = helper.CreateArray();
      // A null function, or one that yields no value, is written as Identity instead of being
      // skipped, so that the later functions keep their component.
      for (const Ref<PDFCustomFunction>& function : transfer_)
        if (Ref<PDFBase> value = function ? helper.GetNameOrReference(function.get()) : nullptr)
          array->Add(value.get());
        else
          array->Add(MakeRef<PDFName>(u"Identity").get());
      dictionary.Add(u"TR", array.get());
    }
  }
  if (IsAssigned(kSoftMask)) {
    if (softMask_->IsEmptySoftMask())
      dictionary.AddName(u"SMask", u"None");
    else
      dictionary.Add(u"SMask", softMask_->CreateValue(helper).get());
  }
}

}  // namespace qv::pdf
