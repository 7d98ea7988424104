// The base of a page's annotations: rectangle, flags, colour, border, visibility and the
// appearance streams by state ("AP"), read from the annotation dictionary on first use;
// the border style ("BS") and the callout line ("CL") of the subtypes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/objects/color.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/model_object.h"

namespace qv::pdf {

class PDFArray;
class PDFCommandConstructor;
class PDFDictionary;
class PDFDocumentRepository;
class PDFLineStyle;
class PDFPage;

// The appearance an annotation shows: "N", "R" and "D" of its "AP" dictionary.
enum class PDFAnnotationAppearanceState : uint8_t { asNormal, asRollover, asDown };

class PDFCustomAnnotation;
class PDFXFormCommandConstructor;

// Fills an annotation's appearance form with what the annotation shows: the form gets the
// builder's box and matrix, and its content is replaced by the operators DoCreateAppearance
// writes through the content builder. A builder lives for one rebuild; the annotation is
// borrowed.
class PDFAnnotationAppearanceBuilder {
 public:
  explicit PDFAnnotationAppearanceBuilder(PDFCustomAnnotation* annotation = nullptr)
      : annotation_(annotation) {}
  virtual ~PDFAnnotationAppearanceBuilder() = default;
  PDFAnnotationAppearanceBuilder(const PDFAnnotationAppearanceBuilder&) = delete;
  PDFAnnotationAppearanceBuilder& operator=(const PDFAnnotationAppearanceBuilder&) = delete;

  PDFCustomAnnotation* Annotation() const { return annotation_; }
  virtual void RebuildAppearance(PDFXForm& form);

 protected:
  // (0, 0, Rect width, Rect height); the null rectangle without an annotation.
  virtual PDFRectangle GetBBox();
  // The identity.
  virtual PDFTransformationMatrix GetMatrix();
  virtual void DoCreateAppearance(PDFXFormCommandConstructor& constructor) = 0;

 private:
  PDFCustomAnnotation* annotation_;
};

enum class PDFBorderStyle : uint8_t {
  bsSolid,
  bsDot,
  bsDash,
  bsDashDot,
  bsDashDotDot,
  bsBeveled,
  bsInset,
  bsUnderline
};

// A border style dictionary ("BS"): width, style name and dash pattern.
class PDFAnnotationBorderStyle : public PDFObject {
 public:
  // Width 1, solid.
  explicit PDFAnnotationBorderStyle(PDFObject* parent);
  ~PDFAnnotationBorderStyle() override;

  PDFLineStyle* LineStyle() const { return lineStyle_.get(); }
  void SetLineStyle(Ref<PDFLineStyle> lineStyle);
  const core::String& StyleName() const { return styleName_; }
  void SetStyleName(core::StringView name);
  float Width() const { return width_; }
  // A dashed style's pattern is made again for the new width.
  void SetWidth(float width);
  // "B", "I" and "U" by name; "D" by its pattern's length (2: dot when its first element
  // is the width, else dash; 4 dash-dot; 6 dash-dot-dot; others dash); any other solid.
  PDFBorderStyle Style() const;
  // Dashed styles get their pattern for the width w: dot [w w], dash [4w w], dash-dot
  // [4w w w w], dash-dot-dot [4w w w w w w].
  void SetStyle(PDFBorderStyle style);
  // Style "D" with a line style of the pattern and phase 0.
  void CreateDashPattern(std::vector<double> pattern);
  // "W", "S" unless empty, "D" (the dash array) when there is a pattern.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  Ref<PDFLineStyle> lineStyle_;
  core::String styleName_ = u"S";
  float width_ = 1;
  // A border style read from a file writes the default style only when it had "S".
  bool read_ = false;
  bool styleRead_ = false;
};

// The "Border" array: corner radii, line width and an optional dash array.
class PDFAnnotationBorder : public PDFObject {
 public:
  // Width 1, no radii, solid.
  explicit PDFAnnotationBorder(PDFObject* parent);
  ~PDFAnnotationBorder() override;

