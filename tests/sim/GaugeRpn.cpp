/*
 * Runs scripts in two passes: the text is first cut into tokens, then a fresh Runner walks them,
 * with a value stack and ten registers that last for that one run. Block handles the if{ and els{
 * structure and calls itself for the branch taken, while Word carries out everything else.
 * Variables are read and written directly in the caller's Machine, so they carry over from one run
 * to the next, and writes made before a failing word stay. Errors travel up as false plus a
 * message. Show uses the same path for each script embedded in a string and takes the text left on
 * top of the stack.
 */
#include "GaugeRpn.h"

#include <cmath>
#include <cstdlib>

namespace rpn {

namespace {

// isText says which field counts. A pushed number leaves text empty, and a pushed text leaves
// number at 0.
struct Value {
  double number = 0.0;
  std::string text;
  bool isText = false;
};

std::vector<std::string> Tokens(const std::string& script, std::string& error) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < script.size()) {
    const char c = script[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    // A parenthesis or quote token runs to its closing character and keeps the spaces inside, so
    // "(L:ZoomStep0, number)" is one token. Other tokens end at white space, so if{ and } must
    // stand apart from their neighbours.
    const char close = c == '(' ? ')' : c == '\'' ? '\'' : '\0';
    size_t end = close != '\0' ? script.find(close, i + 1) : script.find_first_of(" \t\r\n", i);
    if (close != '\0' && end == std::string::npos) {
      error = "unterminated " + script.substr(i, 20);
      return {};
    }
    if (end == std::string::npos)
      end = script.size();
    else if (close != '\0')
      ++end;
    tokens.push_back(script.substr(i, end - i));
    i = end;
  }
  return tokens;
}

// "(L:ZoomStep0, number)" -> "ZoomStep0"; "(>L:X, number)" likewise.
std::string VariableName(const std::string& token, size_t prefix) {
  // In "(L:ZoomStep0, number)" the prefix is 3 and the comma is at 12, which leaves the 9
  // characters of the name. Without a comma the name stops before the closing parenthesis.
  const size_t comma = token.find(',');
  return token.substr(prefix, (comma == std::string::npos ? token.size() - 1 : comma) - prefix);
}

class Runner {
 public:
  Runner(Machine& machine, std::vector<std::string> tokens) : machine_(machine), tokens_(std::move(tokens)) {}

  // Runs the tokens from begin up to but not including end. A } without an opener reaches Word,
  // which fails it as unknown.
  bool Block(size_t begin, size_t end, std::string& error) {
    for (size_t i = begin; i < end; ++i) {
      const std::string& token = tokens_[i];
      if (token == "if{") {
        const size_t close = Matching(i + 1);
        if (close >= end) return Fail("if{ without }", error);
        // 0 can stand for no els{, because one always comes after an if{ and its }. In "1 if{ 2 }
        // els{ 3 }" close is 3, elseOpen 4 and elseClose 6.
        size_t elseOpen = close + 1 < end && tokens_[close + 1] == "els{" ? close + 1 : 0;
        size_t elseClose = elseOpen != 0 ? Matching(elseOpen + 1) : 0;
        if (elseOpen != 0 && elseClose >= end) return Fail("els{ without }", error);
        Value condition;
        if (!Pop(condition, error)) return false;
        const bool taken = condition.isText ? !condition.text.empty() : condition.number != 0.0;
        if (taken && !Block(i + 1, close, error)) return false;
        if (!taken && elseOpen != 0 && !Block(elseOpen + 1, elseClose, error)) return false;
        // Jumps to the last } of the construct, and the loop's ++i then steps past it. Without
        // this the branches would run a second time as plain words.
        i = elseOpen != 0 ? elseClose : close;
      } else if (!Word(token, error)) {
        return false;
      }
    }
    return true;
  }

  size_t Count() const { return tokens_.size(); }
  const std::vector<Value>& Stack() const { return stack_; }

 private:
  // Index of the } closing a block whose first token is at begin.
  size_t Matching(size_t begin) const {
    int depth = 1;
    for (size_t i = begin; i < tokens_.size(); ++i) {
      if (tokens_[i] == "if{" || tokens_[i] == "els{") ++depth;
      if (tokens_[i] == "}" && --depth == 0) return i;
    }
    // The token count means no match, and it fails the callers' tests against end.
    return tokens_.size();
  }

  bool Fail(const std::string& what, std::string& error) {
    error = what;
    return false;
  }
  bool Pop(Value& value, std::string& error) {
    if (stack_.empty()) return Fail("stack empty", error);
    value = stack_.back();
    stack_.pop_back();
    return true;
  }
  bool PopNumbers(double& a, double& b, std::string& error) {
    Value va, vb;
    // The right operand is on top, so it comes off first: "5 3 -" gives 2.
    if (!Pop(vb, error) || !Pop(va, error)) return false;
    if (va.isText || vb.isText) return Fail("text where a number belongs", error);
    a = va.number;
    b = vb.number;
    return true;
  }
  void Push(double number) { stack_.push_back({number, "", false}); }

