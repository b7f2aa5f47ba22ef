#pragma once

#include "geometry.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace pdfe {

// Builds page content: numbers in the shortest form, independent of the locale.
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
};

} // namespace pdfe
