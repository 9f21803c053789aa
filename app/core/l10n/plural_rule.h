#pragma once

#include <memory>
#include <string>

namespace vimo {

// Which plural form a count takes in one language, as a catalogue's
// "Plural-Forms" header states it ("nplurals=2; plural=(n > 1);"). The rule is
// a C expression over n; only its arithmetic, comparisons, logic and the
// conditional operator are allowed, so a catalogue cannot make it do more.
class PluralRule {
 public:
  // English's rule: one form for 1, the other for every other count.
  PluralRule();
  // Throws std::invalid_argument, naming what is wrong, for a header it cannot read.
  static PluralRule parse(const std::string& pluralFormsHeader);

  [[nodiscard]] int formCount() const { return _forms; }
  // The form for n, always within [0, formCount()).
  [[nodiscard]] int formFor(unsigned long n) const;

  struct Node;

 private:
  PluralRule(int forms, std::shared_ptr<const Node> expression);
  int _forms;
  std::shared_ptr<const Node> _expression;
};

}  // namespace vimo
