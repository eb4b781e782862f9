// Recursive-descent parser and evaluator for picstat's pixel expressions.
#include "tools/test/picstat/PixelExpression.h"
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace {

using Node = PixelExpression::Node;
using NodePtr = std::unique_ptr<Node>;

// Operand order matters: evaluate fetches operands by index, so the left side or first argument
// goes at 0. The value stays 0 here, and parseNumber fills it in afterwards.
NodePtr makeNode(Node::Kind kind, std::vector<NodePtr> operands = {})
{
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->operands = std::move(operands);
    return node;
}

// Each precedence level has a method that calls the next tighter one, all sharing the cursor at_.
// The depth of the call decides the binding: "r + g * 2" becomes Add(Red, Multiply(Green, 2)),
// because parseProduct takes "g * 2" before parseSum builds its node.
class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    NodePtr parseAll()
    {
        NodePtr node = parseOr();
        // Trailing blanks are fine, but any other leftover is an error: "r g" stops at the g and
        // reports position 3.
        skipSpace();
        if (at_ != text_.size())
            fail("unexpected text");
        return node;
    }

private:
    // Held by reference, so the string must outlive the parser. The finished tree keeps nothing
    // that points into it.
    const std::string& text_;
    size_t at_ = 0;

    [[noreturn]] void fail(const std::string& what) const
    {
        const std::string where = at_ >= text_.size() ? "at the end" : "at position " + std::to_string(at_ + 1);
        throw std::invalid_argument(what + " " + where + " of \"" + text_ + "\"");
    }

    void skipSpace()
    {
        // The cast matters because isspace is undefined for negative char values, which bytes
        // above 127 can be.
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }

    // Consumes `token` if the text continues with it.
    bool accept(const std::string& token)
    {
        // Blanks stay skipped even when the token does not match, so a failed accept can still
        // move at_.
        skipSpace();
        if (text_.compare(at_, token.size(), token) != 0)
            return false;
        at_ += token.size();
        return true;
    }

    void expect(const std::string& token)
    {
        if (!accept(token))
            fail("expected '" + token + "'");
    }

    // One level of left-associative binary operators: operands from `next`, operators from `table`.
    template <size_t N>
    NodePtr parseLevel(NodePtr (Parser::*next)(), const std::pair<const char*, Node::Kind> (&table)[N], bool chain)
    {
        NodePtr left = (this->*next)();
        for (;;) {
            bool matched = false;
            // Tables list longer tokens first, so "<" never takes the first character of "<=".
            for (const auto& [token, kind] : table) {
                if (!accept(token))
                    continue;
                std::vector<NodePtr> operands;
                operands.push_back(std::move(left));
                operands.push_back((this->*next)());
                // The node just built becomes the left operand of the next round, so "8 - 4 - 2"
                // is (8 - 4) - 2 = 2, not 8 - (4 - 2) = 6.
                left = makeNode(kind, std::move(operands));
                matched = true;
                break;
            }
            // With chaining, the whole table is tried again after each match, so operators of one
            // level can mix, as in "r - g + b".
            if (!matched || !chain)
                return left;
        }
    }

    NodePtr parseOr()
    {
        static const std::pair<const char*, Node::Kind> ops[] = {{"||", Node::Or}};
        return parseLevel(&Parser::parseAnd, ops, true);
    }

    NodePtr parseAnd()
    {
        static const std::pair<const char*, Node::Kind> ops[] = {{"&&", Node::And}};
        return parseLevel(&Parser::parseComparison, ops, true);
    }

    // Comparisons do not chain: "a < b < c" is an error rather than a surprise.
    NodePtr parseComparison()
    {
        static const std::pair<const char*, Node::Kind> ops[] = {
            {"<=", Node::LessEqual}, {">=", Node::GreaterEqual}, {"==", Node::Equal}, {"!=", Node::NotEqual},
            {"<", Node::Less}, {">", Node::Greater}};
        NodePtr node = parseLevel(&Parser::parseSum, ops, false);
        skipSpace();
        // With chain false, parseLevel leaves a second operator unread, and it is caught here with
        // a clearer message than "unexpected text". A single "=" as in "r = 1" ends up here too.
        if (at_ < text_.size() && (text_[at_] == '<' || text_[at_] == '>' || text_[at_] == '='))
            fail("a comparison cannot follow here");
        return node;
    }

    NodePtr parseSum()
    {
        static const std::pair<const char*, Node::Kind> ops[] = {{"+", Node::Add}, {"-", Node::Subtract}};
        return parseLevel(&Parser::parseProduct, ops, true);
    }

    NodePtr parseProduct()
    {
        static const std::pair<const char*, Node::Kind> ops[] = {{"*", Node::Multiply}, {"/", Node::Divide}};
        return parseLevel(&Parser::parseUnary, ops, true);
    }

    NodePtr parseUnary()
    {
        skipSpace();
        if (accept("-")) {
            std::vector<NodePtr> operand;
            // Recursing here allows "--r" and "-!r". A sign binds tighter than any binary
            // operator, so "!r == g" compares !r with g.
            operand.push_back(parseUnary());
            return makeNode(Node::Negate, std::move(operand));
        }
        // A lone "!" negates; "!=" never starts an operand.
        if (text_.compare(at_, 2, "!=") != 0 && accept("!")) {
            std::vector<NodePtr> operand;
            operand.push_back(parseUnary());
            return makeNode(Node::Not, std::move(operand));
        }
        return parsePrimary();
    }

    NodePtr parsePrimary()
    {
        skipSpace();
        if (accept("(")) {
            // Parentheses restart at the loosest level and leave no node of their own; the shape
            // of the tree records the grouping.
            NodePtr inner = parseOr();
            expect(")");
            return inner;
        }
        if (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.'))
            return parseNumber();
        size_t start = at_;
        while (at_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[at_])))
            ++at_;
        const std::string name = text_.substr(start, at_ - start);
        if (name == "r") return makeNode(Node::Red);
        if (name == "g") return makeNode(Node::Green);
        if (name == "b") return makeNode(Node::Blue);
        struct Function { const char* name; Node::Kind kind; int arity; };
        static const Function functions[] = {{"abs", Node::Abs, 1}, {"min", Node::Min, 2}, {"max", Node::Max, 2}};
        for (const Function& function : functions) {
            if (name != function.name)
                continue;
            expect("(");
            std::vector<NodePtr> arguments;
            for (int i = 0; i < function.arity; ++i) {
                if (i > 0)
                    expect(",");
                // An argument may be any full expression; parseOr stops at a comma because no
                // operator table holds one.
                arguments.push_back(parseOr());
            }
            expect(")");
            return makeNode(function.kind, std::move(arguments));
        }
        // Back to the start of the name, so the message points at its first letter: "2 * foo"
        // reports position 5.
        at_ = start;
        fail(name.empty() ? "expected a number, r, g, b, a function or '('" : "unknown name '" + name + "'");
    }

    // Digits with at most one point: no signs, exponents, hexadecimal, "inf" or "nan".
    NodePtr parseNumber()
    {
        size_t start = at_;
        size_t digits = 0, points = 0;
        for (; at_ < text_.size(); ++at_) {
            if (std::isdigit(static_cast<unsigned char>(text_[at_])))
                ++digits;
            else if (text_[at_] == '.')
                ++points;
            else
                break;
        }
        // This refuses "." and "1.2.3" but accepts "5." and ".5". In "1e5" the scan ends after the
        // 1, and the rest is refused later as unexpected text.
        if (digits == 0 || points > 1) {
            at_ = start;
            fail("malformed number");
        }
        auto node = makeNode(Node::Number);
        // strtod takes its decimal point from the current locale, so this relies on one that uses
        // a point, as the startup default "C" does.
        node->value = std::strtod(text_.substr(start, at_ - start).c_str(), nullptr);
        return node;
    }
};

