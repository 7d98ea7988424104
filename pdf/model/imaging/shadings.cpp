// Shadings and patterns.
#include "pdf/model/imaging/shadings.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/imaging/functions.h"
#include "pdf/model/resources.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

namespace {

// The dictionary of a value: a reference's object, a stream's dictionary, a dictionary.
PDFDictionary* DictionaryOf(PDFObject* parent, PDFBase*& raw) {
  // The caller's pointer is replaced by the resolved object, or by null when there is no
  // repository to ask. CreateShading and CreatePattern rely on this when they test it for a stream
  // afterwards.
  if (raw && raw->ObjectType() == PDFBaseType::IndirectReference) {
    PDFCustomRepository* repository = parent ? parent->GetRepository() : nullptr;
    raw = repository ? repository->ResolveReference(raw) : nullptr;
  }
  if (!raw) return nullptr;
  if (raw->ObjectType() == PDFBaseType::Stream) return static_cast<PDFStream*>(raw)->Dictionary();
  if (raw->ObjectType() == PDFBaseType::Dictionary) return static_cast<PDFDictionary*>(raw);
  return nullptr;
}

}  // namespace

// --- Shadings ------------------------------------------------------------------------------

PDFCustomShading::PDFCustomShading(PDFObject* parent) : PDFObject(parent) {}

PDFCustomShading::~PDFCustomShading() = default;

void PDFCustomShading::ReadDictionary(PDFDictionary& dictionary) {
  PDFBase* space = dictionary.GetObject(u"ColorSpace");
  // Without a colour space the rest is left as it is, and whether a function is required is not
  // asked.
  if (!space) return;
  PDFCustomRepository* repository = GetRepository();
  colorSpace_ = CreateColorSpace(repository, space, nullptr);
  if (dictionary.GetArray(u"Background"))
    backgroundColor_ = PDFColor(dictionary.GetDoubleArray(u"Background"));
  if (PDFBase* function = dictionary.GetObject(u"Function")) {
    functions_.clear();
    // One function may give all the components; an array holds functions whose outputs
    // TransformFunction joins in this order.
    if (function->ObjectType() == PDFBaseType::Array) {
      auto* array = static_cast<PDFArray*>(function);
      for (int32_t i = 0; i < array->Count(); ++i)
        functions_.push_back(PDFCustomFunction::Parse(repository, array->Elements(i)));
    } else {
      functions_.push_back(PDFCustomFunction::Parse(repository, function));
    }
    // An element that names no function type leaves no gap.
    std::erase(functions_, nullptr);
  } else if (IsFunctionRequired()) {
    PDFUtils::Abort();
  }
  boundingBox_ = dictionary.GetRectangleEx(u"BBox");
  useAntiAliasing_ = dictionary.GetBoolean(u"AntiAlias", false);
}

// Without functions the arguments are themselves the components. One function gives them all;
// several each get the same arguments and their outputs are strung together, so three functions
// with one output each turn a single parameter into three components. The colour space, when there
// is one, converts the result.
PDFColor PDFCustomShading::TransformFunction(std::span<const double> arguments) const {
  std::vector<double> components;
  if (functions_.empty()) {
    components.assign(arguments.begin(), arguments.end());
  } else if (functions_.size() == 1) {
    components = functions_[0]->CreateTransformedComponents(arguments);
  } else {
    for (const Ref<PDFCustomFunction>& function : functions_) {
      const std::vector<double> outputs = function->CreateTransformedComponents(arguments);
      components.insert(components.end(), outputs.begin(), outputs.end());
    }
  }
  const PDFColor color(std::move(components));
  return colorSpace_ ? colorSpace_->Transform(color) : color;
}

