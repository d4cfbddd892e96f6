/*
 * Checks a send stream in two passes. Parser knows only the byte grammar and turns the stream into
 * a tree of nodes and properties; SendShape then walks that tree, demands the exact layout of a
 * send and copies names, ids and data into the CheckedStream. In both, a failing step records a
 * problem and returns false, which the callers pass straight up, so the first problem is the one
 * reported.
 */
#include "addin/testing/stream_check.h"

#include <cstring>

namespace tolvex::test_host {

namespace {

// Negative, so that they cannot meet a number read from the stream, which is 0 or more. An object
// without an id also holds kNoneMarker.
constexpr int64_t kNoneMarker = -1;
constexpr int64_t kUnknownMarker = -2;

// The defaults stand for fields the header leaves out: one element of 8 bits. The size code is the
// power of two of an element's bits, so 3 means 8 bits and 6 means 64. countPresent tells a
// written count of 1 from an omitted one.
struct Block {
  int64_t elementKind = 0;
  int64_t sizeCode = 3;
  int64_t count = 1;
  bool countPresent = false;
  std::vector<uint8_t> data;
};

// Needed because a Property holds Nodes and a Node holds Properties.
struct Node;

enum class Form { kBlock, kObject, kObjectList, kReference, kReferenceList };

// The form says which of block, objects and references is filled; a kind left out of the stream
// stays 0.
struct Property {
  int64_t kind = 0;
  Form form = Form::kBlock;
  Block block;
  std::vector<Node> objects;
  std::vector<int64_t> references;
};

struct Node {
  int64_t typeCode = 0;
  int64_t id = kNoneMarker;
  std::vector<Property> properties;
};

// Keeps only a view, so the bytes must outlive the parser. at_ never passes their end, which the
// subtraction in Bytes relies on.
class Parser {
 public:
  explicit Parser(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool Stream(std::vector<Node>* top) {
    static const uint8_t kMagic[4] = {'V', 'o', 's', 'k'};
    if (bytes_.size() < 4 || std::memcmp(bytes_.data(), kMagic, 4) != 0) return Fail("no magic");
    at_ = 4;
    uint8_t header = 0;
    if (!Byte(&header)) return false;
    if ((header & 0xF0) != 0) return Fail("header flag bits 4-7 set");
    int64_t number = 0;
    // Markers may be read here, but being negative they fail the comparison.
    if ((header & 1) != 0 && (!Number(&number, true) || number != 0)) return Fail("family not 0");
    if ((header & 2) == 0) return Fail("no level");
    if (!Number(&number, true) || number != 1) return Fail("level not 1");
    if ((header & 4) != 0) {
      for (;;) {
        uint8_t entry = 0;
        if (!Byte(&entry)) return false;
        // The end byte must be tested first, as its bit 0 would fail the mask below. Entries may
        // have only bits 1 and 2 set, each announcing one number.
        if (entry == 0x03) break;
        if ((entry & 0xF9) != 0) return Fail("bad variation entry");
        if ((entry & 2) != 0 && !Number(&number, true)) return false;
        if ((entry & 4) != 0 && !Number(&number, true)) return false;
      }
    }
    for (;;) {
      uint8_t flags = 0;
      // Only peeked, because Object reads the flag byte itself.
      if (!Peek(&flags)) return false;
      if ((flags & 1) != 0) {
        ++at_;
        if (flags != 0x01) return Fail("top-level list not ended by 0x01");
        break;
      }
      top->emplace_back();
      if (!Object(0, &top->back())) return false;
    }
    // Header bit 3 announces a number after the top-level list; it is read past and its value
    // ignored.
    if ((header & 8) != 0 && !Number(&number, true)) return false;
    if (at_ != bytes_.size()) return Fail("bytes after the stream");
    return true;
  }

  const std::string& Problem() const { return problem_; }

 private:
  bool Fail(const std::string& what) {
    // The offset is where reading stopped, often just past the culprit: bad header flags at offset
    // 4 are reported at byte 5.
    if (problem_.empty()) problem_ = what + " at byte " + std::to_string(at_);
    return false;
  }

  bool Peek(uint8_t* value) {
    if (at_ >= bytes_.size()) return Fail("stream ends early");
    *value = bytes_[at_];
    return true;
  }

  bool Byte(uint8_t* value) {
    if (!Peek(value)) return false;
    ++at_;
    return true;
  }

  bool Bytes(size_t n, std::vector<uint8_t>* out) {
    // Written as a subtraction because at_ + n could wrap for a huge n.
    if (n > bytes_.size() - at_) return Fail("stream ends early");
    out->assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
    at_ += n;
    return true;
  }

  // A wide little-endian number whose bits above 32 must be clear.
  bool Wide(size_t width, int64_t* value) {
    std::vector<uint8_t> raw;
    if (!Bytes(width, &raw)) return false;
    uint64_t result = 0;
    for (size_t i = 0; i < width; ++i) {
      if (i >= 4 && raw[i] != 0) return Fail("number wider than 32 bits");
      if (i < 4) result |= uint64_t{raw[i]} << (8 * i);
    }
    *value = static_cast<int64_t>(result);
    return true;
  }

  // The first byte selects the encoding. Below 0xF0 it is the value itself; 0xF0 to 0xF7 add a
  // second byte for values up to 2047, so F2 1F gives 31 * 8 + 2 = 250. The last two byte values
  // are markers, refused unless the caller allows them.
  bool Number(int64_t* value, bool markerAllowed) {
    uint8_t first = 0;
    if (!Byte(&first)) return false;
    if (first < 0xF0) {
      *value = first;
    } else if (first < 0xF8) {
      uint8_t high = 0;
      if (!Byte(&high)) return false;
      *value = int64_t{high} * 8 + (first - 0xF0);
    } else if (first <= 0xFC) {
      // 0xF8 to 0xFC mean 2, 4, 8, 16 and 32 bytes.
      return Wide(size_t{2} << (first - 0xF8), value);
    } else if (first == 0xFD) {
      int64_t size = 0;
      if (!Number(&size, false)) return false;
      if (size > 14) return Fail("escape width above 14");
      // The escape's width comes from a size code: up to 3 gives 1 byte, 4 gives 2, and 14 gives
      // 2048.
      return Wide(size <= 3 ? 1 : size_t{1} << (size - 3), value);
    } else {
      if (!markerAllowed) return Fail("marker where a number belongs");
      *value = first == 0xFE ? kUnknownMarker : kNoneMarker;
    }
    return true;
  }

  // Reads the flag byte, the optional type code and id, then properties until the end byte. The
  // depth is stored modulo 16 in the upper four bits of both the flag byte and the end byte, so an
  // object at depth 2 ends with 0x27.
  bool Object(int32_t depth, Node* node) {
    uint8_t flags = 0;
    if (!Byte(&flags)) return false;
    if ((flags & 1) != 0 || (flags & 2) == 0) return Fail("not an object flag byte");
    if ((flags >> 4) != (depth & 15)) return Fail("object depth differs");
    if ((flags & 4) != 0 && !Number(&node->typeCode, true)) return false;
    if ((flags & 8) != 0 && !Number(&node->id, true)) return false;
    for (;;) {
      uint8_t header = 0;
      if (!Byte(&header)) return false;
      if ((header & 1) != 0) {
        if (header != (depth & 15) * 16 + 7) return Fail("wrong end byte");
        return true;
      }
      if ((header & 2) != 0) return Fail("object where a property belongs");
      // The reference stays valid through the nested reads, as they append to property.objects and
      // not to this node's properties.
      Property& property = node->properties.emplace_back();
      if ((header & 4) != 0 && !Number(&property.kind, true)) return false;
      // With bit 3 clear the upper four bits announce block fields; with it set, bits 4 and 5
      // choose among the four other forms.
      if ((header & 8) == 0) {
        if (!SimpleBlock(header, &property.block)) return false;
        continue;
      }
      if ((header & 0xC0) != 0) return Fail("object header with bit 6 or 7");
      const uint8_t form = header & 0x30;
      if (form == 0x00) {
        property.form = Form::kObject;
        if (!Object(depth + 1, &property.objects.emplace_back())) return false;
      } else if (form == 0x20) {
        property.form = Form::kObjectList;
        for (;;) {
          uint8_t next = 0;
          if (!Peek(&next)) return false;
          if ((next & 1) != 0) {
            ++at_;
            if (next != 0x2D) return Fail("object list not ended by 0x2D");
            break;
          }
          if (!Object(depth + 1, &property.objects.emplace_back())) return false;
        }
      } else if (form == 0x10) {
        property.form = Form::kReference;
        int64_t id = 0;
        if (!Number(&id, true)) return false;
        // The none marker ends a reference list, so it cannot stand as a single reference. A
        // property of form kReference therefore holds exactly one entry.
        if (id == kNoneMarker) return Fail("reference to none");
        property.references.push_back(id);
      } else {
        property.form = Form::kReferenceList;
        for (;;) {
          int64_t id = 0;
          if (!Number(&id, true)) return false;
          if (id == kNoneMarker) break;
          property.references.push_back(id);
        }
      }
    }
  }

  // The optional fields come in a fixed order: element kind, size code, count, padding length.
  // Zero padding and then the data follow. The data take count elements of 2^sizeCode bits,
  // rounded up to whole bytes: two doubles are 2 << 6 = 128 bits, so 16 bytes.
  bool SimpleBlock(uint8_t header, Block* block) {
    int64_t padding = 0;
    if ((header & 0x10) != 0 && !Number(&block->elementKind, false)) return false;
    if ((header & 0x20) != 0 && !Number(&block->sizeCode, false)) return false;
    if ((header & 0x40) != 0) {
      if (!Number(&block->count, false)) return false;
      block->countPresent = true;
    }
    if ((header & 0x80) != 0 && !Number(&padding, false)) return false;
    std::vector<uint8_t> pad;
    if (!Bytes(static_cast<size_t>(padding), &pad)) return false;
    for (uint8_t byte : pad) {
      if (byte != 0) return Fail("padding byte not zero");
    }
    // Must come before the shift: a count below 2^32 shifted by at most 31 still fits 64 bits.
    if (block->sizeCode >= 32) return Fail("size code too large");
    const auto count = static_cast<uint64_t>(block->count);
    const uint64_t bits = count << block->sizeCode;
    if (block->sizeCode > 20 || bits / 8 > bytes_.size()) return Fail("block larger than stream");
    return Bytes(static_cast<size_t>((bits + 7) / 8), &block->data);
  }

  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  std::string problem_;
};

// The shape of a send over the parsed tree.
class SendShape {
 public:
  // The three properties must come in this order: name, role, contents. Groups are appended before
  // they are read, so a failure leaves the last one partly filled.
  bool Read(const std::vector<Node>& top, CheckedStream* stream) {
    if (top.size() != 1) return Fail("not one top object");
    const Node& folder = top[0];
    if (folder.typeCode != 0 || folder.id != kNoneMarker || folder.properties.size() != 3) {
      return Fail("top object is no anonymous folder of three properties");
    }
    if (!Name(folder.properties[0], &stream->topName)) return false;
    if (!ByteValue(folder.properties[1], 18, &stream->topRole)) return false;
    const Property& contents = folder.properties[2];
    if (contents.kind != 0 || contents.form != Form::kObjectList) {
      return Fail("top folder has no contents list");
    }
    for (const Node& group : contents.objects) {
      if (!Group(group, &stream->groups.emplace_back())) return false;
    }
    return true;
  }

