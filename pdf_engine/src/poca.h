#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace pdfe {

struct PocaName {
    std::string value;
};
struct PocaRef {
    int handle;
    bool direct;
};
using PocaValue = std::variant<PocaName, std::string, double, long long, bool, PocaRef>;

// A dictionary or array built by the block players, turned into PDF objects
// when a page takes it.
struct PocaContainer {
    bool isDict = true;
    std::vector<std::pair<std::string, PocaValue>> entries; // key "" for arrays

    void put(const std::string& key, PocaValue value);
};

} // namespace pdfe
