#pragma once

#include "geometry.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pdfe {

// Builds page content: numbers in the shortest form, independent of the locale.
// q and Q go through op(), never raw(): a pair that closes right where its
// enclosing pair closes saves nothing the outer one does not, and is left out.
class ContentStream {
public:
    // Operands then operator, e.g. op({1, 0, 0, 1, 5, 5}, "cm").
    void op(std::initializer_list<double> operands, std::string_view op);
    void op(std::string_view op);
    void nameOp(std::string_view name, std::string_view op); // "/GS0 gs"
    void matrix(const Matrix& m) { op({m.a, m.b, m.c, m.d, m.e, m.f}, "cm"); }
    void raw(std::string_view text) { data_ += text; }

    const std::string& data() const { return data_; }
    size_t size() const { return data_.size(); }
    void truncate(size_t size) { data_.resize(size); }
    std::string take() { return std::move(data_); }

private:
    std::string data_;
    std::vector<size_t> saves_;           // where each open q is
    size_t closedFrom_ = 0, closedTo_ = 0; // the pair the latest Q closed
};

} // namespace pdfe
