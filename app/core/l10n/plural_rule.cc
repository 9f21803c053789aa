/*
 * Parses a catalogue's plural rule into a tree of nodes and evaluates that tree for a count.
 * PluralRule::parse cuts the number of forms and the expression out of the header, and Parser
 * builds the tree by recursive descent, throwing std::invalid_argument at the first thing it
 * cannot read. formFor then walks the tree with n and keeps the result within the number of forms.
 * The tree is never changed once built, so copies of a rule share it.
 */
#include "app/core/l10n/plural_rule.h"

#include <cctype>
#include <stdexcept>
#include <vector>

namespace vimo {

// One node of the expression: a number, n itself, or an operator over up to
// three operands (the conditional operator has three).
struct PluralRule::Node {
  std::string op;  // "num", "n", "!", "?:", or a binary operator such as "%" or "&&"
  // Used by "num" nodes only.
  unsigned long value = 0;
  // In source order; for "?:" that is the condition, the value when true, the value when false.
  // evaluate indexes them without a check, so a node must be built with as many as its operator
  // takes.
  std::vector<std::shared_ptr<const Node>> operands;
};

namespace {

using NodePtr = std::shared_ptr<const PluralRule::Node>;

NodePtr makeNode(std::string op, std::vector<NodePtr> operands, unsigned long value = 0) {
  auto node = std::make_shared<PluralRule::Node>();
  node->op = std::move(op);
  node->operands = std::move(operands);
  node->value = value;
  return node;
}

// Recursive descent over C's precedence levels, lowest first.
class Parser {
 public:
  explicit Parser(std::string text) : _text(std::move(text)) {}

  // Text left over after a complete expression is an error, so "n 1" is refused instead of being
  // read as "n".
  NodePtr parseWhole() {
    auto node = conditional();
    skipSpace();
    if (_at != _text.size()) fail("unexpected \"" + _text.substr(_at) + "\"");
    return node;
  }

 private:
  NodePtr conditional() {
    auto condition = binary(0);
    if (!accept("?")) return condition;
    auto whenTrue = conditional();
    if (!accept(":")) fail("a \"?\" without its \":\"");
    // Recursing here makes the operator group to the right, as in C: "n==1 ? 0 : n==2 ? 1 : 2"
    // holds a second conditional in its last operand, and n = 2 gives 1.
    auto whenFalse = conditional();
    return makeNode("?:", {condition, whenTrue, whenFalse});
  }

