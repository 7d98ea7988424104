// The PostScript subset that Type 1 font programs and calculator functions need: the
// values it adds to the PDF objects, the operand and dictionary stacks, the ordered
// dictionary, the tokenizer, the operator registry and the interpreter.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/parser.h"

namespace qv::pdf {

class PostScriptCompositeLog;
class PostScriptInterpreter;

// A string read from PostScript text in parentheses.
class PDFPostScriptString : public PDFString {
 public:
  explicit PDFPostScriptString(std::span<const uint8_t> bytes) : PDFString(bytes) {}
};

// An executable word as read, before it is turned into an operator.
class PDFPostScriptOperatorName : public PDFPostScriptString {
 public:
  using PDFPostScriptString::PDFPostScriptString;
};

// The mark pushed by "mark".
class PDFPostScriptMark : public PDFBase {};

// The base of every operator: its PostScript name and what it does to the interpreter.
class PDFPostScriptOperator : public PDFBase {
 public:
  virtual core::String GetName() const { return {}; }
  virtual void Execute(PostScriptInterpreter& interpreter) = 0;
};

// A comment ("%" to the end of the line); executing it does nothing.
class PDFPostScriptComment : public PDFPostScriptOperator {
 public:
  explicit PDFPostScriptComment(core::String text) : text_(std::move(text)) {}
  const core::String& Text() const { return text_; }
  void Execute(PostScriptInterpreter&) override {}

 private:
  core::String text_;
};

// A word that names no registered operator (bind, eq, cleartomark, ...): it does nothing,
// it is neither looked up nor pushed.
class PDFPostScriptGetDictionaryElementOperator : public PDFPostScriptOperator {
 public:
  explicit PDFPostScriptGetDictionaryElementOperator(core::String key) : key_(std::move(key)) {}
  const core::String& Key() const { return key_; }
  core::String GetName() const override { return key_; }
  void Execute(PostScriptInterpreter&) override {}

 private:
  core::String key_;
};

// The Type 1 shorthands (RD and -|, ND and |-, NP and |): each runs the procedure the font
// program defined under one of its names.
class PDFPostScriptType1FontCustomOperator : public PDFPostScriptOperator {
 public:
  PDFPostScriptType1FontCustomOperator(core::String name, std::vector<core::String> tokens)
      : name_(std::move(name)), tokens_(std::move(tokens)) {}
  core::String GetName() const override { return name_; }
  const std::vector<core::String>& Tokens() const { return tokens_; }
  void Execute(PostScriptInterpreter& interpreter) override;

 private:
  core::String name_;
  std::vector<core::String> tokens_;
};

// A stack of objects whose slots outlive a pop: Pop only lowers the count, and the slot
// keeps its object until a later Push replaces it (the Type 1 shorthands look through the
// popped slots of the dictionary stack). A popped object is handed out with its own
// reference.
class PostScriptStack {
 public:
  PostScriptStack() = default;
  // Every dictionary, array or font program pushed is also noted in the log.
  explicit PostScriptStack(PostScriptCompositeLog* log) : log_(log) {}

  void Push(PDFReferencedObject* object);
  // The same for a PDF object, which needs no cast to be noted.
  void Push(PDFBase* object);
  Ref<PDFReferencedObject> Pop();
  PDFReferencedObject* Peek() const { return count_ > 0 ? list_[count_ - 1].get() : nullptr; }
  // 0 is the top; null outside the items in use.
  PDFReferencedObject* PeekAtIndex(int32_t index) const;
  void Exchange();
  void Clear();
  // The top popped: an integer or a real gives its value, anything else kNotSetValue.
  double PopAsDouble();
  int32_t Count() const { return count_; }
  // Every slot, the popped ones included (slot 0 is the bottom).
  int32_t SlotCount() const { return static_cast<int32_t>(list_.size()); }
  PDFReferencedObject* Slot(int32_t index) const { return list_[static_cast<size_t>(index)].get(); }

 private:
  void Place(PDFReferencedObject* object);

  std::vector<Ref<PDFReferencedObject>> list_;
  int32_t count_ = 0;
  PostScriptCompositeLog* log_ = nullptr;
};

// One entry of a PostScript dictionary.
struct PostScriptDictionaryEntry {
  core::String Key;
  Ref<PDFBase> Value;
};

// An ordered PostScript dictionary: Add always appends, and lookups take the first entry
// of a key (scanning from the first entry), so the earliest definition wins.
class PostScriptDictionary : public PDFBase {
 public:
  explicit PostScriptDictionary(int32_t capacity = 0);

  bool TryGetValue(core::StringView key, PDFBase*& value) const;
  bool ContainsKey(core::StringView key) const { return Find(key) >= 0; }
  PDFBase* GetObject(core::StringView key) const;
  bool GetBoolean(core::StringView key) const;
  int32_t GetInteger(core::StringView key, int32_t defaultValue = 0) const;
  double GetDouble(core::StringView key, double defaultValue = 0) const;
  core::String GetString(core::StringView key) const;
  // a b c d e f of an array of at least six numbers, else the identity.
  std::vector<double> GetMatrix(core::StringView key) const;
  core::RectF GetRectangle(core::StringView key) const;

