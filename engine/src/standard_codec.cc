/*
 * Converts values, method calls and reply envelopes to and from a compact tagged binary form. The
 * writer appends to a byte vector and the reader walks one with a cursor, both recursing through
 * lists and maps. Each value starts with a type tag; strings, lists and maps follow it with a
 * length. Malformed input raises CodecError, and the decode functions also reject bytes left over
 * after the last expected value.
 */
#include "vimo/engine/standard_codec.h"

#include <bit>
#include <cstring>

namespace vimo::engine {
namespace {

// These numbers are the wire format: changing one breaks exchange with a peer built with the old
// value.
enum Tag : std::uint8_t {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt64 = 3,
  kDouble = 4,
  kString = 5,
  kList = 6,
  kMap = 7,
};

// Overlaps with the value tags without conflict, because it is read only as the first byte of an
// envelope. A success carrying true is thus the two bytes 0, 1.
enum EnvelopeTag : std::uint8_t { kSuccess = 0, kError = 1 };

class Writer {
 public:
  explicit Writer(Bytes& out) : _out(out) {}

  void byte(std::uint8_t b) { _out.push_back(b); }

  // Writes seven bits per byte, lowest first, with the high bit set while more follow. 300 becomes
  // 0xAC 0x02; zero still takes one byte, since the loop runs at least once.
  void size(std::uint64_t n) {
    // LEB128: small sizes, the common case, take one byte.
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      if (n != 0) b |= 0x80;
      _out.push_back(b);
    } while (n != 0);
  }

  // Shifting instead of copying memory gives lowest byte first on any machine. The integer 1
  // becomes 01 followed by seven 00 bytes, and -1 becomes eight FF bytes.
  void fixed64(std::uint64_t bits) {
    for (int i = 0; i < 8; ++i) _out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }

  void value(const EncodableValue& v) {
    std::visit([this](const auto& x) { write(x); }, v.base());
  }

 private:
  void write(std::monostate) { byte(kNull); }
  void write(bool b) { byte(b ? kTrue : kFalse); }
  void write(std::int64_t i) {
    byte(kInt64);
    fixed64(static_cast<std::uint64_t>(i));
  }
  void write(double d) {
    byte(kDouble);
    fixed64(std::bit_cast<std::uint64_t>(d));
  }
  void write(const std::string& s) {
    byte(kString);
    size(s.size());
    _out.insert(_out.end(), s.begin(), s.end());
  }
  void write(const EncodableList& list) {
    byte(kList);
    size(list.size());
    for (const auto& item : list) value(item);
  }
  void write(const EncodableMap& map) {
    byte(kMap);
    size(map.size());
    for (const auto& [key, item] : map) {
      value(key);
      value(item);
    }
  }

  Bytes& _out;
};

// Keeps the cursor at or before the end of the input, which the subtractions in size() and need()
// rely on to avoid wrapping around. The input is held by reference and must outlive the reader.
class Reader {
 public:
  explicit Reader(const Bytes& in) : _in(in) {}

  [[nodiscard]] bool atEnd() const { return _pos == _in.size(); }

  std::uint8_t byte() {
    need(1);
    return _in[_pos++];
  }

  std::uint64_t size() {
    std::uint64_t n = 0;
    // Shifts run from 0 to 63, so at most ten bytes are read before the size is refused.
    for (int shift = 0; shift < 64; shift += 7) {
      const std::uint8_t b = byte();
      n |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) {
        // A size can never exceed what is left of the message; checking here keeps
        // a corrupt length from reserving gigabytes.
        if (n > _in.size() - _pos) throw CodecError("codec: size exceeds message");
        return n;
      }
    }
    throw CodecError("codec: size too long");
  }

  std::uint64_t fixed64() {
    need(8);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(_in[_pos + i]) << (8 * i);
    _pos += 8;
    return bits;
  }

