/*
 * Turns the bytes of a compiled gettext catalogue into a map from source text to translated forms,
 * and answers lookups from it. load reads the whole file and hands it to parse, which walks two
 * parallel tables through a Reader: entry i of one is the source text, entry i of the other its
 * translation. The Reader checks its bounds and throws, so a damaged catalogue gives an exception
 * and not a half-filled result. A lookup that finds nothing gives back the source text.
 */
#include "app/core/l10n/message_catalogue.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vimo {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;

class Reader {
 public:
  Reader(std::string_view bytes, std::string origin) : _bytes(bytes), _origin(std::move(origin)) {
    if (_bytes.size() < 28) fail("it is too short");
    // Read as little-endian, since the byte order is not known yet. A big-endian file begins 95 04
    // 12 de, which reads here as 0xde120495, so _swapped is set and later words are read the other
    // way round.
    const auto magic = word(0, false);
    if (magic != kMagic && magic != kMagicSwapped) fail("it is not a compiled catalogue");
    _swapped = magic == kMagicSwapped;
    // Revision 0 and 1 share the layout read here; a later major revision may not.
    if ((word(4) >> 16) != 0) fail("its format revision is unknown");
  }

  [[nodiscard]] std::uint32_t word(std::size_t at) const { return word(at, _swapped); }

  // The string that the table at `table` lists as its `index`th entry.
  [[nodiscard]] std::string_view entry(std::uint32_t table, std::uint32_t index) const {
    // A table row is 8 bytes, a length and then an offset: row 3 of a table at 28 has them at 52
    // and 56.
    const std::size_t at = table + static_cast<std::size_t>(index) * 8;
    const auto length = word(at);
    const auto offset = word(at + 4);
    // The >= leaves room for the NUL that ends a string in the file and that its length does not
    // count.
    if (static_cast<std::size_t>(offset) + length >= _bytes.size())
      fail("an entry lies outside it");
    return _bytes.substr(offset, length);
  }

  [[noreturn]] void fail(const std::string& why) const {
    throw std::runtime_error("The catalogue " + _origin + " cannot be read: " + why + ".");
  }

 private:
  [[nodiscard]] std::uint32_t word(std::size_t at, bool swapped) const {
    if (at + 4 > _bytes.size()) fail("a table lies outside it");
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const auto byte = static_cast<std::uint8_t>(_bytes[at + static_cast<std::size_t>(i)]);
      value |= static_cast<std::uint32_t>(byte) << (swapped ? 8 * (3 - i) : 8 * i);
    }
    return value;
  }

  std::string_view _bytes;
  std::string _origin;
  bool _swapped = false;
};

// Gives at least one part, even for empty text, so callers may use front() unchecked.
std::vector<std::string> splitAtNul(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const auto end = text.find('\0', start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string headerField(const std::string& header, const std::string& name) {
  std::istringstream lines(header);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(name + ":", 0) == 0) return line.substr(name.size() + 1);
  }
  return {};
}

}  // namespace

MessageCatalogue MessageCatalogue::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("The catalogue " + file.string() + " cannot be opened.");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return parse(bytes.str(), file.string());
}

MessageCatalogue MessageCatalogue::parse(std::string_view bytes, const std::string& origin) {
  const Reader reader(bytes, origin);
  const auto count = reader.word(8);
  const auto originals = reader.word(12);
  const auto translations = reader.word(16);
  MessageCatalogue catalogue;
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto original = reader.entry(originals, i);
    auto forms = splitAtNul(reader.entry(translations, i));
    // The entry with the empty msgid is the catalogue's header: it sets the plural rule and stays
    // out of the map.
    if (original.empty()) {
      const auto rule = headerField(forms.front(), "Plural-Forms");
      if (!rule.empty()) {
        try {
          catalogue._rule = PluralRule::parse(rule);
        } catch (const std::invalid_argument& e) {
          reader.fail(e.what());
        }
      }
      continue;
    }
    // The key is the singular alone: a plural entry's msgid is
    // "singular\0plural", and lookups name the singular.
    const auto key = original.substr(0, original.find('\0'));
    // Of two entries with the same key the first is kept. Key and forms are copies, so the
    // catalogue does not need the bytes afterwards.
    catalogue._entries.emplace(std::string(key), std::move(forms));
  }
  return catalogue;
}

std::string MessageCatalogue::text(std::string_view text, std::string_view context) const {
  const auto key =
      context.empty() ? std::string(text) : std::string(context) + '\x04' + std::string(text);
  const auto found = _entries.find(key);
  // An empty translation counts as untranslated.
  if (found == _entries.end() || found->second.front().empty()) return std::string(text);
  return found->second.front();
}

std::string MessageCatalogue::plural(std::string_view singular, std::string_view plural,
                                     unsigned long count) const {
  const auto found = _entries.find(std::string(singular));
  if (found != _entries.end()) {
    const auto form = static_cast<std::size_t>(_rule.formFor(count));
    // A form that the entry lacks or leaves empty falls through to the English choice below.
    if (form < found->second.size() && !found->second[form].empty()) return found->second[form];
  }
  return std::string(count == 1 ? singular : plural);
}

}  // namespace vimo