void PDFCustomShading::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  dictionary.Add(u"ShadingType", GetShadingType());
  dictionary.AddNameOrReference(u"ColorSpace", colorSpace_.get());
  if (!backgroundColor_.IsNull())
    dictionary.Add(u"Background", std::span<const double>(backgroundColor_.Components()), true);
  if (!boundingBox_.IsNull()) dictionary.Add(u"BBox", boundingBox_, true);
  dictionary.Add(u"AntiAlias", useAntiAliasing_);
  // Keeps the two forms that ReadDictionary accepts: a single function stands by itself, several
  // go into an array, and with none there is no entry.
  if (functions_.size() == 1) {
    dictionary.AddNameOrReference(u"Function", functions_[0].get());
  } else if (functions_.size() > 1) {
    Ref<PDFWriterArray> array = helper.CreateArray();
    for (const Ref<PDFCustomFunction>& function : functions_)
      if (Ref<PDFBase> value = helper.GetNameOrReference(function.get())) array->Add(value.get());
    dictionary.Add(u"Function", array.get());
  }
}

// Wrong lengths are treated differently: an empty or odd Domain aborts the reading, while Extend
// and Coords of another length are ignored and leave the fields as they were.
void PDFGradientShading::ReadDictionary(PDFDictionary& dictionary) {
  PDFCustomShading::ReadDictionary(dictionary);
  if (PDFArray* domain = dictionary.GetArray(u"Domain")) {
    if (domain->Count() == 0 || domain->Count() % 2 != 0) PDFUtils::Abort();
    float value = 0;
    // A gradient has one parameter, so only the first pair is used; an element that gives no
    // number marks its bound with kNotSetValue.
    domain_.Min = domain->TryGetSingle(0, value) ? value : kNotSetValue;
    domain_.Max = domain->TryGetSingle(1, value) ? value : kNotSetValue;
  }
  if (PDFArray* extend = dictionary.GetArray(u"Extend"); extend && extend->Count() == 2) {
    const auto flag = [&](int32_t index) {
      PDFBase* element = extend->Elements(index);
      if (!element || element->ObjectType() != PDFBaseType::Boolean)
        throw PDFException("The Extend entry of a shading holds no boolean");
      return static_cast<PDFBoolean*>(element)->Value();
    };
    extendX_ = flag(0);
    extendY_ = flag(1);
  }
  // The count is checked first because ReadCoords takes fixed positions, up to 3 here and up to 5
  // in the radial shading.
  if (PDFArray* coords = dictionary.GetArray(u"Coords"); coords && coords->Count() == CoordsCount())
    ReadCoords(*coords);
}

// The rectangle serves as two points, the start in Left and Top and the end in Right and Bottom.
// It may run backwards: [100 0 0 0] goes from right to left, so it must not be normalised.
void PDFGradientShading::ReadCoords(const PDFArray& coords) {
  bounds_ = {coords.GetSingle(0), coords.GetSingle(1), coords.GetSingle(2), coords.GetSingle(3)};
}

std::vector<double> PDFGradientShading::WriteCoords() const {
  return {bounds_.Left, bounds_.Top, bounds_.Right, bounds_.Bottom};
}

void PDFGradientShading::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFCustomShading::Write(helper, dictionary);
  const double domain[] = {domain_.Min, domain_.Max};
  dictionary.Add(u"Domain", std::span<const double>(domain), true);
  Ref<PDFWriterArray> extend = helper.CreateArray();
  extend->Add(extendX_);
  extend->Add(extendY_);
  dictionary.Add(u"Extend", extend.get());
  const std::vector<double> coords = WriteCoords();
  dictionary.Add(u"Coords", std::span<const double>(coords), true);
}

void PDFRadialShading::ReadCoords(const PDFArray& coords) {
  // The six numbers are two circles, each with x, y and radius: [50 50 0 60 50 40] gives the
  // bounds 50, 50, 60, 50 and the radii 0 and 40. Negative radii become 0.
  bounds_ = {coords.GetSingle(0), coords.GetSingle(1), coords.GetSingle(3), coords.GetSingle(4)};
  radius_ = {std::max(0.0f, coords.GetSingle(2)), std::max(0.0f, coords.GetSingle(5))};
}