  // Reads an array of more than two elements; a negative radius or width ends the read
  // (PDFAbortException), leaving what was read.
  void ReadArray(const PDFArray& array);
  double HorizontalCornerRadius() const { return horizontalCornerRadius_; }
  double VerticalCornerRadius() const { return verticalCornerRadius_; }
  double LineWidth() const { return lineWidth_; }
  PDFLineStyle* LineStyle() const { return lineStyle_.get(); }
  void SetLineStyle(Ref<PDFLineStyle> lineStyle);
  // Solid, width 1, no radii: the value a reader assumes without the entry.
  bool IsDefault() const;
  // [horizontal vertical width], then the dash array when dashed.
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;

 private:
  double horizontalCornerRadius_ = 0;
  double verticalCornerRadius_ = 0;
  double lineWidth_ = 1;
  Ref<PDFLineStyle> lineStyle_;
};

// The callout line of a free-text annotation ("CL").
class PDFAnnotationCallout : public PDFObject {
 public:
  using PDFObject::PDFObject;
  // Four numbers give the start and end points, six the start, knee and end; other
  // lengths change nothing.
  void Read(const PDFArray& array);
  core::PointF StartPoint() const { return startPoint_; }
  core::PointF KneePoint() const { return kneePoint_; }
  core::PointF EndPoint() const { return endPoint_; }
  // Six numbers: start, knee, end.
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;

 private:
  core::PointF startPoint_;
  core::PointF kneePoint_;
  core::PointF endPoint_;
};

// One state's appearance: a single form, or forms by state name ("On", "Off", ...).
class PDFAnnotationAppearance : public PDFObject {
 public:
  using NamedForms = std::vector<std::pair<core::String, Ref<PDFXForm>>>;

  explicit PDFAnnotationAppearance(PDFObject* parent, Ref<PDFXForm> defaultForm = nullptr,
                                   NamedForms forms = {});
  ~PDFAnnotationAppearance() override;

  PDFXForm* DefaultForm() const { return defaultForm_.get(); }
  void SetDefaultForm(Ref<PDFXForm> form);
  // The named forms in the order of the dictionary's keys.
  const NamedForms& Forms() const { return forms_; }
  // The form under the name; null when there is none.
  PDFXForm* GetForm(core::StringView name) const;
  // An empty name sets the default form; another adds or replaces the named form.
  void AddForm(core::StringView name, Ref<PDFXForm> form);
  // The state names, or the default name alone without named forms.
  std::vector<core::String> GetNames(core::StringView defaultName) const;
  // A dictionary of references to the named forms, or without them the default form.
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;
  // Raises PDFException: an appearance is written through CreateValue.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 private:
  Ref<PDFXForm> defaultForm_;
  NamedForms forms_;
};

// The "AP" dictionary of an annotation.
class PDFAnnotationAppearances : public PDFObject {
 public:
  explicit PDFAnnotationAppearances(PDFObject* parent);
  ~PDFAnnotationAppearances() override;

