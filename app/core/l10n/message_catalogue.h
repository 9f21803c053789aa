#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/core/l10n/plural_rule.h"

namespace vimo {

// The translations of one language, read from a compiled gettext catalogue
// (a ".mo" file, as msgfmt writes it). The program reads the catalogue itself
// rather than through libintl, whose choice of language follows the process
// locale: the interface language here is a setting, switched while running,
// and two languages live side by side in one process.
class MessageCatalogue {
 public:
  // No translations: every text stays as written, with English plurals.
  MessageCatalogue() = default;
  // Throws std::runtime_error, naming the file, when it cannot be read or is
  // not a catalogue.
  static MessageCatalogue load(const std::filesystem::path& file);
  static MessageCatalogue parse(std::string_view bytes, const std::string& origin);

  // The translation of `text` (in `context` when given), or `text` itself.
  [[nodiscard]] std::string text(std::string_view text, std::string_view context = {}) const;
  // The form of `singular`/`plural` that `count` takes in this language.
  [[nodiscard]] std::string plural(std::string_view singular, std::string_view plural,
                                   unsigned long count) const;
  [[nodiscard]] std::size_t size() const { return _entries.size(); }

 private:
  // Keys are msgid (with "context\x04" before it when it has one); values hold
  // the forms, one for a plain text.
  std::unordered_map<std::string, std::vector<std::string>> _entries;
  PluralRule _rule;
};

}  // namespace vimo