std::vector<double> PDFRadialShading::WriteCoords() const {
  // Puts each radius back behind its centre, in the order ReadCoords expects.
  return {bounds_.Left, bounds_.Top, radius_.X, bounds_.Right, bounds_.Bottom, radius_.Y};
}

// Picks the class by the type number, then reads the dictionary and, for a mesh, the data. Null is
// the answer for a value without a dictionary, a missing or unknown type, and a mesh without a
// stream.
Ref<PDFCustomShading> CreateShading(PDFObject* parent, PDFBase* raw) {
  PDFDictionary* dictionary = DictionaryOf(parent, raw);
  if (!dictionary) return nullptr;
  Ref<PDFCustomShading> shading;
  switch (dictionary->GetInteger(u"ShadingType", 0)) {
    case 1:
      shading = MakeRef<PDFFunctionBasedShading>(parent);
      break;
    case 2:
      shading = MakeRef<PDFAxialShading>(parent);
      break;
    case 3:
      shading = MakeRef<PDFRadialShading>(parent);
      break;
    case 4:
    case 5:
    case 6:
    case 7:
      // The vertices of a mesh are in the stream's data, so a bare dictionary is refused; this
      // also makes the cast to PDFStream below valid.
      if (!raw || raw->ObjectType() != PDFBaseType::Stream) return nullptr;
      shading = MakeRef<PDFMeshShading>(parent, dictionary->GetInteger(u"ShadingType", 0));
      break;
    default:
      return nullptr;
  }
  // A shading that cannot be read (no function, a malformed one) gives nothing.
  try {
    // Has to come before ReadData, which depends on the bit widths, the Decode array, the colour
    // space and the functions set by this call.
    shading->Read(dictionary);
    if (auto* mesh = dynamic_cast<PDFMeshShading*>(shading.get())) {
      const PDFBytesArray data = static_cast<PDFStream*>(raw)->UncompressedData();
      mesh->ReadData(data);
    }
  } catch (const core::Exception&) {
    return nullptr;
  }
  return shading;
}

// --- Function-based and mesh shadings -----------------------------------------------------

void PDFFunctionBasedShading::ReadDictionary(PDFDictionary& dictionary) {
  PDFCustomShading::ReadDictionary(dictionary);
  if (dictionary.GetArray(u"Domain")) {
    const std::vector<double> domain = dictionary.GetDoubleArray(u"Domain");
    // Two ranges of two numbers are needed; with another length the domain keeps its former value.
    if (domain.size() == 4) std::copy(domain.begin(), domain.end(), domain_.begin());
  }
  matrix_ = dictionary.GetMatrix(u"Matrix");
}

void PDFMeshShading::ReadDictionary(PDFDictionary& dictionary) {
  PDFCustomShading::ReadDictionary(dictionary);
  // A missing width becomes 0, which ReadData refuses if the mesh type needs it.
  bitsPerCoordinate_ = dictionary.GetInteger(u"BitsPerCoordinate", 0);
  bitsPerComponent_ = dictionary.GetInteger(u"BitsPerComponent", 0);
  bitsPerFlag_ = dictionary.GetInteger(u"BitsPerFlag", 0);
  verticesPerRow_ = dictionary.GetInteger(u"VerticesPerRow", 0);
  decode_ = dictionary.GetDoubleArray(u"Decode");
}

namespace {

// Bits of the data, most significant first.
class MeshBitReader {
 public:
  // The bytes are not copied, so they must outlive the reader.
  explicit MeshBitReader(std::span<const uint8_t> data) : data_(data) {}
  bool AtEnd() const { return position_ >= data_.size() * 8; }
  // False when the data end before `bits` more bits.
  bool Read(int32_t bits, uint64_t& value) {
    // The position moves only when all the requested bits are there. As an example, the byte 0xB4
    // read as 3 and then 5 bits gives 5 and 20.
    if (bits <= 0 || bits > 32 || position_ + size_t(bits) > data_.size() * 8) return false;
    value = 0;
    for (int32_t i = 0; i < bits; ++i, ++position_)
      value = (value << 1) | ((data_[position_ / 8] >> (7 - position_ % 8)) & 1);
    return true;
  }
  // Moves up to the next byte boundary and stays when already on one: 13 becomes 16, and 16 stays
  // 16.
  void Align() { position_ = (position_ + 7) / 8 * 8; }