  void Add(core::StringView key, PDFBase* value);
  void Add(core::StringView key, core::StringView text);
  void Add(core::StringView key, bool value);
  void Add(core::StringView key, std::span<const uint8_t> bytes);
  void Add(core::StringView key, double value);
  void Add(core::StringView key, int32_t value);
  // Only a string key adds an entry.
  void Add(PDFBase* key, PDFBase* value);
  bool Contains(const PDFBase* key) const;
  void Remove(core::StringView key);
  void Clear() {
    items_.clear();
    first_.clear();
  }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const PostScriptDictionaryEntry& GetItem(int32_t index) const {
    return items_[static_cast<size_t>(index)];
  }
  void SetItemValue(int32_t index, PDFBase* value) {
    items_[static_cast<size_t>(index)].Value.Reset(value);
  }

 private:
  int32_t Find(core::StringView key) const;
  std::vector<PostScriptDictionaryEntry> items_;
  // Where each key's first entry stands, so that lookups take no scan.
  std::unordered_map<core::String, int32_t, PDFKeyHash, std::equal_to<>> first_;
};

// The PostScript tokenizer. Words become operators (a registered class, else a word that
// does nothing), "{...}" procedures and "[...]" arrays become arrays, comments become
// comment operators. Braces nested deeper than kMaxNestingDepth stop the read with an error.
class PostScriptFileParser : public PDFBaseParser {
 public:
  PostScriptFileParser(std::span<const uint8_t> data, int64_t position);

  // The objects up to the end of the data or a closing brace or bracket of this level.
  std::vector<Ref<PDFBase>> Read();
  // The next object or operator, or null at the end (or at a closing brace or bracket).
  Ref<PDFBase> ReadNextObject();
  // Steps over one white-space character, then copies up to buffer.size() bytes.
  int32_t ReadString(std::span<uint8_t> buffer);
  int64_t Position() const { return position_; }

 private:
  Ref<PDFBase> ReadToken(bool& closed);
  Ref<PDFBase> ReadWord();
  Ref<PDFBase> ReadLiteral();
  Ref<PDFArray> ReadNested(uint8_t closing);

  int64_t position_;
  int32_t depth_ = 0;
};

// Creates operators by name.
using PostScriptOperatorCreator = PDFPostScriptOperator* (*)();

class PostScriptOperatorFactory {
 public:
  // False when the name is registered already (the first registration wins).
  static bool RegisterOperator(core::StringView name, PostScriptOperatorCreator creator);
  static void UnregisterOperator(core::StringView name);
  // A new operator of the registered class, or null.
  static Ref<PDFPostScriptOperator> Create(core::StringView name);
};

// Runs PostScript: objects are pushed, operators executed. A run has a step budget and a
// nesting limit, and the sizes it allocates are bounded by the length of the program it
// was given; beyond them it stops with a PDFException, as it does for the errors the
// operators raise.
//
// Programs can make dictionaries and arrays hold each other ("currentdict" defined in
// itself, say), which reference counts alone never free. The interpreter notes every
// composite its operand stack has held and, when it ends, frees those nobody outside
// holds any longer and breaks the cycles among those still held: a reference that closes
// a cycle becomes the null object, as does one nested deeper than the parser reads
// (freeing recurses), so what the caller keeps stays whole up to that reference.
class PostScriptInterpreter {
 public:
  static constexpr int32_t kMaxExecutionDepth = 256;
  // Steps allowed before the length of the streamed program adds four per byte: far
  // more than the loops of real fonts take (filling an encoding, some 1,500 steps).
  static constexpr int64_t kBaseStepBudget = 1'000'000;

  PostScriptInterpreter();
  ~PostScriptInterpreter();
  PostScriptInterpreter(const PostScriptInterpreter&) = delete;
  PostScriptInterpreter& operator=(const PostScriptInterpreter&) = delete;

  void Execute(const std::vector<Ref<PDFBase>>& objects);
  // The non-empty elements of the array, in order.
  void Execute(const PDFArray* array);
  // Streams the data: objects are read and executed one at a time until none is left or
  // the file was closed; currentfile and readstring act on this data.
  void Execute(std::span<const uint8_t> data);
  void ExecuteObject(PDFBase* object);

  PostScriptStack& Stack() { return stack_; }
  PostScriptStack& DictionaryStack() { return dictionaryStack_; }
  PostScriptDictionary* FontDirectory() const { return fontDirectory_.get(); }
  PostScriptDictionary* SystemDictionary() const { return systemDictionary_.get(); }
  PostScriptDictionary* UserDictionary() const { return userDictionary_.get(); }
  PostScriptFileParser* Parser() const { return parser_.get(); }
  void CloseFile() { fileIsClosed_ = true; }

  // The largest array, string or dictionary this run may create.
  int64_t SizeLimit() const { return sizeLimit_; }
  // Counts steps against the budget; beyond it the run stops. Operators that allocate
  // or copy count one step per element.
  void Step(int64_t count = 1);
  // Raises the interpreter's error.
  [[noreturn]] static void Error(const char* what);

 private:
  void AddProgramLength(size_t length);
  void BreakReferenceCycles();

  std::unique_ptr<PostScriptCompositeLog> composites_;
  PostScriptStack stack_;
  PostScriptStack dictionaryStack_;
  Ref<PostScriptDictionary> fontDirectory_;
  Ref<PostScriptDictionary> systemDictionary_;
  Ref<PostScriptDictionary> userDictionary_;
  Ref<PostScriptFileParser> parser_;
  bool fileIsClosed_ = false;
  int32_t depth_ = 0;
  int64_t steps_ = 0;
  int64_t stepBudget_ = kBaseStepBudget;
  int64_t sizeLimit_ = 65536;
};

// The glyph names of the StandardEncoding vector that the "StandardEncoding" operator
// pushes ("" where it has none).
const core::String& PostScriptStandardEncodingName(int32_t code);

}  // namespace qv::pdf