  EncodableValue value(int depth = 0) {
    // Bounds the recursion, so a message of endlessly nested lists cannot exhaust the stack. The
    // outermost value has depth 0; depth 256 is still read and 257 throws.
    if (depth > kMaxDepth) throw CodecError("codec: nesting too deep");
    switch (byte()) {
      case kNull:
        return {};
      case kTrue:
        return true;
      case kFalse:
        return false;
      case kInt64:
        return static_cast<std::int64_t>(fixed64());
      case kDouble:
        return std::bit_cast<double>(fixed64());
      case kString: {
        const auto n = size();
        // No need() call is required: size() has already checked that n bytes remain.
        std::string s(reinterpret_cast<const char*>(_in.data() + _pos), n);
        _pos += n;
        return s;
      }
      case kList: {
        const auto n = size();
        EncodableList list;
        // An item takes at least one byte, so a count that passed the check in size() is also a
        // sound upper limit for the reservation.
        list.reserve(n);
        for (std::uint64_t i = 0; i < n; ++i) list.push_back(value(depth + 1));
        return list;
      }
      case kMap: {
        const auto n = size();
        EncodableMap map;
        map.reserve(n);
        for (std::uint64_t i = 0; i < n; ++i) {
          // Key and item are read in separate statements because the evaluation order of function
          // arguments is not fixed. Pairs are appended as they come, so order and duplicate keys
          // survive.
          auto key = value(depth + 1);
          auto item = value(depth + 1);
          map.emplace_back(std::move(key), std::move(item));
        }
        return map;
      }
      default:
        throw CodecError("codec: unknown type tag");
    }
  }

 private:
  static constexpr int kMaxDepth = 256;

  void need(std::size_t n) const {
    if (_in.size() - _pos < n) throw CodecError("codec: message truncated");
  }

  const Bytes& _in;
  std::size_t _pos = 0;
};

// Lets an error envelope with a non-string code or message, such as null, decode with an empty
// text instead of failing.
std::string stringOrEmpty(const EncodableValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

}  // namespace

MethodResponse MethodResponse::success(EncodableValue value) {
  MethodResponse r;
  r.kind = Kind::success;
  r.value = std::move(value);
  return r;
}

MethodResponse MethodResponse::error(std::string code, std::string message,
                                     EncodableValue details) {
  MethodResponse r;
  r.kind = Kind::error;
  r.errorCode = std::move(code);
  r.errorMessage = std::move(message);
  r.errorDetails = std::move(details);
  return r;
}

MethodResponse MethodResponse::notImplemented() { return {}; }

Bytes StandardCodec::encode(const EncodableValue& value) {
  Bytes out;
  Writer(out).value(value);
  return out;
}

EncodableValue StandardCodec::decode(const Bytes& bytes) {
  Reader reader(bytes);
  auto value = reader.value();
  if (!reader.atEnd()) throw CodecError("codec: trailing bytes");
  return value;
}

// Writes two values back to back with no envelope tag. "listen" with null arguments is 05 06, the
// six letters, then 00.
Bytes StandardCodec::encodeMethodCall(const MethodCall& call) {
  Bytes out;
  Writer writer(out);
  writer.value(call.method);
  writer.value(call.arguments);
  return out;
}

MethodCall StandardCodec::decodeMethodCall(const Bytes& bytes) {
  Reader reader(bytes);
  auto method = reader.value();
  auto arguments = reader.value();
  if (!reader.atEnd()) throw CodecError("codec: trailing bytes");
  const auto* name = std::get_if<std::string>(&method);
  if (name == nullptr) throw CodecError("codec: method name is not a string");
  return {*name, std::move(arguments)};
}

Bytes StandardCodec::encodeSuccessEnvelope(const EncodableValue& value) {
  Bytes out;
  Writer writer(out);
  writer.byte(kSuccess);
  writer.value(value);
  return out;
}

Bytes StandardCodec::encodeErrorEnvelope(const std::string& code, const std::string& message,
                                         const EncodableValue& details) {
  Bytes out;
  Writer writer(out);
  writer.byte(kError);
  writer.value(code);
  writer.value(message);
  writer.value(details);
  return out;
}

MethodResponse StandardCodec::decodeEnvelope(const Bytes& bytes) {
  // Must come before the first read, which would throw on an empty message.
  if (bytes.empty()) return MethodResponse::notImplemented();
  Reader reader(bytes);
  const auto tag = reader.byte();
  MethodResponse response;
  if (tag == kSuccess) {
    response = MethodResponse::success(reader.value());
  } else if (tag == kError) {
    auto code = reader.value();
    auto message = reader.value();
    auto details = reader.value();
    response =
        MethodResponse::error(stringOrEmpty(code), stringOrEmpty(message), std::move(details));
  } else {
    throw CodecError("codec: unknown envelope");
  }
  if (!reader.atEnd()) throw CodecError("codec: trailing bytes");
  return response;
}

}  // namespace vimo::engine
