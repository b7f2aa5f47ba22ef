/*
 * Turns an order source into text and strips an order's identifier down to the part used for
 * matching.
 */
#include "models/order_entry.h"

#include <pkg_core/string_extension.h>

#include "services/text_util.h"

std::string_view name(OrderSource source) {
    switch (source) {
        case OrderSource::promoStore: return "promoStore";
        case OrderSource::promoActcard: return "promoActcard";
        case OrderSource::promoOverview: return "promoOverview";
        case OrderSource::allStores: return "allStores";
        case OrderSource::modRes: return "modRes";
    }
    // Reached just for a number outside the enum, cast to OrderSource.
    return "";
}

std::string toString(OrderSource source) { return "OrderSource." + std::string(name(source)); }

std::string OrderEntry::cleanIdentifier() const {
    std::string text = StringExtension::trim(identifier);
    if (asciiLower(text).ends_with(".pdf")) text.resize(text.size() - 4);
    // ASCII lower case keeps byte positions, so the cut lands in the original text.
    const std::size_t copie = asciiLower(text).find("_copie");
    // Cuts at the first "_copie" in either case, with whatever follows: " A12_Copie 2.PDF" is
    // trimmed, loses ".PDF", then ends before "_Copie" as "A12".
    if (copie != std::string::npos) text.resize(copie);
    return text;
}

std::string OrderEntry::toString() const {
    return "OrderEntry(" + store + ", " + identifier + ", " + ::toString(source) + ")";
}