 private:
  std::span<const uint8_t> data_;
  size_t position_ = 0;
};

struct MeshVertex {
  core::PointF Point;
  PDFColor Color;
};

}  // namespace

// Turns the packed vertices into patches_: types 4 and 5 give triangles of three points, types 6
// and 7 give outlines of twelve points with four corner colours. Data that end early stop the
// reading, and the patches finished so far are kept.
void PDFMeshShading::ReadData(std::span<const uint8_t> data) {
  patches_.clear();
  const PDFCustomColorSpace* space = ColorSpace();
  // With functions a vertex stores one parameter, which they turn into a colour; without them it
  // stores a value for each component of the colour space.
  const int32_t components = Functions().empty() ? (space ? space->ComponentCount() : 0) : 1;
  const bool lattice = type_ == 5;
  // These limits also serve the lambdas below: the widths stay within what Read accepts, and
  // Decode has a pair for x, for y and for each component. Three components need 4 + 6 = 10
  // numbers.
  if (components <= 0 || bitsPerCoordinate_ <= 0 || bitsPerCoordinate_ > 32 ||
      bitsPerComponent_ <= 0 || bitsPerComponent_ > 16 ||
      (!lattice && (bitsPerFlag_ <= 0 || bitsPerFlag_ > 8)) || (lattice && verticesPerRow_ < 2) ||
      decode_.size() < size_t(4 + 2 * components))
    return;
  MeshBitReader bits(data);
  const auto decode = [&](uint64_t raw, int32_t width, size_t index) {
    // The largest raw value maps to the upper bound: with 8 bits and a range of 0 to 100, a raw 51
    // gives 51 * 100 / 255 = 20 and 255 gives 100.
    const double top = double((uint64_t{1} << width) - 1);
    return decode_[index] + double(raw) * (decode_[index + 1] - decode_[index]) / top;
  };
  const auto readPoint = [&](core::PointF& point) {
    uint64_t x = 0, y = 0;
    if (!bits.Read(bitsPerCoordinate_, x) || !bits.Read(bitsPerCoordinate_, y)) return false;
    point = {static_cast<float>(decode(x, bitsPerCoordinate_, 0)),
             static_cast<float>(decode(y, bitsPerCoordinate_, 2))};
    return true;
  };
  const auto readColor = [&](PDFColor& color) {
    std::vector<double> values(static_cast<size_t>(components));
    for (int32_t i = 0; i < components; ++i) {
      uint64_t raw = 0;
      if (!bits.Read(bitsPerComponent_, raw)) return false;
      values[size_t(i)] = decode(raw, bitsPerComponent_, size_t(4 + 2 * i));
    }
    try {
      // If the conversion throws, the decoded values themselves become the colour, so one failure
      // does not lose the mesh.
      color = TransformFunction(values);
    } catch (const core::Exception&) {
      color = PDFColor(values);
    }
    return true;
  };
  const auto triangle = [&](const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    PDFMeshPatch patch;
    patch.Points = {a.Point, b.Point, c.Point};
    // A patch has four colour slots; a triangle repeats its third colour in the last one.
    patch.Colors = {a.Color, b.Color, c.Color, c.Color};
    patches_.push_back(std::move(patch));
  };
  if (type_ == 4) {
    // Holds the corners of the latest triangle. After A, B and C, a vertex D with flag 1 gives B,
    // C, D, and with flag 2 it gives A, C, D.
    std::vector<MeshVertex> window;
    while (!bits.AtEnd() && patches_.size() < kMaxPatches) {
      uint64_t flag = 0;
      MeshVertex v;
      if (!bits.Read(bitsPerFlag_, flag) || !readPoint(v.Point) || !readColor(v.Color)) break;
      bits.Align();
      // The second and third vertices of a fresh triangle are taken whatever their flags say; a
      // flag of 0 starts over only once the window is full.
      if (flag == 0 || window.size() < 3) {
        if (flag == 0 && window.size() >= 3) window.clear();
        window.push_back(v);
        if (window.size() == 3) triangle(window[0], window[1], window[2]);
        continue;
      }
      // 1 shares the last two vertices, 2 the first and the last.
      window = flag == 1 ? std::vector<MeshVertex>{window[1], window[2], v}
                         : std::vector<MeshVertex>{window[0], window[2], v};
      triangle(window[0], window[1], window[2]);
    }
    return;
  }
  if (lattice) {
    std::vector<MeshVertex> previous, row;
    while (!bits.AtEnd() && patches_.size() < kMaxPatches) {
      MeshVertex v;
      if (!readPoint(v.Point) || !readColor(v.Color)) break;
      row.push_back(v);
      // A row counts only when it is full, so a last row that is cut off adds nothing.
      if (row.size() < size_t(verticesPerRow_)) continue;
      // Each cell between two rows is split into two triangles, and the first row has no partner
      // yet. Two rows of three vertices make two cells and four triangles.
      for (size_t i = 0; !previous.empty() && i + 1 < row.size(); ++i) {
        triangle(previous[i], previous[i + 1], row[i]);
        triangle(previous[i + 1], row[i + 1], row[i]);
      }
      previous = std::move(row);
      row.clear();
    }
    return;
  }
  // Coons and tensor patches: a flag of 1, 2 or 3 takes the previous patch's second,
  // third or fourth side (and its two corner colours) as the new one's first.
  const size_t inner = type_ == 7 ? 4 : 0;
  while (!bits.AtEnd() && patches_.size() < kMaxPatches) {
    uint64_t flag = 0;
    if (!bits.Read(bitsPerFlag_, flag)) break;
    PDFMeshPatch patch;
    patch.Points.resize(12);
    size_t firstPoint = 0, firstColor = 0;
    if (flag != 0 && !patches_.empty() && flag <= 3) {
      const PDFMeshPatch& last = patches_.back();
      // A side starts at every third point. Flag 3 takes points 9, 10, 11 and 0 with colours 3 and
      // 0, which is why both indices wrap round.
      const size_t side = static_cast<size_t>(flag) * 3;
      for (size_t i = 0; i < 4; ++i) patch.Points[i] = last.Points[(side + i) % 12];
      patch.Colors[0] = last.Colors[flag];
      patch.Colors[1] = last.Colors[(flag + 1) % 4];
      firstPoint = 4;
      firstColor = 2;
    } else if (flag != 0) {
      // The flag asks for a shared side, but there is no previous patch or the number names no
      // side, so the decoding ends.
      break;
    }
    bool complete = true;
    // A patch with a first side of its own reads 12 points and 4 colours; one that shares a side
    // reads 8 and 2.
    for (size_t i = firstPoint; i < 12 && complete; ++i) complete = readPoint(patch.Points[i]);
    // The inner points of a tensor patch are read only to get past them to the colours; the patch
    // keeps just its outline.
    for (size_t i = 0; i < inner && complete; ++i) {
      core::PointF ignored;
      complete = readPoint(ignored);
    }
    for (size_t i = firstColor; i < 4 && complete; ++i) complete = readColor(patch.Colors[i]);
    if (!complete) break;
    bits.Align();
    patches_.push_back(std::move(patch));
  }
}

