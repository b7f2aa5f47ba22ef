/*
 * Computes the EAN check digit and brings input to its full length, adding the digit when it is
 * absent and verifying it when present. Characters are not tested for being digits here.
 */
#include <tp_barcode/barcode_ean.h>

namespace tp_barcode {

char32_t BarcodeEan::checkSumModulo10(const std::u32string& data) {
    long long sum = 0;
    long long weight = 3;
    for (auto it = data.rbegin(); it != data.rend(); ++it) {
        sum += (static_cast<long long>(*it) - 48) * weight;
        // Weights alternate 3, 1 from the right: 590123412345 sums to 83, so the digit is 7.
        weight = weight == 3 ? 1 : 3;
    }
    // Characters below '0' can make the sum negative, and % keeps the sign, hence the added 10.
    const long long mod = ((sum % 10) + 10) % 10;
    // The outer % 10 turns 10 into 0 when the sum is already a multiple of ten.
    return static_cast<char32_t>('0' + (10 - mod) % 10);
}

std::u32string BarcodeEan::checkLength(const std::u32string& data) const {
    const auto quoted = [](const std::u32string& t) { return "\"" + barcodeEncodeUtf8(t) + "\""; };
    if (data.size() == length_ - 1) return data + checkSumModulo10(data);
    if (data.size() == length_) {
        const char32_t expected = checkSumModulo10(data.substr(0, length_ - 1));
        if (data.back() == expected) return data;
        throw BarcodeException("Unable to encode " + quoted(data) + " to " + name() +
                               " Barcode, checksum " + quoted(data.substr(length_ - 1)) +
                               " should be " + quoted(std::u32string(1, expected)));
    }
    throw BarcodeException("Unable to encode " + quoted(data) + " to " + name() +
                           " Barcode, it is not " + std::to_string(length_) + " digits");
}

}  // namespace tp_barcode
