// Shadings and patterns as model objects: the shading base with its colour space,
// functions, background, box and anti-aliasing and the colour at a shading parameter;
// the function-based, axial and radial shadings by type; patterns with their matrix, the
// shading pattern and the tiling pattern with its tile's commands and matrix.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "pdf/model/content/commands.h"
#include "pdf/objects/color.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/types.h"

namespace qv::pdf {

class PDFCustomColorSpace;
class PDFArray;
class PDFCustomFunction;
class PDFGraphicsStateParameters;
class PDFResources;
class PDFStream;

class PDFCustomShading : public PDFObject {
 public:
  explicit PDFCustomShading(PDFObject* parent = nullptr);
  ~PDFCustomShading() override;
  core::String GetTypeName() const override { return u"ShadingItem"; }
  // -1 here; 1 function-based, 2 axial, 3 radial, 4 to 7 the meshes.
  virtual int32_t GetShadingType() const { return -1; }
  // 1; 2 for the function-based shading.
  virtual int32_t GetFunctionArgumentCount() const { return 1; }
  virtual bool IsFunctionRequired() const { return true; }

  const PDFColor& BackgroundColor() const { return backgroundColor_; }
  const PDFRectangle& BoundingBox() const { return boundingBox_; }
  PDFCustomColorSpace* ColorSpace() const { return colorSpace_.get(); }
  const std::vector<Ref<PDFCustomFunction>>& Functions() const { return functions_; }
  bool UseAntiAliasing() const { return useAntiAliasing_; }

  // The colour at the arguments: the arguments themselves without functions, one
  // function's outputs, or the outputs of several in order, through the colour space.
  PDFColor TransformFunction(std::span<const double> arguments) const;

  // "ShadingType", "ColorSpace", "Background" unless null, "BBox" unless empty,
  // "AntiAlias", "Function" as one reference or an array of them.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  // Nothing without "ColorSpace"; a required "Function" that is missing stops the
  // reading with PDFAbortException.
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  PDFColor backgroundColor_ = PDFColor::Null();
  PDFRectangle boundingBox_;
  Ref<PDFCustomColorSpace> colorSpace_;
  std::vector<Ref<PDFCustomFunction>> functions_;
  bool useAntiAliasing_ = false;
};

// Colours of a function of two arguments over the rectangle "Domain" (x0 x1 y0 y1; 0 1 0 1
// by default), which "Matrix" maps into shading space.
class PDFFunctionBasedShading : public PDFCustomShading {
 public:
  using PDFCustomShading::PDFCustomShading;
  int32_t GetShadingType() const override { return 1; }
  int32_t GetFunctionArgumentCount() const override { return 2; }
  const std::array<double, 4>& Domain() const { return domain_; }
  const PDFTransformationMatrix& Matrix() const { return matrix_; }

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  std::array<double, 4> domain_{0, 1, 0, 1};
  PDFTransformationMatrix matrix_;
};

// One piece of a mesh in shading space with the colours at its corners: a triangle (three
// corners) or a patch bounded by four cubic sides (twelve points from its first corner,
// the corners at 0, 3, 6 and 9, the sides in order).
struct PDFMeshPatch {
  std::vector<core::PointF> Points;
  std::array<PDFColor, 4> Colors;
};

// The mesh shadings: free-form (4) and lattice-form (5) triangle meshes, Coons (6) and
// tensor-product (7) patch meshes, their vertices read from the stream's data (the tensor
// patches' inner points are left out).
class PDFMeshShading : public PDFCustomShading {
 public:
  // Pieces read from one stream at most.
  static constexpr size_t kMaxPatches = 1 << 16;
  PDFMeshShading(PDFObject* parent, int32_t type) : PDFCustomShading(parent), type_(type) {}
  int32_t GetShadingType() const override { return type_; }
  bool IsFunctionRequired() const override { return false; }
  const std::vector<PDFMeshPatch>& Patches() const { return patches_; }
  // Decodes the stream's data by the dictionary's bit widths, "Decode" and
  // "VerticesPerRow"; a piece the data end inside is dropped.
  void ReadData(std::span<const uint8_t> data);

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  int32_t type_;
  int32_t bitsPerCoordinate_ = 0;
  int32_t bitsPerComponent_ = 0;
  int32_t bitsPerFlag_ = 0;
  int32_t verticesPerRow_ = 0;
  std::vector<double> decode_;
  std::vector<PDFMeshPatch> patches_;
};

// The axial and radial shadings: the parameter range "Domain", the two "Extend" flags (at
// the start and at the end) and the points of "Coords" (Bounds: Left and Top the first,
// Right and Bottom the second).
class PDFGradientShading : public PDFCustomShading {
 public:
  using PDFCustomShading::PDFCustomShading;
  const DoubleRange& Domain() const { return domain_; }
  bool ExtendX() const { return extendX_; }
  bool ExtendY() const { return extendY_; }
  const core::RectF& Bounds() const { return bounds_; }
  virtual int32_t CoordsCount() const = 0;
  // "Domain", "Extend", "Coords".
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  // After the base keys: a "Domain" of an even, non-zero count of elements (else
  // PDFAbortException) gives its first pair; an "Extend" of two elements must hold two
  // booleans (another kind stops the reading); "Coords" only with CoordsCount numbers.
  void ReadDictionary(PDFDictionary& dictionary) override;
  virtual void ReadCoords(const PDFArray& coords);
  virtual std::vector<double> WriteCoords() const;