// --- Patterns ------------------------------------------------------------------------------

int32_t PDFCustomPattern::GetPatternKind() const {
  // Stands for a pattern without a kind; Write then leaves out PatternType.
  return kNotSetValue;
}

void PDFCustomPattern::ReadDictionary(PDFDictionary& dictionary) {
  matrix_ = dictionary.GetMatrix(u"Matrix");
}

void PDFCustomPattern::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFObject::Write(helper, dictionary);
  if (GetPatternKind() != kNotSetValue) dictionary.Add(u"PatternType", GetPatternKind());
  dictionary.Add(u"Matrix", matrix_, true);
}

PDFShadingPattern::PDFShadingPattern(PDFObject* parent) : PDFCustomPattern(parent) {}

PDFShadingPattern::~PDFShadingPattern() = default;

void PDFShadingPattern::SetShading(PDFCustomShading* shading) {
  shading_ = shading;
}

void PDFShadingPattern::SetGraphicsState(PDFGraphicsStateParameters* state) {
  graphicsState_ = state;
}

void PDFShadingPattern::ReadDictionary(PDFDictionary& dictionary) {
  // A shading that cannot be read leaves null here and does not stop the rest of the pattern from
  // being read.
  if (PDFBase* shading = dictionary.GetValue(u"Shading")) shading_ = CreateShading(this, shading);
  // Created even without an ExtGState entry, so Write looks at the assigned values to decide
  // whether there is anything to put out.
  graphicsState_ = MakeRef<PDFGraphicsStateParameters>(this);
  if (PDFDictionary* state = dictionary.GetDictionary(u"ExtGState")) graphicsState_->Read(state);
  PDFCustomPattern::ReadDictionary(dictionary);
}

