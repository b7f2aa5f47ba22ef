#include "content_stream.h"

#include "text_util.h"

#include <cmath>
#include <stdexcept>

namespace pdfe {

void ContentStream::op(std::initializer_list<double> operands, std::string_view op)
{
    for (double v : operands) {
        // An overflow somewhere before must not turn into a silent 0.
        if (!std::isfinite(v))
            throw std::domain_error("a number of the page content is out of range");
        appendNumber(data_, v);
        data_ += ' ';
    }
    data_ += op;
    data_ += '\n';
}

void ContentStream::op(std::string_view op)
{
    if (op == "q") {
        saves_.push_back(data_.size());
    } else if (op == "Q" && !saves_.empty()) {
        size_t from = saves_.back();
        saves_.pop_back();
        if (closedTo_ == data_.size() && closedTo_ > 0 && closedFrom_ > from) {
            // "q X q Y Q Q" does what "q X Y Q" does.
            data_.resize(closedTo_ - 2);
            data_.erase(closedFrom_, 2);
        }
        data_ += "Q\n";
        closedFrom_ = from;
        closedTo_ = data_.size();
        return;
    }
    data_ += op;
    data_ += '\n';
}

void ContentStream::nameOp(std::string_view name, std::string_view op)
{
    data_ += '/';
    data_ += name;
    data_ += ' ';
    data_ += op;
    data_ += '\n';
}

} // namespace pdfe