  bool Word(const std::string& token, std::string& error) {
    if (token.rfind("(L:", 0) == 0) {
      // The map creates a variable not set before with the value 0. Such a read is not noted in
      // written.
      Push(machine_.variables[VariableName(token, 3)]);
      return true;
    }
    if (token.rfind("(>L:", 0) == 0) {
      Value value;
      if (!Pop(value, error)) return false;
      if (value.isText) return Fail("text written to " + token, error);
      const std::string name = VariableName(token, 4);
      machine_.variables[name] = value.number;
      machine_.written.push_back(name);
      return true;
    }
    if (token.rfind("(A:", 0) == 0) {
      // Cuts off "(A:" and ")" and looks up the rest, unit included, so the key must match to the
      // space, as in "GROUND VELOCITY, knots".
      const auto found = machine_.aircraft.find(token.substr(3, token.size() - 4));
      if (found == machine_.aircraft.end()) return Fail("unknown aircraft variable " + token, error);
      Push(found->second);
      return true;
    }
    if (token == "(M:X)") return Push(machine_.mouseX), true;
    if (token == "(M:Y)") return Push(machine_.mouseY), true;
    if (token == "(M:Event)") return stack_.push_back({0.0, machine_.mouseEvent, true}), true;
    if (token.size() >= 2 && token.front() == '\'' && token.back() == '\'') {
      stack_.push_back({0.0, token.substr(1, token.size() - 2), true});
      return true;
    }
    if (token == "scmp") {
      Value a, b;
      if (!Pop(b, error) || !Pop(a, error)) return false;
      // Equal texts give 0, so a script needs ! or 0 == after scmp to get a true value.
      Push(a.text == b.text ? 0.0 : (a.text < b.text ? -1.0 : 1.0));
      return true;
    }
    if (token == "!" || token == "abs") {
      Value a;
      if (!Pop(a, error)) return false;
      Push(token == "!" ? (a.number == 0.0 ? 1.0 : 0.0) : std::fabs(a.number));
      return true;
    }
    // sp takes the value off the stack, while l below pushes a copy and leaves the register as it
    // was. Registers start at 0.
    if (token.size() == 3 && token.compare(0, 2, "sp") == 0 && token[2] >= '0' && token[2] <= '9') {
      Value a;
      if (!Pop(a, error)) return false;
      registers_[token[2] - '0'] = a.number;
      return true;
    }
    if (token.size() == 2 && token[0] == 'l' && token[1] >= '0' && token[1] <= '9') {
      Push(registers_[token[1] - '0']);
      return true;
    }
    // Each word listed here needs its own branch below, because the last branch computes max for
    // whatever is left. Comparisons push 1 or 0.
    static const char* const kBinary[] = {"+", "-",  "*",  "/",   "==", "!=",  "<",
                                          ">", "<=", ">=", "and", "or", "min", "max"};
    for (const char* op : kBinary) {
      if (token != op) continue;
      double a = 0.0, b = 0.0;
      if (!PopNumbers(a, b, error)) return false;
      const std::string o = op;
      Push(o == "+"     ? a + b
           : o == "-"   ? a - b
           : o == "*"   ? a * b
           : o == "/"   ? a / b
           : o == "=="  ? a == b
           : o == "!="  ? a != b
           : o == "<"   ? a < b
           : o == ">"   ? a > b
           : o == "<="  ? a <= b
           : o == ">="  ? a >= b
           : o == "and" ? (a != 0 && b != 0)
           : o == "or"  ? (a != 0 || b != 0)
           : o == "min" ? (a < b ? a : b)
                        : (a > b ? a : b));
      return true;
    }
    char* end = nullptr;
    const double number = std::strtod(token.c_str(), &end);
    // The whole token must be used up, so "12x" is an unknown word and not 12.
    if (!token.empty() && *end == '\0') {
      Push(number);
      return true;
    }
    return Fail("unknown word '" + token + "'", error);
  }

  Machine& machine_;
  std::vector<std::string> tokens_;
  std::vector<Value> stack_;
  double registers_[10] = {};
};

}  // namespace

namespace {

// With a null top, whatever the script leaves on the stack is ignored. Otherwise an empty stack is
// an error.
bool RunOn(Machine& machine, const std::string& script, std::string& error, Value* top) {
  error.clear();
  std::vector<std::string> tokens = Tokens(script, error);
  if (!error.empty()) return false;
  Runner runner(machine, std::move(tokens));
  if (!runner.Block(0, runner.Count(), error)) return false;
  if (top == nullptr) return true;
  if (runner.Stack().empty()) {
    error = "nothing to show from " + script;
    return false;
  }
  *top = runner.Stack().back();
  return true;
}

}  // namespace

bool Machine::Run(const std::string& script, std::string& error) { return RunOn(*this, script, error, nullptr); }

bool Machine::Show(const std::string& string, std::string& shown, std::string& error) {
  shown.clear();
  size_t at = 0;
  while (at < string.size()) {
    const size_t open = string.find("%(", at);
    if (open == std::string::npos) break;
    // Searching for the whole ending keeps the ) of a variable inside the script from closing it
    // early.
    const size_t close = string.find(")%!s!", open);
    if (close == std::string::npos) {
      error = "only %(script)%!s! is shown: " + string.substr(open);
      return false;
    }
    shown += string.substr(at, open - at);
    Value top;
    if (!RunOn(*this, string.substr(open + 2, close - open - 2), error, &top)) return false;
    if (!top.isText) {
      error = "a number where %!s! wants text";
      return false;
    }
    shown += top.text;
    // The ending is 5 characters long. For "ALT %('ALL')%!s!" open is 4 and close 11, the script
    // is the 5 characters 'ALL' with its quotes, and at becomes 16, the end of the string.
    at = close + 5;
  }
  shown += string.substr(at);
  return true;
}

}  // namespace rpn