  DoubleRange domain_{0, 1};
  bool extendX_ = false;
  bool extendY_ = false;
  core::RectF bounds_;
};

class PDFAxialShading : public PDFGradientShading {
 public:
  using PDFGradientShading::PDFGradientShading;
  int32_t GetShadingType() const override { return 2; }
  int32_t CoordsCount() const override { return 4; }
};

// Radius: X the start circle's, Y the end circle's, each at least 0.
class PDFRadialShading : public PDFGradientShading {
 public:
  using PDFGradientShading::PDFGradientShading;
  int32_t GetShadingType() const override { return 3; }
  int32_t CoordsCount() const override { return 6; }
  core::PointF Radius() const { return radius_; }

 protected:
  void ReadCoords(const PDFArray& coords) override;
  std::vector<double> WriteCoords() const override;

 private:
  core::PointF radius_;
};

class PDFCustomPattern : public PDFObject {
 public:
  using PDFObject::PDFObject;
  core::String GetTypeName() const override { return u"Pattern"; }
  // The "PatternType": not set here, 1 tiling, 2 shading.
  virtual int32_t GetPatternKind() const;
  const PDFTransformationMatrix& Matrix() const { return matrix_; }
  // "Type", "PatternType" when set, "Matrix" unless null or the identity.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  // "Matrix", the identity when absent.
  void ReadDictionary(PDFDictionary& dictionary) override;

  PDFTransformationMatrix matrix_;
};

class PDFShadingPattern : public PDFCustomPattern {
 public:
  explicit PDFShadingPattern(PDFObject* parent = nullptr);
  ~PDFShadingPattern() override;
  int32_t GetPatternKind() const override { return 2; }
  PDFCustomShading* Shading() const { return shading_.get(); }
  void SetShading(PDFCustomShading* shading);
  PDFGraphicsStateParameters* GraphicsState() const { return graphicsState_.get(); }
  void SetGraphicsState(PDFGraphicsStateParameters* state);
  // The pattern's keys, "Shading" inline, "ExtGState" inline when it assigns anything.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  Ref<PDFCustomShading> shading_;
  Ref<PDFGraphicsStateParameters> graphicsState_;
};

enum class PDFTilingType : int32_t { ConstantSpacing = 1, NoDistortion = 2, FasterTiling = 3 };

class PDFTilingPattern : public PDFCustomPattern {
 public:
  explicit PDFTilingPattern(PDFObject* parent = nullptr);
  // A pattern of the box and steps under the matrix, with empty resources and commands,
  // tiled at constant spacing; an uncoloured one takes its colour from where it is used.
  PDFTilingPattern(PDFObject* parent, const PDFTransformationMatrix& matrix,
                   const PDFRectangle& bbox, double xStep, double yStep, bool colored = true);
  ~PDFTilingPattern() override;
  int32_t GetPatternKind() const override { return 1; }

  const PDFRectangle& BoundingBox() const { return boundingBox_; }
  bool Colored() const { return colored_; }
  // The integer read ("TilingType"; 0 when absent).
  int32_t TilingType() const { return tilingType_; }
  double XStep() const { return xStep_; }
  double YStep() const { return yStep_; }
  PDFResources* Resources() const { return resources_.get(); }
  // Parsed from the tile's data with its resources on first use, so a tile that paints
  // with itself finds itself built.
  PDFCommandList& Commands();
  // Parses the bytes into new commands with the pattern's resources.
  void SetCommandsData(std::span<const uint8_t> data);
  // Drops the commands, data and resources: a tile whose resources lead back to it would
  // otherwise keep itself alive.
  void ClearContent();
  // The matrix mapping the box onto (0, 0, width, height); the box must not be empty.
  PDFTransformationMatrix CreateMatrix(double width, double height) const;

  // The pattern's keys, "TilingType", "PaintType", "BBox" unless empty, the steps,
  // "Resources" and the commands as the stream data.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  PDFRectangle boundingBox_;
  std::mutex lock_;
  Ref<PDFCommandList> commands_;
  Ref<PDFResources> resources_;
  // The stream data as read, written back when the parser could not finish the list.
  PDFBytesArray data_;
  double xStep_ = 1;
  double yStep_ = 1;
  int32_t tilingType_ = 0;
  bool colored_ = true;
};

// The shading of a value (a dictionary, a reference, or a stream's dictionary) by its
// "ShadingType" 1 to 7 (the mesh types only from a stream); other types, or a shading
// that cannot be read, give null.
Ref<PDFCustomShading> CreateShading(PDFObject* parent, PDFBase* raw);
// A dictionary gives a shading pattern, a stream a tiling pattern; anything else null.
Ref<PDFCustomPattern> CreatePattern(PDFObject* parent, PDFBase* raw);

}  // namespace qv::pdf
