// A small arithmetic and logical expression over a pixel's r, g and b (each 0 to 1), parsed once and
// evaluated per pixel by picstat. Anything it does not know is an error, never read as something else.
#pragma once
#include <memory>
#include <string>
#include <vector>

// Grammar, loosest first:  a || b,  a && b,  a < b (also <=, >, >=, ==, !=),  a + b, a - b,  a * b, a / b,
// -a, !a,  numbers (123, 0.5, .5),  r g b,  abs(a), min(a, b), max(a, b),  ( a ).
// Comparisons and logic give 1 or 0; any non-zero value counts as true.
class PixelExpression {
public:
    // Throws std::invalid_argument naming the position of the first thing it cannot read.
    explicit PixelExpression(const std::string& text);
    double operator()(double r, double g, double b) const;

    struct Node {
        enum Kind { Number, Red, Green, Blue, Abs, Min, Max, Negate, Not,
                    Add, Subtract, Multiply, Divide, Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual,
                    And, Or } kind;
        double value = 0;   // Number only
        std::vector<std::unique_ptr<Node>> operands;
    };

private:
    std::unique_ptr<Node> root_;
};