void PDFShadingPattern::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFCustomPattern::Write(helper, dictionary);
  dictionary.AddInline(u"Shading", shading_.get());
  if (graphicsState_ && graphicsState_->AssignedValues() != 0)
    dictionary.AddInline(u"ExtGState", graphicsState_.get());
}

PDFTilingPattern::PDFTilingPattern(PDFObject* parent) : PDFCustomPattern(parent) {}

// Starts a tile with fresh resources and no content; SetCommandsData supplies the content.
PDFTilingPattern::PDFTilingPattern(PDFObject* parent, const PDFTransformationMatrix& matrix,
                                   const PDFRectangle& bbox, double xStep, double yStep,
                                   bool colored)
    : PDFCustomPattern(parent),
      boundingBox_(bbox),
      resources_(MakeRef<PDFResources>(this)),
      xStep_(xStep),
      yStep_(yStep),
      tilingType_(1),
      colored_(colored) {
  matrix_ = matrix;
}

PDFTilingPattern::~PDFTilingPattern() = default;

void PDFTilingPattern::ReadDictionary(PDFDictionary& dictionary) {
  PDFCustomPattern::ReadDictionary(dictionary);
  // PaintType 1 means a coloured tile; another number makes it uncoloured, and Write puts that out
  // as 2.
  colored_ = dictionary.GetInteger(u"PaintType", 1) == 1;
  tilingType_ = dictionary.GetInteger(u"TilingType", 0);
  boundingBox_ = dictionary.GetRectangleEx(u"BBox");
  resources_ = nullptr;
  if (auto* repository = dynamic_cast<PDFDocumentRepository*>(GetRepository()))
    resources_ = repository->GetSharedResources(dictionary.GetDictionary(u"Resources"));
  xStep_ = dictionary.GetDouble(u"XStep", 1);
  yStep_ = dictionary.GetDouble(u"YStep", 1);
  data_.clear();
  if (PDFStream* stream = dictionary.StreamRef()) {
    // A tile whose data cannot be read draws nothing.
    try {
      data_ = stream->UncompressedData();
    } catch (const core::Exception&) {
    }
  }
  std::lock_guard lock(lock_);
  // Drops the list parsed from the earlier data, so the next call of Commands parses the new data.
  commands_ = nullptr;
}

