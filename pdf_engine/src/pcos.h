#pragma once

#include <qpdf/QPDF.hh>

#include <string>
#include <vector>

namespace pdfe {

// Object-path queries over an imported document: "length:pages",
// "type:pages[0]/TrimBox[2]", "pages[0]/width", "pages[0]/blocks[1]/rect[0]".
double pcosNumber(QPDF& pdf, const std::vector<QPDFObjectHandle>& pages, const std::string& path);
std::string pcosString(QPDF& pdf, const std::vector<QPDFObjectHandle>& pages, const std::string& path);

// Block dictionary of a page (or null): /PieceInfo/<app>/Private/Blocks.
QPDFObjectHandle pageBlocks(QPDFObjectHandle page);

// Application key under /PieceInfo where the engine stores a page's blocks.
inline constexpr const char* blocksPieceKey = "/PDFE";

} // namespace pdfe