  // Levels: || ; && ; == != ; < > <= >= ; + - ; * / %
  NodePtr binary(std::size_t level) {
    // Within a level the longer operators come first, because accept matches prefixes: with "<"
    // ahead of "<=", the text "<= 4" would leave "= 4" behind.
    static const std::vector<std::vector<std::string>> levels = {
        {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
    if (level == levels.size()) return unary();
    auto left = binary(level + 1);
    for (;;) {
      std::string matched;
      for (const auto& op : levels[level]) {
        if (accept(op)) {
          matched = op;
          break;
        }
      }
      if (matched.empty()) return left;
      // The tree so far becomes the left operand, which groups to the left: "9 - 3 - 2" is (9 - 3)
      // - 2 = 4. The right operand comes from the next level up, so tighter operators are bound
      // first.
      left = makeNode(matched, {left, binary(level + 1)});
    }
  }

  NodePtr unary() {
    // "!=" is a binary operator, never a negation followed by "=".
    skipSpace();
    if (_text.compare(_at, 1, "!") == 0 && _text.compare(_at, 2, "!=") != 0) {
      ++_at;
      return makeNode("!", {unary()});
    }
    return primary();
  }

  NodePtr primary() {
    skipSpace();
    if (accept("(")) {
      auto inner = conditional();
      if (!accept(")")) fail("a \"(\" without its \")\"");
      return inner;
    }
    if (accept("n")) return makeNode("n", {});
    if (_at < _text.size() && std::isdigit(static_cast<unsigned char>(_text[_at]))) {
      unsigned long value = 0;
      while (_at < _text.size() && std::isdigit(static_cast<unsigned char>(_text[_at]))) {
        value = value * 10 + static_cast<unsigned long>(_text[_at++] - '0');
        // Checked after each digit, so a long run of digits is refused early; 1000000000 is the
        // largest number taken.
        if (value > 1'000'000'000UL) fail("a number too large");
      }
      return makeNode("num", {}, value);
    }
    fail(_at < _text.size() ? "unexpected \"" + _text.substr(_at) + "\""
                            : "the expression ends too early");
  }

  // Moves past the token only on a match, so callers can try one token after another at the same
  // place. Leading space is skipped either way.
  bool accept(const std::string& token) {
    skipSpace();
    if (_text.compare(_at, token.size(), token) != 0) return false;
    _at += token.size();
    return true;
  }

  void skipSpace() {
    while (_at < _text.size() && std::isspace(static_cast<unsigned char>(_text[_at]))) ++_at;
  }

  [[noreturn]] void fail(const std::string& why) const {
    throw std::invalid_argument("the plural rule \"" + _text + "\" cannot be read: " + why);
  }

  std::string _text;
  std::size_t _at = 0;
};

// Works in unsigned long throughout, with comparisons and logic giving 1 or 0 as in C. A rule such
// as "n != 1" is therefore a form index in itself: 1 gives form 0, 5 gives form 1.
unsigned long evaluate(const PluralRule::Node& node, unsigned long n) {
  const auto& o = node.operands;
  if (node.op == "num") return node.value;
  if (node.op == "n") return n;
  if (node.op == "!") return evaluate(*o[0], n) == 0 ? 1 : 0;
  if (node.op == "?:") return evaluate(*o[0], n) != 0 ? evaluate(*o[1], n) : evaluate(*o[2], n);
  const auto a = evaluate(*o[0], n);
  // && and || do not evaluate their right side needlessly, as in C.
  if (node.op == "&&") return a != 0 && evaluate(*o[1], n) != 0 ? 1 : 0;
  if (node.op == "||") return a != 0 || evaluate(*o[1], n) != 0 ? 1 : 0;
  const auto b = evaluate(*o[1], n);
  if (node.op == "==") return a == b ? 1 : 0;
  if (node.op == "!=") return a != b ? 1 : 0;
  if (node.op == "<") return a < b ? 1 : 0;
  if (node.op == ">") return a > b ? 1 : 0;
  if (node.op == "<=") return a <= b ? 1 : 0;
  if (node.op == ">=") return a >= b ? 1 : 0;
  if (node.op == "+") return a + b;
  if (node.op == "-") return a - b;
  if (node.op == "*") return a * b;
  // A rule that divides by zero picks the first form instead of crashing.
  if (node.op == "/") return b == 0 ? 0 : a / b;
  return b == 0 ? 0 : a % b;  // "%"
}

// The text between "key=" and the next ";" or the end: "nplurals=2; plural=(n > 1);" gives "2" and
// "(n > 1)". Searching for "plural=" does not stop at "nplurals=", where an "s" precedes the "=".
std::string valueAfter(const std::string& header, const std::string& key) {
  const auto at = header.find(key + "=");
  if (at == std::string::npos) return {};
  const auto start = at + key.size() + 1;
  const auto end = header.find(';', start);
  return header.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

PluralRule::PluralRule() : PluralRule(2, Parser("n != 1").parseWhole()) {}

PluralRule::PluralRule(int forms, std::shared_ptr<const Node> expression)
    : _forms(forms), _expression(std::move(expression)) {}

PluralRule PluralRule::parse(const std::string& header) {
  const auto count = valueAfter(header, "nplurals");
  const auto expression = valueAfter(header, "plural");
  if (count.empty() || expression.empty()) {
    throw std::invalid_argument("the plural rule \"" + header + "\" lacks nplurals= or plural=");
  }
  int forms = 0;
  try {
    forms = std::stoi(count);
  } catch (const std::exception&) {
    // Zero fails the range check below, so text that is no number gets the same error as a count
    // out of range.
    forms = 0;
  }
  if (forms < 1 || forms > 6) {
    throw std::invalid_argument("the plural rule \"" + header + "\" has an unusable nplurals");
  }
  return PluralRule(forms, Parser(expression).parseWhole());
}

int PluralRule::formFor(unsigned long n) const {
  const auto form = evaluate(*_expression, n);
  // A result beyond the declared forms falls back to the first: with two forms, 2 becomes 0.
  return form < static_cast<unsigned long>(_forms) ? static_cast<int>(form) : 0;
}

}  // namespace vimo