double evaluate(const Node& node, double r, double g, double b)
{
    // Operands are evaluated on request, so && and || skip the right side once the left one
    // decides.
    auto operand = [&](size_t i) { return evaluate(*node.operands[i], r, g, b); };
    switch (node.kind) {
    case Node::Number: return node.value;
    case Node::Red: return r;
    case Node::Green: return g;
    case Node::Blue: return b;
    case Node::Abs: return std::fabs(operand(0));
    case Node::Min: return std::fmin(operand(0), operand(1));
    case Node::Max: return std::fmax(operand(0), operand(1));
    case Node::Negate: return -operand(0);
    case Node::Not: return operand(0) == 0 ? 1 : 0;
    case Node::Add: return operand(0) + operand(1);
    case Node::Subtract: return operand(0) - operand(1);
    case Node::Multiply: return operand(0) * operand(1);
    // Division by zero is not caught here: the infinity or NaN passes on up the tree, and
    // picstat's main refuses a figure that is not finite.
    case Node::Divide: return operand(0) / operand(1);
    case Node::Less: return operand(0) < operand(1);
    case Node::LessEqual: return operand(0) <= operand(1);
    case Node::Greater: return operand(0) > operand(1);
    case Node::GreaterEqual: return operand(0) >= operand(1);
    // Equality is exact. Channels arrive as byte / 255.0, so "r == 1" holds for byte 255, while "r
    // == 0.5" never holds, as it would need 127.5.
    case Node::Equal: return operand(0) == operand(1);
    case Node::NotEqual: return operand(0) != operand(1);
    case Node::And: return operand(0) != 0 && operand(1) != 0;
    case Node::Or: return operand(0) != 0 || operand(1) != 0;
    }
    return 0;
}

}  // namespace

// The temporary parser lasts until the tree is handed over. If parsing throws, no object comes
// into being, so a constructed expression starts with a root.
PixelExpression::PixelExpression(const std::string& text) : root_(Parser(text).parseAll()) {}

double PixelExpression::operator()(double r, double g, double b) const
{
    return evaluate(*root_, r, g, b);
}