  const std::string& Problem() const { return problem_; }

 private:
  bool Fail(const std::string& what) {
    if (problem_.empty()) problem_ = what;
    return false;
  }

  // Takes the bytes unconverted and accepts an empty name.
  bool Name(const Property& property, std::string* name) {
    if (property.kind != 8 || property.form != Form::kBlock || property.block.elementKind != 0 ||
        property.block.sizeCode != 3) {
      return Fail("no name block");
    }
    name->assign(property.block.data.begin(), property.block.data.end());
    return true;
  }

  // One element of 8 bits means exactly one data byte, which makes data[0] valid.
  bool ByteValue(const Property& property, int64_t kind, int32_t* value) {
    if (property.kind != kind || property.form != Form::kBlock || property.block.count != 1 ||
        property.block.sizeCode != 3 || property.block.elementKind != 0) {
      return Fail("no one-byte property " + std::to_string(kind));
    }
    *value = property.block.data[0];
    return true;
  }

  // Expects the name, an optional open flag of kind 20, and the contents list as the last
  // property. The list's first member must be the relation, and the others are read as variables.
  bool Group(const Node& node, CheckedGroup* group) {
    if (node.typeCode != 0 || node.id != kNoneMarker) return Fail("group is no anonymous folder");
    size_t next = 0;
    if (node.properties.empty() || !Name(node.properties[next++], &group->name)) {
      // Shown only for a group without properties; for a bad name block, Fail keeps the message
      // Name has already set.
      return Fail("group has no name");
    }
    if (next < node.properties.size() && node.properties[next].kind == 20) {
      int32_t open = 0;
      if (!ByteValue(node.properties[next++], 20, &open)) return false;
      group->open = open != 0;
    }
    if (next + 1 != node.properties.size() || node.properties[next].kind != 0 ||
        node.properties[next].form != Form::kObjectList) {
      return Fail("group has no contents list");
    }
    const std::vector<Node>& members = node.properties[next].objects;
    // An id below 0 is a marker or a missing id, and variables could not refer to such a relation.
    if (members.empty() || members[0].typeCode != 2 || members[0].id < 0 ||
        members[0].properties.size() != 1) {
      return Fail("group does not begin with its relation");
    }
    group->relationId = static_cast<int32_t>(members[0].id);
    if (!Name(members[0].properties[0], &group->relationName)) return false;
    for (size_t i = 1; i < members.size(); ++i) {
      if (!Variable(members[i], &group->variables.emplace_back())) return false;
    }
    return true;
  }

