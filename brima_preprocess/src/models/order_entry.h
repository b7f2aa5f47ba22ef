#pragma once

#include <array>
#include <string>
#include <string_view>

// Where an order file comes from. The member order is the order of the reports.
enum class OrderSource { promoStore, promoActcard, promoOverview, allStores, modRes };

inline constexpr std::array<OrderSource, 5> kOrderSources = {
    OrderSource::promoStore, OrderSource::promoActcard, OrderSource::promoOverview,
    OrderSource::allStores, OrderSource::modRes};

// "promoStore"
std::string_view name(OrderSource source);
// "OrderSource.promoStore"
std::string toString(OrderSource source);

// One order line: a store and the artwork identifier it ordered.
struct OrderEntry {
    std::string store;
    std::string identifier;
    OrderSource source = OrderSource::promoStore;

    // The identifier without ".pdf" and without a "_copie..." tail; used for matching.
    std::string cleanIdentifier() const;
    std::string toString() const;
};
