// The pictures of a story in the document interface: inline pictures and floating objects
// whose content is a picture, each shown as an image object over its one-character run.
// The collection stores no objects: every query makes new ones. It keeps the indexes of the
// story's picture runs, made again on the first query after the story's runs changed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "wordprocessor/api/api_lists.h"

namespace qv::platform::graphics {
class Graphic;
}

namespace qv::wp {

class IPictureContainerRun;
class IRectangularScalableObject;
class NativeDocumentPosition;
class NativeDocumentRange;
class NativeSubDocument;
class OfficeImage;
class TextRunBase;

class IRichTextDocumentImage {
 public:
  virtual ~IRichTextDocumentImage() = default;
  virtual OfficeImage* Image() const = 0;
  virtual bool LockAspectRatio() const = 0;
  virtual core::SizeF OriginalSize() const = 0;
  virtual std::shared_ptr<NativeDocumentRange> Range() const = 0;
  virtual float ScaleX() const = 0;
  virtual float ScaleY() const = 0;
  virtual core::SizeF Size() const = 0;
  virtual core::String Uri() const = 0;
  virtual void SetLockAspectRatio(bool value) = 0;
  virtual void SetScaleX(float value) = 0;
  virtual void SetScaleY(float value) = 0;
  virtual void SetSize(core::SizeF value) = 0;
  virtual void SetUri(const core::String& value) = 0;
};

class NativeDocumentImage : public IRichTextDocumentImage {
 public:
  // Over the picture run at that index of the sub-document's story.
  NativeDocumentImage(NativeSubDocument* document, int32_t runIndex);
  ~NativeDocumentImage() override;

  // The image object for that run; "An internal error occurred" when it is no picture run.
  static std::shared_ptr<NativeDocumentImage> Create(NativeSubDocument* document, int32_t runIndex);
  // An inline picture run, or a floating-object anchor whose content is a picture.
  static bool CanCreateImage(const TextRunBase* run);
  static std::shared_ptr<NativeDocumentImage> TryCreate(NativeSubDocument* document,
                                                        const TextRunBase* run, int32_t runIndex);
  // A new image of the graphic's bytes, its format found from them; none for no graphic.
  static std::unique_ptr<OfficeImage> CreateImage(const platform::graphics::Graphic* image);

  // The image once it has finished loading.
  OfficeImage* Image() const override;
  bool LockAspectRatio() const override;
  // In the sub-document's unit.
  core::SizeF OriginalSize() const override;
  std::shared_ptr<NativeDocumentRange> Range() const override { return range_; }
  // 1 for 100 percent.
  float ScaleX() const override;
  float ScaleY() const override;
  core::SizeF Size() const override;
  core::String Uri() const override;
  void SetLockAspectRatio(bool value) override;
  void SetScaleX(float value) override;
  void SetScaleY(float value) override;
  // Each dimension at least 1 model unit.
  void SetSize(core::SizeF value) override;
  void SetUri(const core::String& value) override;

 private:
  // The run again, through the range's start; "An internal error occurred" when it is no
  // longer a picture run.
  TextRunBase* Run() const;
  IPictureContainerRun& PictureContainer() const;
  IRectangularScalableObject& ScalableObject() const;
  // Runs the change inside one update of the model.
  template <typename Change>
  void Modify(Change change);

  NativeSubDocument* document_;
  std::shared_ptr<NativeDocumentRange> range_;
};

class IRichTextReadOnlyDocumentImageCollection
    : public virtual IReadOnlyList<IRichTextDocumentImage> {};

class IRichTextDocumentImageCollection : public virtual IRichTextReadOnlyDocumentImageCollection {
 public:
  // The images whose range starts inside the range.
  virtual std::shared_ptr<IRichTextReadOnlyDocumentImageCollection> Get(
      std::shared_ptr<NativeDocumentRange> range) const = 0;
  virtual std::shared_ptr<IRichTextDocumentImage> Append(
      const platform::graphics::Graphic* image) = 0;
  // None for no graphic.
  virtual std::shared_ptr<IRichTextDocumentImage> Insert(
      const NativeDocumentPosition& position, const platform::graphics::Graphic* image) = 0;
};

class NativeDocumentImageCollection : public IRichTextDocumentImageCollection {
 public:
  // Without a range, the whole story.
  explicit NativeDocumentImageCollection(NativeSubDocument* document,
                                         std::shared_ptr<NativeDocumentRange> range = nullptr);
  ~NativeDocumentImageCollection() override;

  // None past the end.
  std::shared_ptr<IRichTextDocumentImage> GetItem(int32_t index) const override;
  int32_t Count() const override;
  // After the sub-document's validity and range checks.
  std::shared_ptr<IRichTextReadOnlyDocumentImageCollection> Get(
      std::shared_ptr<NativeDocumentRange> range) const override;
  std::shared_ptr<IRichTextDocumentImage> Append(const platform::graphics::Graphic* image) override;
  // An inline picture at the normalized position, at 100 percent; the model's image cache
  // may keep an equal image it holds instead of the new one.
  std::shared_ptr<IRichTextDocumentImage> Insert(const NativeDocumentPosition& position,
                                                 const platform::graphics::Graphic* image) override;

 private:
  // The run indexes of the pictures that belong, current with the story's runs.
  const std::vector<int32_t>& PictureRuns() const;

  NativeSubDocument* document_;
  std::shared_ptr<NativeDocumentRange> range_;
  mutable std::vector<int32_t> runs_;
  mutable uint64_t stamp_ = 0;
  mutable const void* storyOfRuns_ = nullptr;
  mutable bool runsKnown_ = false;
};

}  // namespace qv::wp