  // The three states from the dictionary; without "N", a non-empty rectangle gets an
  // empty normal appearance of that box.
  void Load(PDFDictionary& dictionary, const PDFRectangle& rect);
  PDFAnnotationAppearance* Normal() const { return normal_.get(); }
  PDFAnnotationAppearance* Rollover() const { return rollover_.get(); }
  PDFAnnotationAppearance* Down() const { return down_.get(); }
  PDFAnnotationAppearance* GetAppearance(PDFAnnotationAppearanceState state) const;
  // The form of an "AP" value that is itself a stream.
  PDFXForm* Form() const { return form_.get(); }
  void SetForm(Ref<PDFXForm> form);
  // Puts the form under the state (made when missing) and name.
  void SetStateForm(PDFAnnotationAppearanceState state, core::StringView name, Ref<PDFXForm> form);
  // "N"'s names, then those of "R" and "D" when present.
  std::vector<core::String> Names() const;
  // "N", "R" and "D", each present state as a reference to its written appearance.
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;
  // Raises PDFException: the appearances are written through CreateValue.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 private:
  Ref<PDFAnnotationAppearance> normal_;
  Ref<PDFAnnotationAppearance> rollover_;
  Ref<PDFAnnotationAppearance> down_;
  Ref<PDFXForm> form_;
};

// Visits annotations; it tells their kinds apart by their classes.
class IPDFCustomAnnotationVisitor {
 public:
  virtual ~IPDFCustomAnnotationVisitor() = default;
  virtual void Visit(PDFCustomAnnotation& annotation) = 0;
};

// An annotation of a page. Reading keeps the dictionary; its entries are read on the
// first use of a property (EnsureResolved).
class PDFCustomAnnotation : public PDFObject {
 public:
  // The bits of "F" the model acts on; the others are kept.
  static constexpr uint16_t kInvisible = 1;
  static constexpr uint16_t kHidden = 2;
  static constexpr uint16_t kPrint = 4;
  static constexpr uint16_t kNoView = 32;
  static constexpr uint16_t kReadOnly = 64;
  static constexpr uint16_t kLocked = 128;

  explicit PDFCustomAnnotation(PDFPage* page);
  PDFCustomAnnotation(PDFPage* page, const PDFRectangle& rect, uint16_t flags = 0);
  ~PDFCustomAnnotation() override;
  core::String GetTypeName() const override { return u"Annot"; }

  PDFPage* Page() const { return page_; }
  // The dictionary the annotation was read from; null for one made in code.
  PDFDictionary* Dictionary() const { return dictionary_.get(); }
  const PDFRectangle& Rect();
  // The rectangle on its page, top down from the page's top, with the page's index;
  // invalid without a page.
  PDFPageRect PageRect();
  // Reads the dictionary first, so that the rectangle set stays.
  void SetRect(const PDFRectangle& rect);
  uint16_t Flags();
  // "AS", the state the appearance shows.
  const core::String& AppearanceName();
  void SetAppearanceName(core::StringView name);
  const core::String& Contents();
  // "NM".
  const core::String& Name();
  // "C"; the null colour when absent.
  const PDFColor& Color();
  // "M"; kNotSetDate when absent.
  double Modified();
  void SetModified(double value);
  int32_t StructParent();
  // "Border"; null when absent or unreadable.
  PDFAnnotationBorder* Border();

  bool IsHidden() { return IsFlagSet(kHidden); }
  bool IsReadOnly() { return IsFlagSet(kReadOnly); }
  bool IsFlagSet(uint16_t mask) { return (Flags() & mask) != 0; }
  // Neither Hidden nor NoView, and a drawing rectangle of some width and height.
  virtual bool IsVisible();
  // Where the appearance is drawn: the rectangle, or for a subtype whose icon keeps its
  // size, that icon's box from the rectangle's upper left corner when it has no size.
  virtual PDFRectangle DrawingRect() { return Rect(); }

  // Reads the kept dictionary once, under the repository's lock, so threads drawing and
  // reading the page meet a fully read annotation.
  void EnsureResolved();

  // The appearances, read from "AP" on first use; null without them.
  PDFAnnotationAppearances* Appearance();
  // The state's form for the current appearance name, or for the name given.
  PDFXForm* GetAppearanceForm(PDFAnnotationAppearanceState state);
  PDFXForm* GetAppearanceForm(PDFAnnotationAppearanceState state, core::StringView name);
  // A new empty form of the rectangle's size, put under the state and name.
  PDFXForm* CreateAppearanceForm(PDFAnnotationAppearanceState state, core::StringView name = {});
  // The state's form (the normal one when the state has none), made and rebuilt when it
  // is missing or empty.
  PDFXForm* EnsureAppearanceForm(PDFAnnotationAppearanceState state);
  PDFXForm* EnsureAppearanceForm(PDFAnnotationAppearanceState state, PDFXForm* form);
  // Fills the form through the annotation's appearance builder, when it has one.
  void Rebuild(PDFXForm* form);
  // Calls the visitor with the annotation itself.
  void Accept(IPDFCustomAnnotationVisitor& visitor) { visitor.Visit(*this); }

