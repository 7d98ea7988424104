// The base class bindings: each class a row of methods, properties and indexed
// properties over the platform's objects, lists, string lists and streams and the
// interpreter's XML model.
#include "reports/script/library/base_classes.h"

#include <algorithm>
#include <cstring>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/text_file.h"
#include "platform/components/collection.h"
#include "platform/components/component.h"
#include "platform/components/pointer_list.h"
#include "platform/components/string_list.h"
#include "reports/foundation/variant_rules.h"
#include "reports/script/library/binding_tables.h"
#include "reports/script/messages.h"
#include "reports/script/script.h"
#include "reports/script/xml_document.h"

namespace qv::script::library {

namespace fd = report::foundation;
namespace pc = platform::components;

// ---- stream objects --------------------------------------------------------------------

namespace base_classes {

// Only the create bits and the low two bits count; sharing bits are ignored. Mode 32 has low bits
// 0 and opens for reading, while modes 1 and 2 both open for reading and writing. The create test
// comes first because a create mode may have low bits of 0 and would otherwise open for reading.
core::FileMode FileModeOf(uint32_t mode) {
  if ((mode & kFmCreate) == kFmCreate) return core::FileMode::CreateReadWrite;
  return (mode & 3) == 0 ? core::FileMode::OpenRead : core::FileMode::OpenReadWrite;
}

}  // namespace base_classes

// The file is opened in the initialiser, so if opening throws there is no object at all. The mode
// number is kept as it was given, including the bits FileModeOf ignores.
FileStreamObject::FileStreamObject(const core::String& fileName, uint32_t mode)
    : file_(std::make_unique<core::FileStream>(fileName, base_classes::FileModeOf(mode))),
      mode_(mode) {}

// The bytes are replaced beneath the stream, so the position has to be reset or it could point
// past the end of a shorter file. If reading the file throws, the old contents are still there.
void MemoryStreamObject::LoadFromFile(const core::String& fileName) {
  memory_.Data() = core::ReadFileBytes(fileName);
  memory_.Seek(0, core::SeekOrigin::Begin);
}

// Writes the whole contents whatever the current position is, and leaves that position alone.
void MemoryStreamObject::SaveToFile(const core::String& fileName) {
  core::WriteFileAtomic(fileName, memory_.Data());
}

// Tells two cases apart: a value without an object gives null, an object that is not a stream
// raises an error. Each caller decides what null means: the string list and document handlers do
// nothing, CopyFrom and the memory stream handlers raise an error.
core::Stream* StreamOfValue(const core::Variant& v) {
  HostObject* object = ObjectOfValue(v);
  if (!object) return nullptr;
  auto* stream = dynamic_cast<StreamObject*>(object);
  if (!stream) RaiseScriptError(msg::kInvalidObject);
  return &stream->GetStream();
}

// Reads from where the stream stands, without rewinding it. The bytes FF FE at the start select
// UTF-16 with the low byte first; anything else is decoded as UTF-8.
void LoadStrings(pc::StringList& list, core::Stream& stream) {
  const std::vector<uint8_t> bytes = stream.ReadToEnd();
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    // The integer division drops an odd last byte. FF FE 41 00 42 is five bytes, so (5 - 2) / 2
    // gives one character, "A", and the loop does not read past the end.
    core::String text((bytes.size() - 2) / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char16_t>(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
    list.SetText(text);
    return;
  }
  list.SetText(core::DecodeUtf8Text(bytes));
}

// Writes UTF-8 at the current position without adding a byte order mark, so LoadStrings reads it
// back through its UTF-8 branch.
void SaveStrings(const pc::StringList& list, core::Stream& stream) {
  const std::string text = core::U8(list.Text());
  stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

void LoadStringsFromFile(pc::StringList& list, const core::String& fileName) {
  core::FileStream file(fileName, core::FileMode::OpenRead);
  LoadStrings(list, file);
}

void SaveStringsToFile(const pc::StringList& list, const core::String& fileName) {
  core::WriteFileAtomic(fileName, core::U8(list.Text()));
}

namespace base_classes {

using pc::Object;

// ---- TObject, TPersistent, TCollection -------------------------------------------------

Variant ObjectCreate(const CallArgs& a) {
  // The class comes from the call and not from the handler, so the same function serves the Create
  // rows of several tables. The name has to be one that CreateHostObject can resolve.
  return ValueOfObject(CreateHostObject(a.Program, a.ClassName));
}

// XML items are handled apart because their lifetime follows the item tree, and they must not
// reach FreeScriptObject. A null Self makes the dynamic_cast give null and goes on to
// FreeScriptObject.
Variant ObjectFree(const CallArgs& a) {
  if (auto* item = dynamic_cast<XMLItem*>(a.Self)) {
    // An item lives in its parent or its document; freeing takes it out of the parent, a
    // document's root is only emptied.
    if (item->OwnedByDocument())
      item->Clear();
    else
      delete item;
    return Variant(0);
  }
  FreeScriptObject(a.Self);
  return Variant(0);
}

Variant ObjectClassName(const CallArgs& a) {
  // Without an instance, the name of the class the call was made on is the answer.
  return Variant(a.Self ? a.Self->ClassName() : a.ClassName);
}

Variant PersistentAssign(const CallArgs& a) {
  // A missing source is refused before Self is touched, because Assign takes a reference and there
  // would be nothing to bind it to.
  auto* source = ObjectArg<pc::Persistent>(a, 0);
  if (!source) RaiseScriptError(msg::kInvalidObject);
  Self<pc::Persistent>(a.Self).Assign(*source);
  return Variant(0);
}

// Every handler has to return a Variant, so those of script procedures return 0, which carries no
// meaning.
Variant CollectionClear(const CallArgs& a) {
  Self<pc::Collection>(a.Self).Clear();
  return Variant(0);
}
// Property getters receive only the object. Indexed properties receive the full CallArgs, because
// they need the index and, where they can be written, the new value.
Variant CollectionCount(HostObject* self) {
  return Variant(Self<pc::Collection>(self).Count());
}
Variant CollectionItems(const CallArgs& a) {
  auto& c = Self<pc::Collection>(a.Self);
  const int32_t index = a.Int(0);
  // Checked here so that a bad index becomes a list error before Items is called. With three
  // items, 0 to 2 pass and 3 or -1 raise.
  if (index < 0 || index >= c.Count()) pc::ThrowListError(pc::kListIndexError, index);
  return ValueOfObject(c.Items(index));
}

// ---- TList: the items are the objects' handles, so a freed object reads as refused ----

void* ListItem(const CallArgs& a, int32_t index) {
  // The list holds pointers, so the handle number is stored in pointer form: handle 7 becomes the
  // pointer value 7. It is not an address and must not be dereferenced. Add, IndexOf, Insert and
  // Remove all convert through here, which lets a search match what was stored.
  HostObject* o = ObjectOfValue(a.Arg(index));
  return reinterpret_cast<void*>(static_cast<intptr_t>(pc::ObjectHandle(o)));
}
// The same conversion for the value assigned to Items[i], which arrives through Value() and not as
// a numbered argument. Both functions must store the same form, or IndexOf would miss items that
// were put in by assignment.
void* ListValue(const CallArgs& a) {
  HostObject* o = ObjectOfValue(a.Value());
  return reinterpret_cast<void*>(static_cast<intptr_t>(pc::ObjectHandle(o)));
}
// The reverse of ListItem: the pointer value 7 is handed back as the integer 7, and the object
// itself is not touched.
Variant HandleOf(void* p) {
  return Variant(static_cast<int32_t>(reinterpret_cast<intptr_t>(p)));
}

Variant ListAdd(const CallArgs& a) {
  return Variant(Self<pc::PointerList>(a.Self).Add(ListItem(a, 0)));
}
Variant ListClear(const CallArgs& a) {
  Self<pc::PointerList>(a.Self).Clear();
  return Variant(0);
}
// The index goes to the list unchecked by this handler, unlike in CollectionItems; the same holds
// for Insert and Items below.
Variant ListDelete(const CallArgs& a) {
  Self<pc::PointerList>(a.Self).Delete(a.Int(0));
  return Variant(0);
}
Variant ListIndexOf(const CallArgs& a) {
  return Variant(Self<pc::PointerList>(a.Self).IndexOf(ListItem(a, 0)));
}
Variant ListInsert(const CallArgs& a) {
  Self<pc::PointerList>(a.Self).Insert(a.Int(0), ListItem(a, 1));
  return Variant(0);
}
Variant ListRemove(const CallArgs& a) {
  return Variant(Self<pc::PointerList>(a.Self).Remove(ListItem(a, 0)));
}
Variant ListCount(HostObject* self) {
  return Variant(Self<pc::PointerList>(self).Count());
}
// One handler both reads and writes: IsSet tells which, and the write branch must return before
// the read. The other writable indexed properties here follow the same pattern.
Variant ListItems(const CallArgs& a) {
  auto& list = Self<pc::PointerList>(a.Self);
  if (a.IsSet()) {
    list.Put(a.Int(0), ListValue(a));
    return Variant(0);
  }
  return HandleOf(list.Get(a.Int(0)));
}

// ---- TStrings, TStringList -------------------------------------------------------------

pc::StringList& Strings(HostObject* self) {
  return Self<pc::StringList>(self);
}

Variant StringsAdd(const CallArgs& a) {
  return Variant(Strings(a.Self).Add(a.Text(0)));
}
// Unlike TList, a string list keeps the object pointer itself. It may dangle once the object is
// freed, so reading it back has to go through StringsObjects.
Variant StringsAddObject(const CallArgs& a) {
  return Variant(Strings(a.Self).AddObject(a.Text(0), a.Object(1)));
}
Variant StringsClear(const CallArgs& a) {
  Strings(a.Self).Clear();
  return Variant(0);
}
Variant StringsDelete(const CallArgs& a) {
  Strings(a.Self).Delete(a.Int(0));
  return Variant(0);
}
Variant StringsIndexOf(const CallArgs& a) {
  return Variant(Strings(a.Self).IndexOf(a.Text(0)));
}
Variant StringsIndexOfName(const CallArgs& a) {
  return Variant(Strings(a.Self).IndexOfName(a.Text(0)));
}
Variant StringsIndexOfObject(const CallArgs& a) {
  return Variant(Strings(a.Self).IndexOfObject(a.Object(0)));
}
Variant StringsInsert(const CallArgs& a) {
  Strings(a.Self).Insert(a.Int(0), a.Text(1));
  return Variant(0);
}
Variant StringsInsertObject(const CallArgs& a) {
  Strings(a.Self).InsertObject(a.Int(0), a.Text(1), a.Object(2));
  return Variant(0);
}
Variant StringsLoadFromFile(const CallArgs& a) {
  LoadStringsFromFile(Strings(a.Self), a.Text(0));
  return Variant(0);
}
Variant StringsLoadFromStream(const CallArgs& a) {
  // A nil stream leaves the list as it is and raises nothing.
  if (core::Stream* s = StreamOfValue(a.Arg(0))) LoadStrings(Strings(a.Self), *s);
  return Variant(0);
}
Variant StringsSaveToFile(const CallArgs& a) {
  SaveStringsToFile(Strings(a.Self), a.Text(0));
  return Variant(0);
}
Variant StringsMove(const CallArgs& a) {
  Strings(a.Self).Move(a.Int(0), a.Int(1));
  return Variant(0);
}
Variant StringsSaveToStream(const CallArgs& a) {
  if (core::Stream* s = StreamOfValue(a.Arg(0))) SaveStrings(Strings(a.Self), *s);
  return Variant(0);
}
Variant StringsCommaText(HostObject* self) {
  return Variant(Strings(self).CommaText());
}
void SetStringsCommaText(HostObject* self, const Variant& v) {
  Strings(self).SetCommaText(fd::VarToText(v));
}
Variant StringsCount(HostObject* self) {
  return Variant(Strings(self).Count());
}
Variant StringsText(HostObject* self) {
  return Variant(Strings(self).Text());
}
void SetStringsText(HostObject* self, const Variant& v) {
  Strings(self).SetText(fd::VarToText(v));
}
Variant StringsNames(const CallArgs& a) {
  return Variant(Strings(a.Self).Names(a.Int(0)));
}
// Objects a list holds are read by the handle they already have, so an object freed
// meanwhile reads as nil instead of being touched.
Variant StringsObjects(const CallArgs& a) {
  auto& list = Strings(a.Self);
  if (a.IsSet()) {
    list.PutObject(a.Int(0), ObjectOfValue(a.Value()));
    return Variant(0);
  }
  // GetObject may return a pointer to an object that is gone, so the pointer is only used to look
  // up a handle. ValueOfObject is not used here, as it is meant for objects known to be alive.
  return Variant(pc::ExistingObjectHandle(list.GetObject(a.Int(0))));
}
Variant StringsValues(const CallArgs& a) {
  auto& list = Strings(a.Self);
  if (a.IsSet()) {
    list.SetValues(a.Text(0), fd::VarToText(a.Value()));
    return Variant(0);
  }
  return Variant(list.Values(a.Text(0)));
}
Variant StringsStrings(const CallArgs& a) {
  auto& list = Strings(a.Self);
  if (a.IsSet()) {
    list.Put(a.Int(0), fd::VarToText(a.Value()));
    return Variant(0);
  }
  return Variant(list.Get(a.Int(0)));
}
// The position is written to the var parameter whether or not the text is found. It starts at 0,
// so a search that sets no position reports 0.
Variant StringListFind(const CallArgs& a) {
  int32_t index = 0;
  const bool found = Strings(a.Self).Find(a.Text(0), index);
  // Parameter 1 is the second one, `var Index`, in the signature in kStringListMethods. Reordering
  // that text means changing this number too.
  a.Method.SetVParam(1, Variant(index));
  return Variant(found);
}
Variant StringListSort(const CallArgs& a) {
  Strings(a.Self).Sort();
  return Variant(0);
}
Variant StringListDuplicates(HostObject* self) {
  return Variant(static_cast<int32_t>(Strings(self).GetDuplicates()));
}
void SetStringListDuplicates(HostObject* self, const Variant& v) {
  // The numbers follow the order of TDuplicates as BaseClassesModule registers it: 1 is dupAccept
  // and 2 is dupError. Any other number, 0 included, selects Ignore.
  const int32_t d = fd::VarToInt32(v);
  Strings(self).SetDuplicates(d == 1   ? pc::Duplicates::Accept
                              : d == 2 ? pc::Duplicates::Error
                                       : pc::Duplicates::Ignore);
}
Variant StringListSorted(HostObject* self) {
  return Variant(Strings(self).Sorted());
}
void SetStringListSorted(HostObject* self, const Variant& v) {
  Strings(self).SetSorted(fd::VarToBool(v));
}

// ---- streams ---------------------------------------------------------------------------

core::Stream& StreamSelf(HostObject* self) {
  return Self<StreamObject>(self).GetStream();
}

// Read moves at most the bytes the stream still holds (and at most what a text may
// hold) into the text's UTF-16 storage, two bytes a character; an odd last byte fills
// the low half of a last character.
Variant StreamRead(const CallArgs& a) {
  core::Stream& s = StreamSelf(a.Self);
  // A position beyond the end would make the difference negative. It becomes 0, which keeps the
  // upper bound of the clamp below from falling under its lower bound.
  const int64_t remaining = std::max<int64_t>(s.Size() - s.Position(), 0);
  const int64_t cap = GetScriptLimits().MaxStringLength * 2;
  // The buffer is sized from this result, so a huge Count cannot ask for more memory than the
  // stream or the text limit allows. With 10 bytes left, a Count of 1000 becomes 10 and a Count of
  // -5 becomes 0.
  const int64_t count = std::clamp<int64_t>(a.Int64(1), 0, std::min(remaining, cap));
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  const int64_t got = count > 0 ? s.Read(bytes.data(), count) : 0;
  // Rounded up so that an odd last byte still gets a character. The three bytes 41 00 42 give (3 +
  // 1) / 2 = 2 characters, "AB", the second with a high half of 0.
  String text(static_cast<size_t>((got + 1) / 2), u'\0');
  for (int64_t i = 0; i < got; ++i)
    text[static_cast<size_t>(i / 2)] |=
        static_cast<char16_t>(bytes[static_cast<size_t>(i)] << (i % 2 ? 8 : 0));
  // Buffer is declared as a var parameter, so the text goes back to the caller this way while the
  // function result is the number of bytes read, not of characters.
  a.Method.SetVParam(0, Variant(std::move(text)));
  return IntegerValue(got);
}

// Write takes at most the bytes the text holds (two a character, low byte first).
Variant StreamWrite(const CallArgs& a) {
  core::Stream& s = StreamSelf(a.Self);
  const String text = a.Text(0);
  // For the text "AB" at most 4 bytes exist, so a Count of 10 writes 4. A Count of 3 writes 41 00
  // 42, leaving out the high byte of the last character.
  const int64_t count = std::clamp<int64_t>(a.Int64(1), 0, static_cast<int64_t>(text.size()) * 2);
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i)
    bytes[static_cast<size_t>(i)] =
        static_cast<uint8_t>(text[static_cast<size_t>(i / 2)] >> (i % 2 ? 8 : 0));
  return IntegerValue(count > 0 ? s.Write(bytes.data(), count) : 0);
}

Variant StreamSeek(const CallArgs& a) {
  // The numbers match the constants soFromBeginning, soFromCurrent and soFromEnd (0, 1, 2)
  // registered below. Any other origin counts from the beginning.
  const int32_t origin = a.Int(1);
  return IntegerValue(StreamSelf(a.Self).Seek(a.Int64(0), origin == 1   ? core::SeekOrigin::Current
                                                          : origin == 2 ? core::SeekOrigin::End
                                                                        : core::SeekOrigin::Begin));
}

// Count 0 copies the whole source from its start; a source that ends early is a read
// error.
Variant StreamCopyFrom(const CallArgs& a) {
  core::Stream& target = StreamSelf(a.Self);
  core::Stream* source = StreamOfValue(a.Arg(0));
  // A nil source is an error here, unlike in the string list handlers, since there is nothing to
  // copy and a result of 0 would look like success.
  if (!source) RaiseScriptError(msg::kInvalidObject);
  int64_t count = a.Int64(1);
  // A count other than 0 copies from the source's current position. A negative count skips the
  // loop and returns 0.
  if (count == 0) {
    source->Seek(0, core::SeekOrigin::Begin);
    count = source->Size();
  }
  constexpr int64_t kBuffer = 1048576;
  // The buffer is no larger than the copy itself and at most 1048576 bytes, however large Count
  // is. A copy of 2500000 bytes moves two full blocks and then 402848 bytes.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(std::max<int64_t>(count, 0), kBuffer)));
  int64_t copied = 0;
  while (copied < count) {
    const int64_t n = std::min(count - copied, kBuffer);
    // The blocks copied before a short read have already been written to the target and stay there
    // when this throws.
    if (source->Read(buffer.data(), n) != n) throw core::IOException(u"Stream read error");
    target.WriteBuffer(buffer.data(), n);
    copied += n;
  }
  return IntegerValue(copied);
}

Variant StreamPosition(HostObject* self) {
  return IntegerValue(StreamSelf(self).Position());
}
void SetStreamPosition(HostObject* self, const Variant& v) {
  StreamSelf(self).SetPosition(fd::VarToInt64(v));
}
Variant StreamSize(HostObject* self) {
  return IntegerValue(StreamSelf(self).Size());
}

Variant FileStreamCreate(const CallArgs& a) {
  // This class has its own constructor handler because it needs a file name and a mode, which the
  // host factories do not take. The mask keeps the low 16 bits, the size of the Word parameter;
  // fmCreate, 65280, fits in them.
  return ValueOfObject(AdoptScriptObject(
      new FileStreamObject(a.Text(0), static_cast<uint32_t>(a.Int64(1) & 0xFFFF))));
}

MemoryStreamObject& Memory(HostObject* self) {
  return Self<MemoryStreamObject>(self);
}
Variant MemoryStreamClear(const CallArgs& a) {
  Memory(a.Self).Memory().Clear();
  return Variant(0);
}
// The whole source, from its start; the position goes to 0.
Variant MemoryStreamLoadFromStream(const CallArgs& a) {
  core::Stream* source = StreamOfValue(a.Arg(0));
  if (!source) RaiseScriptError(msg::kInvalidObject);
  core::MemoryStream& m = Memory(a.Self).Memory();
  source->Seek(0, core::SeekOrigin::Begin);
  // The bytes are read into a local vector before the stream is cleared. A failed read therefore
  // keeps the old contents, and a stream loaded from itself does not lose its data before it is
  // read.
  std::vector<uint8_t> bytes = source->ReadToEnd();
  m.Clear();
  m.Data() = std::move(bytes);
  return Variant(0);
}
Variant MemoryStreamLoadFromFile(const CallArgs& a) {
  Memory(a.Self).LoadFromFile(a.Text(0));
  return Variant(0);
}
Variant MemoryStreamSaveToStream(const CallArgs& a) {
  core::Stream* target = StreamOfValue(a.Arg(0));
  if (!target) RaiseScriptError(msg::kInvalidObject);
  // The entire contents are written, not just the part after the stream's own position. The target
  // is not rewound and receives them where it stands.
  const auto& data = Memory(a.Self).Memory().Data();
  target->WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
  return Variant(0);
}
Variant MemoryStreamSaveToFile(const CallArgs& a) {
  Memory(a.Self).SaveToFile(a.Text(0));
  return Variant(0);
}

Variant StringStreamCreate(const CallArgs&) {
  return ValueOfObject(AdoptScriptObject(new StringStreamObject));
}
Variant StringStreamReadString(const CallArgs& a) {
  // Count is in bytes of UTF-8, not in characters, and is limited to what is left in the stream.
  // Read on the same stream takes two bytes for each character, so text written with WriteString
  // has to be read back with ReadString.
  core::Stream& s = StreamSelf(a.Self);
  const int64_t remaining = std::max<int64_t>(s.Size() - s.Position(), 0);
  const int64_t count = std::clamp<int64_t>(a.Int64(0), 0, remaining);
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  s.ReadBuffer(bytes.data(), count);
  return Variant(
      core::U16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}
Variant StringStreamWriteString(const CallArgs& a) {
  // Only the encoded bytes are written, with no length or terminator, so a script that writes
  // several strings must know their byte lengths to read them apart.
  const std::string text = core::U8(a.Text(0));
  StreamSelf(a.Self).WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  return Variant(0);
}

// ---- TComponent ------------------------------------------------------------------------

Variant ComponentCreate(const CallArgs& a) {
  // The owner argument may be nil, which creates a component without an owner. Of the factories
  // registered below, only the one for TComponent uses it.
  return ValueOfObject(CreateHostObject(a.Program, a.ClassName, ObjectArg<pc::Component>(a, 0)));
}
Variant ComponentOwner(HostObject* self) {
  return ValueOfObject(Self<pc::Component>(self).Owner());
}

// ---- the interpreter's XML -------------------------------------------------------------

XMLItem& Item(HostObject* self) {
  return Self<XMLItem>(self);
}

// An item may not move into itself or its own descendants, and a document's root stays in
// its document.
XMLItem* MovableItem(const CallArgs& a, int32_t index, XMLItem& target) {
  XMLItem* item = ObjectArg<XMLItem>(a, index);
  // Null means the script passed nil, and both callers then do nothing.
  if (!item) return nullptr;
  if (item->OwnedByDocument()) RaiseScriptError(msg::kInvalidItemMove);
  // The walk starts at the target itself, which also catches an item moved into itself. With root
  // > a > b, moving a into b visits b and then a, and raises. Letting it through would make a
  // cycle in the tree, and loops over Parent() like this one would not end.
  for (XMLItem* p = &target; p; p = p->Parent())
    if (p == item) RaiseScriptError(msg::kInvalidItemMove);
  return item;
}

Variant ItemAddItem(const CallArgs& a) {
  XMLItem& self = Item(a.Self);
  if (XMLItem* item = MovableItem(a, 0, self)) self.AddItem(item);
  return Variant(0);
}
Variant ItemClear(const CallArgs& a) {
  Item(a.Self).Clear();
  return Variant(0);
}
Variant ItemInsertItem(const CallArgs& a) {
  XMLItem& self = Item(a.Self);
  // The item is the second argument here and the first in AddItem, hence the index given to
  // MovableItem.
  if (XMLItem* item = MovableItem(a, 1, self)) self.InsertItem(a.Int(0), item);
  return Variant(0);
}
Variant ItemAdd(const CallArgs& a) {
  return ValueOfObject(Item(a.Self).Add());
}
Variant ItemFind(const CallArgs& a) {
  return Variant(Item(a.Self).Find(a.Text(0)));
}
Variant ItemFindItem(const CallArgs& a) {
  return ValueOfObject(Item(a.Self).FindItem(a.Text(0)));
}
Variant ItemRoot(const CallArgs& a) {
  return ValueOfObject(Item(a.Self).Root());
}
Variant ItemData(HostObject* self) {
  // Data holds a plain integer in pointer form and is not an address. SetItemData widens with the
  // sign, so -1 comes back as -1; a real pointer stored by other code would be cut to 32 bits.
  return Variant(static_cast<int32_t>(reinterpret_cast<intptr_t>(Item(self).Data())));
}
void SetItemData(HostObject* self, const Variant& v) {
  Item(self).SetData(reinterpret_cast<void*>(static_cast<intptr_t>(fd::VarToInt32(v))));
}
Variant ItemCount(HostObject* self) {
  return Variant(Item(self).Count());
}
Variant ItemItems(const CallArgs& a) {
  return ValueOfObject(Item(a.Self).Items(a.Int(0)));
}
Variant ItemProp(const CallArgs& a) {
  XMLItem& item = Item(a.Self);
  if (a.IsSet()) {
    item.SetProp(a.Text(0), fd::VarToText(a.Value()));
    return Variant(0);
  }
  return Variant(item.Prop(a.Text(0)));
}
Variant ItemName(HostObject* self) {
  return Variant(Item(self).Name());
}
void SetItemName(HostObject* self, const Variant& v) {
  Item(self).SetName(fd::VarToText(v));
}
Variant ItemParent(HostObject* self) {
  return ValueOfObject(Item(self).Parent());
}
Variant ItemText(HostObject* self) {
  return Variant(Item(self).Text());
}
void SetItemText(HostObject* self, const Variant& v) {
  Item(self).SetText(fd::VarToText(v));
}

XMLDocument& Document(HostObject* self) {
  return Self<XMLDocument>(self);
}
Variant DocumentSaveToStream(const CallArgs& a) {
  // As with the string lists, a nil stream makes this call, and LoadFromStream below, do nothing.
  if (core::Stream* s = StreamOfValue(a.Arg(0))) Document(a.Self).SaveToStream(*s);
  return Variant(0);
}
Variant DocumentLoadFromStream(const CallArgs& a) {
  if (core::Stream* s = StreamOfValue(a.Arg(0))) Document(a.Self).LoadFromStream(*s);
  return Variant(0);
}
Variant DocumentSaveToFile(const CallArgs& a) {
  Document(a.Self).SaveToFile(a.Text(0));
  return Variant(0);
}
Variant DocumentLoadFromFile(const CallArgs& a) {
  Document(a.Self).LoadFromFile(a.Text(0));
  return Variant(0);
}
Variant DocumentRoot(HostObject* self) {
  // The script receives the document's own root, not a copy. The document keeps owning it, which
  // is why ObjectFree only empties such an item and MovableItem refuses it.
  return ValueOfObject(&Document(self).Root());
}

// ---- the tables ------------------------------------------------------------------------

const MethodRow kObjectMethods[] = {
    {u"constructor Create", ObjectCreate},
    {u"procedure Free", ObjectFree},
    {u"function ClassName: String", ObjectClassName},
};
// In all these tables the signature text fixes the order of the parameters, and the handler reads
// them by position from 0. Changing one without the other makes a handler read the wrong argument.
const MethodRow kPersistentMethods[] = {
    {u"procedure Assign(Source: TPersistent)", PersistentAssign},
};
const MethodRow kCollectionMethods[] = {{u"procedure Clear", CollectionClear}};
// A null last field means there is no setter function, so the property has no handler for writes.
const PropertyRow kCollectionProperties[] = {{u"Count", u"Integer", CollectionCount, nullptr}};
const IndexRow kCollectionIndexes[] = {
    {u"Items", u"Integer", u"TCollectionItem", CollectionItems, true, true}};
const MethodRow kListMethods[] = {
    {u"function Add(Item: TObject): Integer", ListAdd},
    {u"procedure Clear", ListClear},
    {u"procedure Delete(Index: Integer)", ListDelete},
    {u"function IndexOf(Item: TObject): Integer", ListIndexOf},
    {u"procedure Insert(Index: Integer; Item: TObject)", ListInsert},
    {u"function Remove(Item: TObject): Integer", ListRemove},
};
const PropertyRow kListProperties[] = {{u"Count", u"Integer", ListCount, nullptr}};
// The elements are declared as TObject, although ListItems returns a bare handle number.
const IndexRow kListIndexes[] = {{u"Items", u"Integer", u"TObject", ListItems, false, true}};
const MethodRow kStringsMethods[] = {
    {u"constructor Create", ObjectCreate},
    {u"function Add(const S: string): Integer", StringsAdd},
    {u"function AddObject(const S: string; AObject: TObject): Integer", StringsAddObject},
    {u"procedure Clear", StringsClear},
    {u"procedure Delete(Index: Integer)", StringsDelete},
    {u"function IndexOf(const S: string): Integer", StringsIndexOf},
    {u"function IndexOfName(const Name: string): Integer", StringsIndexOfName},
    {u"function IndexOfObject(AObject: TObject): Integer", StringsIndexOfObject},
    {u"procedure Insert(Index: Integer; const S: string)", StringsInsert},
    {u"procedure InsertObject(Index: Integer; const S: string; AObject: TObject)",
     StringsInsertObject},
    {u"procedure LoadFromFile(const FileName: string)", StringsLoadFromFile},
    {u"procedure LoadFromStream(Stream: TStream)", StringsLoadFromStream},
    {u"procedure SaveToFile(const FileName: string)", StringsSaveToFile},
    {u"procedure Move(CurIndex, NewIndex: Integer)", StringsMove},
    {u"procedure SaveToStream(Stream: TStream)", StringsSaveToStream},
};
const PropertyRow kStringsProperties[] = {
    {u"CommaText", u"string", StringsCommaText, SetStringsCommaText},
    {u"Count", u"Integer", StringsCount, nullptr},
    {u"Text", u"string", StringsText, SetStringsText},
};
// The handlers of rows whose first flag is true have no IsSet branch and would treat a write as a
// read. Clearing that flag on a row requires adding the branch first.
const IndexRow kStringsIndexes[] = {
    {u"Names", u"Integer", u"string", StringsNames, true, false},
    {u"Objects", u"Integer", u"TObject", StringsObjects, false, false},
    {u"Values", u"String", u"string", StringsValues, false, false},
    {u"Strings", u"Integer", u"string", StringsStrings, false, true},
};
// `var` before Index is needed because StringListFind returns the position through that parameter.
const MethodRow kStringListMethods[] = {
    {u"function Find(s: String; var Index: Integer): Boolean", StringListFind},
    {u"procedure Sort", StringListSort},
};
const PropertyRow kStringListProperties[] = {
    {u"Duplicates", u"TDuplicates", StringListDuplicates, SetStringListDuplicates},
    {u"Sorted", u"Boolean", StringListSorted, SetStringListSorted},
};
// Read declares its buffer as var because StreamRead hands the text back through parameter 0;
// Write only takes the text.
const MethodRow kStreamMethods[] = {
    {u"function Read(var Buffer: string; Count: Longint): Longint", StreamRead},
    {u"function Write(Buffer: string; Count: Longint): Longint", StreamWrite},
    {u"function Seek(Offset: Longint; Origin: Word): Longint", StreamSeek},
    {u"function CopyFrom(Source: TStream; Count: Longint): Longint", StreamCopyFrom},
};
const PropertyRow kStreamProperties[] = {
    {u"Position", u"Longint", StreamPosition, SetStreamPosition},
    {u"Size", u"Longint", StreamSize, nullptr},
};
// Gives file streams a Create with arguments of its own, since RegisterBaseFactories has no
// factory for TFileStream.
const MethodRow kFileStreamMethods[] = {
    {u"constructor Create(Filename: String; Mode: Word)", FileStreamCreate}};
const MethodRow kMemoryStreamMethods[] = {
    {u"constructor Create", ObjectCreate},
    {u"procedure Clear", MemoryStreamClear},
    {u"procedure LoadFromStream(Stream: TStream)", MemoryStreamLoadFromStream},
    {u"procedure LoadFromFile(Filename: String)", MemoryStreamLoadFromFile},
    {u"procedure SaveToStream(Stream: TStream)", MemoryStreamSaveToStream},
    {u"procedure SaveToFile(Filename: String)", MemoryStreamSaveToFile},
};
const MethodRow kStringStreamMethods[] = {
    {u"constructor Create", StringStreamCreate},
    {u"function ReadString(Count: Integer): string", StringStreamReadString},
    {u"procedure WriteString(const AString: string)", StringStreamWriteString},
};
const MethodRow kComponentMethods[] = {
    {u"constructor Create(AOwner: TComponent)", ComponentCreate}};
const PropertyRow kComponentProperties[] = {{u"Owner", u"TComponent", ComponentOwner, nullptr}};
const MethodRow kItemMethods[] = {
    {u"constructor Create", ObjectCreate},
    {u"procedure AddItem(Item: TscXMLItem)", ItemAddItem},
    {u"procedure Clear", ItemClear},
    {u"procedure InsertItem(Index: Integer; Item: TscXMLItem)", ItemInsertItem},
    {u"function Add: TscXMLItem", ItemAdd},
    {u"function Find(const Name: String): Integer", ItemFind},
    {u"function FindItem(const Name: String): TscXMLItem", ItemFindItem},
    {u"function Root: TscXMLItem", ItemRoot},
};
const PropertyRow kItemProperties[] = {
    {u"Data", u"Integer", ItemData, SetItemData}, {u"Count", u"Integer", ItemCount, nullptr},
    {u"Name", u"String", ItemName, SetItemName},  {u"Parent", u"TscXMLItem", ItemParent, nullptr},
    {u"Text", u"String", ItemText, SetItemText},
};
const IndexRow kItemIndexes[] = {
    {u"Items", u"Integer", u"TscXMLItem", ItemItems, true, true},
    {u"Prop", u"String", u"String", ItemProp, false, false},
};
const MethodRow kDocumentMethods[] = {
    {u"constructor Create", ObjectCreate},
    {u"procedure SaveToStream(Stream: TStream)", DocumentSaveToStream},
    {u"procedure LoadFromStream(Stream: TStream)", DocumentLoadFromStream},
    {u"procedure SaveToFile(const FileName: String)", DocumentSaveToFile},
    {u"procedure LoadFromFile(const FileName: String)", DocumentLoadFromFile},
};
const PropertyRow kDocumentProperties[] = {{u"Root", u"TscXMLItem", DocumentRoot, nullptr}};

// Each row names its parent, and every parent stands above its descendants; a new class should
// keep to that order. Methods are listed only where they are introduced or get a handler of their
// own, so TStringList adds just Find and Sort to what TStrings has.
const ClassRow kBaseClasses[] = {
    {u"TObject", u"", nullptr, kObjectMethods},
    {u"TPersistent", u"TObject", nullptr, kPersistentMethods},
    {u"TCollectionItem", u"TPersistent"},
    {u"TCollection", u"TPersistent", nullptr, kCollectionMethods, kCollectionProperties,
     kCollectionIndexes},
    {u"TList", u"TObject", nullptr, kListMethods, kListProperties, kListIndexes},
    {u"TStrings", u"TPersistent", nullptr, kStringsMethods, kStringsProperties, kStringsIndexes},
    {u"TStringList", u"TStrings", &pc::StringList::StaticClassInfo, kStringListMethods,
     kStringListProperties},
    {u"TStream", u"TObject", nullptr, kStreamMethods, kStreamProperties},
    {u"TFileStream", u"TStream", nullptr, kFileStreamMethods},
    {u"TMemoryStream", u"TStream", nullptr, kMemoryStreamMethods},
    {u"TStringStream", u"TMemoryStream", nullptr, kStringStreamMethods},
    {u"TComponent", u"TPersistent", &pc::Component::StaticClassInfo, kComponentMethods,
     kComponentProperties},
    {u"TscXMLItem", u"TObject", nullptr, kItemMethods, kItemProperties, kItemIndexes},
    {u"TscXMLDocument", u"TObject", nullptr, kDocumentMethods, kDocumentProperties},
};

struct ConstRow {
  const char16_t* Name;
  int32_t Value;
};
// The numbers are a contract with the handlers: FileModeOf tests the create bits and the low two
// bits, so the sharing values start at 16 to stay clear of them, and StreamSeek compares with the
// three origins.
const ConstRow kBaseConstants[] = {
    {u"fmCreate", 65280},     {u"fmOpenRead", 0},        {u"fmOpenWrite", 1},
    {u"fmOpenReadWrite", 2},  {u"fmShareExclusive", 16}, {u"fmShareDenyWrite", 32},
    {u"fmShareDenyNone", 64}, {u"soFromBeginning", 0},   {u"soFromCurrent", 1},
    {u"soFromEnd", 2},
};

void RegisterBaseFactories() {
  // A module is built for each script, but the factories need registering only once per process.
  // The local static does that, also when several threads build their first script together.
  static const bool done = [] {
    RegisterHostFactory(u"TObject", [](pc::Component*) { return new pc::Object; });
    RegisterHostFactory(u"TPersistent", [](pc::Component*) { return new pc::Persistent; });
    RegisterHostFactory(u"TCollectionItem", [](pc::Component*) { return new pc::CollectionItem; });
    // The collection is given a function that makes its items, so it can create plain
    // CollectionItem objects by itself.
    RegisterHostFactory(u"TCollection", [](pc::Component*) {
      return new pc::Collection([] { return std::make_unique<pc::CollectionItem>(); });
    });
    RegisterHostFactory(u"TList", [](pc::Component*) { return new pc::PointerList; });
    // TStrings is created as a StringList because the handlers cast every string list to that
    // class through Strings().
    RegisterHostFactory(u"TStrings", [](pc::Component*) { return new pc::StringList; });
    RegisterHostFactory(u"TMemoryStream", [](pc::Component*) { return new MemoryStreamObject; });
    RegisterHostFactory(u"TStringStream", [](pc::Component*) { return new StringStreamObject; });
    RegisterHostFactory(u"TComponent",
                        [](pc::Component* owner) { return new pc::Component(owner); });
    RegisterHostFactory(u"TscXMLItem", [](pc::Component*) { return new XMLItem; });
    RegisterHostFactory(u"TscXMLDocument", [](pc::Component*) { return new XMLDocument; });
    return true;
  }();
  (void)done;
}

class BaseClassesModule : public RTTIModule {
 public:
  explicit BaseClassesModule(Script& script) : RTTIModule(script) {
    RegisterBaseFactories();
    for (const ConstRow& c : kBaseConstants) script.AddConst(c.Name, u"Integer", Variant(c.Value));
    // The order of the names gives them their numbers from 0, on which SetStringListDuplicates
    // relies. The enumeration is added before the class rows, whose Duplicates property names it
    // as its type.
    script.AddEnum(u"TDuplicates", u"dupIgnore, dupAccept, dupError");
    script.AddEnum(u"TPrinterOrientation", u"poPortrait, poLandscape");
    AddClassRows(script, kBaseClasses);
  }
};

}  // namespace base_classes

void RegisterBaseClasses() {
  // Only the address of this variable matters: it is the same on each call and differs from that
  // of any other object, so it can serve as the module's key. The value 0 is not used.
  static const char key = 0;
  AddRTTIModule(&key,
                [](Script& s) { return std::make_unique<base_classes::BaseClassesModule>(s); });
}

}  // namespace qv::script::library
