#pragma once

#include <QString>
#include <vector>

// One country, by its upper-case code ("NL"). Every country exists once, in `countryList`,
// so countries compare by identity.
struct Country {
    QString isoCode;

    Country(const Country&) = delete;
    Country& operator=(const Country&) = delete;
    explicit Country(QString code) : isoCode(std::move(code)) {}
};

// All 256 countries in their fixed order, made once at first use.
const std::vector<const Country*>& countryList();