  // The properties, then the entries of the dictionary read that no class holds, as read.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) final;
  using PDFObject::Write;
  // "Type", "Subtype", "P", "Rect", "Contents", "NM", "M", "F", "AS", "AP" inline,
  // "Border" unless default, "C", "StructParent"; each subtype adds its keys.
  virtual void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary);

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
  virtual void ReadProperties(PDFDictionary& dictionary);
  // Whether the class reads and writes the key itself (so it is not written as read).
  virtual bool IsModelKey(core::StringView key) const;
  // Whether the dictionary read has the key: a value equal to its default is written only
  // then (or for an annotation made in code), so a saved annotation keeps its keys.
  bool Had(core::StringView key) const;
  // Whether Write adds the entries no class holds; the owner that writes them otherwise
  // (a widget's field) turns it off.
  virtual bool WritesOtherKeysAsRead() const { return true; }
  // True when the form is missing or has no commands.
  virtual bool NeedsAppearanceRebuild(PDFXForm* form);
  virtual std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateAppearanceBuilder() {
    return nullptr;
  }
  // Whether a state without the named form shows its default form.
  virtual bool UseDefaultAppearance() const { return true; }

 private:
  PDFPage* page_;
  Ref<PDFDictionary> dictionary_;
  Ref<PDFBase> appearanceRawObject_;
  Ref<PDFAnnotationAppearances> appearance_;
  bool appearanceLoaded_ = false;
  std::atomic<bool> resolved_ = false;
  bool resolving_ = false;
  // The repository that writes this annotation for its object number.
  PDFDocumentRepository* modelRegistry_ = nullptr;
  friend class PDFDocumentRepository;
  PDFRectangle rect_;
  uint16_t flags_ = 0;
  core::String appearanceName_;
  core::String contents_;
  core::String name_;
  core::String subtype_;
  PDFColor color_ = PDFColor::Null();
  double modified_ = kNotSetDate;
  int32_t structParent_ = kNotSetValue;
  Ref<PDFAnnotationBorder> border_;
};

using PDFAnnotationList = std::vector<Ref<PDFCustomAnnotation>>;

class PDFWidgetAnnotation;

// Takes widgets off their page's annotation list.
class PDFWidgetAnnotationRemover {
 public:
  explicit PDFWidgetAnnotationRemover(PDFPage& page);
  virtual ~PDFWidgetAnnotationRemover();
  PDFWidgetAnnotationRemover(const PDFWidgetAnnotationRemover&) = delete;
  PDFWidgetAnnotationRemover& operator=(const PDFWidgetAnnotationRemover&) = delete;
  // Removes the page's widgets that are among those given, in the page's order; true
  // when any went.
  bool Remove(const std::vector<PDFWidgetAnnotation*>& widgets);

 protected:
  // Takes the widget off the list; false when it was not there.
  virtual bool RemoveAnnotation(PDFWidgetAnnotation& widget);
  PDFPage& Page() const { return page_; }

 private:
  PDFPage& page_;
};

// Removes widgets and draws the appearance of each one shown into the page's content,
// after what the page drew; the content is replaced when the flattener goes.
class PDFWidgetAnnotationFlattener : public PDFWidgetAnnotationRemover {
 public:
  explicit PDFWidgetAnnotationFlattener(PDFPage& page);
  ~PDFWidgetAnnotationFlattener() override;

 protected:
  // Not drawn when hidden or of an empty rectangle.
  bool RemoveAnnotation(PDFWidgetAnnotation& widget) override;

 private:
  std::unique_ptr<PDFCommandConstructor> constructor_;
  bool replaceCommands_ = false;
};

}  // namespace qv::pdf
