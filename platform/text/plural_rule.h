#pragma once
// A catalogue's plural rule: the "Plural-Forms" line of a gettext header,
// "nplurals=N; plural=EXPRESSION;", where EXPRESSION is the C subset gettext allows (n,
// whole numbers, ! * / % + - < <= > >= == != && || ?: and parentheses). The rule comes from a
// file on disk, so reading it never trusts it: the depth is bounded, division by zero gives 0,
// and a form index outside 0..nplurals-1 reads as form 0.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class PluralRule {
  public:
    // English's rule: two forms, the second for every count but 1.
    PluralRule();

    // The rule of a header's "Plural-Forms" value; nullopt and a reason in error when it
    // cannot be read.
    static std::optional<PluralRule> Parse(std::string_view pluralForms, std::string* error);

    int formCount() const { return formCount_; }
    // The form to use for count n, always within 0..formCount()-1.
    int FormFor(std::uint64_t n) const;

    struct Node {
        enum class Kind : std::uint8_t { Number, N, Not, Binary, Choice };
        Kind kind = Kind::Number;
        char op = 0;  // for Binary: one of * / % + - < L(<=) > G(>=) = (==) ! (!=) & |
        std::uint64_t value = 0;
        int a = -1, b = -1, c = -1;  // operand nodes
    };

  private:
    std::uint64_t Evaluate(int node, std::uint64_t n) const;

    int formCount_ = 2;
    std::vector<Node> nodes_;
    int root_ = -1;
};

}  // namespace platform