  // Expects name, relation reference and data in that order. Data are either a block of doubles or
  // a nested object with two blocks, the joined characters and the text lengths.
  bool Variable(const Node& node, CheckedVariable* variable) {
    if (node.typeCode != 3 || node.id != kNoneMarker || node.properties.size() != 3) {
      return Fail("no anonymous variable of three properties");
    }
    if (!Name(node.properties[0], &variable->name)) return false;
    const Property& relation = node.properties[1];
    if (relation.kind != 0 || relation.form != Form::kReference) {
      return Fail("variable has no relation reference");
    }
    // Recorded for the caller and not compared here with the group's relation.
    variable->relationId = static_cast<int32_t>(relation.references[0]);
    const Property& data = node.properties[2];
    if (data.kind != 1) return Fail("variable has no data");
    if (data.form == Form::kBlock) {
      const Block& block = data.block;
      if (block.elementKind != 2 || block.sizeCode != 6) return Fail("data are no doubles");
      variable->numeric = true;
      // Tells a lone number without a count field from a column whose count is written, even if
      // that count is 1.
      variable->single = !block.countPresent;
      for (size_t at = 0; at + 8 <= block.data.size(); at += 8) {
        uint64_t bits = 0;
        // Assembled from the lowest byte up, so the result does not depend on the host's byte
        // order, and NaN bits survive.
        for (size_t i = 0; i < 8; ++i) bits |= uint64_t{block.data[at + i]} << (8 * i);
        variable->numbers.push_back(bits);
      }
      return true;
    }
    if (data.form != Form::kObject) return Fail("data neither block nor object");
    const Node& vector = data.objects[0];
    if (vector.typeCode != 4 || vector.id != kNoneMarker || vector.properties.size() != 2) {
      return Fail("no text-vector node");
    }
    const Property& characters = vector.properties[0];
    const Property& lengths = vector.properties[1];
    if (characters.kind != 0 || characters.form != Form::kBlock ||
        characters.block.elementKind != 0 || characters.block.sizeCode != 3 ||
        lengths.kind != 1 || lengths.form != Form::kBlock || lengths.block.elementKind != 0 ||
        lengths.block.sizeCode != 3) {
      return Fail("text-vector node has no characters and lengths");
    }
    variable->numeric = false;
    size_t at = 0;
    // One length byte per text, so a text has at most 255 bytes. Lengths 2, 0, 4 move at through
    // 2, 2 and 6 and need exactly six characters.
    for (uint8_t length : lengths.block.data) {
      if (length > characters.block.data.size() - at) return Fail("lengths pass the characters");
      variable->texts.emplace_back(characters.block.data.begin() + static_cast<std::ptrdiff_t>(at),
                                   characters.block.data.begin() +
                                       static_cast<std::ptrdiff_t>(at + length));
      at += length;
    }
    if (at != characters.block.data.size()) return Fail("characters left over");
    return true;
  }

  std::string problem_;
};

}  // namespace

// Clears the stream first, so callers may reuse one. The problem is written only on failure, with
// a byte offset if the parser found it and without one if the shape is wrong. After a shape
// failure the stream may be partly filled.
bool CheckSendStream(std::span<const uint8_t> bytes, CheckedStream* stream,
                     std::string* problem) {
  *stream = CheckedStream{};
  Parser parser(bytes);
  std::vector<Node> top;
  if (!parser.Stream(&top)) {
    *problem = parser.Problem();
    return false;
  }
  SendShape shape;
  if (!shape.Read(top, stream)) {
    *problem = shape.Problem();
    return false;
  }
  return true;
}

}  // namespace tolvex::test_host