// Parses on first use and keeps the list; without data the list is empty. The reference should not
// be held across ReadDictionary, SetCommandsData or ClearContent, which let go of the list.
PDFCommandList& PDFTilingPattern::Commands() {
  std::lock_guard lock(lock_);
  if (!commands_) {
    Ref<PDFCommandList> commands = MakeRef<PDFCommandList>();
    if (!data_.empty()) commands->Parse(data_, GetRepository(), resources_.get());
    // Stored only after parsing has ended, so an exception leaves no half-filled list behind and
    // the next call tries again.
    commands_ = std::move(commands);
  }
  return *commands_;
}

void PDFTilingPattern::SetCommandsData(std::span<const uint8_t> data) {
  std::lock_guard lock(lock_);
  // The data and the list change under one lock, so Commands cannot pair the new data with the old
  // list.
  data_.assign(data.begin(), data.end());
  commands_ = nullptr;
}

void PDFTilingPattern::ClearContent() {
  std::lock_guard lock(lock_);
  commands_ = nullptr;
  data_.clear();
  resources_ = nullptr;
}

PDFTransformationMatrix PDFTilingPattern::CreateMatrix(double width, double height) const {
  // Scales the box to the given size and moves its Left and Bottom to the origin. A box 50 by 40
  // at (10, 20) drawn at 100 by 80 gets the scales 2 and 2 and the offsets -20 and -40. Width and
  // height of the box are divisors, so neither may be zero.
  const double sx = width / std::fabs(boundingBox_.GetWidth());
  const double sy = height / std::fabs(boundingBox_.GetHeight());
  return {static_cast<float>(sx),
          0,
          0,
          static_cast<float>(sy),
          static_cast<float>(-boundingBox_.Left * sx),
          static_cast<float>(-boundingBox_.Bottom * sy)};
}

void PDFTilingPattern::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFCustomPattern::Write(helper, dictionary);
  dictionary.Add(u"TilingType", tilingType_);
  dictionary.Add(u"PaintType", colored_ ? 1 : 2);
  if (!boundingBox_.IsNull()) dictionary.Add(u"BBox", boundingBox_, true);
  dictionary.Add(u"XStep", xStep_);
  dictionary.Add(u"YStep", yStep_);
  dictionary.AddReference(u"Resources", static_cast<PDFObject*>(resources_.get()));
  // Where names stay as they are, the tile's data is written as it stands (the commands
  // hold their operands in single precision); a list the parser could not finish is not
  // written over it.
  PDFCommandList& commands = Commands();
  const IPDFWriterContext* context = helper.Context();
  // A null context counts as one that does not keep names, so a fully parsed list is then written
  // out anew through the tile's resources.
  if (commands.Complete() && !(context && context->KeepsResourceNames()))
    dictionary.SetStreamData(commands.ToByteArray(helper.Context(), resources_.get()));
  else
    dictionary.SetStreamData(data_);
}

// The kind follows from the object and not from PatternType: a value with a stream becomes a tile,
// a plain dictionary a shading pattern. Null means that there was no dictionary or that reading it
// threw.
Ref<PDFCustomPattern> CreatePattern(PDFObject* parent, PDFBase* raw) {
  PDFBase* value = raw;
  PDFDictionary* dictionary = DictionaryOf(parent, value);
  if (!dictionary) return nullptr;
  Ref<PDFCustomPattern> pattern;
  // The tile reads its content through StreamRef, so the link from the dictionary back to its
  // stream has to be set before Read; the choice of class below depends on it too.
  if (value->ObjectType() == PDFBaseType::Stream && !dictionary->StreamRef())
    dictionary->SetStreamRef(static_cast<PDFStream*>(value));
  if (dictionary->StreamRef())
    pattern = MakeRef<PDFTilingPattern>(parent);
  else
    pattern = MakeRef<PDFShadingPattern>(parent);
  try {
    pattern->Read(dictionary);
  } catch (const core::Exception&) {
    return nullptr;
  }
  return pattern;
}

}  // namespace qv::pdf
